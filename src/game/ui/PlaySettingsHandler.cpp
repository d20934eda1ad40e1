/*
 * Keeps the play-settings controls and the preference store in step. At start the stored
 * difficulty is read first, because SetFirstStart shows the rules that belong to it; a coroutine
 * then shows the level's name again once the string tables are in. The current level is
 * difficultyCount, an index into both the name list and the rules list, and stepping it stores the
 * new value at once. A later language switch rewrites the name from that same level.
 */
#include "game/ui/PlaySettingsHandler.h"

#include "game/core/PlayerPrefsHandler.h"
#include "game/core/UIText.h"

void PlaySettingsHandler::OnStart() {
    GetLastGameDifficulty();
    SetFirstStart();
    StartCoroutine(ShowInPlayersLanguage());
}

eng::Task PlaySettingsHandler::ShowInPlayersLanguage() {
    co_await ui::UntilTablesIn(engine());
    ShowDifficultyName(difficultyCount);
}

void PlaySettingsHandler::ShowStoredFog() {
    if (LighterMode && prefs().HasKey(PlayerPrefsHandler::PKEY_SETTINGS_FOG))
        LighterMode->SetIsOn(prefs().GetInt(PlayerPrefsHandler::PKEY_SETTINGS_FOG) != 0);
}

void PlaySettingsHandler::GetLastGameDifficulty() {
    if (!prefs().HasKey(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF)) {
        // Level 2 is the first-run default. It is stored right away, so the key exists even if the
        // player never touches the selector.
        difficultyCount = 2;
        prefs().SetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, 2);
    } else {
        // Taken without a range check: ShowDifficultyName tests the level before indexing, and the
        // rules loop only compares with it.
        difficultyCount = prefs().GetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF);
    }
}

void PlaySettingsHandler::SetFirstStart() {
    for (auto& rules : gameRulesList)
        if (rules) rules->SetActive(false);
    ChangeGameRulesViaDifficulty(difficultyCount);

    // Setting a switch fires its change callback, which may store the same value again.
    auto restore = [this](eng::Ref<eng::Toggle>& toggle, const std::string& key) {
        if (prefs().HasKey(key)) {
            if (toggle) toggle->SetIsOn(prefs().GetInt(key) != 0);
        } else {
            // With nothing stored the setting starts on. The 1 is written here as well, so the
            // preference exists even where the switch is unset.
            if (toggle) toggle->SetIsOn(true);
            prefs().SetInt(key, 1);
        }
    };
    restore(LighterMode, PlayerPrefsHandler::PKEY_SETTINGS_FOG);
    restore(TipsSystem, PlayerPrefsHandler::PKE_PLAYSET_TIPS);
    // This switch has no stored state: it starts off every time.
    if (RemoveAds) {
        RemoveAds->SetIsOn(false);
        // The premium edition has no ads to remove.
        if (engine().options().premiumEdition) RemoveAds->gameObject().SetActive(false);
    }
}

void PlaySettingsHandler::ShowDifficultyName(int level) {
    // A level the list has no name for (a hand-edited store) would index past the list: keep the old text.
    if (level < 0 || level >= static_cast<int>(difficultyList.size())) {
        log().Warning("Difficulty level without a name: " + std::to_string(level));
        return;
    }
    // The list's names stand in until the tables are in; from then on the level's entry shows.
    if (selectedDifficultyTXT)
        selectedDifficultyTXT->SetText(ui::Text(engine(), "Difficulty_" + std::to_string(level),
                                                difficultyList[static_cast<size_t>(level)]));
}

void PlaySettingsHandler::ChangeGameRulesViaDifficulty(int diffNumber) {
    // Each entry is set, not just the chosen one, so the previous level's rules go off in the same
    // pass. A level beyond the list leaves them all off.
    for (size_t i = 0; i < gameRulesList.size(); ++i)
        if (gameRulesList[i]) gameRulesList[i]->SetActive(static_cast<int>(i) == diffNumber);
    ShowDifficultyName(diffNumber);
}

int PlaySettingsHandler::GetDifficulty(bool increase) {
    const int count = static_cast<int>(difficultyList.size());
    // The step wraps at both ends: with four names, up from 3 gives 0 and down from 0 gives 3. A
    // stored level past the end, such as 9, goes to 0 on a step up. With an empty list a step down
    // from 0 gives -1, which ShowDifficultyName turns away with a warning.
    if (increase)
        difficultyCount = difficultyCount + 1 < count ? difficultyCount + 1 : 0;
    else
        difficultyCount = difficultyCount - 1 >= 0 ? difficultyCount - 1 : count - 1;
    prefs().SetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, difficultyCount);
    return difficultyCount;
}

void PlaySettingsHandler::ChangeDifficulty(bool nextValue) {
    // GetDifficulty has to run first: it moves difficultyCount, which the store and the rules
    // below then use.
    ShowDifficultyName(GetDifficulty(nextValue));
    log().Info(nextValue ? "Increase Diff" : "Decrease Diff");
    prefs().SetInt(PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, difficultyCount);
    ChangeGameRulesViaDifficulty(difficultyCount);
}

void PlaySettingsHandler::ToggleLighterMode() {
    // The value comes from the switch itself, so without a switch the stored choice stays as it
    // is.
    if (LighterMode) prefs().SetInt(PlayerPrefsHandler::PKEY_SETTINGS_FOG, LighterMode->isOn ? 1 : 0);
}

void PlaySettingsHandler::ToggleTipsSystem() {
    if (TipsSystem) prefs().SetInt(PlayerPrefsHandler::PKE_PLAYSET_TIPS, TipsSystem->isOn ? 1 : 0);
}

void PlaySettingsHandler::OnUpdate() {
    // Only the name depends on the language, so the level and its rules are left alone.
    if (language_.Switched(engine())) ShowDifficultyName(difficultyCount);
}

void PlaySettingsHandler::Describe(eng::TypeInfo<PlaySettingsHandler>& t) {
    t.Field<&PlaySettingsHandler::LighterMode>("LighterMode")
        .Field<&PlaySettingsHandler::RemoveAds>("RemoveAds")
        .Field<&PlaySettingsHandler::TipsSystem>("TipsSystem")
        .Field<&PlaySettingsHandler::selectedDifficultyTXT>("selectedDifficultyTXT")
        .Field<&PlaySettingsHandler::difficultyList>("difficultyList")
        .Field<&PlaySettingsHandler::difficultyCount>("difficultyCount")
        .Field<&PlaySettingsHandler::gameRulesList>("gameRulesList")
        .Op<&PlaySettingsHandler::ChangeDifficulty>("ChangeDifficulty")
        .Op<&PlaySettingsHandler::ToggleLighterMode>("ToggleLighterMode")
        .Op<&PlaySettingsHandler::ToggleTipsSystem>("ToggleTipsSystem")
        .Op<&PlaySettingsHandler::ShowStoredFog>("ShowStoredFog");
}
