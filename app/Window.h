#pragma once

#include "app/Config.h"

namespace app {

/// Returned by RunWindow when no window or GL context can be made (the caller may go headless).
inline constexpr int kNoWindow = -100;

/// Plays the game in a window: the engine's frame at real time, drawn, swapped and limited to the target
/// frame rate, until the player quits. A script runs first (its frames are drawn too); with a screenshot
/// path the app renders `frames` more frames at a fixed 1/60 s step, writes the picture and exits.
/// With benchFrames the app instead draws that many frames at a fixed 1/60 s step as fast as it can and
/// prints their wall times' p50, p90 and p99 ("bench-frames: ...").
/// With dumpState the state dump is written as the window closes (a quit, SIGTERM or a failed line).
/// Exit codes as RunHeadless; kNoWindow when there is no display to use.
int RunWindow(const Config& config);

}  // namespace app
