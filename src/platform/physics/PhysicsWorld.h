#pragma once
#include <memory>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"

namespace eng {

class Collider;
class Rigidbody;
class CharacterController;

/// Whether a query sees trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, if any
    GameObject* gameObject = nullptr;  // the rigid body's object, else the collider's
};

/// The result of sweeping a character's capsule.
struct SweepHit {
    bool hit = false;
    float fraction = 1;  // of the swept distance
    Vec3 normal{0};
    Vec3 point{0};
};

/// The physics world: it mirrors the scene's enabled colliders, rigid bodies and character controllers,
/// steps the simulation at every fixed step and answers queries. It follows the scene by itself: objects
/// that become inactive or are destroyed leave it, moved objects move their bodies, layers are read when a
/// query runs, and field edits (sizes, mass, kinematic flag, velocity) take effect at the next update.
class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity{0, -9.81f, 0};
    /// What QueryTriggers::UseGlobal means.
    bool queriesHitTriggers = false;

    /// Syncs with the scene, applies the forces added since the last step and advances the simulation by
    /// `dt`.
    void FixedStep(float dt) override;

    /// The closest hit within `maxDistance` along `direction` from `origin` among colliders on layers in
    /// `mask`. A ray that starts inside a collider does not hit that collider.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask = {},
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// True when an upright capsule (total `height`, caps included) around `center` touches a solid
    /// collider on a layer in `mask`, other than `ignore`.
    bool CheckCapsule(Vec3 center, float radius, float height, LayerMask mask = {},
                      const Collider* ignore = nullptr);

    /// Brings the world up to date with the scene now; queries and steps do this themselves.
    void Sync();
    /// Objects in the simulation (static colliders, bodies, characters), for tools and tests.
    size_t ObjectCount() const;

    // Character support: the controller's own capsule is left out of these.
    SweepHit SweepCharacter(const CharacterController& cc, Vec3 fromCenter, Vec3 toCenter);
    /// How far to move the character's capsule centred at `center` to leave what it overlaps (zero when
    /// free).
    Vec3 CharacterPenetration(const CharacterController& cc, Vec3 center);
    /// True when, just past a contact at `point` with normal `normal`, the surface under it is walkable
    /// (its normal's y at least `minNormalY`).
    bool CharacterGroundAt(const CharacterController& cc, Vec3 point, Vec3 normal, float minNormalY);
    /// Puts the character's capsule where its object now is.
    void PlaceCharacter(const CharacterController& cc);

    /// Called by the components as they join (`live`) and leave; leaving takes effect at once, joining at the
    /// next update.
    void ColliderChanged(Collider& c, bool live);
    void RigidbodyChanged(Rigidbody& rb, bool live);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng

HE_ENUM_NAMES(eng::QueryTriggers, "UseGlobal", "Ignore", "Collide");
