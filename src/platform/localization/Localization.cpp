/*
 * Picks a language, reads its JSON string tables and answers text lookups, falling back to English
 * and then to the entry key. Start chooses the language and a later PreUpdate runs Complete, which
 * loads the tables, refreshes the registered texts and runs the waiting callbacks. Load caches
 * tables per language code, and lookups and language switches all go through it.
 */
#include "platform/localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/localization/LocalizedText.h"

namespace eng {

namespace fs = std::filesystem;

// Once done, the callback runs inside this call, before it returns; otherwise Complete runs it.
void LocalizationInit::OnCompleted(std::function<void()> callback) {
    if (isDone)
        callback();
    else
        callbacks_.push_back(std::move(callback));
}

namespace {

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

std::string Localization::LanguageFromLocale(const std::string& locale) {
    // Without a separator find_first_of gives npos and the whole name is kept. "pt-BR" becomes
    // "pt", and "C.UTF-8" becomes "c", which the check below turns into an empty string.
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lang == "c" || lang == "posix") return {};
    return lang;
}

std::string Localization::ChooseLanguage(const std::string& preference,
                                         const std::vector<std::string>& locales,
                                         const std::vector<std::string>& available) {
    std::vector<std::string> candidates{preference};
    candidates.insert(candidates.end(), locales.begin(), locales.end());
    // Each candidate is tried whole, then by its language part, before the next one gets a turn.
    // With "en" and "es" available, preference "fr" and locale "es_ES.UTF-8", "fr" fails both ways
    // and the locale yields "es".
    for (const std::string& c : candidates) {
        if (c.empty()) continue;
        if (Contains(available, c)) return c;
        if (const std::string lang = LanguageFromLocale(c); Contains(available, lang)) return lang;
    }
    return kDefaultLanguage;
}

const std::vector<std::string>& Localization::availableLanguages() {
    if (scanned_) return available_;
    // Set before the scan, so a missing or empty folder is reported once and not scanned again.
    scanned_ = true;
    // The error_code overloads make a missing folder end the loop instead of throwing.
    std::error_code ec;
    const fs::path dir = fs::path(engine().options().assetsDir) / "localization";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") available_.push_back(it->path().stem().string());
    if (ec || available_.empty()) engine().log.Error("Localization: no string tables in " + dir.string());
    std::sort(available_.begin(), available_.end());
    return available_;
}

LocalizationInit* Localization::InitializationOperation() {
    Start();
    return &init_;
}

void Localization::Start() {
    if (started_) return;
    started_ = true;
    init_.progress = 0.5f;
    // A language set through SetLanguage before this point wins over the preference and the
    // locale.
    if (languageSet_) return;
    const std::string pref =
        engine().prefs.HasKey(kLanguagePref) ? engine().prefs.GetString(kLanguagePref) : "";
    std::vector<std::string> locales;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var)) locales.emplace_back(v);
    language_ = ChooseLanguage(pref, locales, availableLanguages());
}

void Localization::PreUpdate() {
    // Start and Complete never share one call, so progress rests at 0.5 until a later PreUpdate.
    if (!started_)
        Start();
    else if (!init_.isDone)
        Complete();
}

void Localization::Complete() {
    Load(language_);
    Load(kDefaultLanguage);
    // Must precede RefreshAll and the callbacks: LocalizedText::Refresh and GetString check
    // ready(), which reads this flag.
    init_.isDone = true;
    init_.progress = 1;
    engine().log.Info("Localization ready: " + language_);
    RefreshAll();
    // With isDone already true, a callback that calls OnCompleted runs its own callback at once
    // and leaves this list alone.
    auto callbacks = std::move(init_.callbacks_);
    init_.callbacks_.clear();
    for (auto& cb : callbacks) cb();
}

const Localization::Tables& Localization::Load(const std::string& code) {
    if (auto it = loaded_.find(code); it != loaded_.end()) return it->second;
    // The cache entry exists before the file is read, so an unreadable file leaves empty tables
    // and is neither read nor reported again. References to unordered_map elements survive later
    // insertions.
    Tables& tables = loaded_[code];
    const fs::path path = fs::path(engine().options().assetsDir) / "localization" / (code + ".json");
    std::ifstream in(path);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // With exceptions off, malformed or empty text gives a discarded value, caught below.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object() || !doc.contains("tables") ||
        !doc["tables"].is_object()) {
        engine().log.Error("Localization: cannot read the string tables of '" + code + "' from " +
                           path.string());
        return tables;
    }
    for (auto& [tableName, entries] : doc["tables"].items()) {
        if (!entries.is_object()) {
            engine().log.Warning("Localization: table '" + tableName + "' of '" + code +
                                 "' is not an object");
            continue;
        }
        Table& table = tables[tableName];
        for (auto& [key, value] : entries.items()) {
            if (value.is_string())
                table[key] = value.get<std::string>();
            else
                engine().log.Warning("Localization: entry '" + key + "' of '" + code + "' is not a text");
        }
    }
    return tables;
}

// The result points into the cached tables; null means the table or the entry is absent.
const std::string* Localization::Find(const std::string& code, const std::string& table,
                                      const std::string& entry) {
    const Tables& tables = Load(code);
    const auto t = tables.find(table);
    if (t == tables.end()) return nullptr;
    const auto e = t->second.find(entry);
    return e == t->second.end() ? nullptr : &e->second;
}

std::string Localization::GetString(const std::string& table, const std::string& entry) {
    if (!ready()) return entry;
    if (const std::string* s = Find(language_, table, entry)) return *s;
    // insert().second is true only the first time this combination misses, which limits both
    // warnings below to one.
    const bool first = warned_.insert(language_ + '\n' + table + '\n' + entry).second;
    if (language_ != kDefaultLanguage) {
        if (const std::string* s = Find(kDefaultLanguage, table, entry)) {
            if (first)
                engine().log.Warning("Localization: no '" + language_ + "' text for '" + entry +
                                     "' in table '" + table + "', using English");
            return *s;
        }
    }
    if (first) engine().log.Warning("Localization: no entry '" + entry + "' in table '" + table + "'");
    return entry;
}

bool Localization::SetLanguage(const std::string& code) {
    if (!Contains(availableLanguages(), code)) {
        engine().log.Warning("Localization: no language '" + code + "'");
        return false;
    }
    language_ = code;
    languageSet_ = true;
    // Before the tables are in, only the choice is recorded; Complete loads it and refreshes the
    // texts.
    if (ready()) {
        Load(code);
        ++revision_;
        RefreshAll();
    }
    return true;
}

void Localization::Register(LocalizedText& t) {
    if (std::find(texts_.begin(), texts_.end(), &t) == texts_.end()) texts_.push_back(&t);
}

void Localization::Unregister(LocalizedText& t) {
    std::erase(texts_, &t);
}

void Localization::RefreshAll() {
    // Refresh may register or unregister texts, so the loop walks a copy and looks each pointer up
    // in the live list before using it.
    const std::vector<LocalizedText*> texts = texts_;
    for (LocalizedText* t : texts)
        if (std::find(texts_.begin(), texts_.end(), t) != texts_.end()) t->Refresh();
}

}  // namespace eng
