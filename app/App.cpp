#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ScenarioRunner.h"
#include "platform/prefs/PrefStore.h"

namespace app {

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: house-escape [--headless] [--script FILE] [--scene N] [--prefs FILE] [--fresh-prefs]\n"
                 "                    [--seconds S] [--dt SECONDS] [--dump-state FILE] [--quiet]\n");
}

}  // namespace

int Main(int argc, char** argv, bool premium) {
    RunnerOptions o;
    o.premium = premium;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        try {
            if (a == "--headless") headless = true;
            else if (a == "--fresh-prefs") o.freshPrefs = true;
            else if (a == "--quiet") o.quiet = true;
            else if (a == "--script" && value(o.script)) {}
            else if (a == "--prefs" && value(o.prefs)) {}
            else if (a == "--dump-state" && value(o.dumpState)) {}
            else if (a == "--scene" && value(v)) o.scene = std::stoi(v);
            else if (a == "--seconds" && value(v)) o.seconds = std::stof(v);
            else if (a == "--dt" && value(v)) {
                o.dt = std::stof(v);
                if (!(o.dt > 0 && o.dt <= 1)) throw std::invalid_argument("dt");
            } else {
                std::fprintf(stderr, "unknown or incomplete argument: %s\n", a.c_str());
                Usage();
                return 2;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "bad value for %s: %s\n", a.c_str(), v.c_str());
            return 2;
        }
    }
    if (o.prefs.empty()) o.prefs = eng::PrefStore::DefaultPath();
    if (!headless) {
        // The window comes with the renderer; until a display is usable, play the scenario headless.
        std::fprintf(stderr, "no window support in this build: running headless\n");
    }
    return RunHeadless(o);
}

}  // namespace app
