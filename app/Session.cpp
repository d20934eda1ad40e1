/*
 * Carries one play from its script to its state dump, for the window and the headless runner
 * alike. The calls build on each other: ReadScript fills the lines, MakeEngine creates the engine,
 * LoadFirstScene creates the scenario on it, and PlayScript goes on from the line where
 * LoadFirstScene stopped. RunHeadless at the end is the whole sequence without a window.
 */
#include "app/Session.h"

#include <cstdio>
#include <fstream>

#include "platform/engine/Engine.h"
#include "runner/StateDump.h"

namespace app {

Session::Session(Config config) : config_(std::move(config)) {}

// Defined here because the header only forward-declares eng::Engine, and unique_ptr needs the full
// type to delete it.
Session::~Session() = default;

// Called before MakeEngine, so a bad script ends the run before freshPrefs can clear a store.
eng::Error Session::ReadScript() {
    if (config_.script.empty()) return {};
    return runner::LoadScript(config_.script, lines_);
}

eng::Engine& Session::MakeEngine(const Printer& printer) {
    eng::EngineOptions eo;
    eo.prefsPath = config_.prefs;
    eo.premiumEdition = config_.build.premium;
    eo.webPage = config_.build.webPage;
    eo.storeURL = config_.build.storeURL;
    engine_ = std::make_unique<eng::Engine>(eo);
    if (config_.freshPrefs) engine_->prefs.Clear();
    // When quiet, printer_ stays -1, which tells End that there is no sink to remove.
    if (!config_.quiet) printer_ = printer ? printer(engine_->log) : engine_->log.AddStdoutSink();
    return *engine_;
}

eng::Error Session::LoadFirstScene(const std::function<void()>& beforeScene) {
    scenario_.emplace(*engine_, config_.dt, config_.script);
    for (; next_ < lines_.size() && runner::RunsBeforeTheFirstScene(lines_[next_]); ++next_)
        (void)scenario_->Run(lines_[next_]);
    // Runs after the preference lines so it can correct what they stored: the window puts its real
    // size over a stored one.
    if (beforeScene) beforeScene();
    const int first = config_.scene >= 0 ? config_.scene : 0;
    eng::Error error;
    if (config_.sceneFile.empty() ? engine_->LoadScene(first, &error)
                                  : engine_->LoadSceneFile(config_.sceneFile, -1, &error))
        return {};
    return error;
}

runner::Result Session::PlayScript() {
    runner::Result result;
    const size_t lastExpect = runner::LastExpect(lines_);
    // No expect lies ahead if the last one has already run or the index is past the end, so the
    // log need not be kept.
    if (lastExpect < next_ || lastExpect == lines_.size()) scenario_->StopKeepingLog();
    for (; next_ < lines_.size() && result.code() == 0; ++next_) {
        const std::string& verb = lines_[next_].verb;
        if (engine_->quitRequested() && verb != "expect" && verb != "expect-not" && verb != "dump") continue;
        result = scenario_->Run(lines_[next_]);
        // A line that succeeded but left the game halted counts as failed; a line that failed
        // keeps its own error.
        if (result.code() == 0 && !engine_->haltReason().empty())
            result = {runner::Result::Kind::Failed,
                      eng::Error(config_.script, lines_[next_].number, "",
                                 "the game cannot go on: " + engine_->haltReason())};
        if (next_ == lastExpect) scenario_->StopKeepingLog();
    }
    // A failure can end the loop before the last expect, so keeping stops here too, sometimes for
    // a second time.
    scenario_->StopKeepingLog();
    return result;
}

bool Session::WriteDump() const {
    if (config_.dumpState.empty()) return true;
    std::ofstream out(config_.dumpState);
    out << runner::DumpText(*engine_) << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails late, as on a
    // full disk.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "cannot write the state dump to %s\n", config_.dumpState.c_str());
    return false;
}

void Session::End() {
    std::fflush(stdout);
    if (printer_ >= 0) engine_->log.RemoveSink(printer_);
    printer_ = -1;
}

int RunHeadless(const Config& config) {
    Session s(config);
    if (const eng::Error e = s.ReadScript(); e.failed()) {
        std::fprintf(stderr, "%s\n", e.text().c_str());
        return 2;
    }
    eng::Engine& engine = s.MakeEngine();
    if (const eng::Error e = s.LoadFirstScene(); e.failed()) {
        std::fprintf(stderr, "%s\n", e.text().c_str());
        s.End();
        return 2;
    }
    runner::Result r = s.PlayScript();
    if (r.code() == 0 && config.seconds > 0) s.scenario().RunSeconds(config.seconds);
    // Catches a halt during the extra seconds, or during loading when no script line ran to notice
    // it.
    if (r.code() == 0 && !engine.haltReason().empty())
        r = {runner::Result::Kind::Failed, eng::Error("the game cannot go on: " + engine.haltReason())};
    int code = r.code();
    // The dump is written after a failed script too. Failing to write it turns 0 into 1 but does
    // not replace a script's code.
    if (!s.WriteDump() && code == 0) code = 1;
    if (r.code() != 0) std::fprintf(stderr, "%s\n", r.error.text().c_str());
    s.End();
    return code;
}

}  // namespace app
