/*
 * Restores, applies and shows the player's graphics choices. At start the label's scene text is
 * saved, the base screen size is read or stored, the stored choices go through the same Change
 * methods that are exposed as operations, and a device with little memory then overrides them.
 * Those methods deal with the preferences and update the labels through the Set...Text methods.
 * Redraws, once the string tables are in or when the language changes, use only the remembered
 * values, so they store and apply nothing.
 */
#include "game/ui/GraphicSettingsHandler.h"

#include "game/core/PlayerPrefsHandler.h"
#include "game/core/UIText.h"
#include "platform/device/Device.h"

using Keys = PlayerPrefsHandler;

namespace {

// The three names are shown in the player's language; any other stored name is shown as it is.
std::string QualityEntry(const std::string& name) {
    // An empty result tells SetQualityText that there is no table entry to look up; "Low" gives
    // "Settings_Low".
    return name == "High" || name == "Medium" || name == "Low" ? "Settings_" + name : "";
}

}  // namespace

void GraphicSettingsHandler::OnStart() {
    if (currentSettingsTXT) {
        // With no stored name the label keeps the name its scene gave it, in the player's language.
        const std::string& text = currentSettingsTXT->text;
        // "Current: High" has its colon at 7, so the text from 9 on, "High", is kept. This must
        // happen before GetAllOldData, which can overwrite the label.
        const auto colon = text.find(": ");
        sceneQualityName_ = colon == std::string::npos ? text : text.substr(colon + 2);
    }
    // Must come before GetAllOldData: a stored quality leads to ChangeRes, which reads the screen
    // size that this call makes sure is stored.
    GetData();
    GetAllOldData();
    auto* device = engine().Get<eng::Device>();
    // 0 means the size could not be read; that is no reason to hold a device to low settings.
    const int memory = device ? device->systemMemoryMB() : 0;
    // Comes after the stored choices so that it overrides them, and its values replace them in the
    // preferences. Exactly 2048 MB still counts as low. A choice made later in the session is not
    // blocked, but the next start sets the low values again.
    if (memory > 0 && memory <= kLowMemoryMB) {
        ChangeGraphicSettings("Low");
        ChangeParticlesState(0);
        ChangeFrameRate(60);
    }
    StartCoroutine(ShowInPlayersLanguage());
}

// The labels may already have been written before the tables were ready, so they are written again
// after the wait. The values are read only then, so a choice made during the wait is the one
// shown.
eng::Task GraphicSettingsHandler::ShowInPlayersLanguage() {
    co_await ui::UntilTablesIn(engine());
    SetQualityText(currentQualitySettingName.empty() ? sceneQualityName_ : currentQualitySettingName);
    SetFrameRateText(shownFrameRate_);
    SetParticleText(shownParticles_);
}

std::string GraphicSettingsHandler::Current(const std::string& value) {
    return ui::Text(engine(), "Settings_Current", "Current") + ": " + value;
}

void GraphicSettingsHandler::SetQualityText(const std::string& name) {
    const std::string entry = QualityEntry(name);
    if (currentSettingsTXT)
        currentSettingsTXT->SetText(Current(entry.empty() ? name : ui::Text(engine(), entry, name)));
}

// The size is taken from the screen only when none is stored, so ChangeRes scales from the same
// base each time and not from an already reduced resolution.
void GraphicSettingsHandler::GetData() {
    if (prefs().HasKey("screenHeight")) {
        defResHeight = prefs().GetInt("screenHeight");
        defResWidth = prefs().GetInt("screenWidth");
        return;
    }
    defResHeight = engine().screen.height;
    defResWidth = engine().screen.width;
    prefs().SetInt("screenWidth", defResWidth);
    // The height is written last and is the key tested above, so finding it means the width was
    // stored too.
    prefs().SetInt("screenHeight", defResHeight);
}

void GraphicSettingsHandler::GetAllOldData() {
    CheckAndSetGraphic();
    // The default goes through ChangeFrameRate as well, so the first start already stores 60; the
    // particles below store 1 in the same way.
    ChangeFrameRate(
        prefs().HasKey(Keys::PKE_SETTINGS_FRAMERATE) ? prefs().GetInt(Keys::PKE_SETTINGS_FRAMERATE) : 60);
    ChangeParticlesState(
        prefs().HasKey(Keys::PKE_SETTINGS_PARTICLE) ? prefs().GetInt(Keys::PKE_SETTINGS_PARTICLE) : 1);
}

// With no stored name, nothing is applied or stored, and the label falls back to the name saved
// from the scene.
void GraphicSettingsHandler::CheckAndSetGraphic() {
    if (prefs().HasKey(Keys::PKE_SETTINGS_GRAPHIC))
        ChangeGraphicSettings(prefs().GetString(Keys::PKE_SETTINGS_GRAPHIC));
}

void GraphicSettingsHandler::ChangeGraphicSettings(std::string newGraphicValue) {
    // Avoids setting the same resolution again. Since this return also skips the label, redraws in
    // another language call SetQualityText directly.
    if (newGraphicValue == currentQualitySettingName) return;
    if (newGraphicValue == "High" || newGraphicValue == "Medium" || newGraphicValue == "Low") {
        ChangeQuality(newGraphicValue);
        ChangeRes(newGraphicValue);
    } else {
        log().Warning("Change Quality Settings, Case out of reach!");
    }
    currentQualitySettingName = newGraphicValue;
    SetQualityText(newGraphicValue);
    prefs().SetString(Keys::PKE_SETTINGS_GRAPHIC, newGraphicValue);
}

void GraphicSettingsHandler::ChangeQuality(const std::string& newQualityValue) {
    int level;
    // High and Medium share a quality level, so only the resolution from ChangeRes tells them
    // apart.
    if (newQualityValue == "High" || newQualityValue == "Medium")
        level = 0;
    else if (newQualityValue == "Low")
        level = 1;
    else if (newQualityValue == "Potato")
        level = 2;
    else
        return log().Warning("ChangeQuality, Case out of reach!");
    if (auto* device = engine().Get<eng::Device>()) device->SetQualityLevel(level);
}

void GraphicSettingsHandler::ChangeRes(const std::string& newResValue) {
    int factor;
    if (newResValue == "High")
        factor = 4;
    else if (newResValue == "Medium")
        factor = 3;
    else if (newResValue == "Low")
        factor = 2;
    else if (newResValue == "Potato")
        factor = 1;
    else
        return log().Warning("ChangeRes, Case out of reach!");
    // The quarter is taken before scaling, so a width of 1082 gives 810 for three quarters, not 811.
    const int width = prefs().GetInt("screenWidth") / 4 * factor;
    // A stored 1920 by 1080 gives 1920 by 1080 for High, 1440 by 810 for Medium and 960 by 540 for
    // Low.
    const int height = prefs().GetInt("screenHeight") / 4 * factor;
    if (auto* device = engine().Get<eng::Device>()) device->SetResolution(width, height, true);
}

void GraphicSettingsHandler::ChangeFrameRate(int newValue) {
    if (newValue == -1 || newValue == 30 || newValue == 60)
        prefs().SetInt(Keys::PKE_SETTINGS_FRAMERATE, newValue);
    else
        log().Warning("ChangeFrameRate, Case out of reach!");
    SetFrameRateText(newValue);
}

void GraphicSettingsHandler::SetFrameRateText(int newValue) {
    // Remembered before the label is checked, so a later redraw shows the latest value;
    // SetParticleText does the same.
    shownFrameRate_ = newValue;
    // The same words as the button that chose it.
    if (currentFrameRateTXT)
        currentFrameRateTXT->SetText(Current(newValue == -1 ? ui::Text(engine(), "Settings_NoCap", "No cap")
                                                            : std::to_string(newValue)));
}

void GraphicSettingsHandler::ChangeParticlesState(int newValue) {
    prefs().SetInt(Keys::PKE_SETTINGS_PARTICLE, newValue);
    SetParticleText(newValue);
}

void GraphicSettingsHandler::SetParticleText(int newValue) {
    shownParticles_ = newValue;
    if (!currentParticleTXT) return;
    currentParticleTXT->SetText(Current(newValue == 0   ? ui::Text(engine(), "Settings_Off", "Off")
                                        : newValue == 1 ? ui::Text(engine(), "Settings_On", "On")
                                                        : ui::Text(engine(), "Settings_Error", "ERROR!")));
}

// The labels hold finished text, so a change of language means building all three again.
void GraphicSettingsHandler::OnUpdate() {
    if (!language_.Switched(engine())) return;
    SetQualityText(currentQualitySettingName.empty() ? sceneQualityName_ : currentQualitySettingName);
    SetFrameRateText(shownFrameRate_);
    SetParticleText(shownParticles_);
}

void GraphicSettingsHandler::Describe(eng::TypeInfo<GraphicSettingsHandler>& t) {
    t.Field<&GraphicSettingsHandler::currentSettingsTXT>("currentSettingsTXT")
        .Field<&GraphicSettingsHandler::currentFrameRateTXT>("currentFrameRateTXT")
        .Field<&GraphicSettingsHandler::currentParticleTXT>("currentParticleTXT")
        .Field<&GraphicSettingsHandler::defResHeight>("defResHeight")
        .Field<&GraphicSettingsHandler::defResWidth>("defResWidth")
        .Field<&GraphicSettingsHandler::currentQualitySettingName>("currentQualitySettingName")
        .Op<&GraphicSettingsHandler::ChangeGraphicSettings>("ChangeGraphicSettings")
        .Op<&GraphicSettingsHandler::ChangeFrameRate>("ChangeFrameRate")
        .Op<&GraphicSettingsHandler::ChangeParticlesState>("ChangeParticlesState");
}
