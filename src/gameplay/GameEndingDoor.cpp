/*
 * Runs the exit door's ending. Interact recounts the filled key slots and, while the door stays
 * locked, only asks for a tip. Once unlocked, it ends the game through GameManager, turns
 * playerCamera towards enemyLookAtPoint and, when that turn completes, starts the coroutine that
 * sets the enemy's "Kill" trigger.
 */
#include "gameplay/GameEndingDoor.h"

#include "gameplay/GameManager.h"
#include "gameplay/LockKeySlot.h"
#include "interactables/InteractionRules.h"
#include "platform/kits/Animator.h"
#include "platform/time/Tween.h"
#include "ui/GameSettingsHandler.h"

namespace {
constexpr int kLockedTip = 6;
}

// Recounts from zero on each call, so a slot is never counted twice. With three entries and two
// keys in, 2 >= 3 fails; the third key makes it pass. A null entry still counts towards the size,
// while an empty list passes at once. Nothing here sets doorUnlocked back to false.
void GameEndingDoor::CheckTheLockSlots() {
    insertedSlotCount = 0;
    for (const auto& slot : lockKeys)
        if (slot && slot->keyInserted) ++insertedSlotCount;
    if (insertedSlotCount >= static_cast<int>(lockKeys.size())) doorUnlocked = true;
}

void GameEndingDoor::Interact() {
    CheckTheLockSlots();
    if (!doorUnlocked) {
        interaction::RequestTip(kLockedTip);
        return;
    }
    if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameplay, false);
    if (gameManager) {
        gameManager->GameOver();
        gameManager->ChangeWalkSpeed(GameManager::walkCondition::NoLookAndStop);
    }
    if (playerCamera && enemyLookAtPoint)
        // The tween lives on the camera: a door destroyed meanwhile must not be called back.
        eng::Tween::LookAt(*playerCamera, enemyLookAtPoint->transform.position(), 2.0f)
            .OnComplete([self = eng::Ref<GameEndingDoor>(this)] {
                if (self) self->StartCoroutine(self->waitForKill());
            });
}

// Waits two more seconds after the two-second camera turn, so the trigger comes about four seconds
// after Interact.
eng::Task GameEndingDoor::waitForKill() {
    co_await eng::WaitSeconds{2.0f};
    if (gameManager && gameManager->endingEnemyObjectAnimator)
        gameManager->endingEnemyObjectAnimator->SetTrigger("Kill");
}

void GameEndingDoor::Describe(eng::TypeInfo<GameEndingDoor>& t) {
    t.Field("gameManager", &GameEndingDoor::gameManager)
        .Field("gameSettingsHandler", &GameEndingDoor::gameSettingsHandler)
        .Field("playerCamera", &GameEndingDoor::playerCamera)
        .Field("enemyLookAtPoint", &GameEndingDoor::enemyLookAtPoint)
        .Field("lockKeys", &GameEndingDoor::lockKeys)
        .Field("insertedSlotCount", &GameEndingDoor::insertedSlotCount)
        .Field("doorUnlocked", &GameEndingDoor::doorUnlocked)
        .Op("Interact", &GameEndingDoor::Interact);
}

HE_REGISTER_COMPONENT(GameEndingDoor)
