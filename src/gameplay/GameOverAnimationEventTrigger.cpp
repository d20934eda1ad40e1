/*
 * Carries out the game-over step once the kill has played: it logs the object's name, stops the
 * music, plays the closing clip and toggles the Gameover canvas group. Each reference is checked
 * on its own, so a missing one skips just its own step.
 */
#include "gameplay/GameOverAnimationEventTrigger.h"

#include "gameplay/AISoundEventManager.h"
#include "ui/GameSettingsHandler.h"

void GameOverAnimationEventTrigger::GameOverEvent() {
    log().Info("Game over after " + gameObject().name + "'s kill");
    // Stopping comes before the clip starts, so it cannot cut that clip short.
    if (soundEventManager) soundEventManager->StopAllMusic();
    if (audioSource) audioSource->PlayOneShot(audioClip);
    if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameover, false);
}

void GameOverAnimationEventTrigger::Describe(eng::TypeInfo<GameOverAnimationEventTrigger>& t) {
    t.Field("gameSettingsHandler", &GameOverAnimationEventTrigger::gameSettingsHandler)
        .Field("audioSource", &GameOverAnimationEventTrigger::audioSource)
        .Field("audioClip", &GameOverAnimationEventTrigger::audioClip)
        .Field("soundEventManager", &GameOverAnimationEventTrigger::soundEventManager)
        .Op("GameOverEvent", &GameOverAnimationEventTrigger::GameOverEvent);
}

HE_REGISTER_COMPONENT(GameOverAnimationEventTrigger)
