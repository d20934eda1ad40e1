// The window in a browser's page: the browser runs the frames and shows each as the call returns, sound
// waits for the player's first touch, and the log goes to the console.
#include <emscripten.h>

#include <algorithm>

#include "app/WindowRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace {

// clang-format off
// The log by level: the info lines (and the developer aids') go where the console shows them only when
// asked for its verbose lines, so a player's console holds the warnings and errors alone.
EM_JS(void, WebConsole, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (level == 2) console.error(text); else if (level == 1) console.warn(text); else console.debug(text);
});
// A browser lets sound start only once the player has touched, clicked or typed; an audio context made
// before that starts silenced and earns a warning. Where the browser cannot say, it is opened at once.
EM_JS(int, WebUserActivated, (), {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0;
});
EM_JS(void, WebShowError, (const char* text), {
    if (Module['showError']) Module['showError']('This browser cannot draw the game: ' + UTF8ToString(text));
});
// clang-format on

}  // namespace

namespace app::platform {

void Prepare() {}

bool GlesOnly() {
    return true;  // the browser's WebGL2 is GLES 3.0
}

int NoWindow(const std::string& why) {
    // A page has no headless play to fall back on: it tells the player instead.
    WebShowError(why.c_str());
    return 2;
}

Session::Printer LogPrinter() {
    return [](eng::Log& log) {
        return log.AddSink([](const eng::LogLine& l) {
            WebConsole(l.aid ? 0 : static_cast<int>(l.level), eng::Log::Format(l).c_str());
        });
    };
}

void Started(WindowRun&) {}

void StartOverlay(WindowRun& run) {
    if (run.o.devOverlay) run.overlay.Toggle();
    run.renderer->SetOverlay(&run.overlay);
}

bool OverlayEvent(WindowRun& run, const SDL_Event& e) {
    return TextOverlayKey(run, e);
}

void DrawOverlay(WindowRun&) {}  // the renderer draws the text overlay with the UI

void BeginFrame(WindowRun& run) {
    // A target rate takes every n-th display refresh (taken as 60 Hz): a timer would run frames the page
    // never paints and then stall it. A screenshot or bench run takes its frames as fast as they come.
    const int pace = run.capture ? 0 : run.engine->time.targetFrameRate;
    if (pace != run.pacedTarget) {
        run.pacedTarget = pace;
        if (run.capture)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
        else
            emscripten_set_main_loop_timing(EM_TIMING_RAF, pace > 0 ? std::max(1, 60 / pace) : 1);
    }
    if (!run.audioOpened && WebUserActivated()) {
        run.audioOpened = true;
        if (auto* audio = run.engine->Get<eng::AudioSystem>()) audio->EnableOutput();
    }
}

void Present(WindowRun&, Clock::time_point) {}

int Loop(std::unique_ptr<WindowRun> run) {
    // The browser calls a frame per refresh until the play ends. This call does not return (the browser
    // unwinds it), and the run stays alive with the page.
    emscripten_set_main_loop_arg(
        [](void* p) {
            auto* r = static_cast<WindowRun*>(p);
            if (r->Frame()) return;
            r->Close();
            emscripten_cancel_main_loop();
        },
        run.release(), 0, 1);
    return 0;
}

}  // namespace app::platform
