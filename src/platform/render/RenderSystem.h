#pragma once
#include "platform/engine/Engine.h"

namespace eng {

/// What draws a frame; the window attaches one (headless runs have none).
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void RenderFrame(Engine& engine) = 0;
};

/// The engine's render settings and the hook that draws after the frame's animation and audio.
class RenderSystem final : public Subsystem {
public:
    /// The graphics setting for particle effects.
    bool particlesEnabled = true;

    /// Draws through `renderer` at the end of each frame from now on; null detaches.
    void Attach(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* renderer() const { return renderer_; }

    void PostLateUpdate() override;

private:
    FrameRenderer* renderer_ = nullptr;
};

}  // namespace eng
