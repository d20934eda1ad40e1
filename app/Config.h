#pragma once
#include <string>

namespace app {

/// What the program was built as; fixed for the life of the app.
struct Build {
    bool premium = false;
    bool webPage = false;  // the browser's page (not the headless runner under node)
    std::string storeURL;  // where "Get Premium" leads; empty: it is not offered
};

/// One run of the game as its command line asks for it: the mode, what it plays, where it keeps the
/// player's settings, what it leaves behind, and the window's own settings.
struct Config {
    Build build;
    bool headless = false;
    std::string script;     // empty: no script
    int scene = -1;         // -1: start at scene 0
    std::string sceneFile;  // a scene file to start with instead (tools and tests); wins over `scene`
    std::string prefs;      // empty: in memory
    bool freshPrefs = false;
    float seconds = -1;  // headless: extra seconds to run after the script
    float dt = 1.0f / 60.0f;
    std::string dumpState;
    bool quiet = false;  // do not print the log

    std::string screenshot;  // PNG written after `frames` frames, then the app exits
    int frames = 60;
    int benchFrames = 0;  // > 0: times this many frames after the script, prints percentiles, exits
    int drawEvery = 1;    // > 1: while the script plays, one frame in this many is drawn (all are played)
    int width = 1280, height = 720;
    bool fullScreen = false;
    bool devOverlay = false;  // start with the developer overlay (F3) open
};

}  // namespace app
