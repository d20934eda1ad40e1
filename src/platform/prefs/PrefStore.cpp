#include "platform/prefs/PrefStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kFileVersion = 1;

std::string ErrnoText(int err) {
    return std::system_category().message(err);
}

/// Reads the whole file, which must be a regular file of at most `limit` bytes. Returns 0, or the errno
/// that stopped it (ENODEV for something other than a regular file, EFBIG for too large a file).
int ReadWholeFile(const std::string& path, long limit, std::string& out) {
    struct stat st {};
    // Checked before opening: opening a FIFO waits for a writer, and reading a device may never end.
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return ENODEV;
    if (st.st_size > limit) return EFBIG;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    out.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return err;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // The file may grow after the check.
        if (static_cast<long>(out.size()) > limit) {
            ::close(fd);
            return EFBIG;
        }
    }
    ::close(fd);
    return 0;
}

/// True when `path` is absent or a regular file (following links), so it may be replaced.
bool AbsentOrRegular(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

/// Why one entry cannot be read, or "" when it is fine (then it is stored in `out`).
template <typename Map>
std::string ReadEntry(const std::string& key, const json& entry, Map& out) {
    if (!entry.is_object()) return "not an object";
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || !type->is_string() || value == entry.end()) return "lacks a type or a value";
    const auto& typeName = type->get_ref<const std::string&>();
    if (typeName == "int") {
        if (!value->is_number_integer()) return "not an int";
        // Non-negative numbers parse as unsigned; a signed read of a huge one would wrap.
        bool inRange = value->is_number_unsigned()
                           ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                           : value->get<std::int64_t>() >= INT_MIN && value->get<std::int64_t>() <= INT_MAX;
        if (!inRange) return "out of int range";
        out.insert_or_assign(key, static_cast<int>(value->get<std::int64_t>()));
    } else if (typeName == "float") {
        // JSON has a single number kind, so a hand-written 1 is as good as 1.0.
        if (!value->is_number()) return "not a float";
        double d = value->get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) return "out of float range";
        out.insert_or_assign(key, static_cast<float>(d));
    } else if (typeName == "string") {
        if (!value->is_string()) return "not a string";
        out.insert_or_assign(key, value->get<std::string>());
    } else {
        return fmt::format("of unknown type \"{}\"", typeName);
    }
    return "";
}

/// Fills `out` from a parsed file; returns why the file as a whole is unusable, or "" when it is fine.
/// Entries that cannot be read are left out and listed in `dropped` as "key" (why).
template <typename Map>
std::string ReadDocument(const json& doc, Map& out, std::vector<std::string>& dropped) {
    if (!doc.is_object()) return "the top level is not an object";
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return "no version number";
    if (version->get<std::int64_t>() != kFileVersion)
        return fmt::format("unknown version {}", version->dump());
    auto prefs = doc.find("prefs");
    if (prefs == doc.end() || !prefs->is_object()) return "no \"prefs\" object";
    for (auto it = prefs->begin(); it != prefs->end(); ++it) {
        std::string why = ReadEntry(it.key(), it.value(), out);
        if (!why.empty()) dropped.push_back(fmt::format("\"{}\" ({})", it.key(), why));
    }
    return "";
}

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

bool PrefStore::Load(Log* log) {
    log_ = log;
    values_.clear();
    dirty_ = false;
    protectedWhy_.clear();
    lastFailure_.clear();
    failures_ = skips_ = 0;
    if (path_.empty()) return true;
    try {
        std::string text;
        int err = ReadWholeFile(path_, kMaxFileBytes, text);
        // A first run has no file; a path through a non-folder is reported when Flush tries to write.
        if (err == ENOENT || err == ENOTDIR) return true;
        if (err == ENODEV) {
            Protect("it is not a regular file");
            return false;
        }
        if (err == EFBIG) {
            Protect(fmt::format("it is larger than {} bytes", kMaxFileBytes));
            return false;
        }
        if (err != 0) {
            // Not necessarily damaged (permissions, a link loop), so it stays as it is.
            Protect(fmt::format("it cannot be read ({})", ErrnoText(err)));
            return false;
        }
        return LoadText(text).empty();
    } catch (const std::exception& e) {
        values_.clear();
        Protect(fmt::format("it cannot be loaded ({})", e.what()));
        return false;
    }
}

std::string PrefStore::LoadText(const std::string& text) {
    std::string reason;
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    std::vector<std::string> dropped;
    if (doc.is_discarded()) {
        reason = "not JSON";
    } else {
        decltype(values_) loaded;
        reason = ReadDocument(doc, loaded, dropped);
        if (reason.empty()) values_ = std::move(loaded);
    }
    if (reason.empty() && dropped.empty()) return "";

    const std::string aside = path_ + ".damaged";
    if (!AbsentOrRegular(aside)) {
        values_.clear();
        Protect(fmt::format("it is damaged and {} is in the way of setting it aside", aside));
        return "damaged";
    }
    if (!reason.empty()) {
        // Keep the damaged file for a bug report instead of overwriting it on the next save.
        if (std::rename(path_.c_str(), aside.c_str()) != 0) {
            Protect(fmt::format("it is damaged ({}) and could not be moved to {} ({})", reason, aside,
                                ErrnoText(errno)));
            return reason;
        }
        Warn(fmt::format("prefs file {} is damaged ({}); moved it to {} and starting with empty prefs", path_,
                         reason, aside));
        return reason;
    }
    // The next save leaves the dropped entries out, so the file as it was is copied first.
    std::string error;
    PrefStore copy(aside);
    if (!copy.WriteFile(text, error)) {
        values_.clear();
        Protect(fmt::format("it has unreadable entries and could not be copied to {} ({})", aside, error));
        return "damaged";
    }
    std::string list;
    for (const std::string& d : dropped) list += (list.empty() ? "" : ", ") + d;
    Warn(fmt::format(
        "prefs file {}: dropped {} (the file as it was is copied to {}); the other prefs are kept", path_,
        list, aside));
    return "dropped";
}

void PrefStore::Protect(std::string why) {
    protectedWhy_ = why;
    Warn(fmt::format("prefs file {} is left untouched: {}; playing on default prefs, which are not saved",
                     path_, why));
}

bool PrefStore::HasKey(const std::string& key) const {
    return values_.find(key) != values_.end();
}

int PrefStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float PrefStore::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string PrefStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void PrefStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void PrefStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Warn(fmt::format("pref \"{}\" not set: {} cannot be saved", key, value));
        return;
    }
    Set(key, value);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void PrefStore::Set(const std::string& key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.index() == value.index()) {
        // Menus set prefs every frame while a slider is held; unchanged values must not cause writes.
        // Floats compare by bits so that -0.0 replacing 0.0 still counts as a change.
        const float* oldF = std::get_if<float>(&it->second);
        const float* newF = std::get_if<float>(&value);
        bool same = oldF ? std::bit_cast<std::uint32_t>(*oldF) == std::bit_cast<std::uint32_t>(*newF)
                         : it->second == value;
        if (same) return;
    }
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
}

bool PrefStore::Flush(bool now) {
    if (!dirty_ || path_.empty()) return true;
    if (skips_ > 0 && !now) {
        --skips_;
        return false;
    }
    std::string error;
    try {
        json doc = {{"version", kFileVersion}, {"prefs", ToJson()}};
        // Replace rather than throw on invalid UTF-8 from a caller: a slightly mangled string beats no save.
        std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
        if (!protectedWhy_.empty()) {
            error = fmt::format("the file is left untouched: {}", protectedWhy_);
        } else if (static_cast<long>(text.size()) > kMaxFileBytes) {
            // It could not be read back, so it is not written.
            error = fmt::format("the prefs would take {} bytes, more than {}", text.size(), kMaxFileBytes);
        } else if (WriteFile(text, error)) {
            if (failures_ > 0 && log_) log_->Info(fmt::format("prefs saved to {} again", path_));
            dirty_ = false;
            failures_ = skips_ = 0;
            lastFailure_.clear();
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    ++failures_;
    skips_ = std::min(kMaxBackOff, 1 << std::min(failures_, 10));
    if (error != lastFailure_) Fail(fmt::format("cannot write prefs file {}: {}", path_, error));
    lastFailure_ = error;
    return false;
}

bool PrefStore::WriteFile(const std::string& text, std::string& error) const {
    fs::path target(path_);
    fs::path folder = target.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            error = fmt::format("cannot create folder {}: {}", folder.string(), ec.message());
            return false;
        }
    }

    // Two games saving the same store at once would truncate and rename each other's temporary file, so
    // writers take turns on a lock file; the kernel drops the lock of a writer that dies.
    struct TurnLock {
        int fd = -1;
        ~TurnLock() {
            if (fd >= 0) ::close(fd);
        }
    } turn;
    turn.fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (turn.fd >= 0)
        while (::flock(turn.fd, LOCK_EX) != 0 && errno == EINTR) {
        }

    // Only a regular file is ever replaced: a device or a FIFO named as the store stays what it is.
    if (!AbsentOrRegular(path_)) {
        error = "it is not a regular file";
        return false;
    }
    std::string tmp = path_ + ".tmp";
    if (!AbsentOrRegular(tmp)) {
        error = fmt::format("{} is not a regular file", tmp);
        return false;
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot open {}: {}", tmp, ErrnoText(errno));
        return false;
    }
    auto abandon = [&](const char* step) {
        error = fmt::format("{} {}: {}", step, tmp, ErrnoText(errno));
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };

    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon("cannot write");
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Without the fsync the rename can reach the disk before the data, leaving an empty file after a crash.
    if (::fsync(fd) != 0) return abandon("cannot sync");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close");
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        error = fmt::format("cannot replace it with {}: {}", tmp, ErrnoText(err));
        return false;
    }

    // Makes the rename itself durable. The new file is already in place, so a failure here is not worth
    // reporting as a failed save (some file systems refuse to sync folders).
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#ifdef __EMSCRIPTEN__
    // In a page the files live in memory; the page copies them to IndexedDB in one transaction after the
    // rename, so a reload finds the old store or the new one, never half of one.
    EM_ASM({
        if (Module['persist']) Module['persist']();
    });
#endif
    return true;
}

void PrefStore::SetPath(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    dirty_ = true;
    protectedWhy_.clear();
    lastFailure_.clear();
    failures_ = skips_ = 0;
}

void PrefStore::Clear() {
    values_.clear();
    dirty_ = true;
}

json PrefStore::ToJson() const {
    json out = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            out[key] = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            // Stored as the exact double of the float; read back and narrowed, it is bit-identical.
            out[key] = {{"type", "float"}, {"value", static_cast<double>(*f)}};
        } else {
            out[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
    }
    return out;
}

std::string PrefStore::DefaultPath() {
#ifdef __EMSCRIPTEN__
    return "/persist/prefs.json";  // the page mounts its IndexedDB store there
#else
    // SDL's folder for the game's user data, made if missing. SDL would take a relative XDG_DATA_HOME as
    // it is, a folder that follows the working directory, which that convention rules out: such a value
    // is set aside while SDL looks. With no usable home either, the store is the working folder's.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const bool xdgUsable = xdg && xdg[0] == '/';
    if (!xdgUsable && !(home && home[0] != '\0')) return "house-escape-prefs.json";
    const std::optional<std::string> setAside =
        xdg && !xdgUsable ? std::optional<std::string>(xdg) : std::nullopt;
    if (setAside) ::unsetenv("XDG_DATA_HOME");
    char* dir = SDL_GetPrefPath("", "house-escape");
    if (setAside) ::setenv("XDG_DATA_HOME", setAside->c_str(), 1);
    const std::string path = dir ? std::string(dir) + "prefs.json" : "house-escape-prefs.json";
    SDL_free(dir);
    return path;
#endif
}

void PrefStore::Warn(std::string text) const {
    if (log_) log_->Warning(std::move(text));
}

void PrefStore::Fail(std::string text) const {
    if (log_) log_->Error(std::move(text));
}

}  // namespace eng
