#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {
class NavAgent;
}
class GameDifficultyManager;

/// The killer's weapon sounds; also holds its stopping distance and the difficulty speed every frame.
class AISFXHandler final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::AudioSource> idleSource;
    eng::ClipRef hitFleshSound;
    eng::ClipRef idleGrindor;
    eng::ClipRef grindorStart;
    eng::Ref<eng::NavAgent> navMeshAgent;
    eng::Ref<GameDifficultyManager> gameDifficultyManager;

    /// Plays the hit sound and re-imposes the difficulty speed.
    void HitSoundEffect();

    static void Describe(eng::TypeInfo<AISFXHandler>& t);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void SetEnemyToDifficulty();
};
