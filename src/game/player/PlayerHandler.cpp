#include "game/player/PlayerHandler.h"

#include <algorithm>

#include "game/core/Difficulty.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/ObjectHighlighter.h"
#include "game/player/WaitingLock.h"
#include "platform/engine/Engine.h"

void PlayerHandler::OnStart() {
    UpdateHideCount();
}

void PlayerHandler::OnUpdate() {
    UpdateTarget();
    if (input().GetKeyDown(eng::Key::E)) InteractObject();
    if (input().GetKeyDown(eng::Key::H)) {
        if (time().timeScale == 1.0f) {
            time().timeScale = 0.0f;
        } else {
            time().timeScale = 1.0f;
            if (camera) {
                eng::GameObject& cam = camera->gameObject();
                cam.SetActive(false);
                cam.SetActive(true);
            }
        }
    }
}

namespace {

// A lock that still holds on an object off the usable layer; the usable layer goes by its own rules.
WaitingLock* HoldingLock(eng::GameObject* o) {
    if (!o || o->layer() == eng::layers::kInteractable || o->layer() == eng::layers::kInert) return nullptr;
    auto* lock = o->GetComponent<WaitingLock>();
    return lock && lock->isActiveAndEnabled() && lock->Holds() ? lock : nullptr;
}

}  // namespace

void PlayerHandler::UpdateTarget() {
    hit = {};
    seenObject = {};
    waitingLock = {};
    bool any = false;
    const float reach = std::max(distance, isHiding ? 0.0f : nameDistance);
    auto* world = engine().Get<eng::PhysicsWorld>();
    if (world && camera) {
        const eng::Transform& view = camera->transform();
        any = world->Raycast(view.position(), view.forward(), reach, hit, layerMask,
                             eng::QueryTriggers::UseGlobal);
        // The ray's layers leave out the furniture the killer's paths ignore; a shut way among it (the
        // porch door) still answers for itself when nothing stands in front of it.
        eng::RaycastHit waiting;
        if (world->Raycast(view.position(), view.forward(), any ? hit.distance : reach, waiting,
                           eng::LayerMask::Only({eng::layers::kNavIgnored}), eng::QueryTriggers::UseGlobal) &&
            HoldingLock(waiting.gameObject)) {
            hit = waiting;
            any = true;
        }
    }
    if (!any) hit = {};
    if (any && hit.distance > distance) {
        // Beyond reach: named only.
        eng::GameObject* seen = hit.gameObject;
        if (seen && ((seen->layer() == eng::layers::kInteractable && InteractableRef::On(*seen)) ||
                     HoldingLock(seen)))
            seenObject = seen;
        hit = {};
    }
    eng::GameObject* hitObj = hit.gameObject;
    if (isHiding) {
        // Inside a wardrobe the ray starts within the spot's own box and meets the back wall or the door,
        // or the items stored there; none of that is for a hidden player, whose one move is to leave.
        if (!hitObj || !hitObj->GetComponent<HidingPlace>())
            hitObj = hidingSpot ? &hidingSpot->gameObject() : nullptr;
    }
    InteractableRef candidate = hitObj ? InteractableRef::On(*hitObj) : InteractableRef();
    WaitingLock* lock = HoldingLock(hitObj);
    if ((candidate && hitObj->layer() == eng::layers::kInteractable) || lock) {
        interactableObject = lock ? InteractableRef() : candidate;
        waitingLock = lock;
        if (auto* display = hitObj->GetComponent<InteractableDisplayType>(); display && gameplayCanvasHandler)
            gameplayCanvasHandler->ChangeInteractableButton(display->interactableDisplayType);
        if (auto* highlighter = hitObj->GetComponent<ObjectHighlighter>()) highlighter->ToggleUnlit(true);
        hitObject = hitObj;
        for (auto& h : ObjectHighletObjecs)
            if (h && &h->gameObject() != hitObj) h->ToggleUnlit(false);
        return;
    }
    if (gameplayCanvasHandler) gameplayCanvasHandler->ToggleInteractButton(false);
    interactableObject = {};
    // An object that stops qualifying while still looked at keeps its highlight until the ray leaves it.
    if (!hitObj || hitObj != hitObject.get())
        for (auto& h : ObjectHighletObjecs)
            if (h) h->ToggleUnlit(false);
}

void PlayerHandler::OnDisable() {
    interactableObject = {};
    waitingLock = {};
    seenObject = {};
    if (gameplayCanvasHandler) gameplayCanvasHandler->ToggleInteractButton(false);
}

void PlayerHandler::InteractObject() {
    // The use button calls in directly, so it is refused here and not only in the key check.
    if (!enabled()) return;
    if (IInteractable* target = interactableObject.get())
        target->Interact();
    else if (WaitingLock* lock = waitingLock.get())
        lock->Refuse();
}

void PlayerHandler::UpdateHideCount() {
    if (hideTXT) hideTXT->SetText("x" + std::to_string(HideCount));
    const bool ghost = gameDifficultyManager && gameDifficultyManager->IsGhostMode;
    if (HideCount == 0 && !ghost) {
        if (NoHideButton) NoHideButton->SetActive(true);
        if (HideNumberObject) HideNumberObject->SetActive(false);
    }
}

void PlayerHandler::GetHideCount() {
    HideCount = 5;
    UpdateHideCount();
    if (gameDifficultyManager && gameDifficultyManager->IsGhostMode) return;
    if (NoHideButton) NoHideButton->SetActive(false);
    if (HideNumberObject) HideNumberObject->SetActive(true);
}

void PlayerHandler::Describe(eng::TypeInfo<PlayerHandler>& t) {
    t.Field<&PlayerHandler::layerMask>("layerMask")
        .Field<&PlayerHandler::camera>("camera")
        .Field<&PlayerHandler::distance>("distance")
        .Field<&PlayerHandler::nameDistance>("nameDistance")
        .Field<&PlayerHandler::hitObject>("hitObject")
        .Field<&PlayerHandler::gameplayCanvasHandler>("gameplayCanvasHandler")
        .Field<&PlayerHandler::ObjectHighletObjecs>("ObjectHighletObjecs")
        .Field<&PlayerHandler::isHiding>("isHiding")
        .Field<&PlayerHandler::interactableObject>("interactableObject")
        .Field<&PlayerHandler::HideCount>("HideCount")
        .Field<&PlayerHandler::hideTXT>("hideTXT")
        .Field<&PlayerHandler::NoHideButton>("NoHideButton")
        .Field<&PlayerHandler::HideNumberObject>("HideNumberObject")
        .Field<&PlayerHandler::gameDifficultyManager>("gameDifficultyManager")
        .Field<&PlayerHandler::hidingSpot>("hidingSpot")
        .Field<&PlayerHandler::waitingLock>("waitingLock")
        .Field<&PlayerHandler::seenObject>("seenObject")
        .Op<&PlayerHandler::InteractObject>("InteractObject")
        .Op<&PlayerHandler::UpdateHideCount>("UpdateHideCount")
        .Op<&PlayerHandler::GetHideCount>("GetHideCount");
}
