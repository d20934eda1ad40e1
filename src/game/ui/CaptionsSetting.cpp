/*
 * Shows the stored captions choice on a toggle at start, then stores each new choice and passes it
 * to the scene's captions.
 */
#include "game/ui/CaptionsSetting.h"

#include "game/core/PlayerPrefsHandler.h"
#include "game/ui/SoundCaptions.h"
#include "platform/prefs/PrefStore.h"

void CaptionsSetting::OnCreate() {
    if (!toggle) toggle = gameObject().GetComponent<eng::Toggle>();
}

void CaptionsSetting::OnStart() {
    // Only a stored 1 shows as on. Setting it without notifying keeps the restored value from
    // passing for a player's choice.
    if (toggle) toggle->SetIsOnWithoutNotify(prefs().GetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS) == 1);
}

void CaptionsSetting::ToggleCaptions(bool on) {
    prefs().SetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS, on ? 1 : 0);
    if (captions) captions->SetCaptionsOn(on);
}

void CaptionsSetting::Describe(eng::TypeInfo<CaptionsSetting>& t) {
    t.Field<&CaptionsSetting::toggle>("toggle")
        .Field<&CaptionsSetting::captions>("captions")
        .Op<&CaptionsSetting::ToggleCaptions>("ToggleCaptions");
}
