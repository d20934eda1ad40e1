#pragma once
#include "platform/camera/CameraExtension.h"

/// Jitters its virtual camera's position by a fresh offset every frame.
class CameraShake final : public eng::CameraExtension {
public:
    float m_Range = 0.5f;

    /// At the body stage only, adds an offset within ±m_Range on each axis to the position correction.
    void PostPipelineStage(eng::VirtualCamera& vcam, eng::CameraStage stage, eng::CameraState& state,
                           float deltaTime) override;

    static void Describe(eng::TypeInfo<CameraShake>& t);
};
