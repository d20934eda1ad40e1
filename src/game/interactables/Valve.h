#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

/// A valve that drains the water when turned and makes one further object usable.
class Valve final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> waterObject;
    eng::Ref<eng::GameObject> valve;
    eng::Ref<eng::BoxCollider> waterCollider;
    eng::Ref<eng::AudioSource> valveSource;
    eng::Ref<eng::AudioSource> waterSource;
    eng::ClipRef valveSound;
    eng::ClipRef waterSound;
    eng::Ref<eng::GameObject> nextObject;
    bool ObjectInteracted = false;

    /// The first turn counts, wakes `nextObject` and says the water drains; every turn plays both sounds,
    /// sinks the water over 2 s (its collider goes once sunk) and turns the wheel over 2 s, taking it off the
    /// target layers.
    void Interact() override;

    static void Describe(eng::TypeInfo<Valve>& t);
};
