#pragma once
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"

namespace eng {

class LocalizedText;

/// The string tables' initialisation, owned by the Localization service for the engine's life. A sequence
/// waits for it with `co_await WaitUntil{[op] { return op->isDone; }}`; code can also ask for a callback.
/// It is handed out as a plain pointer on purpose: g++ 12 destroys the closure of a co_await expression
/// twice, which an owning capture (a shared_ptr) does not survive.
struct LocalizationInit {
    bool isDone = false;
    float progress = 0;
    /// Runs `callback` once the tables are in: at the completion, or at once when already done.
    void OnCompleted(std::function<void()> callback);

private:
    friend class Localization;
    std::vector<std::function<void()>> callbacks_;
};

/// String tables per language, read from <assetsDir>/localization/<code>.json:
///   {"language": "English", "tables": {"UI Text": {"entry": "text", ...}, ...}}
/// The language is the preference "Settings_Language" when it names an available language, else the first of
/// LC_ALL, LC_MESSAGES and LANG that does, else English. Initialisation starts in the first frame (or at
/// the first InitializationOperation call) and completes in the following frame; then every
/// LocalizedText is refreshed.
class Localization final : public Subsystem {
public:
    static constexpr const char* kDefaultLanguage = "en";
    static constexpr const char* kLanguagePref = "Settings_Language";

    /// The initialisation, started now if it has not started yet.
    LocalizationInit* InitializationOperation();
    bool ready() const { return init_.isDone; }

    /// The current language's code ("en", "es").
    const std::string& language() const { return language_; }
    /// The codes that have a table file, sorted.
    const std::vector<std::string>& availableLanguages();

    /// The entry's text in the current language, else in English; else the entry key itself, with one
    /// warning per language, table and entry. Before the tables are in, returns the key without a warning.
    std::string GetString(const std::string& table, const std::string& entry);

    /// Switches the language and refreshes every LocalizedText; an unavailable code logs a warning and
    /// changes nothing (returns false).
    bool SetLanguage(const std::string& code);
    /// Counts the language switches made once the tables were in: a text written by code, rather than bound
    /// through a LocalizedText, is written again when this changes.
    int revision() const { return revision_; }

    /// The language part of a locale name: "es_ES.UTF-8" -> "es"; "C", "POSIX" and "" -> "".
    static std::string LanguageFromLocale(const std::string& locale);
    /// The first of the candidates (a preference value, then locale names) whose language is available;
    /// else "en".
    static std::string ChooseLanguage(const std::string& preference, const std::vector<std::string>& locales,
                                      const std::vector<std::string>& available);

    void PreUpdate() override;

    void Register(LocalizedText& t);
    void Unregister(LocalizedText& t);

private:
    using Table = std::unordered_map<std::string, std::string>;
    using Tables = std::unordered_map<std::string, Table>;

    void Start();
    void Complete();
    const Tables& Load(const std::string& code);
    const std::string* Find(const std::string& code, const std::string& table, const std::string& entry);
    void RefreshAll();

    LocalizationInit init_;
    bool started_ = false;
    std::string language_ = kDefaultLanguage;
    bool languageSet_ = false;
    int revision_ = 0;  // chosen by SetLanguage before the initialisation picked one
    bool scanned_ = false;
    std::vector<std::string> available_;
    std::unordered_map<std::string, Tables> loaded_;
    std::set<std::string> warned_;
    std::vector<LocalizedText*> texts_;
};

}  // namespace eng
