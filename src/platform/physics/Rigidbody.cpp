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
    if (isKinematic) return;
    pendingForce_ += force;
}

void Rigidbody::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->RigidbodyChanged(*this, true);
}

void Rigidbody::OnDisable() {
    pendingForce_ = Vec3(0);
    if (auto* w = engine().Get<PhysicsWorld>()) w->RigidbodyChanged(*this, false);
}

void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("collisionDetection", &Rigidbody::collisionDetection)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Op("SetKinematic", &Rigidbody::SetKinematic)
        .Op("AddForce", &Rigidbody::AddForce)
        .Op("SetVelocity", &Rigidbody::SetVelocity)
        .Op("SetEnabled", &Rigidbody::SetEnabled);
}

HE_REGISTER_COMPONENT(Rigidbody)

}  // namespace eng
