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
/// use); a bad line fails naming the file and the line.
eng::Error ParseScript(const std::string& text, const std::string& file, std::vector<ScriptLine>& out);

/// Reads and parses a script file.
eng::Error LoadScript(const std::string& path, std::vector<ScriptLine>& out);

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
    /// What the line came to (Result::code: 0 ran, 1 it failed, 2 it is bad), its error naming the file
    /// and line.
    Result Run(const ScriptLine& line);
    /// Checks and runs one line of script text, as line 1 of the file.
    Result RunText(const std::string& text);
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
