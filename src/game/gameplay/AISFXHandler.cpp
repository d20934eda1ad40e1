/*
 * Plays a start sound, keeps an idle loop running and plays hit sounds on a second source, while
 * holding the agent to one stopping distance. It also asks for the difficulty speed on enabling,
 * on every update and on each hit; the difficulty manager decides whether anything needs writing.
 */
#include "game/gameplay/AISFXHandler.h"

#include "game/gameplay/GameDifficultyManager.h"
#include "platform/nav/NavAgent.h"

namespace {
constexpr float kStoppingDistance = 1.25f;
}

void AISFXHandler::OnEnable() {
    if (idleSource) idleSource->PlayOneShot(grindorStart);
    SetEnemyToDifficulty();
}

void AISFXHandler::OnUpdate() {
    // Tested every update, so a loop that was stopped from elsewhere starts again.
    if (eng::AudioSource* idle = idleSource.get(); idle && !idle->isPlaying()) {
        idle->clip = idleGrindor;
        idle->loop = true;
        idle->Play();
    }
    // Compares first, so the agent is written to only when its distance differs.
    if (eng::NavAgent* agent = navMeshAgent.get(); agent && agent->stoppingDistance != kStoppingDistance)
        agent->stoppingDistance = kStoppingDistance;
    SetEnemyToDifficulty();
}

void AISFXHandler::HitSoundEffect() {
    if (audioSource) audioSource->PlayOneShot(hitFleshSound);
    SetEnemyToDifficulty();
}

void AISFXHandler::SetEnemyToDifficulty() {
    if (gameDifficultyManager) gameDifficultyManager->SetEnemyToDifficulty();
}

void AISFXHandler::Describe(eng::TypeInfo<AISFXHandler>& t) {
    t.Field<&AISFXHandler::audioSource>("audioSource")
        .Field<&AISFXHandler::idleSource>("idleSource")
        .Field<&AISFXHandler::hitFleshSound>("hitFleshSound")
        .Field<&AISFXHandler::idleGrindor>("idleGrindor")
        .Field<&AISFXHandler::grindorStart>("grindorStart")
        .Field<&AISFXHandler::navMeshAgent>("navMeshAgent")
        .Field<&AISFXHandler::gameDifficultyManager>("gameDifficultyManager")
        .Op<&AISFXHandler::HitSoundEffect>("HitSoundEffect");
}
