#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Coroutine.h"

class VentDoor;

/// One screw of a vent cover, turned out once with the screwdriver.
class Screw final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::Rigidbody> _rigidbody;
    eng::Ref<eng::AudioSource> _audioSource;
    eng::Ref<eng::BoxCollider> _boxCollider;
    bool ObjectInteracted = false;
    eng::Ref<eng::GameObject> requiredPickableObject;
    eng::ClipRef sfxClip;
    float endPosX = -0.15f;
    eng::Ref<VentDoor> ventDoor;

    /// Without the tool only asks for a tip (3 with an empty hand); otherwise spins and backs out over 4 s
    /// with its sound (then drops, counts on its cover and lies still 3 s later), goes inert at once, and
    /// uses the tool up when it is the last screw of its cover to be turned.
    void Interact() override;

    static void Describe(eng::TypeInfo<Screw>& t);

protected:
    void OnCreate() override;

private:
    bool LastScrewOfItsCover() const;
    int ScrewsLeft() const;  // screws of the cover not turned yet
    eng::Task Settle();
};
