#include "game/interactables/GameEndingDoor.h"

#include "game/core/GamePanels.h"
#include "game/gameplay/GameManager.h"
#include "game/interactables/InteractionRules.h"
#include "game/interactables/LockKeySlot.h"
#include "platform/animation/Animator.h"
#include "platform/time/Tween.h"

namespace {
constexpr int kLockedTip = 6;
// How far from the player's eye the ending killer stands: near enough that the kill's lunge reaches the
// view, far enough that the figure is seen whole before it strikes.
constexpr float kKillReach = 0.95f;
}  // namespace

void GameEndingDoor::StageEndingKiller() {
    eng::GameObject* killer = gameManager ? gameManager->endingEnemyObject.get() : nullptr;
    if (!killer || !playerCamera) return;
    const eng::Vec3 eye = playerCamera->transform.position();
    const eng::Vec3 spot = killer->transform.position();
    // It comes from the side of the hall where the scene put it, up to the player, and faces them.
    eng::Vec3 way(spot.x - eye.x, 0.0f, spot.z - eye.z);
    if (glm::length(way) < 1e-3f) way = -playerCamera->transform.forward();
    way.y = 0.0f;
    if (glm::length(way) < 1e-3f) way = eng::Vec3(0, 0, 1);
    way = glm::normalize(way);
    killer->transform.SetPosition(eng::Vec3(eye.x + way.x * kKillReach, spot.y, eye.z + way.z * kKillReach));
    killer->transform.LookAt(eng::Vec3(eye.x, spot.y, eye.z));
}

int GameEndingDoor::FilledSlotCount() const {
    int filled = 0;
    for (const auto& slot : lockKeys)
        if (slot && slot->keyInserted) ++filled;
    return filled;
}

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
        interaction::ShowNotice("Notice_Keys", insertedSlotCount, static_cast<int>(lockKeys.size()));
        return;
    }
    if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameplay, false);
    if (gameManager) {
        gameManager->GameOver();
        gameManager->ChangeWalkSpeed(GameManager::walkCondition::NoLookAndStop);
    }
    StageEndingKiller();
    if (playerCamera && enemyLookAtPoint)
        // The tween lives on the camera: a door destroyed meanwhile must not be called back.
        eng::Tween::LookAt(*playerCamera, enemyLookAtPoint->transform.position(), 2.0f)
            .OnComplete([self = eng::Ref<GameEndingDoor>(this)] {
                if (self) self->StartCoroutine(self->waitForKill());
            });
}

eng::Task GameEndingDoor::waitForKill() {
    co_await eng::WaitSeconds{2.0f};
    if (gameManager && gameManager->endingEnemyObjectAnimator)
        gameManager->endingEnemyObjectAnimator->SetTrigger("Kill");
}

void GameEndingDoor::Describe(eng::TypeInfo<GameEndingDoor>& t) {
    t.Field<&GameEndingDoor::gameManager>("gameManager")
        .Field<&GameEndingDoor::gameSettingsHandler>("gameSettingsHandler")
        .Field<&GameEndingDoor::playerCamera>("playerCamera")
        .Field<&GameEndingDoor::enemyLookAtPoint>("enemyLookAtPoint")
        .Field<&GameEndingDoor::lockKeys>("lockKeys")
        .Field<&GameEndingDoor::insertedSlotCount>("insertedSlotCount")
        .Field<&GameEndingDoor::doorUnlocked>("doorUnlocked")
        .Op<&GameEndingDoor::Interact>("Interact");
}
