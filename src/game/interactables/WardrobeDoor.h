#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A wardrobe door that opens and shuts any number of times; it cannot be used while it swings.
class WardrobeDoor final : public eng::Component, public IInteractable {
public:
    eng::Vec3 doorRotatePos{0.0f};
    eng::Vec3 doorStartPos{0.0f};  // local Euler angles at start: the shut pose
    eng::Ref<eng::AudioSource> audioSource;
    eng::ClipRef openSfx;
    eng::ClipRef closeSfx;
    bool ObjectInteracted = false;  // open

    /// A shut door swings open over 1.646 s (sound as it starts); an open one swings shut over 1 s (sound
    /// once shut). Inert while it moves; open/shut and usable again once it stops.
    void Interact() override;

    static void Describe(eng::TypeInfo<WardrobeDoor>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
};
