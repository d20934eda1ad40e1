#include "app/Window.h"

#include <SDL.h>
#include <malloc.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/device/Device.h"
#include "platform/device/ScreenSaver.h"
#include "platform/engine/Engine.h"
#include "platform/input/SdlInput.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GLRenderer.h"
#include "runner/StateDump.h"

#ifdef __EMSCRIPTEN__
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
// clang-format on
#endif

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Desktop GL 3.3 core first, GLES 3.0 where that is all there is.
bool OpenWindow(Sdl& sdl, const WindowOptions& o, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL falls back to an invisible offscreen window when there is no display; only a screenshot, or a
    // driver asked for by name, wants that.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen" && o.screenshot.empty() && o.benchFrames <= 0 &&
        !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display";
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    const int firstAttempt = 1;  // the browser's WebGL2 is GLES 3.0
#else
    const int firstAttempt = 0;
#endif
    for (int attempt = firstAttempt; attempt < 2 && !sdl.context; ++attempt) {
        const bool es = attempt == 1;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has a depth buffer of its own
        if (sdl.window) SDL_DestroyWindow(sdl.window);
        sdl.window = SDL_CreateWindow("House Escape", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                      o.height, flags);
        if (!sdl.window) {
            error = SDL_GetError();
            continue;
        }
        sdl.context = SDL_GL_CreateContext(sdl.window);
        sdl.gles = es;
        if (!sdl.context) error = SDL_GetError();
    }
    return sdl.context != nullptr;
}

bool WritePng(const std::string& path, eng::Pixels px) {
    for (size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
    return stbi_write_png(path.c_str(), px.width, px.height, 4, px.rgba.data(), px.width * 4) != 0;
}

// Draws one frame in `every`. The renderer keeps nothing from one frame to the next that a picture shows
// (a figure's stride follows its animation clip), so a frame left undrawn changes no later picture.
struct SparseDraw final : eng::FrameRenderer {
    SparseDraw(eng::FrameRenderer& r, int every) : inner(r), every(every) {}
    void RenderFrame(eng::Engine& engine) override {
        if (frame++ % every == 0) inner.RenderFrame(engine);
    }
    eng::FrameRenderer& inner;
    const int every;
    long frame = 0;
};

// Keys of the developer overlay; the game never sees them. True when the event was the overlay's.
bool OverlayKey(const SDL_Event& e, eng::DevOverlay& overlay, eng::Engine& engine) {
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Scancode sc = e.key.keysym.scancode;
    if (sc == SDL_SCANCODE_F3) {
        overlay.Toggle();
        return true;
    }
    if (!overlay.visible()) return false;
    const int step = sc == SDL_SCANCODE_PAGEDOWN ? 1 : sc == SDL_SCANCODE_PAGEUP ? -1 : 0;
    if (step == 0) return false;
    overlay.Select(engine, step * ((e.key.keysym.mod & KMOD_SHIFT) ? 10 : 1));
    return true;
}

void PrintPercentiles(std::vector<double> ms, int w, int h) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))];
    };
    std::printf("bench-frames: %zu frames at %dx%d: p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                ms.size(), w, h, at(0.5), at(0.9), at(0.99), ms.back());
}

void DrawableSize(SDL_Window* w, int& width, int& height) {
    SDL_GL_GetDrawableSize(w, &width, &height);
    if (width <= 0 || height <= 0) SDL_GetWindowSize(w, &width, &height);
}

// The window is the device's native screen. The quality settings size the game's picture as a share of
// the native size stored under these keys, so they follow the window: a stored size from another window
// (an earlier run, or before a resize) would give the picture the wrong shape on the next scene.
void KeepNativeSize(eng::Engine& engine, int width, int height) {
    engine.screen.nativeWidth = width;
    engine.screen.nativeHeight = height;
    if (engine.prefs.HasKey("screenWidth") || engine.prefs.HasKey("screenHeight")) {
        engine.prefs.SetInt("screenWidth", width);
        engine.prefs.SetInt("screenHeight", height);
    }
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, WebShowError, (const char* text), {
    if (Module['showError']) Module['showError']('This browser cannot draw the game: ' + UTF8ToString(text));
});
// clang-format on
#endif

// The exit code when the game cannot be drawn. A page has no headless play to fall back on: it tells
// the player instead.
int NoWindow([[maybe_unused]] const std::string& why) {
#ifdef __EMSCRIPTEN__
    WebShowError(why.c_str());
    return 2;
#else
    return kNoWindow;
#endif
}

// One window's play: Open sets it up, Frame plays one frame and says whether the play goes on, Close ends
// it. The desktop loops over Frame; in a browser the page calls it once per display refresh, so all of it
// lives on the heap and outlives RunWindow's call.
struct WindowRun {
    explicit WindowRun(const WindowOptions& o) : o(o) {}
    // False when the play cannot start; exitCode says why.
    bool Open();
    bool Frame();
    int Close();
    int exitCode = 0;

    const WindowOptions o;
    std::vector<runner::ScriptLine> lines;
    Sdl sdl;
    int outW = 0, outH = 0;
    std::optional<eng::Engine> engine;
    int printer = -1;
    bool audioOpened = false;
    std::optional<eng::GLRenderer> renderer;  // made once there is a context, which it needs to the end
    eng::RenderSystem* renderSystem = nullptr;
    eng::DevOverlay overlay;
    eng::ScreenSaverSync screenSaver;
    std::optional<eng::SdlInput> input;
    std::optional<runner::Scenario> scenario;
    bool bench = false, capture = false;
    int framesLeft = 0;
    std::vector<double> frameMs;
    int swapInterval = -2;
    int pacedTarget = -1;
    Clock::time_point last;
};

bool WindowRun::Open() {
    // llvmpipe maps and unmaps large buffers every frame; keeping them in the heap halves the frame time.
#ifndef __EMSCRIPTEN__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif

    if (std::string err; !o.run.script.empty() && !runner::LoadScript(o.run.script, lines, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        exitCode = 2;
        return false;
    }

    std::string error;
    if (!OpenWindow(sdl, o, error)) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        exitCode = NoWindow(error);
        return false;
    }
    DrawableSize(sdl.window, outW, outH);

    eng::EngineOptions eo;
    eo.prefsPath = o.run.prefs;
    eo.premiumEdition = o.run.premium;
    eo.webPage = o.run.webPage;
    eo.storeURL = o.run.storeURL;
    engine.emplace(eo);
    if (o.run.freshPrefs) engine->prefs.Clear();
#ifdef __EMSCRIPTEN__
    if (!o.run.quiet)
        printer = engine->log.AddSink([](const eng::LogLine& l) {
            WebConsole(l.aid ? 0 : static_cast<int>(l.level), eng::Log::Format(l).c_str());
        });
#else
    if (!o.run.quiet) printer = engine->log.AddStdoutSink();
#endif
    if (auto* device = engine->Get<eng::Device>()) {
        device->SetHeadless(false);
        device->SetNativeResolution(outW, outH);
    } else {
        engine->screen.width = outW;
        engine->screen.height = outH;
    }

    renderer.emplace();
    if (!renderer->Init(engine->options().assetsDir, sdl.gles, error)) {
        std::fprintf(stderr, "renderer: %s\n", error.c_str());
        exitCode = NoWindow(error);
        return false;
    }
    renderer->SetOutputSize(outW, outH);
    renderSystem = engine->Get<eng::RenderSystem>();
    renderSystem->Attach(&*renderer);
    if (o.devOverlay) overlay.Toggle();
    renderer->SetOverlay(&overlay);
    input.emplace(*engine);
    input->SetWindowSize(outW, outH);
#ifndef __EMSCRIPTEN__
    if (auto* audio = engine->Get<eng::AudioSystem>()) audio->EnableOutput();
#endif

    scenario.emplace(*engine, o.run.dt, o.run.script);
    std::string msg;
    size_t i = 0;
    // Preferences written before anything else act as a stored state from an earlier run.
    for (; i < lines.size() && runner::RunsBeforeTheFirstScene(lines[i]); ++i) scenario->Run(lines[i], msg);
    KeepNativeSize(*engine, outW, outH);
    const int first = o.run.scene >= 0 ? o.run.scene : 0;
    if (!(o.run.sceneFile.empty() ? engine->LoadScene(first, &error)
                                  : engine->LoadSceneFile(o.run.sceneFile, -1, &error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        renderSystem->Attach(nullptr);
        exitCode = 2;
        return false;
    }
    // A script played for the picture at its end need not draw every frame on the way there.
    SparseDraw sparse(*renderer, o.drawEvery);
    if (o.drawEvery > 1) renderSystem->Attach(&sparse);
    for (; i < lines.size() && exitCode == 0 && !engine->quitRequested(); ++i)
        exitCode = scenario->Run(lines[i], msg);
    // The player's own play reads no expectation: the log is not kept for the rest of the session.
    scenario->StopKeepingLog();
    renderSystem->Attach(&*renderer);
    if (exitCode != 0) std::fprintf(stderr, "%s\n", msg.c_str());

    bench = o.benchFrames > 0;
    capture = !o.screenshot.empty() || bench;
    framesLeft = bench ? o.benchFrames : o.frames;
#ifndef __EMSCRIPTEN__
    if (bench) SDL_GL_SetSwapInterval(0);  // the bench times our frames, not the display's refresh
#endif
    last = Clock::now();
    return true;
}

bool WindowRun::Frame() {
    if (exitCode != 0 || engine->quitRequested() || input->quitRequested()) return false;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames and shows each when the call returns. A target rate takes every n-th
    // display refresh (taken as 60 Hz): a timer would run frames the page never paints and then stall it.
    // A screenshot or bench run takes its frames as fast as they come.
    const int pace = capture ? 0 : engine->time.targetFrameRate;
    if (pace != pacedTarget) {
        pacedTarget = pace;
        if (capture)
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
        else
            emscripten_set_main_loop_timing(EM_TIMING_RAF, pace > 0 ? std::max(1, 60 / pace) : 1);
    }
#endif
#ifdef __EMSCRIPTEN__
    if (!audioOpened && WebUserActivated()) {
        audioOpened = true;
        if (auto* audio = engine->Get<eng::AudioSystem>()) audio->EnableOutput();
    }
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!OverlayKey(e, overlay, *engine)) input->Handle(e);
    int w, h;
    if (input->TakeResize(w, h)) {
        DrawableSize(sdl.window, w, h);
        // The game's resolution keeps its share of the window (a "Medium" 3/4 stays 3/4).
        const float kx = static_cast<float>(engine->screen.width) / outW,
                    ky = static_cast<float>(engine->screen.height) / outH;
        outW = w;
        outH = h;
        engine->screen.width = std::max(1, static_cast<int>(std::lround(outW * kx)));
        engine->screen.height = std::max(1, static_cast<int>(std::lround(outH * ky)));
        KeepNativeSize(*engine, outW, outH);
        renderer->SetOutputSize(outW, outH);
        input->SetWindowSize(outW, outH);
    }
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (capture) dt = 1.0f / 60.0f;  // a screenshot shows the same moment every time
    input->BeginFrame(dt);
    renderer->SetFocused(input->focused());
    engine->Frame(dt);  // draws through the render system
    if (!engine->haltReason().empty()) {
        // Never a half-built house left on screen: say what broke, then close.
        const std::string text = "The game cannot go on: " + engine->haltReason();
        std::fprintf(stderr, "%s\n", text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "House Escape", text.c_str(), sdl.window);
        exitCode = 1;
        return false;
    }
    screenSaver.Update(engine->Get<eng::Device>());
    if (bench) {
        SDL_GL_SwapWindow(sdl.window);
        renderer->Finish();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        if (--framesLeft <= 0) {
            PrintPercentiles(frameMs, outW, outH);
            return false;
        }
        return true;
    }
    if (capture && --framesLeft <= 0) {
        if (!WritePng(o.screenshot, renderer->ReadPixels())) {
            std::fprintf(stderr, "cannot write %s\n", o.screenshot.c_str());
            exitCode = 1;
        }
        return false;
    }
#ifndef __EMSCRIPTEN__
    const int target = engine->time.targetFrameRate;
    // The frame limiter: a positive target caps the rate by sleeping; otherwise the display's vsync.
    const int wantInterval = target > 0 || capture ? 0 : 1;
    if (wantInterval != swapInterval) {
        swapInterval = wantInterval;
        SDL_GL_SetSwapInterval(swapInterval);
    }
    SDL_GL_SwapWindow(sdl.window);
    if (!capture) {
        const int cap = target > 0 ? target : 240;  // without vsync, still never spin flat out
        const auto frameEnd = now + std::chrono::microseconds(1000000 / cap);
        if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
    }
#endif
    return true;
}

int WindowRun::Close() {
    renderSystem->Attach(nullptr);
    // Written however the play ended, so a real player's run can be checked like a script's.
    if (!o.run.dumpState.empty()) {
        std::ofstream out(o.run.dumpState);
        out << runner::DumpText(*engine) << "\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", o.run.dumpState.c_str());
            if (exitCode == 0) exitCode = 1;
        }
    }
    std::fflush(stdout);
    if (printer >= 0) engine->log.RemoveSink(printer);
    return exitCode;
}

}  // namespace

int RunWindow(const WindowOptions& o) {
    auto run = std::make_unique<WindowRun>(o);
    if (!run->Open()) return run->exitCode;
#ifdef __EMSCRIPTEN__
    // The page's loop: the browser calls a frame per refresh until the play ends. This call does not
    // return (the browser unwinds it), and the run stays alive with the page.
    emscripten_set_main_loop_arg(
        [](void* p) {
            auto* r = static_cast<WindowRun*>(p);
            if (r->Frame()) return;
            r->Close();
            emscripten_cancel_main_loop();
        },
        run.release(), 0, 1);
    return 0;
#else
    while (run->Frame()) {
    }
    return run->Close();
#endif
}

}  // namespace app
