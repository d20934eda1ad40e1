/*
 * Holds a set of objects inert until a padlock is opened with its key. It works as a pair with an
 * optional patch of dirt: whichever of the two is finished second has to release the objects, so
 * Interact reads the dirt's flag and sets its own for the other side.
 */
#include "game/interactables/LockSystemWithKey.h"

#include "game/interactables/DirtForShoveling.h"
#include "game/interactables/InteractionRules.h"

void LockSystemWithKey::OnCreate() {
    _rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    audioSource = gameObject().GetComponent<eng::AudioSource>();
    // Kinematic keeps the padlock hanging in place; Interact hands it back to physics so that it
    // drops.
    if (_rigidbody) _rigidbody->SetKinematic(true);
    interaction::SetLayers(objectsThatUnlocks, eng::layers::kInert);
}

void LockSystemWithKey::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    // Gets the flag while it still holds the state from before this use; it is set only at the
    // end.
    interaction::CountFirstUse(ObjectInteracted);
    if (_rigidbody) _rigidbody->SetKinematic(false);
    DirtForShoveling* dirt = dirtForShoveling.get();
    // No dirt, or dirt already done: release now. With dirt still to shovel, neither list is
    // touched here.
    if (!dirt || dirt->ObjectInteracted) {
        interaction::SetLayers(objectsThatUnlocks, eng::layers::kInteractable);
        // Finishing second, the padlock frees the dirt's list too: the pair guards one set together.
        if (dirt) interaction::SetLayers(dirt->objectsThatUnlocks, eng::layers::kInteractable);
    }
    if (audioSource) audioSource->PlayOneShot(sfxClip);
    gameObject().SetLayer(eng::layers::kInert);
    interaction::UseUpCarriedItem(hand);
    ObjectInteracted = true;
}

void LockSystemWithKey::Describe(eng::TypeInfo<LockSystemWithKey>& t) {
    t.Field<&LockSystemWithKey::_rigidbody>("_rigidbody")
        .Field<&LockSystemWithKey::audioSource>("audioSource")
        .Field<&LockSystemWithKey::sfxClip>("sfxClip")
        .Field<&LockSystemWithKey::requiredPickableObject>("requiredPickableObject")
        .Field<&LockSystemWithKey::objectsThatUnlocks>("objectsThatUnlocks")
        .Field<&LockSystemWithKey::dirtForShoveling>("dirtForShoveling")
        .Field<&LockSystemWithKey::ObjectInteracted>("ObjectInteracted")
        .Op<&LockSystemWithKey::Interact>("Interact");
}
