#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// Binds the Label on its object to an entry of a string table: the label shows the entry's text in the
/// current language once the tables are in, and again whenever the entry or the language changes. An
/// empty entry leaves the label's own text.
class LocalizedText final : public Component {
public:
    std::string table = "UI Text";
    std::string entry;

    /// Points the binding at another entry of its table and refreshes the label.
    void SetEntry(const std::string& newEntry);
    /// Points the binding at (table, entry) and refreshes the label.
    void SetReference(const std::string& newTable, const std::string& newEntry);
    /// Writes the entry's current text to the label; does nothing before the tables are in.
    void Refresh();

    static void Describe(TypeInfo<LocalizedText>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool warnedNoLabel_ = false;
};

}  // namespace eng
