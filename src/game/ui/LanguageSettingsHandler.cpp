#include "game/ui/LanguageSettingsHandler.h"

#include <string_view>

#include "game/core/PlayerPrefsHandler.h"
#include "platform/engine/Engine.h"
#include "platform/localization/Localization.h"

// The string tables read the choice when they start, before any scene of ours can.
static_assert(std::string_view(PlayerPrefsHandler::PKEY_SETTINGS_LANGUAGE) ==
              std::string_view(eng::Localization::kLanguagePref));

void LanguageSettingsHandler::ChangeLanguage(std::string code) {
    auto* localization = engine().Get<eng::Localization>();
    if (!localization || !localization->SetLanguage(code)) return;
    prefs().SetString(PlayerPrefsHandler::PKEY_SETTINGS_LANGUAGE, code);
}

void LanguageSettingsHandler::OnUpdate() {
    // The tables pick the language in the first frame, from the store or the locale; the mark follows it.
    auto* localization = engine().Get<eng::Localization>();
    if (!localization || !localization->ready() || localization->language() == marked_) return;
    marked_ = localization->language();
    for (size_t i = 0; i < languageButtons.size() && i < languageCodes.size(); ++i)
        if (eng::Image* button = languageButtons[i].get())
            button->color = languageCodes[i] == marked_ ? chosenColor : otherColor;
}

void LanguageSettingsHandler::Describe(eng::TypeInfo<LanguageSettingsHandler>& t) {
    t.Field<&LanguageSettingsHandler::languageCodes>("languageCodes")
        .Field<&LanguageSettingsHandler::languageButtons>("languageButtons")
        .Field<&LanguageSettingsHandler::chosenColor>("chosenColor")
        .Field<&LanguageSettingsHandler::otherColor>("otherColor")
        .Op<&LanguageSettingsHandler::ChangeLanguage>("ChangeLanguage");
}
