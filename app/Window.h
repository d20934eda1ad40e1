#pragma once
#include <string>

#include "runner/Runner.h"

namespace app {

struct WindowOptions {
    runner::Options run;     // scene, script, preferences, edition
    std::string screenshot;  // PNG written after `frames` frames, then the app exits
    int frames = 60;
    int benchFrames = 0;  // > 0: times this many frames after the script, prints percentiles, exits
    int drawEvery = 1;    // > 1: while the script plays, one frame in this many is drawn (all are played)
    int width = 1280, height = 720;
    bool fullScreen = false;
    bool devOverlay = false;  // start with the developer overlay (F3) open
};

/// Returned by RunWindow when no window or GL context can be made (the caller may go headless).
inline constexpr int kNoWindow = -100;

/// Plays the game in a window: the engine's frame at real time, drawn, swapped and limited to the target
/// frame rate, until the player quits. A script runs first (its frames are drawn too); with a screenshot
/// path the app renders `frames` more frames at a fixed 1/60 s step, writes the picture and exits.
/// With benchFrames the app instead draws that many frames at a fixed 1/60 s step as fast as it can and
/// prints their wall times' p50, p90 and p99 ("bench-frames: ...").
/// With run.dumpState the state dump is written as the window closes (a quit, SIGTERM or a failed line).
/// Exit codes as RunHeadless; kNoWindow when there is no display to use.
int RunWindow(const WindowOptions& options);

}  // namespace app
