#pragma once
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <variant>

#include "platform/core/Log.h"

namespace eng {

/// Player preferences (volume, sensitivity, ...) as typed key/value pairs, kept in a JSON file that
/// survives a crash mid-save.
class PrefStore {
public:
    PrefStore() = default;  // in memory, no file
    explicit PrefStore(std::string path);

    /// Reads the file. Absent file: empty store, returns true. Anything else that is not a clean read
    /// returns false with a warning to `log` (may be null), and never throws:
    /// - a damaged file (not JSON, wrong shape) is renamed aside to "<path>.damaged" (replacing an older
    ///   regular file there) and the store starts empty;
    /// - entries of the wrong kind are dropped one by one, each named, the rest kept; the file as it was
    ///   is first copied to "<path>.damaged";
    /// - a file that cannot be read, is not a regular file, is over kMaxFileBytes, or cannot be set aside
    ///   is left untouched: the store starts empty and refuses to write over it (Flush fails) until
    ///   SetPath names another file.
    bool Load(Log* log);

    static constexpr long kMaxFileBytes = 1 << 20;

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key) const;             // absent or other type: 0
    float GetFloat(const std::string& key) const;         // absent or other type: 0.0f
    std::string GetString(const std::string& key) const;  // absent or other type: ""

    /// Keys are case-sensitive; a set replaces the value and its type.
    void SetInt(const std::string& key, int value);
    /// JSON cannot hold NaN or infinity, so those are refused (with a warning) rather than saved as junk.
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool Dirty() const { return dirty_; }

    /// Writes the store if dirty: to "<path>.tmp", fsynced, then renamed over the file (and the folder
    /// fsynced), so a crash leaves either the old or the new file whole. Creates missing parent folders.
    /// Returns false (and logs an error through the log given to Load, if any) when it cannot write; the
    /// store stays dirty then. A failure is logged once until the reason changes or a save succeeds, and
    /// later calls back off (each failure doubles the number of calls skipped, up to kMaxBackOff) unless
    /// `now` asks for a try at once (the last save before exit). A store without a path has nowhere to
    /// go: returns true, stays dirty.
    bool Flush(bool now = false);

    /// True when Load found a file it must not write over (see Load).
    bool Protected() const { return !protectedWhy_.empty(); }

    static constexpr int kMaxBackOff = 512;

    const std::string& Path() const { return path_; }
    /// A new path marks the store dirty, so the next Flush writes it there.
    void SetPath(std::string path);

    /// Drops every key (the runner's --fresh-prefs); marks dirty.
    void Clear();

    /// {"key": {"type": "int"|"float"|"string", "value": ...}, ...} sorted by key.
    nlohmann::json ToJson() const;

    /// prefs.json in SDL's user data folder for the game, which it makes if missing (on a desktop
    /// $XDG_DATA_HOME/house-escape/ when that is absolute, else $HOME/.local/share/house-escape/); with
    /// neither, "house-escape-prefs.json".
    static std::string DefaultPath();

private:
    using Value = std::variant<int, float, std::string>;

    void Set(const std::string& key, Value value);
    void Warn(std::string text) const;
    void Fail(std::string text) const;
    bool WriteFile(const std::string& text, std::string& error) const;
    void Protect(std::string why);
    std::string LoadText(const std::string& text);

    std::string path_;
    std::string protectedWhy_;  // why the file at path_ must be left as it is; empty when it may be written
    std::string lastFailure_;   // the failure last reported, so a retried failure is not reported again
    int failures_ = 0;          // failed saves in a row
    int skips_ = 0;             // calls to skip before the next try
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    Log* log_ = nullptr;
};

}  // namespace eng
