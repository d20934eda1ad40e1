/*
 * Carries the look speed and the inversion between the preference store, the two controls and the
 * camera look. The change callbacks write the store first and then call Apply, which reads the
 * store back, so the camera takes its values from there alone. Each of the three references may be
 * unset: controls without a camera still store, and a camera without controls still gets the
 * stored values.
 */
#include "game/ui/LookSettingsHandler.h"

#include <algorithm>
#include <cmath>

#include "game/core/PlayerPrefsHandler.h"
#include "platform/engine/Engine.h"
#include "platform/firstperson/CameraLook.h"

using Keys = PlayerPrefsHandler;

namespace {

// A hand-edited store could hold nothing usable (0, negative, not a number); the default stands in.
float StoredSpeed(const eng::PrefStore& prefs) {
    if (!prefs.HasKey(Keys::PKEY_SETTINGS_LOOKSPEED)) return 1.0f;
    const float v = prefs.GetFloat(Keys::PKEY_SETTINGS_LOOKSPEED);
    // The finite test has to stand beside the sign test, because NaN <= 0 is false. A stored 5
    // gives 3, 0.1 gives 0.25 and -1 gives 1.
    if (!std::isfinite(v) || v <= 0) return 1.0f;
    return std::clamp(v, LookSettingsHandler::kMinSpeed, LookSettingsHandler::kMaxSpeed);
}

}  // namespace

void LookSettingsHandler::OnStart() {
    // Setting the controls fires their bindings, which store what was just read.
    if (lookSpeedSlider) lookSpeedSlider->SetValue(StoredSpeed(prefs()));
    if (invertToggle) invertToggle->SetIsOn(prefs().GetInt(Keys::PKEY_SETTINGS_INVERTLOOK) != 0);
    // Called outright because a scene without the controls has no binding to pass the stored
    // values on.
    Apply();
}

void LookSettingsHandler::ChangeLookSpeed(float newValue) {
    // Clamping does not turn NaN into a number, so such a value is dropped and the stored speed
    // stays.
    if (!std::isfinite(newValue)) return;
    prefs().SetFloat(Keys::PKEY_SETTINGS_LOOKSPEED, std::clamp(newValue, kMinSpeed, kMaxSpeed));
    Apply();
}

void LookSettingsHandler::ToggleInvertLook(bool isInverted) {
    prefs().SetInt(Keys::PKEY_SETTINGS_INVERTLOOK, isInverted ? 1 : 0);
    Apply();
}

void LookSettingsHandler::Apply() {
    eng::CameraLook* look = cameraLook.get();
    if (!look) return;
    look->speedFactor = StoredSpeed(prefs());
    look->invertY = prefs().GetInt(Keys::PKEY_SETTINGS_INVERTLOOK) != 0;
}

void LookSettingsHandler::Describe(eng::TypeInfo<LookSettingsHandler>& t) {
    t.Field<&LookSettingsHandler::lookSpeedSlider>("lookSpeedSlider")
        .Field<&LookSettingsHandler::invertToggle>("invertToggle")
        .Field<&LookSettingsHandler::cameraLook>("cameraLook")
        .Op<&LookSettingsHandler::ChangeLookSpeed>("ChangeLookSpeed")
        .Op<&LookSettingsHandler::ToggleInvertLook>("ToggleInvertLook");
}
