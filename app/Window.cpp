#include "app/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/WindowRun.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Desktop GL 3.3 core first, GLES 3.0 where that is all there is.
bool OpenWindow(Sdl& sdl, const Config& o, std::string& error) {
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
    const int firstAttempt = platform::GlesOnly() ? 1 : 0;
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

}  // namespace

bool TextOverlayKey(WindowRun& run, const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Scancode sc = e.key.keysym.scancode;
    if (sc == SDL_SCANCODE_F3) {
        run.overlay.Toggle();
        return true;
    }
    if (!run.overlay.visible()) return false;
    const int step = sc == SDL_SCANCODE_PAGEDOWN ? 1 : sc == SDL_SCANCODE_PAGEUP ? -1 : 0;
    if (step == 0) return false;
    run.overlay.Select(*run.engine, step * ((e.key.keysym.mod & KMOD_SHIFT) ? 10 : 1));
    return true;
}

Sdl::~Sdl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

bool WindowRun::Open() {
    platform::Prepare();
    if (const eng::Error e = session.ReadScript(); e.failed()) {
        std::fprintf(stderr, "%s\n", e.text().c_str());
        exitCode = 2;
        return false;
    }

    std::string error;
    if (!OpenWindow(sdl, o, error)) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        exitCode = platform::NoWindow(error);
        return false;
    }
    DrawableSize(sdl.window, outW, outH);

    engine = &session.MakeEngine(platform::LogPrinter());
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
        exitCode = platform::NoWindow(error);
        return false;
    }
    renderer->SetOutputSize(outW, outH);
    renderSystem = engine->Get<eng::RenderSystem>();
    renderSystem->Attach(&*renderer);
    platform::StartOverlay(*this);
    input.emplace(*engine);
    input->SetWindowSize(outW, outH);
    bench = o.benchFrames > 0;
    capture = !o.screenshot.empty() || bench;
    platform::Started(*this);

    if (const eng::Error e = session.LoadFirstScene([&] { KeepNativeSize(*engine, outW, outH); });
        e.failed()) {
        std::fprintf(stderr, "%s\n", e.text().c_str());
        renderSystem->Attach(nullptr);
        exitCode = 2;
        return false;
    }
    // A script played for the picture at its end need not draw every frame on the way there.
    SparseDraw sparse(*renderer, o.drawEvery);
    if (o.drawEvery > 1) renderSystem->Attach(&sparse);
    const runner::Result played = session.PlayScript();
    exitCode = played.code();
    renderSystem->Attach(&*renderer);
    if (exitCode != 0) std::fprintf(stderr, "%s\n", played.error.text().c_str());

    framesLeft = bench ? o.benchFrames : o.frames;
    last = Clock::now();
    return true;
}

bool WindowRun::Frame() {
    if (exitCode != 0 || engine->quitRequested() || input->quitRequested()) return false;
    platform::BeginFrame(*this);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!platform::OverlayEvent(*this, e)) input->Handle(e);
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
    platform::DrawOverlay(*this);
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
    platform::Present(*this, now);
    return true;
}

int WindowRun::Close() {
    renderSystem->Attach(nullptr);
    // Written however the play ended, so a real player's run can be checked like a script's.
    if (!session.WriteDump() && exitCode == 0) exitCode = 1;
    session.End();
    return exitCode;
}

int RunWindow(const Config& config) {
    auto run = std::make_unique<WindowRun>(config);
    if (!run->Open()) return run->exitCode;
    return platform::Loop(std::move(run));
}

}  // namespace app
