#pragma once
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    long frame;
    double time;  // seconds since start, unscaled
    std::string text;
    bool aid = false;  // a developer aid's: kept in the log like any line, kept out of a player's console
};

/// The game's log: three levels, each line stamped with the frame and the time since start.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    Log() = default;
    // A copy would share the sinks and the liveness token, and a capture would unhook itself from the wrong
    // log.
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    void Write(LogLevel level, std::string text, bool aid = false);
    /// A line of a developer aid, at its level.
    void Aid(LogLevel level, std::string text) { Write(level, std::move(text), true); }

    /// Adds a sink; returns its id for RemoveSink. Between BeginStartup and EndStartup a new sink is first
    /// given the lines written since BeginStartup, so what the engine says while it is built (a damaged
    /// store, say) reaches the sinks that the runner and the window attach after building it.
    int AddSink(Sink sink);
    void BeginStartup() { startup_ = true; }
    void EndStartup();
    void RemoveSink(int id);

    /// Lets the engine stamp lines with its clock.
    void SetClock(std::function<long()> frame, std::function<double()> time);

    /// Writes lines to stderr as "[LEVEL f=FRAME t=SECONDS] text".
    void EchoToStderr(bool on) { echo_ = on; }
    /// Adds a sink that prints each line to stdout in that form and flushes it at once, so whoever follows
    /// the output (a tester tailing a file, a pipe) sees every line as it happens, not at exit. Returns its
    /// id.
    int AddStdoutSink();

    static std::string Format(const LogLine& line);
    static const char* LevelName(LogLevel level);

    /// Expires when the log is destroyed, so a sink's owner that may outlive the log knows not to remove
    /// its sink from it.
    std::weak_ptr<const void> Lifetime() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<const int>(0);
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
    bool echo_ = false;
    bool startup_ = false;
    std::vector<LogLine> early_;  // lines written before EndStartup, at most kMaxEarly
    static constexpr size_t kMaxEarly = 256;
    std::function<long()> frame_;
    std::function<double()> time_;
};

/// Keeps every line written while it lives; tests and the runner read the log through it. It may outlive
/// its log (a script's capture kept past the engine's end): it then keeps the lines it has.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear() { lines_.clear(); }
    /// Forgets the oldest `n` lines.
    void DropFirst(size_t n) {
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(std::min(n, lines_.size())));
    }

private:
    Log& log_;
    std::weak_ptr<const void> logAlive_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace eng
