#pragma once
#include <string>

#include "game/core/UIText.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// The graphics settings: quality name (quality level and resolution, applied at once), frame-rate cap and
/// particles (stored for the gameplay scene), each shown on a label; devices with little memory are held
/// to low settings. The labels are in the player's language once the string tables are in.
class GraphicSettingsHandler final : public eng::Component {
public:
    static constexpr int kLowMemoryMB = 2048;

    eng::Ref<eng::Label> currentSettingsTXT;
    eng::Ref<eng::Label> currentFrameRateTXT;
    eng::Ref<eng::Label> currentParticleTXT;
    int defResHeight = 0;
    int defResWidth = 0;
    std::string currentQualitySettingName;

    /// "High", "Medium" or "Low" set quality and resolution; another name is logged and still shown and
    /// stored. The name already in force does nothing at all.
    void ChangeGraphicSettings(std::string newGraphicValue);
    /// Stores -1 (no cap), 30 or 60; another value is logged and not stored. The label shows it either way.
    void ChangeFrameRate(int newValue);
    /// Stores the particle choice unchecked and shows it (0 off, 1 on, else an error text).
    void ChangeParticlesState(int newValue);

    static void Describe(eng::TypeInfo<GraphicSettingsHandler>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void GetData();
    void GetAllOldData();
    void CheckAndSetGraphic();
    void ChangeQuality(const std::string& newQualityValue);
    void ChangeRes(const std::string& newResValue);
    void SetParticleText(int newValue);
    void SetFrameRateText(int newValue);
    void SetQualityText(const std::string& name);
    std::string Current(const std::string& value);
    eng::Task ShowInPlayersLanguage();

    std::string sceneQualityName_;
    int shownFrameRate_ = 60;
    int shownParticles_ = 1;
    ui::LanguageWatch language_;
};
