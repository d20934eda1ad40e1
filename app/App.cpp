#include "app/App.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "BuildSettings.h"

#include "app/Window.h"
#include "game/Modules.h"
#include "platform/prefs/PrefStore.h"

namespace app {

namespace {

void Usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: house-escape [--headless] [--script FILE] [--scene N|FILE] [--prefs FILE] [--fresh-prefs]\n"
        "                    [--seconds S] [--dt SECONDS] [--dump-state FILE] [--quiet]\n"
        "                    [--screenshot FILE.png] [--frames N] [--size WxH] [--fullscreen]\n"
        "                    [--bench-frames N] [--draw-every N] [--dev-overlay]\n");
}

// The whole text must be the number: "0.5s" is a mistake, not 0.5.
float Number(const std::string& v) {
    size_t used = 0;
    const float f = std::stof(v, &used);
    if (used != v.size() || !std::isfinite(f)) throw std::invalid_argument(v);
    return f;
}

// A whole number from lo to hi, all of the text: "5x" and "1.9" are mistakes.
int Whole(const std::string& v, int lo, int hi) {
    size_t used = 0;
    const long n = std::stol(v, &used);
    if (used != v.size() || n < lo || n > hi) throw std::invalid_argument(v);
    return static_cast<int>(n);
}

}  // namespace

int Main(int argc, char** argv, bool premium) {
    return Main(argc, argv, Build{premium, false, HE_STORE_URL});
}

int Main(int argc, char** argv, const Build& build) {
    RegisterModules();
    WindowOptions w;
    runner::Options& o = w.run;
    o.premium = build.premium;
    o.webPage = build.webPage;
    o.storeURL = build.storeURL;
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
            if (a == "--help" || a == "-h") {
                Usage(stdout);
                return 0;
            }
            if (a == "--headless")
                headless = true;
            else if (a == "--fresh-prefs")
                o.freshPrefs = true;
            else if (a == "--quiet")
                o.quiet = true;
            else if (a == "--dev-overlay")
                w.devOverlay = true;
            else if (a == "--fullscreen")
                w.fullScreen = true;
            else if (a == "--screenshot" && value(w.screenshot)) {
            } else if (a == "--frames" && value(v)) {
                w.frames = Whole(v, 1, 1000000);
            } else if (a == "--bench-frames" && value(v)) {
                w.benchFrames = Whole(v, 1, 1000000);
            } else if (a == "--draw-every" && value(v)) {
                w.drawEvery = Whole(v, 1, 1000000);
            } else if (a == "--size" && value(v)) {
                const auto x = v.find('x');
                if (x == std::string::npos) throw std::invalid_argument("size");
                w.width = Whole(v.substr(0, x), 16, 16384);
                w.height = Whole(v.substr(x + 1), 16, 16384);
            } else if (a == "--script" && value(o.script)) {
            } else if (a == "--prefs" && value(o.prefs)) {
            } else if (a == "--dump-state" && value(o.dumpState)) {
            } else if (a == "--scene" && value(v)) {
                // A number names one of the game's scenes; anything else is a scene file.
                if (v.empty()) throw std::invalid_argument("scene");
                const bool number = std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-';
                if (number) o.scene = Whole(v, 0, 1000);
                if (!number) o.sceneFile = v;
            } else if (a == "--seconds" && value(v)) {
                o.seconds = Number(v);
                // As long as a script's wait may be: more would overflow the frame count.
                if (!(o.seconds >= 0 && o.seconds <= 86400)) throw std::invalid_argument("seconds");
            } else if (a == "--dt" && value(v)) {
                o.dt = Number(v);
                if (!(o.dt > 0 && o.dt <= 1)) throw std::invalid_argument("dt");
            } else {
                std::fprintf(stderr, "unknown or incomplete argument: %s\n", a.c_str());
                Usage(stderr);
                return 2;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "bad value for %s: %s\n", a.c_str(), v.c_str());
            return 2;
        }
    }
    // The window is the player's game and keeps the player's settings. A headless run without --prefs
    // keeps them in memory: a script must neither depend on nor change (with --fresh-prefs, wipe) them.
    const bool ownPrefs = o.prefs.empty();
    if (!headless) {
        // --fresh-prefs asks for a fresh start, not for the player's settings to be wiped: it plays on a
        // store of its own that is thrown away afterwards.
        std::string freshDir;
        if (ownPrefs && o.freshPrefs) {
            std::string pattern = (std::filesystem::temp_directory_path() / "house-escape-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::fprintf(stderr, "cannot make a fresh preference store in %s\n", pattern.c_str());
                return 2;
            }
            freshDir = pattern;
            o.prefs = freshDir + "/prefs.json";
        } else if (ownPrefs) {
            o.prefs = eng::PrefStore::DefaultPath();
        }
        const int code = RunWindow(w);
        if (!freshDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(freshDir, ec);
        }
        if (code != kNoWindow) return code;
        if (ownPrefs) o.prefs.clear();
        if (!w.screenshot.empty() || w.benchFrames > 0)
            return 2;  // a picture was asked for and none can be made
        std::fprintf(stderr, "no display usable: running headless\n");
    }
    return runner::RunHeadless(o);
}

}  // namespace app
