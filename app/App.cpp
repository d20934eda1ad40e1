#include "app/App.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "BuildSettings.h"

#include "app/Session.h"
#include "app/Window.h"
#include "game/Modules.h"
#include "platform/prefs/PrefStore.h"

namespace app {

int ParsePageArguments(int argc, char** argv, Config& c) {
    // The page's arguments come from its address (?arg=...): only the switches a tester uses there. The
    // full command line's parser stays out of the page's download.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fresh-prefs") == 0)
            c.freshPrefs = true;
        else if (std::strcmp(argv[i], "--dev-overlay") == 0)
            c.devOverlay = true;
        else
            std::fprintf(stderr, "the page ignores the argument %s\n", argv[i]);
    }
    return -1;
}

int Main(int argc, char** argv, const Build& build, ArgumentParser parse) {
    RegisterModules();
    Config o;
    o.build = build;
    if (const int code = parse(argc, argv, o); code >= 0) return code;
    // The window is the player's game and keeps the player's settings. A headless run without --prefs
    // keeps them in memory: a script must neither depend on nor change (with --fresh-prefs, wipe) them.
    const bool ownPrefs = o.prefs.empty();
    if (!o.headless) {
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
        const int code = RunWindow(o);
        if (!freshDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(freshDir, ec);
        }
        if (code != kNoWindow) return code;
        if (ownPrefs) o.prefs.clear();
        if (!o.screenshot.empty() || o.benchFrames > 0)
            return 2;  // a picture was asked for and none can be made
        std::fprintf(stderr, "no display usable: running headless\n");
    }
    return RunHeadless(o);
}

}  // namespace app
