#pragma once
#include "platform/physics/Collider.h"

namespace eng {

/// An upright capsule moved by explicit calls rather than by the simulation: it slides along walls,
/// climbs slopes up to `slopeLimit` and steps up to `stepOffset`, and reports whether it stands on ground.
/// Disabled, it is out of the world: it neither moves nor blocks anything.
class CharacterController final : public Collider {
public:
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;       // caps included
    float slopeLimit = 45;  // degrees
    float stepOffset = 0.3f;

    /// Moves by `delta` world units at once, with collisions; returns which sides touched something.
    /// A disabled or inactive controller does not move and returns None.
    CollisionFlags Move(Vec3 delta);
    /// True when the last Move ended standing on a surface no steeper than `slopeLimit`.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return static_cast<CollisionFlags>(flags_); }
    /// Speed of the last Move, in world units per second of game time.
    Vec3 velocity() const { return velocity_; }

    ShapeDesc Shape() const override;
    /// Capsule radius and total height after the object's world scale.
    float ScaledRadius() const;
    float ScaledHeight() const;
    /// The capsule's middle in world space.
    Vec3 WorldCenter() const;

    static void Describe(TypeInfo<CharacterController>& t);

private:
    bool grounded_ = false;
    int flags_ = None;
    Vec3 velocity_{0};
};

}  // namespace eng
