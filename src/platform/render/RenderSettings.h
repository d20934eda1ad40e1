#pragma once
#include "platform/core/Math.h"
#include "platform/engine/Engine.h"

namespace eng {

/// How the scene is drawn, as the game sets it: the fog the lit scene fades into with distance (its colour
/// also clears the picture while it is on).
class RenderSettings final : public Subsystem {
public:
    bool fogEnabled = false;
    Vec4 fogColor{0.04f, 0.04f, 0.05f, 1.0f};
    float fogDensity = 0.08f;
};

}  // namespace eng
