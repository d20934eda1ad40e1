#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// A view into the scene. The main camera is the active one tagged "MainCamera" with the highest depth.
class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 100;
    int depth = 0;
    Vec4 backgroundColor{0, 0, 0, 1};

    static Camera* Main(const Engine& engine);
    static void Describe(TypeInfo<Camera>& t);
};

}  // namespace eng
