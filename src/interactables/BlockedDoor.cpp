/*
 * Opens a planked door with a tool that can serve several times. Interact checks the hand, counts
 * the use on the tool, lets the planks drop and rotates the door, while SettlePlanks later takes
 * the planks out of play.
 */
#include "interactables/BlockedDoor.h"

#include "interactables/InteractionRules.h"
#include "platform/physics/Collider.h"
#include "platform/time/Tween.h"
#include "player/PickableObjects.h"
#include "player/PlayerItemHandler.h"

void BlockedDoor::Interact() {
    if (!interaction::CarriesRequiredItem(playerItemHandler.get(), requiredPickableObject, 5)) return;
    interaction::CountFirstUse(ObjectInteracted);
    PickableObjects* tool =
        requiredPickableObject ? requiredPickableObject->GetComponent<PickableObjects>() : nullptr;
    // The count lives on the tool, so doors that need the same tool share it.
    if (tool) ++tool->ToolUseAmount;
    if (rb_Wood1) rb_Wood1->SetKinematic(false);
    if (rb_Wood2) rb_Wood2->SetKinematic(false);
    if (source1) source1->PlayOneShot(doorOpen);
    if (source2) source2->PlayOneShot(woodCrack);
    eng::Tween::Rotate(gameObject(), doorRotatePos, 2.0f).OnComplete([e = &engine()] {
        interaction::RefreshNavigation(*e);
    });
    gameObject().SetLayer(interaction::kInertLayer);
    // With ToolUseLimit 2, the first use gives 1 >= 2 and the tool stays in hand; the second gives
    // 2 >= 2 and uses it up. Without a PickableObjects component there is no count, so the item
    // goes after one use.
    if (!tool || tool->ToolUseAmount >= ToolUseLimit) interaction::UseUpCarriedItem(playerItemHandler.get());
    StartCoroutine(SettlePlanks());
    ObjectInteracted = true;
    interaction::MaybeShowAd(ShowAd);
}

// Gives the planks 1.5 seconds to fall. They turn kinematic before their colliders go off, since a
// body still under gravity would drop through the floor. This also comes before the door's
// two-second rotation ends and navigation is refreshed.
eng::Task BlockedDoor::SettlePlanks() {
    co_await eng::WaitSeconds{1.5f};
    if (rb_Wood1) rb_Wood1->SetKinematic(true);
    if (rb_Wood2) rb_Wood2->SetKinematic(true);
    for (const auto& plank : {wood1, wood2})
        if (plank)
            if (auto* collider = plank->GetComponent<eng::Collider>()) collider->SetEnabled(false);
}

void BlockedDoor::Describe(eng::TypeInfo<BlockedDoor>& t) {
    t.Field("requiredPickableObject", &BlockedDoor::requiredPickableObject)
        .Field("playerItemHandler", &BlockedDoor::playerItemHandler)
        .Field("door", &BlockedDoor::door)
        .Field("wood1", &BlockedDoor::wood1)
        .Field("wood2", &BlockedDoor::wood2)
        .Field("doorRotatePos", &BlockedDoor::doorRotatePos)
        .Field("rb_Wood1", &BlockedDoor::rb_Wood1)
        .Field("rb_Wood2", &BlockedDoor::rb_Wood2)
        .Field("source1", &BlockedDoor::source1)
        .Field("source2", &BlockedDoor::source2)
        .Field("doorOpen", &BlockedDoor::doorOpen)
        .Field("woodCrack", &BlockedDoor::woodCrack)
        .Field("ToolUseLimit", &BlockedDoor::ToolUseLimit)
        .Field("ObjectInteracted", &BlockedDoor::ObjectInteracted)
        .Field("ShowAd", &BlockedDoor::ShowAd)
        .Op("Interact", &BlockedDoor::Interact);
}

HE_REGISTER_COMPONENT(BlockedDoor)
