#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

/// Something that slides aside once, silently.
class MoveableObject final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::Rigidbody> _rigidbody;
    eng::Ref<eng::AudioSource> _audioSource;
    eng::Ref<eng::BoxCollider> _boxCollider;
    bool ObjectInteracted = false;
    eng::Vec3 movePos{0.0f};
    eng::Vec3 moveRot{0.0f};

    /// The first use goes inert and slides and turns to `movePos`/`moveRot` over 1 s; later uses do
    /// nothing.
    void Interact() override;

    static void Describe(eng::TypeInfo<MoveableObject>& t);

protected:
    void OnCreate() override;
};
