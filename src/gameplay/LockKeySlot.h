#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "player/IInteractable.h"

/// One key slot of the exit door: takes its own key once and shows it.
class LockKeySlot final : public eng::Component, public IInteractable {
public:
    bool keyInserted = false;
    eng::Ref<eng::GameObject> requiredKey;
    eng::Ref<eng::GameObject> keyObject;
    bool ShowAd = true;

    /// Without the right key only asks for tip 6; with it uses the key up, shows it and goes inert.
    void Interact() override;

    static void Describe(eng::TypeInfo<LockKeySlot>& t);

protected:
    void OnStart() override;
};
