/*
 * Clears barred access in one use, with no tween or coroutine: Interact checks the item in the
 * registry's hand, hides the bars, frees the doorway and uses the item up, all in the same call.
 */
#include "game/interactables/IronBarsToSawOff.h"

#include "game/interactables/InteractionRules.h"
#include "platform/physics/Collider.h"

void IronBarsToSawOff::OnCreate() {
    audioSource = gameObject().GetComponent<eng::AudioSource>();
}

void IronBarsToSawOff::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 3)) return;
    if (ironBars) ironBars->SetActive(false);
    // Its handle sits across the doorway at chest height: left solid, nobody could step through.
    if (auto* handle = gameObject().GetComponent<eng::Collider>()) handle->SetEnabled(false);
    gameObject().SetLayer(eng::layers::kInert);
    // Has to follow the hiding of the bars and the switching off of the handle's collider, because
    // the refresh takes the scene as it is now.
    interaction::RefreshNavigation(engine());
    if (audioSource) audioSource->PlayOneShot(sfxClip);
    interaction::UseUpCarriedItem(hand);
}

void IronBarsToSawOff::Describe(eng::TypeInfo<IronBarsToSawOff>& t) {
    t.Field<&IronBarsToSawOff::audioSource>("audioSource")
        .Field<&IronBarsToSawOff::sfxClip>("sfxClip")
        .Field<&IronBarsToSawOff::requiredPickableObject>("requiredPickableObject")
        .Field<&IronBarsToSawOff::ironBars>("ironBars")
        .Op<&IronBarsToSawOff::Interact>("Interact");
}
