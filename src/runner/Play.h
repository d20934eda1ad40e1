#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace runner {

/// A finger's path, one touch event a frame, queued exactly as the window queues SDL's touch events.
struct Gesture {
    int id = 0;
    std::vector<eng::Touch> steps;
    size_t next = 0;
};

/// A script being played on an engine: what the verbs share between lines.
struct Play {
    eng::Engine& engine;
    float dt;
    std::string file;
    std::unique_ptr<eng::LogCapture> capture;
    size_t expectFrom = 0;  // `expect` looks from here on in the captured log
    std::vector<eng::Key> releaseAfterFrame;
    std::vector<Gesture> gestures;
    int nextTouchId = 1 << 21;  // apart from the window's fingers and its mouse

    Play(eng::Engine& e, float d, std::string f);
    /// A touch from `from` to `to` over `frames` frames of movement, then lifted there.
    void AddGesture(eng::Vec2 from, eng::Vec2 to, long frames);
    void Frame();
    void RunFrames(long n);
    /// Runs frames for `seconds` of unscaled time.
    void RunSeconds(float seconds);
};

}  // namespace runner
