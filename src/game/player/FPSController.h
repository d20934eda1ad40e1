#pragma once
#include <memory>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"

/// How the mouse pointer is held: free, locked to the window centre, or kept inside the window.
enum class CursorLockMode { None, Locked, Confined };

/// Desktop first-person control: keyboard axes walk the character collider, the mouse turns the body and
/// tilts the camera within limits, gravity pulls while airborne, and R goes back to scene 0.
class FPSController final : public eng::Component {
public:
    float walkingSpeed = 3;
    float gravity = 8;
    float lookSpeedX = 2;
    float lookSpeedY = 2;
    float upperLookLimit = 80;
    float lowerLookLimit = 80;
    eng::Ref<eng::Camera> playerCamera;
    eng::Ref<eng::CharacterController> characterController;
    eng::Vec3 forward{0, 0, 1};
    eng::Vec3 right{1, 0, 0};
    eng::Vec3 moveDirection{0};
    eng::Vec2 currentInput{0};
    float rotationX = 0;

    /// Sets the pointer's lock; the pointer is visible in every mode but Locked.
    void LockCursor(CursorLockMode lockMode);
    /// Loads scene 0 when R went down this frame (once per pending load).
    void HandleResetCheck();

    static void Describe(eng::TypeInfo<FPSController>& t);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void HandleMovementInput();
    void HandleMouseLook();
    void ApplyFinalMovements();

    std::shared_ptr<eng::AsyncOperation> reset_;
};

HE_ENUM_NAMES(CursorLockMode, "None", "Locked", "Confined");
