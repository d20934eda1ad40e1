#pragma once

namespace eng {

/// The engine's clocks. Game time follows the global time scale (0 freezes it); unscaled time does not.
struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // game seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    double time = 0.0;               // game seconds since start
    double unscaledTime = 0.0;       // real seconds since start
    long frameCount = 0;
    /// Frames per second the frame limiter aims at; -1 is the platform's default.
    int targetFrameRate = -1;
    float fixedDeltaTime = 0.02f;
    /// Longest frame the game clock accepts; a stall beyond it is not replayed.
    float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace eng
