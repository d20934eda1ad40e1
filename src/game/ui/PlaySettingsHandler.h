#pragma once
#include <string>
#include <vector>

#include "game/core/UIText.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Coroutine.h"
#include "platform/uikit/UI.h"

/// The play-settings panel: difficulty selector with rules, lighter mode, tips and remove ads; every change
/// is stored at once for the gameplay scene to read.
class PlaySettingsHandler final : public eng::Component {
public:
    eng::Ref<eng::Toggle> LighterMode;
    eng::Ref<eng::Toggle> RemoveAds;
    eng::Ref<eng::Toggle> TipsSystem;
    eng::Ref<eng::Label> selectedDifficultyTXT;
    std::vector<std::string> difficultyList;
    int difficultyCount = 0;
    std::vector<eng::Ref<eng::GameObject>> gameRulesList;

    /// Steps the level up (true) or down (false), wrapping at both ends; stores it and shows its rules.
    void ChangeDifficulty(bool nextValue);
    /// Stores the lighter-mode switch as the fog preference (1 on, 0 off).
    void ToggleLighterMode();
    /// Stores the tips switch (1 on, 0 off).
    void ToggleTipsSystem();
    /// Puts the lighter-mode switch on the stored fog choice, which the settings' fog switch also writes.
    void ShowStoredFog();

    static void Describe(eng::TypeInfo<PlaySettingsHandler>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int GetDifficulty(bool increase);
    void ChangeGameRulesViaDifficulty(int diffNumber);
    void ShowDifficultyName(int level);
    void GetLastGameDifficulty();
    void SetFirstStart();
    eng::Task ShowInPlayersLanguage();
    ui::LanguageWatch language_;
};
