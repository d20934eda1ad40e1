/*
 * Moves one item between the world and the player's hand by switching its parent, physics, layer
 * and scale together. PickItem and DropItemInHand mirror each other: the physics and layer one
 * switches, the other switches back, so a change to one usually needs its counterpart. ItemInHand
 * and isItemInHand are set and cleared as a pair, and the drop button follows them. A drop can
 * start from the G key, from picking a second item or from EndThePickableInTheHand.
 */
#include "game/player/PlayerItemHandler.h"

#include "game/core/GameRegistry.h"
#include "game/player/PickableObjects.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Tween.h"

void PlayerItemHandler::OnStart() {
    if (dropItemButton) dropItemButton->SetActive(false);
    log().Info(std::string("Cursor lock state: ") + (input().cursorLocked ? "Locked" : "None"));
}

void PlayerItemHandler::OnUpdate() {
    // The registry is fetched anew each frame, and G is ignored until it exists and reports the
    // game started.
    GameRegistry* registry = GameRegistry::Live();
    if (!registry || !registry->GameStarted()) return;
    if (input().GetKeyDown(eng::Key::G)) DropItemInHand();
}

void PlayerItemHandler::PickItem(eng::Ref<eng::GameObject> itemToPick, eng::Ref<eng::GameObject> reference) {
    // A null item leaves before the drop below, so a failed pick does not empty the hand.
    eng::GameObject* item = itemToPick.get();
    if (!item) return;
    if (isItemInHand) DropItemInHand();
    if (pickableAudio) pickableAudio->PlayOneShot(pick);
    item->SetParent(PlayerInventoryParent.get(), true);
    // Kinematic and with its collider off, the item is not pulled out of the hand by gravity or
    // pushed by contacts.
    if (auto* body = item->GetComponent<eng::Rigidbody>()) body->SetKinematic(true);
    if (auto* collider = item->GetComponent<eng::Collider>()) collider->SetEnabled(false);
    // A drop's scale tween may still run on an item picked straight back up; the new pose wins.
    eng::Tween::Kill(*item);
    if (eng::GameObject* pose = reference.get()) {
        // The scale is applied with zero duration while position and rotation glide over 0.3 s,
        // all local to the hand anchor set as parent above.
        eng::Tween::Scale(*item, pose->transform.localScale(), 0.0f);
        eng::Tween::LocalMove(*item, pose->transform.localPosition(), 0.3f);
        eng::Tween::LocalRotate(*item, pose->transform.localEulerAngles(), 0.3f);
    }
    ItemInHand = item;
    isItemInHand = true;
    item->SetLayer(eng::layers::kInert);
    if (dropItemButton) dropItemButton->SetActive(true);
}

void PlayerItemHandler::DropItemInHand() {
    eng::GameObject* item = ItemInHand.get();
    if (!item) return;
    if (pickableAudio) pickableAudio->PlayOneShot(unpick);
    // Pose tweens still running are relative to the hand; applied to a root object they would fling it away.
    eng::Tween::Kill(*item);
    item->SetParent(nullptr, true);
    if (itemDropTransform) item->transform.SetPosition(itemDropTransform->transform.position());
    // Kinematic has to go off before the AddForce below, since a kinematic body ignores forces.
    auto* body = item->GetComponent<eng::Rigidbody>();
    if (body) body->SetKinematic(false);
    if (auto* collider = item->GetComponent<eng::Collider>()) collider->SetEnabled(true);
    // Undoes the hand pose's scale over one second; an item without PickableObjects keeps the
    // scale it had in the hand.
    if (auto* pickable = item->GetComponent<PickableObjects>())
        eng::Tween::Scale(*item, pickable->defaultScale, 1.0f);
    item->SetLayer(eng::layers::kInteractable);
    if (body) body->AddForce(transform().forward() * 2.0f);
    ItemInHand = nullptr;
    isItemInHand = false;
    if (dropItemButton) dropItemButton->SetActive(false);
}

void PlayerItemHandler::EndThePickableInTheHand(bool disableItem) {
    // Copied first because DropItemInHand clears ItemInHand, and the item is still needed
    // afterwards to switch it off.
    eng::Ref<eng::GameObject> item = ItemInHand;
    DropItemInHand();
    if (!disableItem && item) item->SetActive(false);
    if (dropItemButton) dropItemButton->SetActive(false);
}

void PlayerItemHandler::Describe(eng::TypeInfo<PlayerItemHandler>& t) {
    t.Field<&PlayerItemHandler::isItemInHand>("isItemInHand")
        .Field<&PlayerItemHandler::ItemInHand>("ItemInHand")
        .Field<&PlayerItemHandler::PlayerInventoryParent>("PlayerInventoryParent")
        .Field<&PlayerItemHandler::pickableAudio>("pickableAudio")
        .Field<&PlayerItemHandler::pick>("pick")
        .Field<&PlayerItemHandler::unpick>("unpick")
        .Field<&PlayerItemHandler::dropItemButton>("dropItemButton")
        .Field<&PlayerItemHandler::itemDropTransform>("itemDropTransform")
        .Op<&PlayerItemHandler::PickItem>("PickItem")
        .Op<&PlayerItemHandler::DropItemInHand>("DropItemInHand")
        .Op<&PlayerItemHandler::EndThePickableInTheHand>("EndThePickableInTheHand");
}
