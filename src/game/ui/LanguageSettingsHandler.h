#pragma once
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// The settings' language choice: one button per language, the chosen one marked. A choice switches every
/// text at once and is stored; with none stored the system's locale decides.
class LanguageSettingsHandler final : public eng::Component {
public:
    /// The language codes, in the order of `languageButtons`.
    std::vector<std::string> languageCodes;
    std::vector<eng::Ref<eng::Image>> languageButtons;
    eng::Vec4 chosenColor{0.6f, 0.12f, 0.1f, 1};
    eng::Vec4 otherColor{0.22f, 0.05f, 0.05f, 1};

    /// Switches to the language `code` and stores it; a code without tables logs a warning and changes
    /// nothing.
    void ChangeLanguage(std::string code);

    static void Describe(eng::TypeInfo<LanguageSettingsHandler>& t);

protected:
    void OnUpdate() override;

private:
    std::string marked_;
};
