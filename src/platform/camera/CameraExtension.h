#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class VirtualCamera;

/// The stages of a virtual camera's pipeline, in the order they run every frame.
enum class CameraStage { Body, Aim, Noise, Finalize };

/// Where a virtual camera puts its camera this frame. The raw placement comes from the stages; the
/// corrections are added on top and never fed back, so an offset drawn every frame does not accumulate.
struct CameraState {
    Vec3 rawPosition{0.0f};
    Quat rawOrientation{1, 0, 0, 0};
    Vec3 positionCorrection{0.0f};
    Quat orientationCorrection{1, 0, 0, 0};
    Vec3 referenceUp{0, 1, 0};

    Vec3 correctedPosition() const { return rawPosition + positionCorrection; }
    Quat correctedOrientation() const { return rawOrientation * orientationCorrection; }
};

/// A hook on a virtual camera's object: after each pipeline stage every active, enabled extension on the
/// same object is called, in component order, and may change the state (usually its corrections).
class CameraExtension : public Component {
public:
    /// Called after `stage` with the camera's state for this frame; `deltaTime` is the frame's game time.
    virtual void PostPipelineStage(VirtualCamera& vcam, CameraStage stage, CameraState& state,
                                   float deltaTime) = 0;
    static void Describe(TypeInfo<CameraExtension>&) {}
};

}  // namespace eng

HE_ENUM_NAMES(eng::CameraStage, "Body", "Aim", "Noise", "Finalize");
