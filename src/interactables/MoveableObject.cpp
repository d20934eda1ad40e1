/*
 * Shifts an object once to a set local position and rotation, with no item needed. Both tweens
 * take one second, and navigation is refreshed when the move completes.
 */
#include "interactables/MoveableObject.h"

#include "interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void MoveableObject::OnCreate() {
    _audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
}

void MoveableObject::Interact() {
    if (ObjectInteracted) return;
    // Set before the tweens start, so a second call during the move returns early and cannot start
    // them again.
    ObjectInteracted = true;
    gameObject().SetLayer(interaction::kInertLayer);
    // The callback keeps the engine instead of this component, which it therefore does not need
    // when the move ends.
    eng::Tween::LocalMove(gameObject(), movePos, 1.0f).SetEase(eng::Ease::Linear).OnComplete([e = &engine()] {
        interaction::RefreshNavigation(*e);
    });
    eng::Tween::LocalRotate(gameObject(), moveRot, 1.0f);
}

void MoveableObject::Describe(eng::TypeInfo<MoveableObject>& t) {
    t.Field("_rigidbody", &MoveableObject::_rigidbody)
        .Field("_audioSource", &MoveableObject::_audioSource)
        .Field("_boxCollider", &MoveableObject::_boxCollider)
        .Field("ObjectInteracted", &MoveableObject::ObjectInteracted)
        .Field("movePos", &MoveableObject::movePos)
        .Field("moveRot", &MoveableObject::moveRot)
        .Op("Interact", &MoveableObject::Interact);
}

HE_REGISTER_COMPONENT(MoveableObject)
