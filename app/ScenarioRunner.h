#pragma once
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

struct RunnerOptions {
    std::string script;     // empty: no script
    int scene = -1;         // -1: start at scene 0 as the app does
    std::string sceneFile;  // a scene file to start with instead (tools and tests); wins over `scene`
    std::string prefs;      // empty: in memory
    bool freshPrefs = false;
    float seconds = -1;  // extra seconds to run after the script
    float dt = 1.0f / 60.0f;
    std::string dumpState;
    bool premium = false;
    bool quiet = false;  // do not print the log
};

struct ScriptLine {
    int number = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // the text after the verb, as written
};

/// Splits a script into commands; on a bad line returns false with "FILE:LINE: message" in `error`.
bool ParseScript(const std::string& text, const std::string& file, std::vector<ScriptLine>& out,
                 std::string& error);

/// Plays a scenario headless. Exit codes: 0 it ran to its end and every expectation held; 1 a script line
/// failed (named on stderr); 2 a bad script, scene or argument.
/// `expect TEXT` looks for a line written after the line the previous expect matched, and moves past the one
/// it finds; `expect-not TEXT` looks at the same lines and moves nothing. `scene` takes a number or a file.
int RunHeadless(const RunnerOptions& options);

/// Runs one parsed command on a running engine; for tests. Returns 0, 1 or 2 as RunHeadless.
class Scenario {
public:
    Scenario(eng::Engine& engine, float dt, std::string file);
    ~Scenario();
    int Run(const ScriptLine& line, std::string& message);
    /// Runs frames for `seconds` of unscaled time.
    void RunSeconds(float seconds);
    void RunFrames(long n);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace app
