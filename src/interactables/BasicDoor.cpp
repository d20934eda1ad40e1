/*
 * Opens a door once, either with the required item in hand or, for a wirelessDoor, with no item at
 * all. The checks and bookkeeping finish within Interact, while the rotation runs on for two
 * seconds and refreshes navigation at its end.
 */
#include "interactables/BasicDoor.h"

#include "interactables/InteractionRules.h"
#include "platform/time/Tween.h"

void BasicDoor::OnCreate() {
    audioSource = gameObject().GetComponent<eng::AudioSource>();
}

void BasicDoor::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!wirelessDoor && !interaction::CarriesRequiredItem(hand, requiredPickableObject, 2)) return;
    // Must run before ObjectInteracted is set below, because only a false flag is counted.
    interaction::CountFirstUse(ObjectInteracted);
    // The callbacks hold the source, the clip and the engine instead of the door, so they need
    // nothing from this component later.
    eng::Tween::Rotate(gameObject(), doorRotatePos, 2.0f)
        .OnStart([source = audioSource, clip = sfxClip] {
            if (source) source->PlayOneShot(clip);
        })
        .OnComplete([e = &engine()] { interaction::RefreshNavigation(*e); });
    gameObject().SetLayer(interaction::kInertLayer);
    if (!wirelessDoor) interaction::UseUpCarriedItem(hand);
    ObjectInteracted = true;
    interaction::MaybeShowAd(ShowAd);
}

void BasicDoor::Describe(eng::TypeInfo<BasicDoor>& t) {
    t.Field("requiredPickableObject", &BasicDoor::requiredPickableObject)
        .Field("doorRotatePos", &BasicDoor::doorRotatePos)
        .Field("audioSource", &BasicDoor::audioSource)
        .Field("sfxClip", &BasicDoor::sfxClip)
        .Field("ObjectInteracted", &BasicDoor::ObjectInteracted)
        .Field("wirelessDoor", &BasicDoor::wirelessDoor)
        .Field("ShowAd", &BasicDoor::ShowAd)
        .Op("Interact", &BasicDoor::Interact);
}

HE_REGISTER_COMPONENT(BasicDoor)
