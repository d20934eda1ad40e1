#include "game/interactables/VentDoor.h"

#include <algorithm>

#include "game/interactables/InteractionRules.h"
#include "game/interactables/Screw.h"
#include "platform/time/Tween.h"

namespace {
constexpr int kScrewsFirstTip = 9;
constexpr int kScrewsComingOutTip = 10;
}  // namespace

void VentDoor::OnCreate() {
    _audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
}

void VentDoor::Interact() {
    if (UnscrewCount < static_cast<int>(unscrewList.size())) {
        // No tool opens the cover itself: the screws are what is left to do, unless they are all turned
        // and only need the moment it takes them to come out.
        const bool allTurned =
            std::all_of(unscrewList.begin(), unscrewList.end(),
                        [](const eng::Ref<Screw>& s) { return !s || s->ObjectInteracted; });
        interaction::RequestTip(allTurned ? kScrewsComingOutTip : kScrewsFirstTip);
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
