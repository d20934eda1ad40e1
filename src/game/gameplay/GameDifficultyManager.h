#pragma once
#include <array>
#include "game/core/Difficulty.h"

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

class PlayerHandler;
namespace eng {
class KillerAgent;
}

/// Turns the stored difficulty level into ghost mode, the killer's speeds and the starting hide count.
class GameDifficultyManager final : public Difficulty {
public:
    int GameDifficulty = 0;
    eng::Ref<eng::KillerAgent> Enemy;
    std::array<float, 4> enemyWalkSpeed{1.0f, 0.5f, 1.0f, 1.5f};
    eng::Ref<PlayerHandler> playerHandler;
    std::array<int, 4> hideLimit{0, 3, 2, 1};

    /// Imposes the level's speed on the killer; a no-op while its walk-animation speed already matches.
    void SetEnemyToDifficulty();

    static void Describe(eng::TypeInfo<GameDifficultyManager>& t);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void CheckIfGhostMode();
    void SetHideLimitToPlayer();
};
