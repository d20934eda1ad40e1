#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class CharacterController;
class TouchStick;

/// Walks the character controller on its object from the on-screen stick and the "Horizontal"/"Vertical"
/// axes, at walkSpeed (runSpeed while LeftShift is held), under gravity; bobs the camera while walking and
/// crouches on request. Disabled, it does nothing at all; switched off with the crouch already let go (as
/// hiding does), it stands up at once where there is room, since nothing else would until it is back on.
class FirstPersonController final : public Component {
public:
    float walkSpeed = 2;
    float runSpeed = 4;
    /// Largest camera offset of the head bob on each local axis; zero turns the bob off.
    Vec3 walkBobRange{0.1f, -0.1f, 0.1f};
    /// Metres walked per bob cycle.
    float bobStride = 1.6f;
    bool crouchRequested = false;
    /// Collider height while crouched; the camera drops by the height given up.
    float crouchHeight = 1.0f;
    float crouchSpeedMultiplier = 0.5f;
    float gravity = 9.81f;
    Ref<TouchStick> stick;
    /// The object that bobs and drops; by default the first camera below this object.
    Ref<GameObject> cameraObject;

    /// True from a crouch request until there is room to stand again after it ends.
    bool crouched() const { return crouched_; }
    /// Fall speed carried between frames (negative downwards).
    float verticalSpeed() const { return verticalSpeed_; }
    /// The camera offset this controller applies now (bob and crouch together).
    Vec3 cameraOffset() const { return appliedOffset_; }

    static void Describe(TypeInfo<FirstPersonController>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void UpdateCrouch(CharacterController* cc, float dt);
    bool TryStand(CharacterController* cc);
    void UpdateCamera(float walked, bool grounded, float dt);
    GameObject* Camera();

    float verticalSpeed_ = 0;
    float bobPhase_ = 0;
    Vec3 bob_{0};
    float crouchDrop_ = 0;  // how far the camera is down now
    Vec3 appliedOffset_{0};
    bool crouched_ = false;
    float standingHeight_ = 0;
    Vec3 standingCenter_{0};
};

}  // namespace eng
