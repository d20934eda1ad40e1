/*
 * Opens the hatch in one go once the carried item is accepted: the item is spent, the sound
 * starts, and two tweens carry the lid to the pose of a marker object. Without a marker the lid
 * stays put, yet the item is still spent and the hatch still goes inert.
 */
#include "game/interactables/BasementHatch.h"

#include "game/interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void BasementHatch::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    // The hatch takes a key: the tip of doors and locks says so, not the one of tools.
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    // The flag is passed while it still holds its old value, so it has to be set after this call.
    interaction::CountFirstUse(ObjectInteracted);
    interaction::UseUpCarriedItem(hand);
    if (hatchAudioSource) hatchAudioSource->PlayOneShot(hatchClip);
    if (eng::GameObject* pose = hatchMovePos.get()) {
        // Both tweens share delay and duration, so with the default 2 s the lid arrives 3 s after
        // the call and one completion handler is enough.
        eng::Tween::Move(gameObject(), pose->transform.position(), animationDuration)
            .Delay(1.0f)
            .SetEase(eng::Ease::Linear);
        // The closed lid roofs the stairs for the killer until it stands open.
        eng::Tween::Rotate(gameObject(), pose->transform.eulerAngles(), animationDuration)
            .Delay(1.0f)
            .SetEase(eng::Ease::Linear)
            .OnComplete([e = &engine()] { interaction::RefreshNavigation(*e); });
    }
    ObjectInteracted = true;
    gameObject().SetLayer(eng::layers::kInert);
    interaction::MaybeShowAd(ShowAd);
}

void BasementHatch::Describe(eng::TypeInfo<BasementHatch>& t) {
    t.Field<&BasementHatch::requiredPickableObject>("requiredPickableObject")
        .Field<&BasementHatch::hatchMovePos>("hatchMovePos")
        .Field<&BasementHatch::hatchAudioSource>("hatchAudioSource")
        .Field<&BasementHatch::hatchClip>("hatchClip")
        .Field<&BasementHatch::ShowAd>("ShowAd")
        .Field<&BasementHatch::ObjectInteracted>("ObjectInteracted")
        .Field<&BasementHatch::animationDuration>("animationDuration")
        .Op<&BasementHatch::Interact>("Interact");
}
