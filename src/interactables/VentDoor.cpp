#include "interactables/VentDoor.h"

#include "interactables/InteractionRules.h"
#include "interactables/Screw.h"
#include "platform/time/Tween.h"

void VentDoor::OnCreate() {
    _audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
}

void VentDoor::Interact() {
    if (UnscrewCount < static_cast<int>(unscrewList.size())) {
        interaction::RequestTip(3);
        return;
    }
    if (ObjectInteracted) return;
    // The screws have all fallen out: they lie (or are still falling) where they are, not carried along
    // with the cover as it swings away.
    for (const auto& screw : unscrewList)
        if (Screw* s = screw.get()) s->gameObject().SetParent(gameObject().parent(), true);
    if (eng::GameObject* pose = ventDoorEndTrans.get()) {
        // World to world, so a cover mounted under a placed vent frame still lands on its marker.
        eng::Tween::Move(gameObject(), pose->transform.position(), 0.5f);
        eng::Tween::Rotate(gameObject(), pose->transform.eulerAngles(), 0.5f);
    }
    if (_boxCollider) _boxCollider->SetEnabled(false);
    gameObject().SetLayer(eng::layers::kInert);
    if (_audioSource) _audioSource->PlayOneShot(sfxClip);
    ObjectInteracted = true;
}

void VentDoor::Describe(eng::TypeInfo<VentDoor>& t) {
    t.Field<&VentDoor::_audioSource>("_audioSource")
        .Field<&VentDoor::_boxCollider>("_boxCollider")
        .Field<&VentDoor::ObjectInteracted>("ObjectInteracted")
        .Field<&VentDoor::ventDoorEndTrans>("ventDoorEndTrans")
        .Field<&VentDoor::sfxClip>("sfxClip")
        .Field<&VentDoor::UnscrewCount>("UnscrewCount")
        .Field<&VentDoor::unscrewList>("unscrewList")
        .Op<&VentDoor::Interact>("Interact");
}

HE_REGISTER_COMPONENT(VentDoor)
