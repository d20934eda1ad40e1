#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A door that opens once: with its key, or with no item at all when a wall panel opens it wirelessly.
class BasicDoor final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> requiredPickableObject;
    eng::Vec3 doorRotatePos{0.0f};
    eng::Ref<eng::AudioSource> audioSource;
    eng::ClipRef sfxClip;
    bool ObjectInteracted = false;
    bool wirelessDoor = false;
    bool ShowAd = false;

    /// Without the key (unless wireless) only asks for a tip (2 with an empty hand); otherwise turns open
    /// over 2 s with its sound, goes inert, uses the key up (unless wireless) and may ask for the gameplay
    /// ad.
    void Interact() override;

    static void Describe(eng::TypeInfo<BasicDoor>& t);

protected:
    void OnCreate() override;
};
