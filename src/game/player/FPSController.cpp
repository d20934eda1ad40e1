/*
 * Turns keyboard and mouse input into first-person movement. Each update sets the walking
 * velocity, turns the view, checks the reset key and moves the collider last, so the keys held
 * count in the same frame. moveDirection is the shared state: its x and z are rewritten each
 * frame, while y carries over as the falling speed.
 */
#include "game/player/FPSController.h"

#include <algorithm>

void FPSController::OnCreate() {
    playerCamera = gameObject().GetComponentInChildren<eng::Camera>();
    characterController = gameObject().GetComponent<eng::CharacterController>();
    LockCursor(CursorLockMode::Locked);
}

void FPSController::LockCursor(CursorLockMode lockMode) {
    // Confined ends up like None here: unlocked and visible.
    input().cursorLocked = lockMode == CursorLockMode::Locked;
    input().cursorVisible = lockMode != CursorLockMode::Locked;
}

void FPSController::OnUpdate() {
    HandleMovementInput();
    HandleMouseLook();
    HandleResetCheck();
    ApplyFinalMovements();
}

void FPSController::HandleMovementInput() {
    // Read before HandleMouseLook turns the body, so a mouse turn changes the walking direction
    // from the next frame on.
    forward = transform().forward();
    right = transform().right();
    currentInput = {walkingSpeed * input().GetAxis("Vertical"), walkingSpeed * input().GetAxis("Horizontal")};
    // Not normalised: diagonal input walks faster, as the controller always has.
    const eng::Vec3 walk = forward * currentInput.x + right * currentInput.y;
    moveDirection.x = walk.x;
    moveDirection.z = walk.z;
}

void FPSController::HandleMouseLook() {
    rotationX -= input().GetAxis("Mouse Y") * lookSpeedY;
    // std::clamp needs -upperLookLimit to be no greater than lowerLookLimit. With both at 80 and
    // lookSpeedY 2, a mouse step of 50 from 0 gives -100, held at -80.
    rotationX = std::clamp(rotationX, -upperLookLimit, lowerLookLimit);
    if (playerCamera) playerCamera->transform().SetLocalRotation(eng::EulerToQuat({rotationX, 0, 0}));
    const float turn = input().GetAxis("Mouse X") * lookSpeedX;
    transform().SetRotation(transform().rotation() * eng::EulerToQuat({0, turn, 0}));
}

void FPSController::HandleResetCheck() {
    if (!input().GetKeyDown(eng::Key::R)) return;
    // A scene swapped out in the middle of the update walk would free this very component, so the
    // reload activates at the end of the frame; repeated presses while it is under way add nothing.
    if (reset_ && !reset_->isDone) return;
    reset_ = engine().LoadSceneAsync(0);
}

void FPSController::ApplyFinalMovements() {
    if (!characterController) return;
    // Gravity adds to a speed, which the next line turns into a distance, hence deltaTime twice.
    // At gravity 8, half a second in the air adds 4 to the falling speed.
    if (!characterController->isGrounded()) moveDirection.y -= gravity * time().deltaTime;
    characterController->Move(moveDirection * time().deltaTime);
}

void FPSController::Describe(eng::TypeInfo<FPSController>& t) {
    t.Field<&FPSController::walkingSpeed>("walkingSpeed")
        .Field<&FPSController::gravity>("gravity")
        .Field<&FPSController::lookSpeedX>("lookSpeedX")
        .Field<&FPSController::lookSpeedY>("lookSpeedY")
        .Field<&FPSController::upperLookLimit>("upperLookLimit")
        .Field<&FPSController::lowerLookLimit>("lowerLookLimit")
        .Field<&FPSController::playerCamera>("playerCamera")
        .Field<&FPSController::characterController>("characterController")
        .Field<&FPSController::forward>("forward")
        .Field<&FPSController::right>("right")
        .Field<&FPSController::moveDirection>("moveDirection")
        .Field<&FPSController::currentInput>("currentInput")
        .Field<&FPSController::rotationX>("rotationX")
        .Op<&FPSController::LockCursor>("LockCursor")
        .Op<&FPSController::HandleResetCheck>("HandleResetCheck");
}
