/*
 * Sinks a mound of dirt and releases what it guards together with a padlock. OnCreate makes the
 * guarded objects inert, Interact starts the sinking tween, and the tween's completion callback
 * does the releasing.
 */
#include "game/interactables/DirtForShoveling.h"

#include "game/interactables/InteractionRules.h"
#include "game/interactables/LockSystemWithKey.h"
#include "platform/time/Tween.h"

void DirtForShoveling::OnCreate() {
    audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
    interaction::SetLayers(objectsThatUnlocks, eng::layers::kInert);
}

void DirtForShoveling::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    interaction::CountFirstUse(ObjectInteracted);
    // The tween may outlast this component, so the callbacks hold a Ref and test it before they
    // touch a member.
    eng::Ref<DirtForShoveling> self = this;
    eng::Tween::MoveY(gameObject(), -0.36f, 1.5f)
        .OnStart([self] {
            if (self && self->audioSource) self->audioSource->PlayOneShot(self->sfxClip);
        })
        .OnComplete([self] {
            // The padlock is looked at here, at the end of the sinking, and not at the moment of
            // use: one opened 1 s into the 1.5 s still counts. If it is still shut, this side
            // releases nothing.
            DirtForShoveling* dirt = self.get();
            if (!dirt) return;
            // Finishing second, the dirt frees everything the pair guards, the padlock's list included.
            if (LockSystemWithKey* lock = dirt->lockSystemWithKey.get(); lock && lock->ObjectInteracted) {
                interaction::SetLayers(dirt->objectsThatUnlocks, eng::layers::kInteractable);
                interaction::SetLayers(lock->objectsThatUnlocks, eng::layers::kInteractable);
            }
            // The collider goes whether or not the padlock is open.
            if (dirt->_boxCollider) dirt->_boxCollider->SetEnabled(false);
        });
    // Made inert straight away, so that a second use cannot start another tween while this one
    // runs.
    gameObject().SetLayer(eng::layers::kInert);
    interaction::UseUpCarriedItem(hand);
    ObjectInteracted = true;
}

void DirtForShoveling::Describe(eng::TypeInfo<DirtForShoveling>& t) {
    t.Field<&DirtForShoveling::audioSource>("audioSource")
        .Field<&DirtForShoveling::_boxCollider>("_boxCollider")
        .Field<&DirtForShoveling::sfxClip>("sfxClip")
        .Field<&DirtForShoveling::requiredPickableObject>("requiredPickableObject")
        .Field<&DirtForShoveling::objectsThatUnlocks>("objectsThatUnlocks")
        .Field<&DirtForShoveling::shoveledScale>("shoveledScale")
        .Field<&DirtForShoveling::lockSystemWithKey>("lockSystemWithKey")
        .Field<&DirtForShoveling::ObjectInteracted>("ObjectInteracted")
        .Op<&DirtForShoveling::Interact>("Interact");
}
