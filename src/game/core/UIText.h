#pragma once
#include <string>

#include "platform/engine/Engine.h"
#include "platform/localization/Localization.h"

namespace ui {

/// The entry's text from the "UI Text" table in the current language; `fallback` until the tables are in,
/// so a label written in a component's first frame never shows a bare entry key.
inline std::string Text(eng::Engine& engine, const std::string& entry, const std::string& fallback) {
    auto* loc = engine.Get<eng::Localization>();
    if (!loc || !loc->ready()) return fallback;
    return loc->GetString("UI Text", entry);
}

/// Puts `with` in place of every `what` ("{n}", say) in a text from the tables.
inline void Fill(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

/// Waits until the string tables are in (at once when they are, or when there are none).
inline eng::Task UntilTablesIn(eng::Engine& engine) {
    if (auto* loc = engine.Get<eng::Localization>()) {
        auto* init = loc->InitializationOperation();
        co_await eng::WaitUntil{[init] { return init->isDone; }};
    }
}

/// For a component that writes a text by code: true once after each switch of the language, when that text
/// is to be written again (a LocalizedText follows by itself).
class LanguageWatch {
public:
    bool Switched(eng::Engine& engine) {
        auto* loc = engine.Get<eng::Localization>();
        if (!loc || loc->revision() == seen_) return false;
        seen_ = loc->revision();
        return true;
    }

private:
    int seen_ = 0;
};

}  // namespace ui
