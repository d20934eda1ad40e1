#include "app/Session.h"

#include <cstdio>
#include <fstream>

#include "platform/engine/Engine.h"
#include "runner/StateDump.h"

namespace app {

Session::Session(Config config) : config_(std::move(config)) {}

Session::~Session() = default;

bool Session::ReadScript(std::string& error) {
    return config_.script.empty() || runner::LoadScript(config_.script, lines_, error);
}

eng::Engine& Session::MakeEngine(const Printer& printer) {
    eng::EngineOptions eo;
    eo.prefsPath = config_.prefs;
    eo.premiumEdition = config_.build.premium;
    eo.webPage = config_.build.webPage;
    eo.storeURL = config_.build.storeURL;
    engine_ = std::make_unique<eng::Engine>(eo);
    if (config_.freshPrefs) engine_->prefs.Clear();
    if (!config_.quiet) printer_ = printer ? printer(engine_->log) : engine_->log.AddStdoutSink();
    return *engine_;
}

bool Session::LoadFirstScene(std::string& error, const std::function<void()>& beforeScene) {
    scenario_.emplace(*engine_, config_.dt, config_.script);
    std::string ignored;
    for (; next_ < lines_.size() && runner::RunsBeforeTheFirstScene(lines_[next_]); ++next_)
        scenario_->Run(lines_[next_], ignored);
    if (beforeScene) beforeScene();
    const int first = config_.scene >= 0 ? config_.scene : 0;
    return config_.sceneFile.empty() ? engine_->LoadScene(first, &error)
                                     : engine_->LoadSceneFile(config_.sceneFile, -1, &error);
}

int Session::PlayScript(std::string& message) {
    int code = 0;
    const size_t lastExpect = runner::LastExpect(lines_);
    if (lastExpect < next_ || lastExpect == lines_.size()) scenario_->StopKeepingLog();
    for (; next_ < lines_.size() && code == 0; ++next_) {
        const std::string& verb = lines_[next_].verb;
        if (engine_->quitRequested() && verb != "expect" && verb != "expect-not" && verb != "dump") continue;
        code = scenario_->Run(lines_[next_], message);
        if (code == 0 && !engine_->haltReason().empty()) {
            code = 1;
            message = config_.script + ":" + std::to_string(lines_[next_].number) +
                      ": the game cannot go on: " + engine_->haltReason();
        }
        if (next_ == lastExpect) scenario_->StopKeepingLog();
    }
    scenario_->StopKeepingLog();
    return code;
}

bool Session::WriteDump() const {
    if (config_.dumpState.empty()) return true;
    std::ofstream out(config_.dumpState);
    out << runner::DumpText(*engine_) << "\n";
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
    std::string err;
    if (!s.ReadScript(err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    eng::Engine& engine = s.MakeEngine();
    if (!s.LoadFirstScene(err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        s.End();
        return 2;
    }
    std::string msg;
    int code = s.PlayScript(msg);
    if (code == 0 && config.seconds > 0) s.scenario().RunSeconds(config.seconds);
    if (code == 0 && !engine.haltReason().empty()) {
        code = 1;
        msg = "the game cannot go on: " + engine.haltReason();
    }
    if (!s.WriteDump() && code == 0) code = 1;
    if (code != 0) std::fprintf(stderr, "%s\n", msg.c_str());
    s.End();
    return code;
}

}  // namespace app
