#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

class GamePanels;
class AISoundEventManager;

/// Receives the event at the end of a kill animation and closes the play.
class GameOverAnimationEventTrigger final : public eng::Component {
public:
    eng::Ref<GamePanels> gameSettingsHandler;
    eng::Ref<eng::AudioSource> audioSource;
    eng::ClipRef audioClip;
    eng::Ref<AISoundEventManager> soundEventManager;

    /// Silences the music, plays the final sound and toggles the game-over panel.
    void GameOverEvent();

    static void Describe(eng::TypeInfo<GameOverAnimationEventTrigger>& t);
};
