/*
 * Restores, changes and stores the player's quality, frame rate and particle choices, and shows
 * them in their labels. At start the base screen size is settled first, because the resolution of
 * a quality level is computed from it; the stored choices follow, and a device with little memory
 * then has them overridden. The same Change methods serve the restore at start and the operations
 * registered by name, so restoring a choice also writes it back to the preferences.
 */
#include "ui/GraphicSettingsHandler.h"

#include "gameplay/PlayerPrefsHandler.h"
#include "platform/kits/Device.h"

using Keys = PlayerPrefsHandler;

void GraphicSettingsHandler::OnStart() {
    GetData();
    GetAllOldData();
    auto* device = engine().Get<eng::Device>();
    // 0 means the size could not be read; that is no reason to hold a device to low settings.
    const int memory = device ? device->systemMemoryMB() : 0;
    // This has to come after GetAllOldData, or the stored choices would replace the low ones. The
    // Change methods also save, so a stored High on such a device becomes Low in the preferences
    // as well.
    if (memory > 0 && memory <= kLowMemoryMB) {
        ChangeGraphicSettings("Low");
        ChangeParticlesState(0);
        ChangeFrameRate(60);
    }
}

void GraphicSettingsHandler::GetData() {
    // The recorded size wins over the current one because ChangeRes alters the resolution: taking
    // the screen's size again could make an already scaled size the new base. Both keys are
    // written together below, so testing one is enough.
    if (prefs().HasKey("screenHeight")) {
        defResHeight = prefs().GetInt("screenHeight");
        defResWidth = prefs().GetInt("screenWidth");
        return;
    }
    defResHeight = engine().screen.height;
    defResWidth = engine().screen.width;
    prefs().SetInt("screenWidth", defResWidth);
    prefs().SetInt("screenHeight", defResHeight);
}

void GraphicSettingsHandler::GetAllOldData() {
    CheckAndSetGraphic();
    // With nothing stored, the rate falls back to 60 and particles to on, and the call saves that
    // default. Quality has no such default: without a stored name, CheckAndSetGraphic leaves level
    // and resolution as they are.
    ChangeFrameRate(
        prefs().HasKey(Keys::PKE_SETTINGS_FRAMERATE) ? prefs().GetInt(Keys::PKE_SETTINGS_FRAMERATE) : 60);
    ChangeParticlesState(
        prefs().HasKey(Keys::PKE_SETTINGS_PARTICLE) ? prefs().GetInt(Keys::PKE_SETTINGS_PARTICLE) : 1);
}

void GraphicSettingsHandler::CheckAndSetGraphic() {
    if (prefs().HasKey(Keys::PKE_SETTINGS_GRAPHIC))
        ChangeGraphicSettings(prefs().GetString(Keys::PKE_SETTINGS_GRAPHIC));
}

void GraphicSettingsHandler::ChangeGraphicSettings(std::string newGraphicValue) {
    // Picking the current level again ends here, before the device, the label or the preferences
    // are touched.
    if (newGraphicValue == currentQualitySettingName) return;
    if (newGraphicValue == "High" || newGraphicValue == "Medium" || newGraphicValue == "Low") {
        ChangeQuality(newGraphicValue);
        ChangeRes(newGraphicValue);
    } else {
        log().Warning("Change Quality Settings, Case out of reach!");
    }
    currentQualitySettingName = newGraphicValue;
    if (currentSettingsTXT) currentSettingsTXT->SetText("Current: " + newGraphicValue);
    prefs().SetString(Keys::PKE_SETTINGS_GRAPHIC, newGraphicValue);
}

void GraphicSettingsHandler::ChangeQuality(const std::string& newQualityValue) {
    int level;
    // High and Medium share level 0, so only the resolution from ChangeRes tells them apart. An
    // unknown name returns with a warning and never reaches the device.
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

// Scales from the recorded base size, not the current resolution, so repeated changes do not
// compound. A base of 1920 by 1080 gives 1440 by 810 for Medium and 960 by 540 for Low. High can
// lose up to three pixels to the division: 1082 becomes 1080.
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
    const int height = prefs().GetInt("screenHeight") / 4 * factor;
    if (auto* device = engine().Get<eng::Device>()) device->SetResolution(width, height, true);
}

void GraphicSettingsHandler::ChangeFrameRate(int newValue) {
    // The value -1 is a choice of its own, shown as Infinite by the label.
    if (newValue == -1 || newValue == 30 || newValue == 60)
        prefs().SetInt(Keys::PKE_SETTINGS_FRAMERATE, newValue);
    else
        log().Warning("ChangeFrameRate, Case out of reach!");
    SetFrameRateText(newValue);
}

void GraphicSettingsHandler::SetFrameRateText(int newValue) {
    if (currentFrameRateTXT)
        currentFrameRateTXT->SetText(newValue == -1 ? "Current: Infinite"
                                                    : "Current: " + std::to_string(newValue));
}

void GraphicSettingsHandler::ChangeParticlesState(int newValue) {
    prefs().SetInt(Keys::PKE_SETTINGS_PARTICLE, newValue);
    SetParticleText(newValue);
}

void GraphicSettingsHandler::SetParticleText(int newValue) {
    if (!currentParticleTXT) return;
    currentParticleTXT->SetText(newValue == 0   ? "Current: Off"
                                : newValue == 1 ? "Current: On"
                                                : "Current: ERROR!");
}

void GraphicSettingsHandler::Describe(eng::TypeInfo<GraphicSettingsHandler>& t) {
    t.Field("currentSettingsTXT", &GraphicSettingsHandler::currentSettingsTXT)
        .Field("currentFrameRateTXT", &GraphicSettingsHandler::currentFrameRateTXT)
        .Field("currentParticleTXT", &GraphicSettingsHandler::currentParticleTXT)
        .Field("defResHeight", &GraphicSettingsHandler::defResHeight)
        .Field("defResWidth", &GraphicSettingsHandler::defResWidth)
        .Field("currentQualitySettingName", &GraphicSettingsHandler::currentQualitySettingName)
        .Op("ChangeGraphicSettings", &GraphicSettingsHandler::ChangeGraphicSettings)
        .Op("ChangeFrameRate", &GraphicSettingsHandler::ChangeFrameRate)
        .Op("ChangeParticlesState", &GraphicSettingsHandler::ChangeParticlesState);
}

HE_REGISTER_COMPONENT(GraphicSettingsHandler)
