/*
 * Reads the stored difficulty at creation, clamps it to a table index and applies it at start to
 * ghost mode, the killer and the player's hide count. Creation has to come first, because the
 * later steps index the tables without checking the level again. AISFXHandler keeps calling
 * SetEnemyToDifficulty, so the killer's speed is imposed again during play.
 */
#include "game/gameplay/GameDifficultyManager.h"

#include <algorithm>

#include "game/core/PlayerPrefsHandler.h"
#include "game/player/PlayerHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/engine/Engine.h"

void GameDifficultyManager::OnCreate() {
    const int stored = prefs().GetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF);
    // The tables only have levels 0-3; a hand-edited or future store must not index past them.
    GameDifficulty = std::clamp(stored, 0, 3);
    // A stored 7 becomes 3 and a stored -1 becomes 0. The store is not rewritten, so the warning
    // returns at the next creation.
    if (GameDifficulty != stored)
        log().Warning(fmt::format("Difficulty {} clamped to {}. Case out of reach!", stored, GameDifficulty));
}

void GameDifficultyManager::OnStart() {
    CheckIfGhostMode();
    SetEnemyToDifficulty();
    SetHideLimitToPlayer();
}

void GameDifficultyManager::CheckIfGhostMode() {
    // For levels 1 to 3 the flag keeps the value the scene data gave it.
    if (GameDifficulty != 0) return;
    IsGhostMode = true;
    if (playerHandler) {
        if (playerHandler->NoHideButton) playerHandler->NoHideButton->SetActive(false);
        if (playerHandler->HideNumberObject) playerHandler->HideNumberObject->SetActive(false);
    }
}

void GameDifficultyManager::SetEnemyToDifficulty() {
    eng::KillerAgent* agent = Enemy.get();
    if (!agent) return;
    const float value = enemyWalkSpeed[static_cast<size_t>(GameDifficulty)];
    // Runs every frame while the killer is active: one compare in the usual case.
    if (agent->walkAnimSpeed == value) return;
    agent->walkSpeed = value;
    agent->runSpeed = value;
    agent->runAnimSpeed = value;
    // This field has to be among those written, since the compare above uses it to recognise a
    // killer already set.
    agent->walkAnimSpeed = value;
    agent->nonCombatWalkAnimSpeed = value;
    agent->nonCombatRunAnimSpeed = value;
    agent->combatRunAnimSpeed = value;
    agent->combatWalkAnimSpeed = value;
}

void GameDifficultyManager::SetHideLimitToPlayer() {
    // By default level 1 allows 3 hides, level 2 allows 2, level 3 allows 1 and level 0 none.
    if (playerHandler) playerHandler->HideCount = hideLimit[static_cast<size_t>(GameDifficulty)];
}

void GameDifficultyManager::Describe(eng::TypeInfo<GameDifficultyManager>& t) {
    t.Field<&GameDifficultyManager::GameDifficulty>("GameDifficulty")
        .Field<&GameDifficultyManager::Enemy>("Enemy")
        .Field<&GameDifficultyManager::enemyWalkSpeed>("enemyWalkSpeed")
        .Field<&GameDifficultyManager::playerHandler>("playerHandler")
        .Field<&GameDifficultyManager::hideLimit>("hideLimit")
        .Field<&GameDifficultyManager::IsGhostMode>("IsGhostMode")
        .Op<&GameDifficultyManager::SetEnemyToDifficulty>("SetEnemyToDifficulty");
}
