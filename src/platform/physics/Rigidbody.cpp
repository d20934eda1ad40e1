/*
 * Tells the physics world when a body joins, leaves or changes mode, and sums forces between
 * steps. With no physics world in the engine, the notifications are skipped and only the fields
 * change.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace eng {

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic) return;
    isKinematic = kinematic;
    if (kinematic) velocity = angularVelocity = Vec3(0);
    // The world notices the flag at its next update; rebuilding there keeps one path for scene edits too.
    if (auto* w = engine().Get<PhysicsWorld>(); w && isActiveAndEnabled()) w->RigidbodyChanged(*this, true);
}

void Rigidbody::AddForce(Vec3 force) {
    // Dropped rather than stored, so it does not act later if the body turns dynamic.
    if (isKinematic) return;
    // Calls add up: (1,0,0) then (0,2,0) before a step leaves (1,2,0).
    pendingForce_ += force;
}

void Rigidbody::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->RigidbodyChanged(*this, true);
}

void Rigidbody::OnDisable() {
    // Otherwise a force added before disabling would still be pending after enabling again.
    pendingForce_ = Vec3(0);
    if (auto* w = engine().Get<PhysicsWorld>()) w->RigidbodyChanged(*this, false);
}

void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
    t.Field<&Rigidbody::mass>("mass")
        .Field<&Rigidbody::isKinematic>("isKinematic")
        .Field<&Rigidbody::useGravity>("useGravity")
        .Field<&Rigidbody::collisionDetection>("collisionDetection")
        .Field<&Rigidbody::velocity>("velocity")
        .Field<&Rigidbody::angularVelocity>("angularVelocity")
        .Op<&Rigidbody::SetKinematic>("SetKinematic")
        .Op<&Rigidbody::AddForce>("AddForce")
        .Op<&Rigidbody::SetVelocity>("SetVelocity")
        .Op<&Rigidbody::SetEnabled>("SetEnabled");
}

}  // namespace eng
