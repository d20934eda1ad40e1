#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/AnimationCurve.h"
#include "platform/time/Coroutine.h"

namespace eng {
class PlayerHealth;
class Animator;
class RetroEffect;
}  // namespace eng
class GameManager;

/// What a killer's hit does: a slowed, red-pulsing spell while health holds, the death scene otherwise.
class PlayerDamageHandler final : public eng::Component {
public:
    eng::Ref<eng::PlayerHealth> playerHealthSystem;
    eng::Ref<GameManager> gameManager;
    bool isHurt = false;
    float damageResultsCooldown = 2.0f;
    eng::Ref<eng::GameObject> enemyLookAt;
    eng::Ref<eng::GameObject> playerCameraOriginPos;
    float playerDownPosY = 0.0f;
    eng::Ref<eng::GameObject> FakeKillerObject;
    eng::Ref<eng::Animator> FakeKillerAnimator;
    eng::AnimationCurve animationEase = eng::AnimationCurve::Linear(0, 0, 1, 1);
    eng::Ref<eng::RetroEffect> retroEffect;

    /// Health 10 or more: a hurt period of damageResultsCooldown seconds; below 10: the death scene.
    void PlayerDamageEvent();

    static void Describe(eng::TypeInfo<PlayerDamageHandler>& t);

protected:
    void OnLateUpdate() override;

private:
    eng::Task DamageResults(float resultCooldown);
    void Death();
    bool dead_ = false;
};
