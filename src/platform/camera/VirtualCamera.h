#pragma once
#include <vector>

#include "platform/camera/CameraExtension.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/engine/Engine.h"

namespace eng {

/// A camera placement computed every frame (after the late updates) through the stages Body (follow
/// `follow` at `followOffset`, world axes), Aim (look at `lookAt` from the corrected position), Noise
/// (a smooth tremor of the given amplitudes) and Finalize, calling the object's extensions after each.
/// The result drives `outputCamera`'s object, or this object's own transform when none is set; of the
/// live virtual cameras driving the same object, the highest `priority` wins (ties: the one enabled last).
/// With no follow target the base placement is this object's own; when the camera drives its own
/// transform, the base is remembered so corrections never feed back, and any other change to the local
/// placement (a tween, a script) is taken as the new base.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    Ref<GameObject> follow;
    Vec3 followOffset{0.0f};
    Ref<GameObject> lookAt;
    Vec3 noisePositionAmplitude{0.0f};  // units, along the camera's own axes
    Vec3 noiseRotationAmplitude{0.0f};  // degrees (pitch, yaw, roll)
    float noiseFrequency = 1;           // cycles per second of game time
    Ref<GameObject> outputCamera;

    /// The state computed in the last frame.
    const CameraState& state() const { return state_; }
    /// True when this camera drove its output object in the last frame.
    bool isLive() const { return live_; }
    /// The object this camera drives when it wins.
    GameObject& outputObject() const;

    static void Describe(TypeInfo<VirtualCamera>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class VirtualCameraSystem;
    void RunPipeline(float deltaTime);
    void Notify(CameraStage stage, CameraState& state, float deltaTime);
    void WriteOutput();

    CameraState state_;
    bool live_ = false;
    long enableOrder_ = 0;
    bool wroteOwn_ = false;  // the own transform holds a placement this camera wrote
    Vec3 writtenLocalPos_{0.0f}, baseLocalPos_{0.0f};
    Quat writtenLocalRot_{1, 0, 0, 0}, baseLocalRot_{1, 0, 0, 0};
};

/// Runs every live virtual camera's pipeline after the late updates and before rendering, then lets the
/// winner of each output object place it.
class VirtualCameraSystem final : public Subsystem {
public:
    void PostLateUpdate() override;
    void Register(VirtualCamera& v);
    void Unregister(VirtualCamera& v);

private:
    std::vector<VirtualCamera*> cameras_;
    long enableCount_ = 0;
};

}  // namespace eng
