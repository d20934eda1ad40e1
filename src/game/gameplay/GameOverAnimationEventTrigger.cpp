/*
 * Ends the play after a kill: one event silences the music, sounds the closing clip and toggles
 * the game-over panel, passing over any reference that is unset.
 */
#include "game/gameplay/GameOverAnimationEventTrigger.h"

#include "game/core/GamePanels.h"
#include "game/gameplay/AISoundEventManager.h"

void GameOverAnimationEventTrigger::GameOverEvent() {
    log().Info("Game over after " + gameObject().name + "'s kill");
    if (soundEventManager) soundEventManager->StopAllMusic();
    if (audioSource) audioSource->PlayOneShot(audioClip);
    // The canvas group to toggle belongs to the same panels object, so one null check covers both
    // uses.
    if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameover, false);
}

void GameOverAnimationEventTrigger::Describe(eng::TypeInfo<GameOverAnimationEventTrigger>& t) {
    t.Field<&GameOverAnimationEventTrigger::gameSettingsHandler>("gameSettingsHandler")
        .Field<&GameOverAnimationEventTrigger::audioSource>("audioSource")
        .Field<&GameOverAnimationEventTrigger::audioClip>("audioClip")
        .Field<&GameOverAnimationEventTrigger::soundEventManager>("soundEventManager")
        .Op<&GameOverAnimationEventTrigger::GameOverEvent>("GameOverEvent");
}
