#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Coroutine.h"

class PlayerItemHandler;

/// A door boarded up with two planks, broken open with a tool that lasts a number of uses; the count lives
/// on the tool, the limit on each door.
class BlockedDoor final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> requiredPickableObject;
    eng::Ref<PlayerItemHandler> playerItemHandler;
    eng::Ref<eng::GameObject> door;
    eng::Ref<eng::GameObject> wood1;
    eng::Ref<eng::GameObject> wood2;
    eng::Vec3 doorRotatePos{0.0f};
    eng::Ref<eng::Rigidbody> rb_Wood1;
    eng::Ref<eng::Rigidbody> rb_Wood2;
    eng::Ref<eng::AudioSource> source1;
    eng::Ref<eng::AudioSource> source2;
    eng::ClipRef doorOpen;
    eng::ClipRef woodCrack;
    int ToolUseLimit = 0;
    bool ObjectInteracted = false;
    bool ShowAd = true;

    /// Without the tool only asks for a tip (5 with an empty hand); otherwise counts a use on the tool, drops
    /// the planks, turns the door open over 2 s with both sounds, goes inert, uses the tool up once its count
    /// reaches the limit, lays the planks still 1.5 s later and may ask for the gameplay ad.
    void Interact() override;

    static void Describe(eng::TypeInfo<BlockedDoor>& t);

private:
    eng::Task SettlePlanks();
};
