// The window on a desktop: its own frame loop, vsync or a sleep for the target rate, sound at once.
#include <SDL.h>
#include <malloc.h>

#include <cstdio>
#include <thread>

#include "app/WindowRun.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace app::platform {

void Prepare() {
    // llvmpipe maps and unmaps large buffers every frame; keeping them in the heap halves the frame time.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
}

bool GlesOnly() {
    return false;
}

int NoWindow(const std::string&) {
    return kNoWindow;
}

Session::Printer LogPrinter() {
    return {};
}

void Started(WindowRun& run) {
    if (auto* audio = run.engine->Get<eng::AudioSystem>()) audio->EnableOutput();
    if (run.bench) SDL_GL_SetSwapInterval(0);  // the bench times our frames, not the display's refresh
}

void StartOverlay(WindowRun& run) {
    auto inspector = std::make_shared<Inspector>();
    if (inspector->Init(run.sdl.window, run.sdl.context, run.sdl.gles)) {
        run.inspector = std::move(inspector);
        if (run.o.devOverlay) run.inspector->Toggle();
        return;
    }
    std::fprintf(stderr, "inspector: cannot draw on this GL context, the text overlay stands in\n");
    if (run.o.devOverlay) run.overlay.Toggle();
    run.renderer->SetOverlay(&run.overlay);
}

bool OverlayEvent(WindowRun& run, const SDL_Event& e) {
    return run.inspector ? run.inspector->Handle(e) : TextOverlayKey(run, e);
}

void DrawOverlay(WindowRun& run) {
    if (run.inspector) run.inspector->Draw(*run.engine);
}

void BeginFrame(WindowRun&) {}

void Present(WindowRun& run, Clock::time_point frameStart) {
    const int target = run.engine->time.targetFrameRate;
    // The frame limiter: a positive target caps the rate by sleeping; otherwise the display's vsync.
    const int wantInterval = target > 0 || run.capture ? 0 : 1;
    if (wantInterval != run.swapInterval) {
        run.swapInterval = wantInterval;
        SDL_GL_SetSwapInterval(run.swapInterval);
    }
    SDL_GL_SwapWindow(run.sdl.window);
    if (!run.capture) {
        const int cap = target > 0 ? target : 240;  // without vsync, still never spin flat out
        const auto frameEnd = frameStart + std::chrono::microseconds(1000000 / cap);
        if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
    }
}

int Loop(std::unique_ptr<WindowRun> run) {
    while (run->Frame()) {
    }
    return run->Close();
}

}  // namespace app::platform
