#pragma once
#include "game/core/SceneHandler.h"
#include "game/ui/LoadingHandler.h"
#include "game/ui/PlaySettingsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"
#include "platform/uikit/UI.h"

/// The main menu's panels (loading, settings, play settings), the play and quit actions and the fog switch.
/// Its panel toggle only flips visibility; it never touches the time scale.
class MenuHandler final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> menuSFXSource;
    eng::ClipRef closeSound;
    eng::ClipRef openSound;
    eng::Ref<eng::Panel> Settings;
    eng::Ref<eng::Panel> Loading;
    eng::Ref<eng::Panel> PlaySettings;
    eng::Ref<SceneHandler> sceneHandler;
    eng::Ref<LoadingHandler> loadingHandler;
    eng::Ref<eng::Toggle> fogToggle;                    // shows the stored fog choice whenever settings open
    eng::Ref<PlaySettingsHandler> playSettingsHandler;  // its lighter-mode switch shares that choice

    /// Shows (true) or hides (false) the settings panel with its opening or closing sound.
    void ToggleSettings(bool newValue);
    /// Opens the play-settings panel (or, once a game was counted, goes straight to the gameplay scene).
    void PlayButton();
    /// Hides the play settings, shows the loading panel and loads the gameplay scene.
    void PlayGame();
    /// Switches the scene fog at once and stores the choice for the gameplay scene.
    void ToggleFog(bool isFog);
    /// Shows a panel whose alpha is exactly 0, hides any other.
    void ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup);
    /// Asks the platform to quit the app.
    void QuitGame();

    static void Describe(eng::TypeInfo<MenuHandler>& t);

protected:
    void OnCreate() override;
    void OnStart() override;
    /// Escape (the phone's back): closes the settings or the play settings, whichever is up.
    void OnUpdate() override;

private:
    eng::Task LocalizationSet();
    void ShowStoredFog();
};
