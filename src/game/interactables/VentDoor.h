#pragma once
#include <vector>

#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

class Screw;

/// A vent cover held by screws; once every screw has backed out it swings away with no item needed.
class VentDoor final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::AudioSource> _audioSource;
    eng::Ref<eng::BoxCollider> _boxCollider;
    bool ObjectInteracted = false;
    eng::Ref<eng::GameObject> ventDoorEndTrans;
    eng::ClipRef sfxClip;
    int UnscrewCount = 0;  // screws whose back-out has completed
    std::vector<eng::Ref<Screw>> unscrewList;

    /// While screws remain only asks for a tip (9 while some are still in, 10 while they come out);
    /// otherwise, once, leaves its screws where they lie (they move up to the cover's parent), moves and
    /// turns to the marker over 0.5 s, switches its collider off, goes inert and plays its sound.
    void Interact() override;

    static void Describe(eng::TypeInfo<VentDoor>& t);

protected:
    void OnCreate() override;
};
