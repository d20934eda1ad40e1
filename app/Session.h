#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Config.h"
#include "runner/Runner.h"

namespace eng {
class Engine;
class Log;
}  // namespace eng

namespace app {

/// The one start-up of a play, shared by the window, the headless runner and the benches, in this order:
/// the script read and checked, the engine built for the edition on its preference store, the log's
/// printer, the script's leading preference lines (an earlier run's stored state), the first scene, the
/// rest of the script; and at the end the state dump.
class Session {
public:
    /// Adds the log's printer to the engine and returns its sink id.
    using Printer = std::function<int(eng::Log&)>;

    explicit Session(Config config);
    ~Session();

    /// Reads and checks the script (none: nothing to read).
    eng::Error ReadScript();
    /// Builds the engine (its store wiped with freshPrefs) and, unless quiet, the printer: `printer`, or
    /// the standard output.
    eng::Engine& MakeEngine(const Printer& printer = {});
    /// Runs the leading preference lines, then `beforeScene`, then loads the first scene (a file, else
    /// the configured number, else 0).
    eng::Error LoadFirstScene(const std::function<void()>& beforeScene = {});
    /// Plays the rest of the script. Once the game quits no frame runs, but what the script expects of the
    /// log still counts; a game that halts fails the line it halted on. The log is no longer kept once
    /// nothing is left to read it. Ends as the first line that did not run, naming its file and line.
    runner::Result PlayScript();
    /// Writes the state dump where one was asked for: false when it cannot be written.
    bool WriteDump() const;
    /// Removes the printer and flushes the standard output.
    void End();

    const Config& config() const { return config_; }
    eng::Engine& engine() { return *engine_; }
    runner::Scenario& scenario() { return *scenario_; }

private:
    Config config_;
    std::vector<runner::ScriptLine> lines_;
    size_t next_ = 0;
    std::unique_ptr<eng::Engine> engine_;
    std::optional<runner::Scenario> scenario_;  // after the engine: it holds a capture of its log
    int printer_ = -1;
};

/// Plays a scenario headless. Exit codes: 0 it ran to its end and every expectation held; 1 a script line
/// failed (named on stderr); 2 a bad script, scene or argument.
/// `expect TEXT` looks for a line written after the line the previous expect matched, and moves past the one
/// it finds; `expect-not TEXT` looks at the same lines and moves nothing. `scene` takes a number or a file.
int RunHeadless(const Config& config);

}  // namespace app
