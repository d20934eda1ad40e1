#pragma once
#include <vector>

#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class DirtForShoveling;

/// A padlock opened once with its key; it drops off and, with its dirt (if any) done, makes its guarded
/// objects usable.
class LockSystemWithKey final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::Rigidbody> _rigidbody;
    eng::Ref<eng::AudioSource> audioSource;
    eng::ClipRef sfxClip;
    eng::Ref<eng::GameObject> requiredPickableObject;
    std::vector<eng::Ref<eng::GameObject>> objectsThatUnlocks;
    eng::Ref<DirtForShoveling> dirtForShoveling;
    bool ObjectInteracted = false;

    /// Without the key only asks for a tip (2 with an empty hand); otherwise falls, makes the objects guarded
    /// by it and its dirt usable when the dirt is already shovelled (or it has none), plays its sound, goes
    /// inert and uses the key up.
    void Interact() override;

    static void Describe(eng::TypeInfo<LockSystemWithKey>& t);

protected:
    void OnCreate() override;
};
