/*
 * Takes the player into a hiding place and lets them out again. Whether a use enters or leaves
 * depends on isHiding in the shared PlayerHandler, not on state kept here, so a player hidden
 * elsewhere who uses this spot comes out at this one's dropOfPosition. Enter and Leave mirror each
 * other: the flag, the hidingSpot reference, ToggleHide and the display type must change in both.
 */
#include "game/interactables/HidingSpot.h"

#include "game/core/GameRegistry.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/GameManager.h"
#include "game/player/InteractableDisplayType.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerSoundHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/engine/Engine.h"
#include "platform/time/Tween.h"

namespace {
// Upright about the vertical axis, keeping the heading.
eng::Vec3 Upright(const eng::GameObject& o) {
    // Pitch and roll are dropped: angles of (10, 90, 5) become (0, 90, 0).
    return {0.0f, o.transform.eulerAngles().y, 0.0f};
}

void Music(AISoundEventManager* m, int n) {
    if (m) m->MusicEventPlay(n);
}
}  // namespace

void HidingSpot::OnCreate() {
    interactableDisplayType = gameObject().GetComponent<InteractableDisplayType>();
}

void HidingSpot::Interact() {
    if (!playerHandler) return;
    if (playerHandler->isHiding)
        Leave();
    else
        Enter();
}

void HidingSpot::Leave() {
    if (playerSoundHandler) playerSoundHandler->StopAllSounds();
    Music(soundEventManager.get(), 7);
    playerHandler->isHiding = false;
    playerHandler->hidingSpot.reset();
    if (eng::GameObject* player = manager ? manager->playerObject.get() : nullptr) {
        // A quick exit must not be pulled back into the spot by the entering move still running.
        eng::Tween::Kill(*player);
        if (dropOfPosition) player->transform.SetPosition(dropOfPosition->transform.position());
        player->transform.SetEulerAngles(Upright(*player));
    }
    Music(soundEventManager.get(), 4);
    // ToggleHide takes no argument, so the calls have to stay paired: one for each entry that
    // succeeds, one for each exit.
    if (manager) manager->ToggleHide();
    if (interactableDisplayType)
        interactableDisplayType->interactableDisplayType = InteractableDisplayType::displayType::Hide;
}

void HidingSpot::Enter() {
    GameRegistry* registry = GameRegistry::Live();
    if (registry && registry->isPremium) {
        // The premium edition goes in without touching HideCount.
        playerHandler->isHiding = true;
    } else if (playerHandler->HideCount <= 0) {
        // Tip 7, shown for 7 s with no delay. The return comes before any state has changed, so a
        // refused player is still walking and ToggleHide is not called.
        if (registry) registry->GetNormalTipMessage(7, 7, 0);
        return;
    } else {
        // The hide is spent on the way in, and leaving costs nothing: with a count of 1 this entry
        // brings it to 0 and the next one is refused.
        playerHandler->HideCount -= 1;
        playerHandler->UpdateHideCount();
        playerHandler->isHiding = true;
    }
    playerHandler->hidingSpot = this;
    if (manager) manager->ToggleHide();
    if (eng::GameObject* player = manager ? manager->playerObject.get() : nullptr) {
        eng::Tween::Move(*player, gameObject().transform.position(), 0.2f);
        eng::Tween::Rotate(*player, Upright(*player), 0.0f);
    }
    if (playerSoundHandler) playerSoundHandler->PlayPlayerSound(0);
    Music(soundEventManager.get(), 6);
    // Only a released killer has a target to lose. Music event 3 follows event 6 in that case,
    // even if the enemy carries no KillerAgent.
    if (manager && manager->KillerRelease) {
        if (eng::GameObject* enemy = manager->enemyObject.get())
            if (auto* killer = enemy->GetComponent<eng::KillerAgent>()) killer->ClearTarget(false);
        Music(soundEventManager.get(), 3);
    }
    // Names what the next use will do, hence Unhide once the player is inside.
    if (interactableDisplayType)
        interactableDisplayType->interactableDisplayType = InteractableDisplayType::displayType::Unhide;
}

void HidingSpot::Describe(eng::TypeInfo<HidingSpot>& t) {
    t.Field<&HidingSpot::manager>("manager")
        .Field<&HidingSpot::soundEventManager>("soundEventManager")
        .Field<&HidingSpot::playerHandler>("playerHandler")
        .Field<&HidingSpot::dropOfPosition>("dropOfPosition")
        .Field<&HidingSpot::interactableDisplayType>("interactableDisplayType")
        .Field<&HidingSpot::playerSoundHandler>("playerSoundHandler")
        .Op<&HidingSpot::Interact>("Interact");
}
