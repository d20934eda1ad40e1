/*
 * Breaks a boarded door open in a single use. Interact checks the carried tool, counts the use on
 * it, frees the planks to fall and starts the door's turn, while SettlePlanks runs alongside as a
 * coroutine and stills the planks before that turn has ended. Doors that take the same tool add to
 * one count, and each compares it with its own ToolUseLimit.
 */
#include "game/interactables/BlockedDoor.h"

#include "game/interactables/InteractionRules.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"

void BlockedDoor::Interact() {
    if (!interaction::CarriesRequiredItem(playerItemHandler.get(), requiredPickableObject, 5)) return;
    interaction::CountFirstUse(ObjectInteracted);
    PickableObjects* tool =
        requiredPickableObject ? requiredPickableObject->GetComponent<PickableObjects>() : nullptr;
    if (tool) ++tool->ToolUseAmount;
    if (rb_Wood1) rb_Wood1->SetKinematic(false);
    if (rb_Wood2) rb_Wood2->SetKinematic(false);
    if (source1) source1->PlayOneShot(doorOpen);
    if (source2) source2->PlayOneShot(woodCrack);
    // The refresh waits for the end of the turn, since navigation is rebuilt from the scene as it
    // stands at that moment.
    eng::Tween::Rotate(gameObject(), doorRotatePos, 2.0f).OnComplete([e = &engine()] {
        interaction::RefreshNavigation(*e);
    });
    gameObject().SetLayer(eng::layers::kInert);
    // The count already includes this use: with a limit of 2, the first door brings it to 1 and
    // the tool stays in the hand, the second brings it to 2 and uses it up. An item without
    // PickableObjects has no count and goes after one use.
    if (!tool || tool->ToolUseAmount >= ToolUseLimit) interaction::UseUpCarriedItem(playerItemHandler.get());
    StartCoroutine(SettlePlanks());
    ObjectInteracted = true;
    interaction::MaybeShowAd(ShowAd);
}

eng::Task BlockedDoor::SettlePlanks() {
    co_await eng::WaitSeconds{1.5f};
    // Kinematic first, colliders after: a plank still driven by physics could drop through the
    // floor once its collider is off.
    if (rb_Wood1) rb_Wood1->SetKinematic(true);
    if (rb_Wood2) rb_Wood2->SetKinematic(true);
    for (const auto& plank : {wood1, wood2})
        if (plank)
            if (auto* collider = plank->GetComponent<eng::Collider>()) collider->SetEnabled(false);
}

void BlockedDoor::Describe(eng::TypeInfo<BlockedDoor>& t) {
    t.Field<&BlockedDoor::requiredPickableObject>("requiredPickableObject")
        .Field<&BlockedDoor::playerItemHandler>("playerItemHandler")
        .Field<&BlockedDoor::door>("door")
        .Field<&BlockedDoor::wood1>("wood1")
        .Field<&BlockedDoor::wood2>("wood2")
        .Field<&BlockedDoor::doorRotatePos>("doorRotatePos")
        .Field<&BlockedDoor::rb_Wood1>("rb_Wood1")
        .Field<&BlockedDoor::rb_Wood2>("rb_Wood2")
        .Field<&BlockedDoor::source1>("source1")
        .Field<&BlockedDoor::source2>("source2")
        .Field<&BlockedDoor::doorOpen>("doorOpen")
        .Field<&BlockedDoor::woodCrack>("woodCrack")
        .Field<&BlockedDoor::ToolUseLimit>("ToolUseLimit")
        .Field<&BlockedDoor::ObjectInteracted>("ObjectInteracted")
        .Field<&BlockedDoor::ShowAd>("ShowAd")
        .Op<&BlockedDoor::Interact>("Interact");
}
