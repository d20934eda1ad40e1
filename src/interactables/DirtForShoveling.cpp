/*
 * Lets the player shovel a dirt pile that may guard objects together with a padlock. Those objects
 * go inert at creation and become interactable once both halves are done; whichever half finishes
 * second frees both lists. Each half reads the other's ObjectInteracted to tell who is second.
 */
#include "interactables/DirtForShoveling.h"

#include "interactables/InteractionRules.h"
#include "interactables/LockSystemWithKey.h"
#include "platform/time/Tween.h"

void DirtForShoveling::OnCreate() {
    audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
    interaction::SetLayers(objectsThatUnlocks, interaction::kInertLayer);
}

void DirtForShoveling::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    interaction::CountFirstUse(ObjectInteracted);
    // The tween can outlast this component, so its callbacks go through a reference and test it
    // before use.
    eng::Ref<DirtForShoveling> self = this;
    eng::Tween::MoveY(gameObject(), -0.36f, 1.5f)
        .OnStart([self] {
            if (self && self->audioSource) self->audioSource->PlayOneShot(self->sfxClip);
        })
        .OnComplete([self] {
            DirtForShoveling* dirt = self.get();
            if (!dirt) return;
            // Finishing second, the dirt frees everything the pair guards, the padlock's list included.
            if (LockSystemWithKey* lock = dirt->lockSystemWithKey.get(); lock && lock->ObjectInteracted) {
                interaction::SetLayers(dirt->objectsThatUnlocks, interaction::kInteractableLayer);
                interaction::SetLayers(lock->objectsThatUnlocks, interaction::kInteractableLayer);
            }
            if (dirt->_boxCollider) dirt->_boxCollider->SetEnabled(false);
        });
    gameObject().SetLayer(interaction::kInertLayer);
    interaction::UseUpCarriedItem(hand);
    // Set at once, not when the slide ends, so the padlock treats the dirt as done from the first
    // moment.
    ObjectInteracted = true;
}

void DirtForShoveling::Describe(eng::TypeInfo<DirtForShoveling>& t) {
    t.Field("audioSource", &DirtForShoveling::audioSource)
        .Field("_boxCollider", &DirtForShoveling::_boxCollider)
        .Field("sfxClip", &DirtForShoveling::sfxClip)
        .Field("requiredPickableObject", &DirtForShoveling::requiredPickableObject)
        .Field("objectsThatUnlocks", &DirtForShoveling::objectsThatUnlocks)
        .Field("shoveledScale", &DirtForShoveling::shoveledScale)
        .Field("lockSystemWithKey", &DirtForShoveling::lockSystemWithKey)
        .Field("ObjectInteracted", &DirtForShoveling::ObjectInteracted)
        .Op("Interact", &DirtForShoveling::Interact);
}

HE_REGISTER_COMPONENT(DirtForShoveling)
