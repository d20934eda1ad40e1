#pragma once
#include <vector>

#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

class LockSystemWithKey;

/// A mound of dirt shovelled away once; with its padlock it guards objects that wake only when both are
/// done.
class DirtForShoveling final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::BoxCollider> _boxCollider;
    eng::ClipRef sfxClip;
    eng::Ref<eng::GameObject> requiredPickableObject;
    std::vector<eng::Ref<eng::GameObject>> objectsThatUnlocks;
    eng::Vec3 shoveledScale{1.0f};
    eng::Ref<LockSystemWithKey> lockSystemWithKey;
    bool ObjectInteracted = false;

    /// Without the shovel only asks for a tip (2 with an empty hand); otherwise sinks over 1.5 s with its
    /// sound, goes inert and uses the shovel up at once; once sunk it drops its collider and, if the padlock
    /// is open by then, makes the objects guarded by either of the two usable.
    void Interact() override;

    static void Describe(eng::TypeInfo<DirtForShoveling>& t);

protected:
    void OnCreate() override;
};
