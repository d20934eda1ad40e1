// What a query's result callbacks keep: the nearest hit a mask and the triggers let through, the first
// blocking surface of a sweep, the deepest contact.
#pragma once
#include "platform/physics/PhysicsImpl.h"

namespace eng {

// Filters and collects what Bullet reports for ray casts, character sweeps and contact tests. Each
// callback drops whole objects in needsCollision, then judges single hits in addSingleResult.
// There the ray and contact callbacks use the Entry behind an object's user pointer to turn a
// shape part and index into a Collider. They test layers at that second stage, because one
// compound can hold colliders of several layers. A query fills in the callback's fields before the
// test and reads the result from them afterwards.
inline bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool hitTriggers = false;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 origin{0, 0, 0};

    // A view ray starts inside its own character's capsule, which it can never hit; skipping it there saves
    // Bullet's slow cast from inside a convex shape.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!hitTriggers && IsTriggerObject(o)) return false;
        const auto* e = static_cast<const Entry*>(o->getUserPointer());
        if (e && e->kind == Entry::Kind::Character) {
            const auto* cap = static_cast<const btCapsuleShape*>(o->getCollisionShape());
            const btVector3 c = o->getWorldTransform().getOrigin();
            // Measures the distance to the upright capsule's core segment, so dy is zero beside
            // the cylinder. With half height 0.5, radius 0.3 and an origin 0.6 above and 0.2
            // beside the centre, dy is 0.1 and 0.04 + 0.01 is under 0.09: the character is
            // skipped.
            const float dy = std::max(std::abs(origin.y() - c.y()) - cap->getHalfHeight(), 0.0f);
            const float dx = origin.x() - c.x(), dz = origin.z() - c.z();
            if (dx * dx + dy * dy + dz * dz < cap->getRadius() * cap->getRadius()) return false;
        }
        return RayResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const auto* e = static_cast<const Entry*>(r.m_collisionObject->getUserPointer());
        if (!e) return m_closestHitFraction;
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = e->ColliderFor(part, index);
        // Returning the old fraction rejects the hit without shortening the ray, so colliders
        // behind it can still be found.
        if (!c || !mask.Contains(c->gameObject().layer())) return m_closestHitFraction;
        if (c->isTrigger && !hitTriggers) return m_closestHitFraction;
        // Bullet reports only hits nearer than this fraction, so shrinking it makes the last
        // accepted hit the nearest one.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self), dir((to - from).normalized()) {}
    const btCollisionObject* self;
    // Unit direction of the sweep; from and to must differ, as a zero move has no direction to
    // normalize.
    btVector3 dir;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || IsTriggerObject(o)) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not stop the sweep.
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        // The normal is in world space from here on, so the base class is told not to rotate it
        // again.
        r.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

struct ContactCallback final : btCollisionWorld::ContactResultCallback {
    // Must be the object under test: it decides which side of a contact is the other one and which
    // way push points.
    const btCollisionObject* self = nullptr;
    const btCollisionObject* ignore = nullptr;
    LayerMask mask;
    bool filterLayers = false;
    bool touching = false;
    // Signed like Bullet's contact distance: deeper is more negative, and starting at zero lets
    // the first overlap in.
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || o == ignore || IsTriggerObject(o)) return false;
        return ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        const float dist = cp.getDistance();
        if (dist >= 0) return 0;
        const bool selfIsA = w0->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = selfIsA ? w1 : w0;
        if (filterLayers) {
            const auto* e = static_cast<const Entry*>(other->getCollisionObject()->getUserPointer());
            const Collider* c =
                e ? e->ColliderFor(selfIsA ? part1 : part0, selfIsA ? index1 : index0) : nullptr;
            if (!c || !mask.Contains(c->gameObject().layer())) return 0;
        }
        touching = true;
        // Pushes are not summed; the deepest contact wins. A distance of -0.03 with normal (0, 1,
        // 0) gives a push of (0, 0.03, 0) when self is A and (0, -0.03, 0) when it is B.
        if (dist < deepest) {
            deepest = dist;
            // The normal on B points at A: A leaves along it, B against it.
            push = cp.m_normalWorldOnB * (selfIsA ? -dist : dist);
        }
        return 0;
    }
};

}  // namespace eng
