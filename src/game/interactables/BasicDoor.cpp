/*
 * Turns a door to a fixed rotation, opened by its key or, for a wireless door, by the call alone.
 * The tween carries the rest: the sound at its start and the navigation refresh at its end, when
 * the door has reached its open position.
 */
#include "game/interactables/BasicDoor.h"

#include "game/interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void BasicDoor::OnCreate() {
    // The source comes from the door's own object, so this overwrites any earlier value of the
    // field.
    audioSource = gameObject().GetComponent<eng::AudioSource>();
}

void BasicDoor::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    // A wireless door skips the item check altogether, so the hand is not used on that path.
    if (!wirelessDoor && !interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    interaction::CountFirstUse(ObjectInteracted);
    eng::Tween::Rotate(gameObject(), doorRotatePos, 2.0f)
        .OnStart([source = audioSource, clip = sfxClip] {
            if (source) source->PlayOneShot(clip);
        })
        .OnComplete([e = &engine()] { interaction::RefreshNavigation(*e); });
    gameObject().SetLayer(eng::layers::kInert);
    if (!wirelessDoor) interaction::UseUpCarriedItem(hand);
    ObjectInteracted = true;
    interaction::MaybeShowAd(ShowAd);
}

void BasicDoor::Describe(eng::TypeInfo<BasicDoor>& t) {
    t.Field<&BasicDoor::requiredPickableObject>("requiredPickableObject")
        .Field<&BasicDoor::doorRotatePos>("doorRotatePos")
        .Field<&BasicDoor::audioSource>("audioSource")
        .Field<&BasicDoor::sfxClip>("sfxClip")
        .Field<&BasicDoor::ObjectInteracted>("ObjectInteracted")
        .Field<&BasicDoor::wirelessDoor>("wirelessDoor")
        .Field<&BasicDoor::ShowAd>("ShowAd")
        .Op<&BasicDoor::Interact>("Interact");
}
