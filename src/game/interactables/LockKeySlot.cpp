/*
 * Fills one slot of the exit door. The slot's own key model stays hidden from the start until
 * Interact accepts the carried key, which is then used up and replaced by that model. The door is
 * only asked for its progress figures, for the notice; nothing here opens it.
 */
#include "game/interactables/LockKeySlot.h"

#include "game/interactables/GameEndingDoor.h"
#include "game/interactables/InteractionRules.h"
#include "game/player/PlayerItemHandler.h"

namespace {
constexpr int kWrongKeyTip = 6;
}

void LockKeySlot::OnStart() {
    if (keyObject) keyObject->SetActive(false);
}

void LockKeySlot::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    // Nothing has changed yet at this point, so a try without the key can be repeated.
    if (!interaction::CarriesRequiredItem(hand, requiredKey, kWrongKeyTip)) return;
    // Set before the door is asked for its filled count below, so a count based on this flag
    // includes this slot.
    keyInserted = true;
    if (hand) hand->EndThePickableInTheHand(false);
    if (keyObject) keyObject->SetActive(true);
    if (auto* source = gameObject().GetComponent<eng::AudioSource>()) source->PlayOneShot(sfxClip);
    if (GameEndingDoor* door = exitDoor.get())
        interaction::ShowNotice("Notice_Keys", door->FilledSlotCount(),
                                static_cast<int>(door->lockKeys.size()));
    gameObject().SetLayer(eng::layers::kInert);
    interaction::MaybeShowAd(ShowAd);
}

void LockKeySlot::Describe(eng::TypeInfo<LockKeySlot>& t) {
    t.Field<&LockKeySlot::keyInserted>("keyInserted")
        .Field<&LockKeySlot::requiredKey>("requiredKey")
        .Field<&LockKeySlot::keyObject>("keyObject")
        .Field<&LockKeySlot::ShowAd>("ShowAd")
        .Field<&LockKeySlot::sfxClip>("sfxClip")
        .Field<&LockKeySlot::exitDoor>("exitDoor")
        .Op<&LockKeySlot::Interact>("Interact");
}
