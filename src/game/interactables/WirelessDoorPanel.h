#pragma once
#include "game/core/IInteractable.h"
#include "game/interactables/BasicDoor.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A wall panel that opens one basic door from afar; it works once, whatever the door did.
class WirelessDoorPanel final : public eng::Component, public IInteractable {
public:
    eng::Ref<BasicDoor> doorToOpenWirelessly;

    /// Uses its door as the player would, goes inert and tells the player a door opened elsewhere.
    void Interact() override;

    static void Describe(eng::TypeInfo<WirelessDoorPanel>& t);
};
