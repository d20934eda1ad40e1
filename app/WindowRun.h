#pragma once
// The window's play, shared by the desktop (WindowDesktop.cpp) and the browser's page (WindowWeb.cpp),
// which each supply the few steps that differ (the functions at the end).
#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Inspector.h"
#include "app/Session.h"
#include "app/Window.h"
#include "platform/device/ScreenSaver.h"
#include "platform/input/SdlInput.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/GLRenderer.h"

namespace app {

using Clock = std::chrono::steady_clock;

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    ~Sdl();
};

// One window's play: Open sets it up, Frame plays one frame and says whether the play goes on, Close ends
// it. The desktop loops over Frame; in a browser the page calls it once per display refresh, so all of it
// lives on the heap and outlives RunWindow's call.
struct WindowRun {
    explicit WindowRun(const Config& c) : o(c), session(c) {}
    // False when the play cannot start; exitCode says why.
    bool Open();
    bool Frame();
    int Close();
    int exitCode = 0;

    const Config o;
    Session session;
    eng::Engine* engine = nullptr;
    Sdl sdl;
    int outW = 0, outH = 0;
    std::optional<eng::GLRenderer> renderer;  // made once there is a context, which it needs to the end
    eng::RenderSystem* renderSystem = nullptr;
    eng::DevOverlay overlay;               // the text overlay: the page's, and the desktop's without ImGui
    std::shared_ptr<Inspector> inspector;  // the desktop's
    eng::ScreenSaverSync screenSaver;
    std::optional<eng::SdlInput> input;
    bool bench = false, capture = false;
    int framesLeft = 0;
    std::vector<double> frameMs;
    Clock::time_point last;
    // The platform's own state.
    bool audioOpened = false;
    int swapInterval = -2;
    int pacedTarget = -1;
};

/// The text overlay's keys (F3 shows it, Page Up and Down pick the object, Shift ten at a time); true when
/// the event was the overlay's, which the game never sees.
bool TextOverlayKey(WindowRun& run, const SDL_Event& e);

// What the desktop and the page each do their own way.
namespace platform {
/// Before anything else runs.
void Prepare();
/// True where only GLES 3.0 is to be had (the browser's WebGL2).
bool GlesOnly();
/// The exit code when the game cannot be drawn, after telling whoever can be told.
int NoWindow(const std::string& why);
/// Where the log goes (empty: the standard output).
Session::Printer LogPrinter();
/// Once the window and engine are made: sound, and the swap for a bench.
void Started(WindowRun& run);
/// Sets up the developer overlay (F3), open at once with devOverlay.
void StartOverlay(WindowRun& run);
/// True when the event was the developer overlay's.
bool OverlayEvent(WindowRun& run, const SDL_Event& e);
/// Draws the developer overlay over the frame just drawn.
void DrawOverlay(WindowRun& run);
/// At the start of each frame, before the events.
void BeginFrame(WindowRun& run);
/// At the end of a played frame that is not a screenshot's or a bench's last: shows it and keeps the rate.
void Present(WindowRun& run, Clock::time_point frameStart);
/// Runs the frames until the play ends and returns its exit code (the page's loop does not return).
int Loop(std::unique_ptr<WindowRun> run);
}  // namespace platform

}  // namespace app
