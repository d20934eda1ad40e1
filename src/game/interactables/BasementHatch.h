#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The basement hatch: opens once with its item, swinging to a marked pose a second after its sound.
class BasementHatch final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> requiredPickableObject;
    eng::Ref<eng::GameObject> hatchMovePos;
    eng::Ref<eng::AudioSource> hatchAudioSource;
    eng::ClipRef hatchClip;
    bool ShowAd = false;
    bool ObjectInteracted = false;
    float animationDuration = 2.0f;  // designer range 0.1-10 s

    /// Without the item only asks for a tip (2 with an empty hand); otherwise uses the item up, plays the
    /// sound, moves and turns to the marker over `animationDuration` after 1 s, goes inert and may ask for
    /// the gameplay ad.
    void Interact() override;

    static void Describe(eng::TypeInfo<BasementHatch>& t);
};
