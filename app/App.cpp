#include "app/App.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/ScenarioRunner.h"
#include "platform/prefs/PrefStore.h"

namespace app {

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: house-escape [--headless] [--script FILE] [--scene N|FILE] [--prefs FILE] [--fresh-prefs]\n"
                 "                    [--seconds S] [--dt SECONDS] [--dump-state FILE] [--quiet]\n");
}

// The whole text must be the number: "0.5s" is a mistake, not 0.5.
float Number(const std::string& v) {
    size_t used = 0;
    const float f = std::stof(v, &used);
    if (used != v.size() || !std::isfinite(f)) throw std::invalid_argument(v);
    return f;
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
            else if (a == "--scene" && value(v)) {
                // A number names one of the game's scenes; anything else is a scene file.
                size_t used = 0;
                const bool number = !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-');
                if (number) o.scene = std::stoi(v, &used);
                if (number && (used != v.size() || o.scene < 0)) throw std::invalid_argument("scene");
                if (!number) o.sceneFile = v;
            } else if (a == "--seconds" && value(v)) {
                o.seconds = Number(v);
                if (!(o.seconds >= 0)) throw std::invalid_argument("seconds");
            } else if (a == "--dt" && value(v)) {
                o.dt = Number(v);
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
