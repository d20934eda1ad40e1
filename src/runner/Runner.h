#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runner/Verb.h"

namespace eng {
class Engine;
}

namespace runner {

struct ScriptLine {
    int number = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // the text after the verb, as written
};

/// Splits a script into commands and checks every one (its verb, its words, what a player-only script may
/// use); on a bad line returns false with "FILE:LINE: message" in `error`.
bool ParseScript(const std::string& text, const std::string& file, std::vector<ScriptLine>& out,
                 std::string& error);

/// Reads and parses a script file; on failure returns false with the message for stderr in `error`.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& out, std::string& error);

/// True for a line that may come before the first scene loads: preferences written before anything else
/// act as a stored state from an earlier run.
bool RunsBeforeTheFirstScene(const ScriptLine& line);

/// Runs parsed lines on a running engine (the headless runner, the window, tests).
/// The index of the script's last `expect` or `expect-not` line, or lines.size() when it has none.
size_t LastExpect(const std::vector<ScriptLine>& lines);

class Scenario {
public:
    Scenario(eng::Engine& engine, float dt, std::string file);
    ~Scenario();
    /// Returns 0 (ran), 1 (a line failed) or 2 (a bad line), with "FILE:LINE: message" in `message` when not
    /// 0.
    int Run(const ScriptLine& line, std::string& message);
    /// Checks and runs one line of script text, as line 1 of the file.
    int RunText(const std::string& text, std::string& message);
    /// Runs frames for `seconds` of unscaled time.
    void RunSeconds(float seconds);
    void RunFrames(long n);
    /// No `expect` is left to read the log: stop keeping its lines (a long soak or a window's whole
    /// session would otherwise hold every one).
    void StopKeepingLog();

private:
    std::unique_ptr<Play> play_;
};

}  // namespace runner
