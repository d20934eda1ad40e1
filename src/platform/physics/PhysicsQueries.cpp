// Ray casts, overlap and contact tests, and the character's sweeps, on the world as it stands after a sync.
#include "platform/physics/PhysicsCallbacks.h"

namespace eng {

// Turns scene queries into Bullet tests and translates the callbacks' results back into scene
// types. Raycast and CheckCapsule sync first, so they see edits made since the last look. The
// character calls do not sync: they find the character's entry and work on the world as it stands,
// and they report nothing when it has no entry. PlaceCharacter carries the character's new place
// into Bullet between such calls.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           QueryTriggers triggers) {
    hit = RaycastHit{};
    const float len2 = glm::dot(direction, direction);
    // The comparisons are negated so that NaN fails them too. The finite sum catches an infinite
    // or NaN coordinate of the origin.
    if (!(maxDistance > 0) || !(len2 > 1e-12f) || !std::isfinite(len2) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    impl_->Sync();
    const Vec3 dir = direction / std::sqrt(len2);
    // An infinite maxDistance becomes a finite segment here. The hit fraction refers to this
    // capped length: 0.25 of a 20 unit ray is a distance of 5.
    const float dist = std::min(maxDistance, kMaxRay);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    cb.origin = from;
    cb.mask = mask;
    cb.hitTriggers =
        triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attachedRigidbody();
    // A hit on a child collider reports the body's object, not the child's.
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &cb.collider->gameObject();
    return true;
}

bool PhysicsWorld::CheckCapsule(Vec3 center, float radius, float height, LayerMask mask,
                                const Collider* ignore) {
    impl_->Sync();
    const float r = std::max(radius, kMinExtent);
    // height includes both caps: 1.8 with radius 0.3 leaves a cylinder of 1.2, and 0.5 with radius
    // 0.3 leaves a sphere.
    btCapsuleShape shape(r, std::max(height - 2 * r, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(MakeTransform(center, Quat(1, 0, 0, 0)));
    ContactCallback cb;
    cb.self = &probe;
    cb.mask = mask;
    cb.filterLayers = true;
    // The callback can only skip whole objects, so ignore applies where its object carries that
    // one collider; skipping a compound would drop its other parts as well.
    if (ignore)
        if (auto it = impl_->home.find(ignore); it != impl_->home.end() && it->second->colliders.size() == 1)
            cb.ignore = it->second->object.get();
    impl_->world.contactTest(&probe, cb);
    return cb.touching;
}

SweepHit PhysicsWorld::SweepCharacter(const CharacterController& cc, Vec3 fromCenter, Vec3 toCenter) {
    SweepHit out;
    Entry* e = impl_->EntryOf(cc);
    if (!e || SameVec(fromCenter, toCenter, 1e-7f)) return out;
    const btVector3 from = ToBt(fromCenter), to = ToBt(toCenter);
    SweepCallback cb(from, to, e->object.get());
    const btQuaternion identity(0, 0, 0, 1);
    // The cast holds because a character's root is its capsule. Both transforms are unrotated, as
    // the character stands upright.
    impl_->world.convexSweepTest(static_cast<const btConvexShape*>(e->root.get()),
                                 btTransform(identity, from), btTransform(identity, to), cb, 0);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    out.point = FromBt(cb.m_hitPointWorld);
    return out;
}

Vec3 PhysicsWorld::CharacterPenetration(const CharacterController& cc, Vec3 center) {
    Entry* e = impl_->EntryOf(cc);
    if (!e) return Vec3(0);
    btCollisionObject* self = e->object.get();
    const btTransform saved = self->getWorldTransform();
    // The character's own object is moved to the tested centre for the contact test and put back
    // right after, so the world keeps its real place.
    self->setWorldTransform(MakeTransform(center, Quat(1, 0, 0, 0)));
    ContactCallback cb;
    cb.self = self;
    impl_->world.contactTest(self, cb);
    self->setWorldTransform(saved);
    return cb.touching ? FromBt(cb.push) : Vec3(0);
}

bool PhysicsWorld::CharacterGroundAt(const CharacterController& cc, Vec3 point, Vec3 normal,
                                     float minNormalY) {
    Entry* e = impl_->EntryOf(cc);
    if (!e) return false;
    Vec3 away(-normal.x, 0, -normal.z);
    if (glm::dot(away, away) < 1e-8f) return normal.y >= minNormalY;
    // Steps 2 cm horizontally against the normal, into the surface, then casts 10 cm down to read
    // the face itself. On a step's edge the normal may be (0.8, 0.6, 0) and fail a limit of 0.7,
    // while the flat top behind it gives 1 and counts as ground.
    away = glm::normalize(away) * 0.02f;
    const btVector3 from = ToBt(point + away + Vec3(0, 0.05f, 0)),
                    to = ToBt(point + away - Vec3(0, 0.05f, 0));
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* self = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self && !IsTriggerObject(o) && ClosestRayResultCallback::needsCollision(proxy);
        }
    } cb(from, to);
    cb.self = e->object.get();
    impl_->world.rayTest(from, to, cb);
    return cb.hasHit() && cb.m_hitNormalWorld.normalized().y() >= minNormalY;
}

void PhysicsWorld::PlaceCharacter(const CharacterController& cc) {
    if (Entry* e = impl_->EntryOf(cc)) impl_->PlaceCharacter(*e);
}

}  // namespace eng
