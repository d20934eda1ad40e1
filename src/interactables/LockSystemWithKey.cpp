/*
 * Opens a padlock with its key and frees the objects it guards, alone or paired with a dirt pile.
 * The guarded objects go inert at creation. Interact releases the padlock's body and then either
 * frees the objects or leaves that to the dirt, which checks this ObjectInteracted when its slide
 * ends.
 */
#include "interactables/LockSystemWithKey.h"

#include "interactables/DirtForShoveling.h"
#include "interactables/InteractionRules.h"

void LockSystemWithKey::OnCreate() {
    _rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    audioSource = gameObject().GetComponent<eng::AudioSource>();
    // Holds the padlock in place until Interact hands it over to physics.
    if (_rigidbody) _rigidbody->SetKinematic(true);
    interaction::SetLayers(objectsThatUnlocks, interaction::kInertLayer);
}

void LockSystemWithKey::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    interaction::CountFirstUse(ObjectInteracted);
    if (_rigidbody) _rigidbody->SetKinematic(false);
    DirtForShoveling* dirt = dirtForShoveling.get();
    // Without a dirt pile the padlock is enough by itself. With one still untouched, nothing is
    // freed here. The dirt's flag is set as its slide begins, so the objects may be freed while it
    // is still sinking.
    if (!dirt || dirt->ObjectInteracted) {
        interaction::SetLayers(objectsThatUnlocks, interaction::kInteractableLayer);
        // Finishing second, the padlock frees the dirt's list too: the pair guards one set together.
        if (dirt) interaction::SetLayers(dirt->objectsThatUnlocks, interaction::kInteractableLayer);
    }
    if (audioSource) audioSource->PlayOneShot(sfxClip);
    gameObject().SetLayer(interaction::kInertLayer);
    interaction::UseUpCarriedItem(hand);
    ObjectInteracted = true;
}

void LockSystemWithKey::Describe(eng::TypeInfo<LockSystemWithKey>& t) {
    t.Field("_rigidbody", &LockSystemWithKey::_rigidbody)
        .Field("audioSource", &LockSystemWithKey::audioSource)
        .Field("sfxClip", &LockSystemWithKey::sfxClip)
        .Field("requiredPickableObject", &LockSystemWithKey::requiredPickableObject)
        .Field("objectsThatUnlocks", &LockSystemWithKey::objectsThatUnlocks)
        .Field("dirtForShoveling", &LockSystemWithKey::dirtForShoveling)
        .Field("ObjectInteracted", &LockSystemWithKey::ObjectInteracted)
        .Op("Interact", &LockSystemWithKey::Interact);
}

HE_REGISTER_COMPONENT(LockSystemWithKey)
