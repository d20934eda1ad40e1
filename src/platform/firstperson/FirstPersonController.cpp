/*
 * Moves the character from input and gravity, then derives the crouch and the camera offset from
 * the result. OnUpdate moves first, so the head bob follows the distance really covered, and then
 * passes that distance to UpdateCamera after UpdateCrouch has settled the capsule and the camera
 * drop. Bob and drop form one offset, of which only the change since the last call reaches the
 * camera. TryStand is shared by the update and by OnDisable, so both need the same free room
 * before the capsule grows back.
 */
#include "platform/firstperson/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/TouchStick.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

namespace {
constexpr float kCrouchCameraSpeed = 4.0f;  // metres per second the camera sinks or rises
// Decay per second: after 0.1 s of standing still about 37% of the bob is left.
constexpr float kBobSettleRate = 10.0f;
}  // namespace

GameObject* FirstPersonController::Camera() {
    if (GameObject* c = cameraObject.get()) return c;
    return FindCameraBelow(gameObject());
}

// A fall speed from before the controller was switched off must not carry into the first new move.
void FirstPersonController::OnEnable() {
    verticalSpeed_ = 0;
}

void FirstPersonController::OnDisable() {
    auto* cc = gameObject().GetComponent<CharacterController>();
    // A crouch still requested is kept, and so is one without room to stand.
    if (!cc || !crouched_ || crouchRequested || !TryStand(cc)) return;
    crouchDrop_ = 0;
    // Zero time leaves the bob undecayed, so this call only applies the removed crouch drop, at
    // once instead of gradually.
    UpdateCamera(0, false, 0);
}

void FirstPersonController::OnUpdate() {
    const float dt = time().deltaTime;
    auto* cc = gameObject().GetComponent<CharacterController>();

    Vec2 in(input().GetAxis("Horizontal"), input().GetAxis("Vertical"));
    if (TouchStick* s = stick.get()) in += s->value();
    // Full input on both axes would be 1.41 long and walk faster diagonally; shorter input is
    // kept, so a slight stick tilt walks slowly.
    if (const float len = glm::length(in); len > 1) in /= len;

    float speed = input().GetKey(Key::LeftShift) ? runSpeed : walkSpeed;
    if (crouched_) speed *= crouchSpeedMultiplier;
    Vec3 forward = transform().forward(), right = transform().right();
    forward.y = right.y = 0;
    // Flattening a direction that points almost straight up or down leaves next to nothing, and
    // normalizing that would give invalid numbers.
    if (glm::dot(forward, forward) > 1e-8f) forward = glm::normalize(forward);
    if (glm::dot(right, right) > 1e-8f) right = glm::normalize(right);
    const Vec3 walk = (right * in.x + forward * in.y) * speed;

    float walked = 0;
    bool grounded = false;
    // With game time stopped nothing moves and walked stays 0, so the bob does not advance.
    if (cc && cc->isActiveAndEnabled() && dt > 0) {
        // Clears the fall speed gathered while standing. Gravity is added again right after, so
        // each move still presses down: about 0.2 m/s at 0.02 s a frame.
        if (cc->isGrounded() && verticalSpeed_ < 0) verticalSpeed_ = 0;
        verticalSpeed_ -= gravity * dt;
        const Vec3 before = transform().position();
        const auto flags = cc->Move((walk + Vec3(0, verticalSpeed_, 0)) * dt);
        // Hitting a ceiling ends the rise instead of holding the body there until gravity has used
        // up the speed.
        if ((flags & CharacterController::Above) && verticalSpeed_ > 0) verticalSpeed_ = 0;
        Vec3 moved = transform().position() - before;
        // Measured from the positions and not from the input, so pushing against a wall or falling
        // does not bob the camera.
        moved.y = 0;
        walked = glm::length(moved);
        grounded = cc->isGrounded();
    }
    UpdateCrouch(cc, dt);
    UpdateCamera(walked, grounded, dt);
}

void FirstPersonController::UpdateCrouch(CharacterController* cc, float dt) {
    if (cc && crouchRequested && !crouched_) {
        // Saved at the moment of crouching, because TryStand restores these values and the camera
        // drop is computed from them.
        standingHeight_ = cc->height;
        standingCenter_ = cc->center;
        const float lowered = std::min(crouchHeight, standingHeight_);
        // Keep the feet where they are: the capsule shrinks from the top.
        cc->center.y -= (standingHeight_ - lowered) * 0.5f;
        // From 1.8 to 1.0 the centre drops 0.4, so the bottom stays 0.9 below the old centre.
        cc->height = lowered;
        crouched_ = true;
    } else if (cc && !crouchRequested && crouched_) {
        TryStand(cc);
    }
    const float target =
        crouched_ ? std::max(standingHeight_ - std::min(crouchHeight, standingHeight_), 0.0f) : 0;
    const float stepDrop = kCrouchCameraSpeed * dt;
    // Moves towards the target without overshooting: a drop of 0.8 m at 4 m/s takes 0.2 s, or ten
    // frames of 0.02 s.
    crouchDrop_ += std::clamp(target - crouchDrop_, -stepDrop, stepDrop);
}

// On false nothing has changed, so UpdateCrouch simply tries again each frame until there is room.
// Without a physics world or an active controller the room check is skipped.
bool FirstPersonController::TryStand(CharacterController* cc) {
    if (auto* world = engine().Get<PhysicsWorld>(); world && cc->isActiveAndEnabled()) {
        const Vec3 s = transform().lossyScale();
        // Tests the standing capsule, not the crouched one, in world space; its height is cut by
        // 0.02 so that touching floor or ceiling does not block.
        const Vec3 standCenter = transform().position() + transform().rotation() * (standingCenter_ * s);
        // A hair narrower than the capsule, so touching a wall does not count as no room.
        if (world->CheckCapsule(standCenter, cc->ScaledRadius() * 0.9f,
                                standingHeight_ * std::abs(s.y) - 0.02f, LayerMask{}, cc))
            return false;
    }
    // Someone else may have set the height meanwhile (a posture change); theirs stands.
    if (cc->height == std::min(crouchHeight, standingHeight_)) cc->height = standingHeight_;
    cc->center = standingCenter_;
    crouched_ = false;
    return true;
}

void FirstPersonController::UpdateCamera(float walked, bool grounded, float dt) {
    if (walked > 1e-5f && grounded && bobStride > 0) {
        // With a stride of 1.6, walking 0.4 m advances a quarter cycle, where sway and dip peak.
        // The wrap keeps the phase small, so it does not lose precision on long walks.
        bobPhase_ = std::fmod(bobPhase_ + 2 * kPi * walked / bobStride, 2 * kPi);
        // Sway once a cycle, dip and nod twice (once per step); each stays within its range.
        bob_ = Vec3(walkBobRange.x * std::sin(bobPhase_), walkBobRange.y * std::abs(std::sin(bobPhase_)),
                    walkBobRange.z * std::sin(2 * bobPhase_) * 0.5f);
    } else {
        // The exponential makes the settling take the same time at any frame rate.
        bob_ *= std::exp(-kBobSettleRate * dt);
        // Below a length of 0.00001 the bob ends and its phase restarts, so the next walk begins
        // from no offset.
        if (glm::dot(bob_, bob_) < 1e-10f) {
            bob_ = Vec3(0);
            bobPhase_ = 0;
        }
    }
    GameObject* cam = Camera();
    if (!cam || cam == &gameObject()) return;
    // Only the change is applied, so whoever else moves the camera keeps their share.
    const Vec3 offset = bob_ + Vec3(0, -crouchDrop_, 0);
    if (offset != appliedOffset_) {
        // Going from a drop of 0.4 to 0.5 lowers the camera by just 0.1. appliedOffset_ must match
        // what the camera's position already contains, or the camera would drift.
        cam->transform.SetLocalPosition(cam->transform.localPosition() + offset - appliedOffset_);
        appliedOffset_ = offset;
    }
}

// The runtime values crouched and verticalSpeed are listed beside the settings, so they can be
// reached by name too.
void FirstPersonController::Describe(TypeInfo<FirstPersonController>& t) {
    t.Field<&FirstPersonController::walkSpeed>("walkSpeed")
        .Field<&FirstPersonController::runSpeed>("runSpeed")
        .Field<&FirstPersonController::walkBobRange>("walkBobRange")
        .Field<&FirstPersonController::bobStride>("bobStride")
        .Field<&FirstPersonController::crouchRequested>("crouchRequested")
        .Field<&FirstPersonController::crouchHeight>("crouchHeight")
        .Field<&FirstPersonController::crouchSpeedMultiplier>("crouchSpeedMultiplier")
        .Field<&FirstPersonController::gravity>("gravity")
        .Field<&FirstPersonController::stick>("stick")
        .Field<&FirstPersonController::cameraObject>("cameraObject")
        .Field<&FirstPersonController::crouched_>("crouched")
        .Field<&FirstPersonController::verticalSpeed_>("verticalSpeed")
        .Op<&FirstPersonController::SetEnabled>("SetEnabled");
}

}  // namespace eng
