/*
 * Stores starting volumes of 0.4 on the first run, marked by a key, and turns off screen sleep on
 * every run.
 */
#include "game/gameplay/FirstTimeHandler.h"

#include "game/core/PlayerPrefsHandler.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

void FirstTimeHandler::OnCreate() {
    auto& store = prefs();
    // Only the key's presence is tested, not its text; volumes the player changes later therefore
    // survive the next start.
    if (!store.HasKey(PlayerPrefsHandler::PKEY_GAME_FIRSTTIME)) {
        store.SetString(PlayerPrefsHandler::PKEY_GAME_FIRSTTIME, "Not First Time Buddy");
        store.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC, 0.4f);
        store.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_SFX, 0.4f);
        store.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE, 0.4f);
    }
    if (auto* device = engine().Get<eng::Device>()) device->sleepTimeout = eng::Device::NeverSleep;
}

void FirstTimeHandler::Describe(eng::TypeInfo<FirstTimeHandler>&) {}
