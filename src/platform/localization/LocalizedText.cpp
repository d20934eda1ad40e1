/*
 * Keeps a Label in step with its string table entry. While enabled, the component is registered
 * with Localization, which calls Refresh when the tables arrive and after each language switch;
 * changing the entry refreshes directly.
 */
#include "platform/localization/LocalizedText.h"

#include "platform/engine/Engine.h"
#include "platform/localization/Localization.h"
#include "platform/uikit/UI.h"

namespace eng {

void LocalizedText::SetEntry(const std::string& newEntry) {
    entry = newEntry;
    Refresh();
}

void LocalizedText::SetReference(const std::string& newTable, const std::string& newEntry) {
    table = newTable;
    entry = newEntry;
    Refresh();
}

void LocalizedText::Refresh() {
    auto* loc = engine().Get<Localization>();
    if (entry.empty() || !loc || !loc->ready()) return;
    auto* label = gameObject().GetComponent<Label>();
    if (!label) {
        if (!warnedNoLabel_) log().Warning("LocalizedText on '" + gameObject().Path() + "' has no Label");
        // Set on the first miss, so repeated refreshes do not fill the log.
        warnedNoLabel_ = true;
        return;
    }
    label->SetText(loc->GetString(table, entry));
}

void LocalizedText::OnEnable() {
    if (auto* loc = engine().Get<Localization>()) loc->Register(*this);
    // Catches up on a language switch missed while disabled; before the tables are in it does
    // nothing, and the registration above brings the later refresh.
    Refresh();
}

void LocalizedText::OnDisable() {
    if (auto* loc = engine().Get<Localization>()) loc->Unregister(*this);
}

void LocalizedText::OnDestroy() {
    // Localization holds raw pointers, so this one must be gone before the component is.
    // Unregistering twice is harmless.
    OnDisable();
}

void LocalizedText::Describe(TypeInfo<LocalizedText>& t) {
    t.Field<&LocalizedText::table>("table")
        .Field<&LocalizedText::entry>("entry")
        .Op<&LocalizedText::SetEntry>("SetEntry")
        .Op<&LocalizedText::SetReference>("SetReference")
        .Op<&LocalizedText::Refresh>("Refresh");
}

}  // namespace eng
