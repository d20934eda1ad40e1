#include "platform/physics/PhysicsWorld.h"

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
#include "platform/physics/Rigidbody.h"

namespace eng {

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform MakeTransform(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

constexpr float kMinExtent = 1e-3f;
constexpr float kMaxRay = 1e5f;

bool SameVec(const Vec3& a, const Vec3& b, float eps = 1e-6f) {
    return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps;
}

// Capsule scaling as designers expect: the radius grows with the larger cross axis, the length with its own.
void CapsuleScale(const Vec3& s, int dir, float& radiusScale, float& heightScale) {
    const Vec3 a = glm::abs(s);
    const int d = std::clamp(dir, 0, 2);
    heightScale = a[d];
    radiusScale = std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
}

}  // namespace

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

    void RemoveFromWorld(Entry& e) {
        if (!e.object) return;
        if (auto* b = e.body())
            world.removeRigidBody(b);
        else
            world.removeCollisionObject(e.object.get());
    }

    void DestroyEntry(Entry* e) {
        RemoveFromWorld(*e);
        for (Collider* c : e->colliders)
            if (c) home.erase(c);
        byKey.erase(e->key);
        if (e->kind == Entry::Kind::Static)
            std::erase_if(statics, [e](const Watch& w) { return w.e == e; });
        else
            std::erase(movers, e);
        auto it = std::find_if(entries.begin(), entries.end(), [e](auto& p) { return p.get() == e; });
        if (it != entries.end()) entries.erase(it);
    }

    /// Takes a collider out of whatever holds it now; a body that loses one is rebuilt.
    void Detach(Collider& c) {
        auto it = home.find(&c);
        if (it == home.end()) return;
        Entry* e = it->second;
        home.erase(it);
        if (e->kind != Entry::Kind::Body) {
            DestroyEntry(e);
            return;
        }
        for (auto& slot : e->colliders)
            if (slot == &c) slot = nullptr;
        Enqueue(e->rb);
    }

    Entry* NewEntry(Entry::Kind kind, Component* key, GameObject* owner) {
        auto e = std::make_unique<Entry>();
        e->kind = kind;
        e->key = key;
        e->owner = owner;
        Entry* raw = e.get();
        entries.push_back(std::move(e));
        if (kind != Entry::Kind::Static) movers.push_back(raw);
        byKey[key] = raw;
        return raw;
    }

    void Warn(const Collider& c, const std::string& what) {
        if (warned.insert(&c).second)
            owner.engine().log.Warning("collider on '" + c.gameObject().Path() + "' " + what);
    }

    /// A Bullet shape for one collider at `scale`; null when the data cannot make one.
    /// `shift` gets where the shape's own origin lies in the collider's space (non-zero for hulls).
    btCollisionShape* MakeShape(Entry& e, const Collider& c, const ShapeDesc& d, const Vec3& scale,
                                Vec3* shift, bool dynamic) {
        const Vec3 s = glm::abs(scale);
        std::unique_ptr<btCollisionShape> shape;
        switch (d.kind) {
            case ShapeDesc::Kind::Box: {
                const Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(kMinExtent));
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                // Bullet rounds boxes by their margin; keep thin boxes from being swallowed by it.
                box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.2f));
                shape = std::move(box);
                break;
            }
            case ShapeDesc::Kind::Capsule: {
                float rs, hs;
                CapsuleScale(s, d.direction, rs, hs);
                const float r = std::max(std::abs(d.radius) * rs, kMinExtent);
                const float cyl = std::max(std::abs(d.height) * hs - 2 * r, 0.0f);
                if (d.direction == 0)
                    shape = std::make_unique<btCapsuleShapeX>(r, cyl);
                else if (d.direction == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
                else
                    shape = std::make_unique<btCapsuleShape>(r, cyl);
                break;
            }
            case ShapeDesc::Kind::Mesh: {
                const auto& v = *d.vertices;
                const auto& t = *d.triangles;
                if (dynamic || d.convex) {
                    if (v.empty()) {
                        Warn(c, "has no vertices");
                        return nullptr;
                    }
                    // Centred on the vertices' mean (a fair centre of mass), so the body balances about it.
                    Vec3 sum(0);
                    for (const Vec3& p : v) sum += p * scale;
                    *shift = sum / static_cast<float>(v.size());
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const Vec3& p : v) hull->addPoint(ToBt(p * scale - *shift), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.01f);
                    shape = std::move(hull);
                    break;
                }
                if (t.empty() || t.size() % 3 != 0) {
                    Warn(c, "needs three indices per triangle");
                    return nullptr;
                }
                auto mesh = std::make_unique<btTriangleMesh>();
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || static_cast<size_t>(t[i]) >= v.size() ||
                        static_cast<size_t>(t[i + 1]) >= v.size() ||
                        static_cast<size_t>(t[i + 2]) >= v.size()) {
                        Warn(c, "has a triangle index out of range");
                        return nullptr;
                    }
                    mesh->addTriangle(ToBt(v[t[i]] * scale), ToBt(v[t[i + 1]] * scale),
                                      ToBt(v[t[i + 2]] * scale));
                }
                auto tri = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                tri->setMargin(0.01f);
                e.meshes.push_back(std::move(mesh));
                shape = std::move(tri);
                break;
            }
            default:
                return nullptr;
        }
        btCollisionShape* raw = shape.get();
        e.shapes.push_back(std::move(shape));
        return raw;
    }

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

    void BuildStatic(Collider& c) {
        const ShapeDesc d = c.Shape();
        Entry* e = NewEntry(Entry::Kind::Static, &c, &c.gameObject());
        const Vec3 scale = c.transform().lossyScale();
        Vec3 shift(0);
        btCollisionShape* child = MakeShape(*e, c, d, scale, &shift, false);
        if (!child) {
            DestroyEntry(e);
            return;
        }
        e->offset = MakeTransform(d.center * scale + shift, Quat(1, 0, 0, 0));
        e->colliders = {&c};
        e->descs = {d};
        e->scales = {scale};
        e->scale = scale;
        e->object = std::make_unique<btCollisionObject>();
        e->object->setCollisionShape(child);
        e->object->setWorldTransform(MakeTransform(c.transform().position(), c.transform().rotation()) *
                                     e->offset);
        e->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                     (d.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        e->object->setUserPointer(e);
        // Asleep, as Bullet keeps its own static bodies: the step no longer refreshes its box (RefreshStatic
        // does when it moves) and skips its pairs with sleeping bodies.
        e->object->setActivationState(ISLAND_SLEEPING);
        e->version = c.transform().Version();
        world.addCollisionObject(e->object.get(), FilterGroup(*e), FilterMask(*e));
        home[&c] = e;
        statics.push_back({&c, &c.transform(), e->version, e, d});
    }

    void BuildCharacter(CharacterController& cc) {
        if (auto it = byKey.find(&cc); it != byKey.end()) DestroyEntry(it->second);
        home.erase(&cc);
        if (!cc.isActiveAndEnabled()) return;
        Entry* e = NewEntry(Entry::Kind::Character, &cc, &cc.gameObject());
        e->cc = &cc;
        const float r = cc.ScaledRadius();
        e->root = std::make_unique<btCapsuleShape>(r, std::max(cc.ScaledHeight() - 2 * r, 0.0f));
        e->colliders = {&cc};
        e->descs = {cc.Shape()};
        e->scale = cc.transform().lossyScale();
        e->object = std::make_unique<btCollisionObject>();
        e->object->setCollisionShape(e->root.get());
        e->object->setWorldTransform(MakeTransform(cc.WorldCenter(), Quat(1, 0, 0, 0)));
        e->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        e->object->setActivationState(DISABLE_DEACTIVATION);
        e->object->setUserPointer(e);
        e->version = cc.transform().Version();
        world.addCollisionObject(e->object.get(), FilterGroup(*e), FilterMask(*e));
        home[&cc] = e;
    }

    /// The solid colliders that belong to `rb`: on its object and below it, up to another body.
    std::vector<Collider*> Gather(Rigidbody& rb) {
        std::vector<Collider*> out;
        auto walk = [&](auto&& self, GameObject* o) -> void {
            if (!o->activeInHierarchy()) return;
            for (Collider* c : o->GetComponents<Collider>())
                if (c->isActiveAndEnabled() && !c->isTrigger && !dynamic_cast<CharacterController*>(c) &&
                    c->attachedRigidbody() == &rb)
                    out.push_back(c);
            for (GameObject* ch : o->children())
                if (ch->IsAlive()) self(self, ch);
        };
        walk(walk, &rb.gameObject());
        return out;
    }

    void BuildBody(Rigidbody& rb) {
        if (auto it = byKey.find(&rb); it != byKey.end()) DestroyEntry(it->second);
        if (!rb.isActiveAndEnabled()) return;
        std::vector<Collider*> members = Gather(rb);
        for (Collider* c : members) {
            Detach(*c);
            Dequeue(c);
        }
        Entry* e = NewEntry(Entry::Kind::Body, &rb, &rb.gameObject());
        e->rb = &rb;
        e->kinematic = rb.isKinematic;
        e->mass = rb.mass;
        e->gravityOn = rb.useGravity;
        e->detection = rb.collisionDetection;
        const Transform& bt = rb.transform();
        const Vec3 bodyPos = bt.position();
        const Quat bodyRot = bt.rotation();
        const Quat inv = glm::inverse(bodyRot);
        auto compound =
            std::make_unique<btCompoundShape>(members.size() > 4, static_cast<int>(members.size()));
        btCollisionShape* lone = nullptr;
        btTransform loneOffset = btTransform::getIdentity();
        for (Collider* c : members) {
            const ShapeDesc d = c->Shape();
            const Vec3 scale = c->transform().lossyScale();
            Vec3 shift(0);
            btCollisionShape* child = MakeShape(*e, *c, d, scale, &shift, !rb.isKinematic);
            if (!child) continue;
            const Vec3 rp = inv * (c->transform().position() - bodyPos);
            const Quat rr = inv * c->transform().rotation();
            lone = child;
            loneOffset = MakeTransform(rp + rr * (d.center * scale + shift), rr);
            compound->addChildShape(loneOffset, child);
            e->colliders.push_back(c);
            e->descs.push_back(d);
            e->scales.push_back(scale);
            e->relPos.push_back(rp);
            e->relRot.push_back(rr);
            e->colliderVersions.push_back(c->transform().Version());
            home[c] = e;
        }
        btVector3 inertia(0, 0, 0);
        const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
        btCollisionShape* used = nullptr;
        if (e->colliders.empty()) {
            // A body with no collider still falls; it just touches nothing.
            e->root = std::make_unique<btEmptyShape>();
            used = e->root.get();
        } else if (e->colliders.size() == 1) {
            used = lone;
            e->offset = loneOffset;
        } else {
            e->root = std::move(compound);
            used = e->root.get();
        }
        if (mass > 0 && !e->colliders.empty()) used->calculateLocalInertia(mass, inertia);
        e->motion = std::make_unique<btDefaultMotionState>(MakeTransform(bodyPos, bodyRot) * e->offset);
        btRigidBody::btRigidBodyConstructionInfo info(mass, e->motion.get(), used, inertia);
        info.m_angularDamping = 0.05f;
        info.m_friction = 0.6f;
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags();
        if (e->colliders.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Massless, a kinematic body is filed with the statics and starts asleep: the step leaves it alone
        // until it is first moved (RefreshBodyPlacement wakes it).
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        if (!rb.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!rb.isKinematic && rb.collisionDetection == CollisionDetection::Continuous &&
            !e->colliders.empty()) {
            btVector3 lo, hi;
            used->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = (hi - lo) * 0.5f;
            const float smallest = std::max(std::min({ext.x(), ext.y(), ext.z()}), kMinExtent);
            body->setCcdMotionThreshold(smallest * 0.5f);
            body->setCcdSweptSphereRadius(smallest * 0.8f);
        }
        body->setUserPointer(e);
        btRigidBody* raw = body.get();
        e->object = std::move(body);
        e->version = bt.Version();
        e->scale = bt.lossyScale();
        world.addRigidBody(raw, FilterGroup(*e), FilterMask(*e));
        if (!rb.useGravity) raw->setGravity(btVector3(0, 0, 0));
        if (!rb.isKinematic) {
            raw->setLinearVelocity(ToBt(rb.velocity));
            raw->setAngularVelocity(ToBt(rb.angularVelocity));
        } else {
            rb.velocity = rb.angularVelocity = Vec3(0);
        }
        rb.syncedVelocity_ = rb.velocity;
        rb.syncedAngular_ = rb.angularVelocity;
        rb.awake_ = true;
    }

    /// Finds a home for a collider that joined or changed: its body, or a static object of its own.
    void Place(Collider& c) {
        Rigidbody* rb = c.isTrigger ? nullptr : c.attachedRigidbody();
        if (auto it = home.find(&c); it != home.end() && it->second->kind == Entry::Kind::Body) {
            Enqueue(it->second->rb);  // its body rebuilds with it, wherever it now belongs
            if (rb != it->second->rb) Detach(c);
        } else {
            Detach(c);
        }
        if (!c.isActiveAndEnabled()) return;
        if (rb)
            Enqueue(rb);
        else
            BuildStatic(c);
    }

    void ProcessPending() {
        while (!pending.empty()) {
            Component* c = pending.front();
            pending.pop_front();
            pendingSet.erase(c);
            if (auto* rb = dynamic_cast<Rigidbody*>(c))
                BuildBody(*rb);
            else if (auto* cc = dynamic_cast<CharacterController*>(c))
                BuildCharacter(*cc);
            else if (auto* col = dynamic_cast<Collider*>(c))
                Place(*col);
        }
    }

    /// Notices what changed in the scene since the last look: placements, scales, shapes and body settings.
    /// Placements are only compared when some transform moved since the last look; shapes always are (their
    /// fields are plain members, edited in place).
    void Refresh() {
        const unsigned long clock = Transform::Clock();
        const bool moved = clock != refreshedClock;
        refreshedClock = clock;
        for (Watch& w : statics) RefreshStatic(w, moved);
        for (Entry* e : movers) {
            if (e->kind == Entry::Kind::Character)
                RefreshCharacter(*e, moved);
            else
                RefreshBody(*e, moved);
        }
    }

    void RefreshStatic(Watch& w, bool moved) {
        Collider* c = w.c;
        if (!c->ShapeIs(w.shape)) return Enqueue(c);
        if (!moved) return;
        const unsigned long v = w.t->Version();
        if (v == w.version) return;
        if (!SameVec(w.t->lossyScale(), w.e->scale)) return Enqueue(c);
        // Moved under a body (re-parenting touches the placement too): it joins that body.
        if (!c->isTrigger && c->attachedRigidbody()) return Enqueue(c);
        w.e->object->setWorldTransform(MakeTransform(w.t->position(), w.t->rotation()) * w.e->offset);
        world.updateSingleAabb(w.e->object.get());
        w.version = v;
    }

    void RefreshCharacter(Entry& e, bool moved) {
        if (!(e.cc->Shape() == e.descs[0])) return Enqueue(e.cc);
        if (!moved) return;
        const unsigned long v = e.owner->transform.Version();
        if (v == e.version) return;
        if (!SameVec(e.owner->transform.lossyScale(), e.scale)) return Enqueue(e.cc);
        PlaceCharacter(e);
    }

    void PlaceCharacter(Entry& e) {
        e.object->setWorldTransform(MakeTransform(e.cc->WorldCenter(), Quat(1, 0, 0, 0)));
        world.updateSingleAabb(e.object.get());
        e.version = e.owner->transform.Version();
    }

    void RefreshBody(Entry& e, bool moved) {
        Rigidbody& rb = *e.rb;
        if (rb.isKinematic != e.kinematic || rb.useGravity != e.gravityOn ||
            rb.collisionDetection != e.detection || (!e.kinematic && rb.mass != e.mass))
            return Enqueue(&rb);
        for (size_t i = 0; i < e.colliders.size(); ++i) {
            Collider* c = e.colliders[i];
            if (!c) return Enqueue(&rb);
            if (!c->ShapeIs(e.descs[i])) return Enqueue(c);
        }
        if (moved && !RefreshBodyPlacement(e)) return;
        if (!e.kinematic) {
            btRigidBody* b = e.body();
            if (!SameVec(rb.velocity, rb.syncedVelocity_)) {
                b->setLinearVelocity(ToBt(rb.velocity));
                rb.syncedVelocity_ = rb.velocity;
                b->activate(true);
            }
            if (!SameVec(rb.angularVelocity, rb.syncedAngular_)) {
                b->setAngularVelocity(ToBt(rb.angularVelocity));
                rb.syncedAngular_ = rb.angularVelocity;
                b->activate(true);
            }
        }
    }

    /// Follows the body's object and the colliders below it; false when the body has to be rebuilt.
    bool RefreshBodyPlacement(Entry& e) {
        Rigidbody& rb = *e.rb;
        const Transform& t = e.owner->transform;
        // World placements walk the parents; they are only worked out for what moved.
        bool placed = false;
        Vec3 bodyPos(0);
        Quat inv(1, 0, 0, 0);
        auto place = [&] {
            if (placed) return;
            placed = true;
            bodyPos = t.position();
            inv = glm::inverse(t.rotation());
        };
        // Colliders on child objects that moved relative to the body reshape it.
        for (size_t i = 0; i < e.colliders.size(); ++i) {
            Collider* c = e.colliders[i];
            if (&c->gameObject() == e.owner) continue;
            const unsigned long cv = c->transform().Version();
            if (cv == e.colliderVersions[i]) continue;
            e.colliderVersions[i] = cv;
            if (c->attachedRigidbody() != &rb) {  // taken out from under the body
                Enqueue(c);
                return false;
            }
            place();
            const Vec3 rp = inv * (c->transform().position() - bodyPos);
            const Quat rr = inv * c->transform().rotation();
            if (!SameVec(rp, e.relPos[i], 1e-5f) || std::abs(glm::dot(rr, e.relRot[i])) < 1 - 1e-6f ||
                !SameVec(c->transform().lossyScale(), e.scales[i])) {
                Enqueue(&rb);
                return false;
            }
        }
        const unsigned long v = t.Version();
        if (v != e.version) {
            if (!SameVec(t.lossyScale(), e.scale)) {
                Enqueue(&rb);
                return false;
            }
            place();
            const btTransform bt = MakeTransform(bodyPos, t.rotation()) * e.offset;
            btRigidBody* b = e.body();
            if (e.kinematic) {
                e.motion->setWorldTransform(bt);
                b->activate(true);
            } else {
                b->setWorldTransform(bt);
                b->setInterpolationWorldTransform(bt);
                e.motion->setWorldTransform(bt);
                b->activate(true);
            }
            world.updateSingleAabb(b);
            e.version = v;
        }
        return true;
    }

    void Sync() {
        ProcessPending();
        Refresh();
        ProcessPending();
        if (!SameVec(appliedGravity, owner.gravity)) {
            appliedGravity = owner.gravity;
            world.setGravity(ToBt(owner.gravity));
            for (auto& e : entries)
                if (e->dynamic()) {
                    if (e->gravityOn) e->body()->setGravity(ToBt(owner.gravity));
                    e->body()->activate(true);
                }
        }
    }

    void Step(float dt) {
        for (Entry* e : movers) {
            if (!e->dynamic()) continue;
            Rigidbody& rb = *e->rb;
            if (glm::dot(rb.pendingForce_, rb.pendingForce_) > 0) {
                e->body()->applyCentralForce(ToBt(rb.pendingForce_));
                e->body()->activate(true);
            }
            rb.pendingForce_ = Vec3(0);
        }
        world.stepSimulation(dt, 0);
        for (Entry* e : movers) {
            if (!e->dynamic()) continue;
            btRigidBody* b = e->body();
            Rigidbody& rb = *e->rb;
            rb.awake_ = b->isActive();
            rb.velocity = rb.syncedVelocity_ = FromBt(b->getLinearVelocity());
            rb.angularVelocity = rb.syncedAngular_ = FromBt(b->getAngularVelocity());
            const btTransform bt = b->getWorldTransform() * e->offset.inverse();
            Transform& t = e->owner->transform;
            const Vec3 p = FromBt(bt.getOrigin());
            const Quat q = FromBt(bt.getRotation());
            if (!SameVec(p, t.position(), 1e-7f)) t.SetPosition(p);
            if (std::abs(glm::dot(q, t.rotation())) < 1 - 1e-9f) t.SetRotation(q);
            e->version = t.Version();
        }
    }

    Entry* EntryOf(const Component& c) const {
        auto it = byKey.find(&c);
        return it == byKey.end() ? nullptr : it->second;
    }
};

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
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
        if (!c || !mask.Contains(c->gameObject().layer())) return m_closestHitFraction;
        if (c->isTrigger && !hitTriggers) return m_closestHitFraction;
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
        r.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

struct ContactCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const btCollisionObject* ignore = nullptr;
    LayerMask mask;
    bool filterLayers = false;
    bool touching = false;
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
        if (dist < deepest) {
            deepest = dist;
            // The normal on B points at A: A leaves along it, B against it.
            push = cp.m_normalWorldOnB * (selfIsA ? -dist : dist);
        }
        return 0;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Sync() {
    impl_->Sync();
}

void PhysicsWorld::FixedStep(float dt) {
    impl_->Sync();
    impl_->Step(dt);
}

size_t PhysicsWorld::ObjectCount() const {
    impl_->ProcessPending();
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::ColliderChanged(Collider& c, bool live) {
    if (live) {
        impl_->Enqueue(&c);
        return;
    }
    impl_->Dequeue(&c);
    impl_->Detach(c);
    if (auto* cc = dynamic_cast<CharacterController*>(&c))
        if (Entry* e = impl_->EntryOf(*cc)) impl_->DestroyEntry(e);
    impl_->warned.erase(&c);
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& rb, bool live) {
    if (live) {
        impl_->Enqueue(&rb);
        return;
    }
    impl_->Dequeue(&rb);
    Entry* e = impl_->EntryOf(rb);
    if (!e) return;
    std::vector<Collider*> members;
    for (Collider* c : e->colliders)
        if (c) members.push_back(c);
    impl_->DestroyEntry(e);
    // Colliders that stay live become static, or join a body further up.
    for (Collider* c : members)
        if (c->isActiveAndEnabled()) impl_->Enqueue(c);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           QueryTriggers triggers) {
    hit = RaycastHit{};
    const float len2 = glm::dot(direction, direction);
    if (!(maxDistance > 0) || !(len2 > 1e-12f) || !std::isfinite(len2) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    impl_->Sync();
    const Vec3 dir = direction / std::sqrt(len2);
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
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &cb.collider->gameObject();
    return true;
}

bool PhysicsWorld::CheckCapsule(Vec3 center, float radius, float height, LayerMask mask,
                                const Collider* ignore) {
    impl_->Sync();
    const float r = std::max(radius, kMinExtent);
    btCapsuleShape shape(r, std::max(height - 2 * r, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(MakeTransform(center, Quat(1, 0, 0, 0)));
    ContactCallback cb;
    cb.self = &probe;
    cb.mask = mask;
    cb.filterLayers = true;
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
