#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

enum class CollisionDetection { Discrete, Continuous };

/// Puts its object under the physics simulation with the colliders on it and below it. A dynamic body
/// writes its pose back to its object after each fixed step; a kinematic one follows its object.
class Rigidbody final : public Component {
public:
    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// World units per second; refreshed after each fixed step, and a new value written here is applied.
    Vec3 velocity{0};
    /// Radians per second about the world axes.
    Vec3 angularVelocity{0};

    /// Switches between kinematic and dynamic; the body leaves the world and comes back with the new mode,
    /// keeping its place. A body that becomes kinematic stops.
    void SetKinematic(bool kinematic);
    /// A force in world units (mass x acceleration) acting for the next fixed step; nothing on a kinematic
    /// body.
    void AddForce(Vec3 force);
    /// Same as writing `velocity`: the body moves at `v` from the next fixed step.
    void SetVelocity(Vec3 v) { velocity = v; }
    /// False while the simulation has put the body to rest.
    bool IsAwake() const { return awake_; }

    static void Describe(TypeInfo<Rigidbody>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 pendingForce_{0};
    Vec3 syncedVelocity_{0};
    Vec3 syncedAngular_{0};
    bool awake_ = true;
};

}  // namespace eng

HE_ENUM_NAMES(eng::CollisionDetection, "Discrete", "Continuous");
