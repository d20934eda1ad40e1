// Bullet objects made from the scene's colliders: a static object per lone collider, one body per
// Rigidbody with the colliders below it, a capsule per character.
#include "platform/physics/PhysicsImpl.h"

namespace eng {

// Builds the Bullet side of colliders, characters and bodies. Each builder creates an Entry, fills
// it with shapes and the scene state they were made from, and adds the finished object to the
// world last, because the collision filters are read from the entry. MakeShape serves static
// colliders and bodies, while a character makes its own capsule. The entry owns what Bullet points
// to, and the versions, scales and shape descriptions stored in it are what later refreshes
// compare against.
btCollisionShape* PhysicsWorld::Impl::MakeShape(Entry& e, const Collider& c, const ShapeDesc& d,
                                                const Vec3& scale, Vec3* shift, bool dynamic) {
    // Boxes and capsules take the scale without its sign; meshes use the signed scale below, so a
    // negative one mirrors them.
    const Vec3 s = glm::abs(scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(kMinExtent));
            // The margin is a fifth of the smallest half extent, at most 0.04: a half extent of
            // 0.05 gets 0.01, one of 0.5 gets 0.04.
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
            // The full height includes both caps. Radius 0.5 and height 2 along y at scale (1, 2,
            // 3) give a radius of 1.5, a scaled height of 4 and a cylinder of 1.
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
            // Bullet's triangle mesh shape cannot be used for dynamic bodies, so a mesh on one
            // becomes its convex hull, whatever its convex flag says. A kinematic body passes
            // dynamic as false and can keep its triangles.
            if (dynamic || d.convex) {
                // Without this check the mean below would divide by zero.
                if (v.empty()) {
                    Warn(c, "has no vertices");
                    return nullptr;
                }
                // Centred on the vertices' mean (a fair centre of mass), so the body balances about it.
                Vec3 sum(0);
                for (const Vec3& p : v) sum += p * scale;
                *shift = sum / static_cast<float>(v.size());
                auto hull = std::make_unique<btConvexHullShape>();
                // The points are stored relative to the mean, and the caller adds shift back
                // through the offset. Vertices at x 0 and 2 become -1 and 1 with a shift of 1. The
                // false puts off the bounds until recalcLocalAabb has every point.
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
                // Negative indices are tested before the casts, which would turn them into huge
                // sizes. One bad index rejects the whole mesh; nothing has been handed to the
                // entry yet.
                if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || static_cast<size_t>(t[i]) >= v.size() ||
                    static_cast<size_t>(t[i + 1]) >= v.size() || static_cast<size_t>(t[i + 2]) >= v.size()) {
                    Warn(c, "has a triangle index out of range");
                    return nullptr;
                }
                mesh->addTriangle(ToBt(v[t[i]] * scale), ToBt(v[t[i + 1]] * scale),
                                  ToBt(v[t[i + 2]] * scale));
            }
            auto tri = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            tri->setMargin(0.01f);
            // The shape refers to the triangle data without owning it, so the entry has to keep
            // the mesh as long as the shape.
            e.meshes.push_back(std::move(mesh));
            shape = std::move(tri);
            break;
        }
        default:
            return nullptr;
    }
    btCollisionShape* raw = shape.get();
    // The entry owns the shape; callers get a plain pointer that lasts as long as the entry does.
    e.shapes.push_back(std::move(shape));
    return raw;
}

// Expects the collider to have no home, which Place sees to by detaching it first. A collider that
// cannot make a shape leaves no entry behind.
void PhysicsWorld::Impl::BuildStatic(Collider& c) {
    const ShapeDesc d = c.Shape();
    Entry* e = NewEntry(Entry::Kind::Static, &c, &c.gameObject());
    const Vec3 scale = c.transform().lossyScale();
    Vec3 shift(0);
    btCollisionShape* child = MakeShape(*e, c, d, scale, &shift, false);
    if (!child) {
        DestroyEntry(e);
        return;
    }
    // The centre is scaled with the object: a centre of 1 at scale 2 lies 2 units out. For hulls
    // the shift of the mean comes on top.
    e->offset = MakeTransform(d.center * scale + shift, Quat(1, 0, 0, 0));
    e->colliders = {&c};
    e->descs = {d};
    e->scales = {scale};
    e->scale = scale;
    e->object = std::make_unique<btCollisionObject>();
    e->object->setCollisionShape(child);
    e->object->setWorldTransform(MakeTransform(c.transform().position(), c.transform().rotation()) *
                                 e->offset);
    // Triggers carry the no-response flag, which the query callbacks also read to tell them from
    // solid objects.
    e->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (d.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    e->object->setUserPointer(e);
    // Asleep, as Bullet keeps its own static bodies: the step no longer refreshes its box (RefreshStatic
    // does when it moves) and skips its pairs with sleeping bodies.
    e->object->setActivationState(ISLAND_SLEEPING);
    e->version = c.transform().Version();
    world.addCollisionObject(e->object.get(), FilterGroup(*e), FilterMask(*e));
    home[&c] = e;
    // Refreshes compare against this copy of the shape and this version, so both must describe
    // what was just built.
    statics.push_back({&c, &c.transform(), e->version, e, d});
}

// Replaces the character's capsule, or just removes it when the controller is inactive.
void PhysicsWorld::Impl::BuildCharacter(CharacterController& cc) {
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
    // The rotation is left out on purpose of the object's own: the capsule stays upright, and the
    // offset stays identity.
    e->object->setWorldTransform(MakeTransform(cc.WorldCenter(), Quat(1, 0, 0, 0)));
    e->object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    e->object->setActivationState(DISABLE_DEACTIVATION);
    e->object->setUserPointer(e);
    e->version = cc.transform().Version();
    world.addCollisionObject(e->object.get(), FilterGroup(*e), FilterMask(*e));
    home[&cc] = e;
}

// Walks the active objects depth first. The attachedRigidbody test leaves out colliders that
// belong to another body further down, and the order found becomes the order of the compound's
// children.
std::vector<Collider*> PhysicsWorld::Impl::Gather(Rigidbody& rb) {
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

void PhysicsWorld::Impl::BuildBody(Rigidbody& rb) {
    if (auto it = byKey.find(&rb); it != byKey.end()) DestroyEntry(it->second);
    if (!rb.isActiveAndEnabled()) return;
    std::vector<Collider*> members = Gather(rb);
    for (Collider* c : members) {
        // Takes each member from its present holder: a static object of its own goes away, another
        // body is queued for a rebuild. Its own pending request is dropped, since this build reads
        // its current state.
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
    auto compound = std::make_unique<btCompoundShape>(members.size() > 4, static_cast<int>(members.size()));
    btCollisionShape* lone = nullptr;
    btTransform loneOffset = btTransform::getIdentity();
    for (Collider* c : members) {
        const ShapeDesc d = c->Shape();
        const Vec3 scale = c->transform().lossyScale();
        Vec3 shift(0);
        btCollisionShape* child = MakeShape(*e, *c, d, scale, &shift, !rb.isKinematic);
        // A collider without a usable shape is left out, and the body is built from the rest.
        if (!child) continue;
        const Vec3 rp = inv * (c->transform().position() - bodyPos);
        const Quat rr = inv * c->transform().rotation();
        lone = child;
        // Child rotation applies to the scaled centre and shift. With rp (1, 0, 0), a quarter turn
        // about y and a local point (0, 0, 1), the shape lands at (2, 0, 0) in the body's space.
        loneOffset = MakeTransform(rp + rr * (d.center * scale + shift), rr);
        compound->addChildShape(loneOffset, child);
        // These lists run in parallel with the compound's children; ColliderFor relies on the same
        // index in each, so they must grow together.
        e->colliders.push_back(c);
        e->descs.push_back(d);
        e->scales.push_back(scale);
        e->relPos.push_back(rp);
        e->relRot.push_back(rr);
        e->colliderVersions.push_back(c->transform().Version());
        home[c] = e;
    }
    btVector3 inertia(0, 0, 0);
    // Bullet treats zero mass as immovable, so a dynamic body gets at least 1e-4.
    const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btCollisionShape* used = nullptr;
    if (e->colliders.empty()) {
        // A body with no collider still falls; it just touches nothing.
        e->root = std::make_unique<btEmptyShape>();
        used = e->root.get();
    } else if (e->colliders.size() == 1) {
        // The child belongs to the entry's shapes, so it outlives the unused compound that is
        // freed on return.
        used = lone;
        e->offset = loneOffset;
    } else {
        e->root = std::move(compound);
        used = e->root.get();
    }
    // The empty shape has no inertia to work out; Bullet asserts when asked for it.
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
    // Must be set before the body is added, as adding gives a dynamic body the world's gravity
    // unless this flag is on.
    if (!rb.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!rb.isKinematic && rb.collisionDetection == CollisionDetection::Continuous && !e->colliders.empty()) {
        btVector3 lo, hi;
        used->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = (hi - lo) * 0.5f;
        // Works from half extents. A smallest one of 0.1 starts continuous detection once a step
        // moves the body more than 0.05, with a swept sphere of radius 0.08.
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
    // Velocities come from the component, so a dynamic body keeps its motion through a rebuild.
    if (!rb.isKinematic) {
        raw->setLinearVelocity(ToBt(rb.velocity));
        raw->setAngularVelocity(ToBt(rb.angularVelocity));
    } else {
        rb.velocity = rb.angularVelocity = Vec3(0);
    }
    // Matching copies keep the next refresh from taking these velocities for a new edit.
    rb.syncedVelocity_ = rb.velocity;
    rb.syncedAngular_ = rb.angularVelocity;
    rb.awake_ = true;
}

}  // namespace eng
