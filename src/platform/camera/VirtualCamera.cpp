/*
 * Computes camera placements and writes the winning one to each driven object. Enabled cameras
 * register with the system, which once a frame runs every pipeline first, picks one camera per
 * output object, and then lets the winners write. A pipeline leaves its result in state_, so
 * losing cameras have a current state too. A camera that drives its own object remembers both its
 * base and what it wrote, to tell its own writes from outside changes.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Transform.h"

namespace eng {

GameObject& VirtualCamera::outputObject() const {
    if (GameObject* o = outputCamera.get()) return *o;
    return gameObject();
}

void VirtualCamera::OnEnable() {
    if (auto* sys = engine().Get<VirtualCameraSystem>()) sys->Register(*this);
}

// Clears the live flag here because the system no longer visits an unregistered camera.
void VirtualCamera::OnDisable() {
    live_ = false;
    if (auto* sys = engine().Get<VirtualCameraSystem>()) sys->Unregister(*this);
}

// May follow OnDisable; unregistering a camera that is not in the list does nothing.
void VirtualCamera::OnDestroy() {
    if (auto* sys = engine().Get<VirtualCameraSystem>()) sys->Unregister(*this);
}

void VirtualCamera::Notify(CameraStage stage, CameraState& state, float deltaTime) {
    for (CameraExtension* ext : gameObject().GetComponents<CameraExtension>())
        if (ext->isActiveAndEnabled()) ext->PostPipelineStage(*this, stage, state, deltaTime);
}

void VirtualCamera::RunPipeline(float deltaTime) {
    Transform& tr = transform();
    const bool ownOutput = &outputObject() == &gameObject();
    // If the transform still holds exactly what this camera wrote, the old base stays; otherwise
    // each frame's noise would be added to the last. Anything else found there becomes the new
    // base.
    if (!ownOutput || !wroteOwn_ || tr.localPosition() != writtenLocalPos_ ||
        tr.localRotation() != writtenLocalRot_) {
        baseLocalPos_ = tr.localPosition();
        baseLocalRot_ = tr.localRotation();
    }
    // Set again by WriteOutput if this camera wins and drives its own object.
    wroteOwn_ = false;

    CameraState s;
    if (GameObject* parent = gameObject().parent()) {
        s.rawPosition = parent->transform.TransformPoint(baseLocalPos_);
        s.rawOrientation = parent->transform.rotation() * baseLocalRot_;
    } else {
        s.rawPosition = baseLocalPos_;
        s.rawOrientation = baseLocalRot_;
    }

    if (GameObject* target = follow.get()) s.rawPosition = target->transform.position() + followOffset;
    Notify(CameraStage::Body, s, deltaTime);

    if (GameObject* target = lookAt.get()) {
        // Aims from the corrected position, so a shift made by an extension in the Body stage is
        // aimed for as well.
        const Vec3 dir = target->transform.position() - s.correctedPosition();
        // A target at the camera's own position gives no direction, so the orientation stays as it
        // was.
        if (glm::length(dir) > 1e-5f) s.rawOrientation = LookRotation(dir, s.referenceUp);
    }
    Notify(CameraStage::Aim, s, deltaTime);

    if (noisePositionAmplitude != Vec3(0.0f) || noiseRotationAmplitude != Vec3(0.0f)) {
        // Sums of unrelated sines: smooth, never repeating visibly, the same in every run.
        const float t = static_cast<float>(time().time) * noiseFrequency * 2 * kPi;
        auto wave = [t](float phase) {
            // The weights add up to 1, so the amplitudes are the furthest the noise reaches on
            // each axis.
            return 0.6f * std::sin(t + phase) + 0.4f * std::sin(2.31f * t + 1.7f * phase);
        };
        const Vec3 p{wave(0.0f), wave(1.3f), wave(2.9f)};
        const Vec3 r{wave(4.1f), wave(5.3f), wave(0.7f)};
        // The offset is turned from the camera's axes into world axes, as the position correction
        // is added in world space.
        s.positionCorrection += s.rawOrientation * (p * noisePositionAmplitude);
        s.orientationCorrection = s.orientationCorrection * EulerToQuat(r * noiseRotationAmplitude);
    }
    Notify(CameraStage::Noise, s, deltaTime);

    Notify(CameraStage::Finalize, s, deltaTime);
    state_ = s;
}

void VirtualCamera::WriteOutput() {
    GameObject& out = outputObject();
    out.transform.SetPosition(state_.correctedPosition());
    // Normalised because products of quaternions drift from unit length through rounding.
    out.transform.SetRotation(glm::normalize(state_.correctedOrientation()));
    if (&out == &gameObject()) {
        wroteOwn_ = true;
        // Read back from the transform rather than taken from the state, so the exact comparison
        // in RunPipeline holds while nobody else moves the object.
        writtenLocalPos_ = out.transform.localPosition();
        writtenLocalRot_ = out.transform.localRotation();
    }
}

void VirtualCamera::Describe(TypeInfo<VirtualCamera>& t) {
    t.Field<&VirtualCamera::priority>("priority")
        .Field<&VirtualCamera::follow>("follow")
        .Field<&VirtualCamera::followOffset>("followOffset")
        .Field<&VirtualCamera::lookAt>("lookAt")
        .Field<&VirtualCamera::noisePositionAmplitude>("noisePositionAmplitude")
        .Field<&VirtualCamera::noiseRotationAmplitude>("noiseRotationAmplitude")
        .Field<&VirtualCamera::noiseFrequency>("noiseFrequency")
        .Field<&VirtualCamera::outputCamera>("outputCamera");
}

// Registering twice keeps one entry but takes a new number, so the camera counts as the latest
// enabled in a tie.
void VirtualCameraSystem::Register(VirtualCamera& v) {
    if (std::find(cameras_.begin(), cameras_.end(), &v) == cameras_.end()) cameras_.push_back(&v);
    v.enableOrder_ = ++enableCount_;
}

void VirtualCameraSystem::Unregister(VirtualCamera& v) {
    std::erase(cameras_, &v);
}

void VirtualCameraSystem::PostLateUpdate() {
    const float dt = engine().time.deltaTime;
    // An extension may disable a camera mid-pass; walk a copy and re-check.
    const std::vector<VirtualCamera*> cams = cameras_;
    std::vector<std::pair<GameObject*, VirtualCamera*>> winners;  // in registration order: writes are stable
    for (VirtualCamera* v : cams) {
        if (std::find(cameras_.begin(), cameras_.end(), v) == cameras_.end() || !v->IsAlive()) continue;
        v->RunPipeline(dt);
        // Cleared for each camera that ran; the winners get it back below, once all of them are
        // compared.
        v->live_ = false;
        GameObject* out = &v->outputObject();
        auto it = std::find_if(winners.begin(), winners.end(), [out](auto& p) { return p.first == out; });
        if (it == winners.end()) {
            winners.emplace_back(out, v);
            continue;
        }
        VirtualCamera*& w = it->second;
        // Of two cameras at priority 10 enabled first and third, the third wins.
        if (v->priority > w->priority || (v->priority == w->priority && v->enableOrder_ > w->enableOrder_))
            w = v;
    }
    for (auto& [out, v] : winners) {
        // Checked again because a pipeline that ran after this camera was chosen may have disabled
        // it or destroyed its output.
        if (!out->IsAlive() || std::find(cameras_.begin(), cameras_.end(), v) == cameras_.end()) continue;
        v->live_ = true;
        v->WriteOutput();
    }
}

}  // namespace eng
