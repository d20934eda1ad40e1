/*
 * Slides and turns an object to a preset local pose, once. Interact latches the flag, starts two
 * parallel tweens and has navigation refreshed when the slide ends.
 */
#include "game/interactables/MoveableObject.h"

#include "game/interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void MoveableObject::OnCreate() {
    _audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
}

void MoveableObject::Interact() {
    if (ObjectInteracted) return;
    // Latched before the tweens start, so a second call during the one-second slide returns early.
    ObjectInteracted = true;
    gameObject().SetLayer(eng::layers::kInert);
    // Navigation waits for the end of the move, when the object stands in its new place. The
    // callback captures the engine, not this component.
    eng::Tween::LocalMove(gameObject(), movePos, 1.0f).SetEase(eng::Ease::Linear).OnComplete([e = &engine()] {
        interaction::RefreshNavigation(*e);
    });
    eng::Tween::LocalRotate(gameObject(), moveRot, 1.0f);
}

void MoveableObject::Describe(eng::TypeInfo<MoveableObject>& t) {
    t.Field<&MoveableObject::_rigidbody>("_rigidbody")
        .Field<&MoveableObject::_audioSource>("_audioSource")
        .Field<&MoveableObject::_boxCollider>("_boxCollider")
        .Field<&MoveableObject::ObjectInteracted>("ObjectInteracted")
        .Field<&MoveableObject::movePos>("movePos")
        .Field<&MoveableObject::moveRot>("moveRot")
        .Op<&MoveableObject::Interact>("Interact");
}
