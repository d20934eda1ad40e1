/*
 * Turns a hit into its consequences by reading the health that remains. A survivor is slowed by a
 * coroutine, whose isHurt flag makes the per-frame update pulse the red screen effect; a kill
 * locks the controls and stages a scene with a substitute killer. The dead_ flag links the two
 * paths, so that a hurt period still running at death can't restore normal walking.
 */
#include "game/gameplay/PlayerDamageHandler.h"

#include <cmath>

#include "game/gameplay/GameManager.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/animation/Animator.h"
#include "platform/camera/RetroEffect.h"
#include "platform/engine/Engine.h"
#include "platform/time/Tween.h"

namespace {
constexpr int kDeathThreshold = 10;
constexpr float kRedHold = 0.7f;
constexpr double kRedPeriod = 6.0;
}  // namespace

// Health is only read here, so the damage must already be subtracted when this is called: 10 left
// means hurt, 9 means dead.
void PlayerDamageHandler::PlayerDamageEvent() {
    if (!playerHealthSystem) return;
    const int health = playerHealthSystem->currentHealth;
    if (health >= kDeathThreshold) {
        log().Info(fmt::format("Player hurt, health {}", health));
        StartCoroutine(DamageResults(damageResultsCooldown));
    } else {
        log().Info(fmt::format("Player killed, health {}", health));
        Death();
    }
}

eng::Task PlayerDamageHandler::DamageResults(float resultCooldown) {
    isHurt = true;
    if (gameManager) gameManager->ChangeWalkSpeed(GameManager::walkCondition::Hurt);
    co_await eng::WaitSeconds{resultCooldown};
    // Normal would give a dead player the collider and the camera look back during the kill.
    if (gameManager && !dead_) gameManager->ChangeWalkSpeed(GameManager::walkCondition::Normal);
    isHurt = false;
}

void PlayerDamageHandler::OnLateUpdate() {
    eng::RetroEffect* fx = retroEffect.get();
    if (!fx) return;
    // After the hurt period the pulse runs on until the wave drops under 0.7, so the red sinks
    // instead of cutting off at its height. If the period ends at r = 4, the red goes from 2 down
    // to 0.7 at r = 5.3 and is then set to 0.
    if (isHurt || fx->redEmphasis >= kRedHold) {
        // Locked to the game clock, not to the hit: a triangle wave 0..3..0 every 6 s.
        double r = std::fmod(time().time, kRedPeriod);
        if (r < 0) r += kRedPeriod;
        fx->redEmphasis = static_cast<float>(3.0 - std::fabs(r - 3.0));
        fx->ApplyChanges();
    } else {
        fx->redEmphasis = 0;
    }
}

void PlayerDamageHandler::Death() {
    dead_ = true;
    GameManager* gm = gameManager.get();
    if (gm) gm->ChangePlayerInputStatus(false);
    if (playerCameraOriginPos)
        eng::Tween::LocalMoveY(*playerCameraOriginPos, playerDownPosY, 0.2f).SetEase(animationEase);
    eng::GameObject* enemy = gm ? gm->enemyObject.get() : nullptr;
    // The substitute takes the enemy's position before the real one is hidden below, then turns to
    // this object in half a second.
    if (FakeKillerObject) {
        FakeKillerObject->SetActive(true);
        if (enemy) FakeKillerObject->transform.SetPosition(enemy->transform.position());
        eng::Tween::LookAt(*FakeKillerObject, gameObject().transform.position(), 0.5f);
    }
    if (enemy) enemy->SetActive(false);
    eng::GameObject* player = gm ? gm->playerObject.get() : nullptr;
    // The turn starts after 1 s and lasts 1 s, so the kill animation is triggered about 2 s after
    // death. Without a player or a look-at target this trigger is not reached.
    if (player && enemyLookAt)
        eng::Tween::LookAt(*player, enemyLookAt->transform.position(), 1.0f)
            .Delay(1.0f)
            .SetEase(eng::Ease::Linear)
            .OnComplete([anim = FakeKillerAnimator] {
                if (anim) anim->SetTrigger("Kill");
            });
}

void PlayerDamageHandler::Describe(eng::TypeInfo<PlayerDamageHandler>& t) {
    t.Field<&PlayerDamageHandler::playerHealthSystem>("playerHealthSystem")
        .Field<&PlayerDamageHandler::gameManager>("gameManager")
        .Field<&PlayerDamageHandler::isHurt>("isHurt")
        .Field<&PlayerDamageHandler::damageResultsCooldown>("damageResultsCooldown")
        .Field<&PlayerDamageHandler::enemyLookAt>("enemyLookAt")
        .Field<&PlayerDamageHandler::playerCameraOriginPos>("playerCameraOriginPos")
        .Field<&PlayerDamageHandler::playerDownPosY>("playerDownPosY")
        .Field<&PlayerDamageHandler::FakeKillerObject>("FakeKillerObject")
        .Field<&PlayerDamageHandler::FakeKillerAnimator>("FakeKillerAnimator")
        .Field<&PlayerDamageHandler::animationEase>("animationEase")
        .Field<&PlayerDamageHandler::retroEffect>("retroEffect")
        .Op<&PlayerDamageHandler::PlayerDamageEvent>("PlayerDamageEvent");
}
