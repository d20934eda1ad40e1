/*
 * Drives the menu's panels through their alpha and input blocking, with alpha 0 standing for
 * hidden. OnCreate hides all three, then a coroutine shows the loading panel until localization
 * has initialised. After that the menu's actions and Escape open and close panels. The fog choice
 * lives in the preference store, and both fog switches are set from it again before a panel that
 * holds one opens.
 */
#include "game/ui/MenuHandler.h"

#include "game/core/PlayerPrefsHandler.h"
#include "platform/device/Device.h"
#include "platform/localization/Localization.h"
#include "platform/render/RenderSettings.h"

namespace {

void Hide(eng::Ref<eng::Panel>& panel) {
    if (!panel) return;
    panel->alpha = 0;
    panel->blocksInput = false;
}

}  // namespace

void MenuHandler::OnCreate() {
    // Hiding comes before the coroutine starts: its first toggle shows the loading panel only if
    // it finds the alpha at 0.
    Hide(Settings);
    Hide(PlaySettings);
    Hide(Loading);
    StartCoroutine(LocalizationSet());
}

eng::Task MenuHandler::LocalizationSet() {
    ToggleCanvasGroup(Loading);
    if (loadingHandler) loadingHandler->FakeFinishLoading();
    // Without a localization service there is nothing to wait for, and the second toggle undoes
    // the first straight away.
    if (auto* localization = engine().Get<eng::Localization>()) {
        auto init = localization->InitializationOperation();
        co_await eng::WaitUntil{[init] { return init->isDone; }};
    }
    ToggleCanvasGroup(Loading);
}

void MenuHandler::ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup) {
    if (!canvasGroup) return;
    // A panel at alpha 0.5 counts as shown and goes to 0. Two calls in a row bring a panel at 0 or
    // 1 back to where it was.
    const bool wasHidden = canvasGroup->alpha == 0;
    canvasGroup->alpha = wasHidden ? 1.0f : 0.0f;
    canvasGroup->blocksInput = wasHidden;
}

void MenuHandler::OnStart() {
    ShowStoredFog();
}

void MenuHandler::OnUpdate() {
    if (!input().GetKeyDown(eng::Key::Escape)) return;
    // While the menu prepares its texts, or on the menu itself, there is nothing to go back from.
    if (Loading && Loading->alpha != 0) return;
    // One press closes one panel, the settings before the play settings. The settings go through
    // ToggleSettings for the closing sound; the play settings close without one.
    if (Settings && Settings->alpha != 0)
        ToggleSettings(false);
    else if (PlaySettings && PlaySettings->alpha != 0)
        ToggleCanvasGroup(PlaySettings);
}

// With no fog choice stored, the switches keep the state they have.
void MenuHandler::ShowStoredFog() {
    // Two switches write the one fog choice; each shows what is stored, not what it last wrote.
    if (fogToggle && prefs().HasKey(PlayerPrefsHandler::PKEY_SETTINGS_FOG))
        fogToggle->SetIsOn(prefs().GetInt(PlayerPrefsHandler::PKEY_SETTINGS_FOG) != 0);
    if (playSettingsHandler) playSettingsHandler->ShowStoredFog();
}

void MenuHandler::ToggleSettings(bool newValue) {
    // The play settings' switch may have stored another fog choice since the last opening, so the
    // switches are set before the panel shows.
    if (newValue) ShowStoredFog();
    if (Settings) {
        Settings->alpha = newValue ? 1.0f : 0.0f;
        Settings->blocksInput = newValue;
    }
    if (menuSFXSource) menuSFXSource->PlayOneShot(newValue ? openSound : closeSound);
}

void MenuHandler::PlayButton() {
    // Nothing writes the played count, so in practice this always opens the play settings.
    if (prefs().HasKey(PlayerPrefsHandler::PKEY_GAME_PLAYEDCOUNT)) {
        ToggleCanvasGroup(Loading);
        if (sceneHandler) sceneHandler->ChangeScene(2);
    } else {
        ShowStoredFog();
        ToggleCanvasGroup(PlaySettings);
    }
}

void MenuHandler::PlayGame() {
    // Both calls flip instead of setting a state, so this relies on the play settings being up and
    // the loading panel being hidden.
    ToggleCanvasGroup(PlaySettings);
    ToggleCanvasGroup(Loading);
    if (sceneHandler) sceneHandler->ChangeScene(2);
}

void MenuHandler::ToggleFog(bool isFog) {
    // The choice is stored even when there are no render settings to switch.
    if (auto* render = engine().Get<eng::RenderSettings>()) render->fogEnabled = isFog;
    prefs().SetInt(PlayerPrefsHandler::PKEY_SETTINGS_FOG, isFog ? 1 : 0);
}

void MenuHandler::QuitGame() {
    if (auto* device = engine().Get<eng::Device>()) device->Quit();
}

void MenuHandler::Describe(eng::TypeInfo<MenuHandler>& t) {
    t.Field<&MenuHandler::menuSFXSource>("menuSFXSource")
        .Field<&MenuHandler::closeSound>("closeSound")
        .Field<&MenuHandler::openSound>("openSound")
        .Field<&MenuHandler::Settings>("Settings")
        .Field<&MenuHandler::Loading>("Loading")
        .Field<&MenuHandler::PlaySettings>("PlaySettings")
        .Field<&MenuHandler::sceneHandler>("sceneHandler")
        .Field<&MenuHandler::loadingHandler>("loadingHandler")
        .Field<&MenuHandler::fogToggle>("fogToggle")
        .Field<&MenuHandler::playSettingsHandler>("playSettingsHandler")
        .Op<&MenuHandler::ToggleSettings>("ToggleSettings")
        .Op<&MenuHandler::PlayButton>("PlayButton")
        .Op<&MenuHandler::PlayGame>("PlayGame")
        .Op<&MenuHandler::ToggleFog>("ToggleFog")
        .Op<&MenuHandler::ToggleCanvasGroup>("ToggleCanvasGroup")
        .Op<&MenuHandler::QuitGame>("QuitGame");
}
