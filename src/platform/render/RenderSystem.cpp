/*
 * Passes the frame to the attached renderer, or does nothing without one.
 */
#include "platform/render/RenderSystem.h"

namespace eng {

void RenderSystem::PostLateUpdate() {
    if (renderer_) renderer_->RenderFrame(engine());
}

}  // namespace eng
