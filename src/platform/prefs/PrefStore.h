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

    /// Reads the file. Absent file: empty store, returns true. A damaged file (not JSON, wrong shape, bad
    /// value types) is renamed aside to "<path>.damaged" (replacing an older one), a warning naming both
    /// paths goes to `log` (may be null) and the store starts empty; returns false. Never throws.
    bool Load(Log* log);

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
    /// store stays dirty then. A store without a path has nowhere to go: returns true, stays dirty.
    bool Flush();

    const std::string& Path() const { return path_; }
    /// A new path marks the store dirty, so the next Flush writes it there.
    void SetPath(std::string path);

    /// Drops every key (the runner's --fresh-prefs); marks dirty.
    void Clear();

    /// {"key": {"type": "int"|"float"|"string", "value": ...}, ...} sorted by key.
    nlohmann::json ToJson() const;

    /// $XDG_DATA_HOME/house-escape/prefs.json, else $HOME/.local/share/house-escape/prefs.json, else
    /// "house-escape-prefs.json".
    static std::string DefaultPath();

private:
    using Value = std::variant<int, float, std::string>;

    void Set(const std::string& key, Value value);
    void Warn(std::string text) const;
    void Fail(std::string text) const;
    bool WriteFile(const std::string& text, std::string& error) const;

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    Log* log_ = nullptr;
};

}  // namespace eng
