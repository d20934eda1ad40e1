// The physics world's inside, shared by the files that build its shapes, keep it in step with the scene
// and answer queries.
#pragma once
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakeTransform(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

inline constexpr float kMinExtent = 1e-3f;
inline constexpr float kMaxRay = 1e5f;

inline bool SameVec(const Vec3& a, const Vec3& b, float eps = 1e-6f) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

// Capsule scaling as designers expect: the radius grows with the larger cross axis, the length with its own.
inline void CapsuleScale(const Vec3& s, int dir, float& radiusScale, float& heightScale) {
    const Vec3 a = glm::abs(s);
    const int d = std::clamp(dir, 0, 2);
    heightScale = a[d];
    radiusScale = std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
}

struct Entry {
    enum class Kind { Static, Body, Character } kind = Kind::Static;
    Component* key = nullptr;  // the static collider, the Rigidbody or the CharacterController
    GameObject* owner = nullptr;
    Rigidbody* rb = nullptr;
    CharacterController* cc = nullptr;
    std::vector<Collider*> colliders;  // compound child index -> collider; null once the collider left
    std::vector<ShapeDesc> descs;
    std::vector<Vec3> scales;
    std::vector<Vec3> relPos;  // collider object relative to the body's object, for colliders below it
    std::vector<Quat> relRot;
    std::vector<unsigned long> colliderVersions;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::unique_ptr<btCollisionShape> root;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btCollisionObject> object;
    // Where the Bullet object sits relative to the scene object: a lone shape is placed directly, with its
    // collider's centre folded in (Bullet sweeps only lone convex shapes for continuous detection).
    btTransform offset = btTransform::getIdentity();
    unsigned long version = 0;
    Vec3 scale{1};
    // Body state the object was built with.
    float mass = 1;
    bool kinematic = false;
    bool gravityOn = true;
    CollisionDetection detection = CollisionDetection::Discrete;

    bool dynamic() const { return kind == Kind::Body && !kinematic; }
    btRigidBody* body() const {
        return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr;
    }

    Collider* ColliderFor(int shapePart, int index) const {
        if (colliders.size() == 1) return colliders[0];
        if (shapePart == -1 && index >= 0 && static_cast<size_t>(index) < colliders.size())
            return colliders[index];
        // A hit inside a triangle mesh child reports the triangle, not the child.
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i] && descs[i].kind == ShapeDesc::Kind::Mesh) return colliders[i];
        return nullptr;
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& o) : owner(o) {
        world.setForceUpdateAllAabbs(false);  // statics are refreshed one by one when they move
        world.setGravity(ToBt(o.gravity));
        // Contacts are solved in the order of the bodies' ids, not of the broadphase's pair list: which of
        // two overlaps is found first (it changes with how the statics are kept) must not move a settling
        // body.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    }
    ~Impl() {
        for (auto& e : entries) RemoveFromWorld(*e);
        entries.clear();
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 appliedGravity{0, -9.81f, 0};

    // Entries in the order they were made, so stepping and rebuilding do not depend on addresses.
    std::vector<std::unique_ptr<Entry>> entries;
    // What a refresh reads of a static on every query, packed together: its collider, the shape it was built
    // from, its object's transform and the version it was placed at.
    struct Watch {
        Collider* c;
        const Transform* t;
        unsigned long version;
        Entry* e;
        ShapeDesc shape;
    };
    std::vector<Watch> statics;  // in the order they were made, like the rest
    std::vector<Entry*> movers;  // the bodies and characters, in the order they were made
    std::unordered_map<const Component*, Entry*> byKey;
    std::unordered_map<const Collider*, Entry*> home;
    std::deque<Component*> pending;
    std::unordered_set<const Component*> pendingSet;
    std::unordered_set<const Collider*> warned;
    unsigned long refreshedClock = 0;  // Transform::Clock() at the last Refresh

    void Enqueue(Component* c) {
        if (pendingSet.insert(c).second) pending.push_back(c);
    }
    void Dequeue(const Component* c) {
        if (pendingSet.erase(c)) std::erase(pending, c);
    }

    void RemoveFromWorld(Entry& e);
    void DestroyEntry(Entry* e);

    /// Takes a collider out of whatever holds it now; a body that loses one is rebuilt.
    void Detach(Collider& c);
    Entry* NewEntry(Entry::Kind kind, Component* key, GameObject* owner);
    void Warn(const Collider& c, const std::string& what);

    /// A Bullet shape for one collider at `scale`; null when the data cannot make one.
    /// `shift` gets where the shape's own origin lies in the collider's space (non-zero for hulls).
    btCollisionShape* MakeShape(Entry& e, const Collider& c, const ShapeDesc& d, const Vec3& scale,
                                Vec3* shift, bool dynamic);
    static int FilterGroup(const Entry& e) {
        if (e.kind == Entry::Kind::Character) return btBroadphaseProxy::CharacterFilter;
        if (e.kind == Entry::Kind::Static && e.descs[0].isTrigger) return btBroadphaseProxy::SensorTrigger;
        if (e.kind == Entry::Kind::Static) return btBroadphaseProxy::StaticFilter;
        return e.kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    }
    // Only moving bodies need pairs with the rest; everything stays visible to queries (DefaultFilter).
    static int FilterMask(const Entry& e) {
        return e.dynamic() ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::DefaultFilter;
    }

    void BuildStatic(Collider& c);
    void BuildCharacter(CharacterController& cc);

    /// The solid colliders that belong to `rb`: on its object and below it, up to another body.
    std::vector<Collider*> Gather(Rigidbody& rb);
    void BuildBody(Rigidbody& rb);

    /// Finds a home for a collider that joined or changed: its body, or a static object of its own.
    void Place(Collider& c);
    void ProcessPending();

    /// Notices what changed in the scene since the last look: placements, scales, shapes and body settings.
    /// Placements are only compared when some transform moved since the last look; shapes always are (their
    /// fields are plain members, edited in place).
    void Refresh();
    void RefreshStatic(Watch& w, bool moved);
    void RefreshCharacter(Entry& e, bool moved);
    void PlaceCharacter(Entry& e);
    void RefreshBody(Entry& e, bool moved);

    /// Follows the body's object and the colliders below it; false when the body has to be rebuilt.
    bool RefreshBodyPlacement(Entry& e);
    void Sync();
    void Step(float dt);
    Entry* EntryOf(const Component& c) const {
        auto it = byKey.find(&c);
        return it == byKey.end() ? nullptr : it->second;
    }
};

}  // namespace eng
