/*
 * Accepts the required key from the player's hand, uses it up and shows the key object in its
 * place. GameEndingDoor counts keyInserted over its slots to decide whether the exit opens.
 */
#include "gameplay/LockKeySlot.h"

#include "interactables/InteractionRules.h"
#include "player/PlayerItemHandler.h"

namespace {
constexpr int kWrongKeyTip = 6;
}

void LockKeySlot::OnStart() {
    // Hidden until Interact accepts the key and shows it.
    if (keyObject) keyObject->SetActive(false);
}

void LockKeySlot::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    // On a mismatch the method ends here, with the slot and the hand unchanged.
    if (!interaction::CarriesRequiredItem(hand, requiredKey, kWrongKeyTip)) return;
    keyInserted = true;
    if (hand) hand->EndThePickableInTheHand(false);
    if (keyObject) keyObject->SetActive(true);
    // Leaves the slot on the inert layer, so the key is taken only once.
    gameObject().SetLayer(eng::layers::kInert);
    interaction::MaybeShowAd(ShowAd);
}

void LockKeySlot::Describe(eng::TypeInfo<LockKeySlot>& t) {
    t.Field<&LockKeySlot::keyInserted>("keyInserted")
        .Field<&LockKeySlot::requiredKey>("requiredKey")
        .Field<&LockKeySlot::keyObject>("keyObject")
        .Field<&LockKeySlot::ShowAd>("ShowAd")
        .Op<&LockKeySlot::Interact>("Interact");
}

HE_REGISTER_COMPONENT(LockKeySlot)
