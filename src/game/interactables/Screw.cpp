/*
 * Turns one screw out of a vent cover and keeps the cover's progress up to date. Two measures run
 * side by side: ObjectInteracted is set as soon as a screw is turned and decides the notice and
 * the tool's fate, while the cover's UnscrewCount rises only when a screw has backed out, about
 * four seconds later.
 */
#include "game/interactables/Screw.h"

#include "game/interactables/InteractionRules.h"
#include "game/interactables/VentDoor.h"
#include "platform/time/Tween.h"

void Screw::OnCreate() {
    _rigidbody = gameObject().GetComponent<eng::Rigidbody>();
    _audioSource = gameObject().GetComponent<eng::AudioSource>();
    _boxCollider = gameObject().GetComponent<eng::BoxCollider>();
    if (_rigidbody) _rigidbody->SetKinematic(true);
}

void Screw::Interact() {
    PlayerItemHandler* hand = interaction::RegistryHand();
    if (!interaction::CarriesRequiredItem(hand, requiredPickableObject, 3)) return;
    interaction::CountFirstUse(ObjectInteracted);
    // Four loops of one second last as long as the four-second move below, so the screw spins
    // until it is out.
    eng::Tween::LocalRotate(gameObject(), eng::Vec3(0.0f, 90.0f, 360.0f), 1.0f)
        .SetEase(eng::Ease::Linear)
        .Loops(4);
    eng::Ref<Screw> self = this;
    eng::Tween::LocalMoveX(gameObject(), endPosX, 4.0f).OnComplete([self] {
        Screw* screw = self.get();
        if (!screw) return;
        // Free of its hole, the screw is handed to physics and falls.
        if (screw->_rigidbody) screw->_rigidbody->SetKinematic(false);
        screw->StartCoroutine(screw->Settle());
        if (VentDoor* vent = screw->ventDoor.get()) {
            ++vent->UnscrewCount;
            // Equality makes the notice appear only for the screw that completes the count: with
            // four screws, when it goes from 3 to 4.
            if (vent->UnscrewCount == static_cast<int>(vent->unscrewList.size()))
                interaction::ShowNotice("Notice_CoverLoose");
        }
    });
    if (_audioSource) _audioSource->PlayOneShot(sfxClip);
    gameObject().SetLayer(eng::layers::kInert);
    const bool last = LastScrewOfItsCover();
    ObjectInteracted = true;
    // Must follow the flag above, because ScrewsLeft does not leave out this screw. Turning the
    // third of four gives 1, the fourth gives 0.
    const int left = ScrewsLeft();
    interaction::ShowNotice(left == 0   ? "Notice_NoScrewsLeft"
                            : left == 1 ? "Notice_ScrewLeft"
                                        : "Notice_ScrewsLeft",
                            left);
    if (last) interaction::UseUpCarriedItem(hand);
}

bool Screw::LastScrewOfItsCover() const {
    // Counting turned screws rather than finished ones: a quick player must not keep the screwdriver just
    // because the earlier screws are still backing out.
    if (!ventDoor) return false;
    // This screw is left out, so the answer is the same before and after its own flag is set.
    // Empty entries do not hold the result back.
    for (const auto& other : ventDoor->unscrewList)
        if (other && other.get() != this && !other->ObjectInteracted) return false;
    return true;
}

// Gives 0 for a screw without a cover, whereas LastScrewOfItsCover gives false there, so the tool
// is kept.
int Screw::ScrewsLeft() const {
    int left = 0;
    if (ventDoor)
        for (const auto& s : ventDoor->unscrewList)
            if (s && !s->ObjectInteracted) ++left;
    return left;
}

eng::Task Screw::Settle() {
    co_await eng::WaitSeconds{3.0f};
    // Frozen as well as stripped of its collider: a body still under physics would sink through
    // the floor.
    if (_rigidbody) _rigidbody->SetKinematic(true);
    if (_boxCollider) _boxCollider->SetEnabled(false);
}

void Screw::Describe(eng::TypeInfo<Screw>& t) {
    t.Field<&Screw::_rigidbody>("_rigidbody")
        .Field<&Screw::_audioSource>("_audioSource")
        .Field<&Screw::_boxCollider>("_boxCollider")
        .Field<&Screw::ObjectInteracted>("ObjectInteracted")
        .Field<&Screw::requiredPickableObject>("requiredPickableObject")
        .Field<&Screw::sfxClip>("sfxClip")
        .Field<&Screw::endPosX>("endPosX")
        .Field<&Screw::ventDoor>("ventDoor")
        .Op<&Screw::Interact>("Interact");
}
