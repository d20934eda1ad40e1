// Keeping Bullet in step with the scene: colliders and bodies that came, went or changed are rebuilt,
// moved objects are placed again, and a step writes the bodies' motion back.
#include "platform/physics/PhysicsImpl.h"

namespace eng {

// Keeps the Bullet world and the scene in agreement in both directions. Changes arrive as queued
// components or are found by Refresh, which compares versions, shapes and settings with those
// stored at build time. Small moves are applied in place, while anything that alters a shape is
// queued and rebuilt by ProcessPending. Sync runs the two in turn and then applies gravity; Step
// advances the simulation and writes dynamic bodies back to their transforms. Refresh only queues
// rebuilds, so the lists it walks do not change under it.
void PhysicsWorld::Impl::RemoveFromWorld(Entry& e) {
    // An entry whose shape failed is destroyed before it ever got an object.
    if (!e.object) return;
    if (auto* b = e.body())
        world.removeRigidBody(b);
    else
        world.removeCollisionObject(e.object.get());
}

void PhysicsWorld::Impl::DestroyEntry(Entry* e) {
    RemoveFromWorld(*e);
    // Slots are null where Detach already took the collider out; such a collider may have another
    // home by now.
    for (Collider* c : e->colliders)
        if (c) home.erase(c);
    byKey.erase(e->key);
    if (e->kind == Entry::Kind::Static)
        std::erase_if(statics, [e](const Watch& w) { return w.e == e; });
    else
        std::erase(movers, e);
    auto it = std::find_if(entries.begin(), entries.end(), [e](auto& p) { return p.get() == e; });
    // Frees the entry with its object and shapes, so it comes last, after the world and the lookup
    // tables have let go of it. The pointer is dead afterwards.
    if (it != entries.end()) entries.erase(it);
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    auto it = home.find(&c);
    if (it == home.end()) return;
    Entry* e = it->second;
    home.erase(it);
    if (e->kind != Entry::Kind::Body) {
        DestroyEntry(e);
        return;
    }
    // The slot is cleared rather than erased, since the other indices must still match the
    // compound's children until the queued rebuild.
    for (auto& slot : e->colliders)
        if (slot == &c) slot = nullptr;
    Enqueue(e->rb);
}

Entry* PhysicsWorld::Impl::NewEntry(Entry::Kind kind, Component* key, GameObject* owner) {
    auto e = std::make_unique<Entry>();
    e->kind = kind;
    e->key = key;
    e->owner = owner;
    Entry* raw = e.get();
    entries.push_back(std::move(e));
    // Statics are missing here because BuildStatic adds them to their own list once they are
    // complete.
    if (kind != Entry::Kind::Static) movers.push_back(raw);
    byKey[key] = raw;
    return raw;
}

void PhysicsWorld::Impl::Warn(const Collider& c, const std::string& what) {
    // Warns once per collider, so a bad mesh that is rebuilt repeatedly does not flood the log.
    if (warned.insert(&c).second)
        owner.engine().log.Warning("collider on '" + c.gameObject().Path() + "' " + what);
}

void PhysicsWorld::Impl::Place(Collider& c) {
    // Triggers do not join a body; each becomes a static object even below a Rigidbody.
    Rigidbody* rb = c.isTrigger ? nullptr : c.attachedRigidbody();
    if (auto it = home.find(&c); it != home.end() && it->second->kind == Entry::Kind::Body) {
        Enqueue(it->second->rb);  // its body rebuilds with it, wherever it now belongs
        // When it moved from one body to another, the old one is queued above and the new one
        // below. When it was only disabled, the old body's rebuild leaves it out.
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

void PhysicsWorld::Impl::ProcessPending() {
    while (!pending.empty()) {
        Component* c = pending.front();
        pending.pop_front();
        // Taken off the queue before it is built, so a request made during the build is accepted
        // and handled later in this same loop.
        pendingSet.erase(c);
        // The order of the casts matters: a CharacterController is also a Collider and would end
        // up in Place if that were tested first.
        if (auto* rb = dynamic_cast<Rigidbody*>(c))
            BuildBody(*rb);
        else if (auto* cc = dynamic_cast<CharacterController*>(c))
            BuildCharacter(*cc);
        else if (auto* col = dynamic_cast<Collider*>(c))
            Place(*col);
    }
}

void PhysicsWorld::Impl::Refresh() {
    // When no transform has changed since the last look, the clock is the same and the placement
    // checks are skipped.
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

void PhysicsWorld::Impl::RefreshStatic(Watch& w, bool moved) {
    Collider* c = w.c;
    // Tested even when nothing moved, as shape fields can be edited without touching a transform.
    if (!c->ShapeIs(w.shape)) return Enqueue(c);
    if (!moved) return;
    const unsigned long v = w.t->Version();
    if (v == w.version) return;
    // Scale is built into the shape, so a new scale needs a rebuild; a new position or rotation
    // only moves the object.
    if (!SameVec(w.t->lossyScale(), w.e->scale)) return Enqueue(c);
    // Moved under a body (re-parenting touches the placement too): it joins that body.
    if (!c->isTrigger && c->attachedRigidbody()) return Enqueue(c);
    w.e->object->setWorldTransform(MakeTransform(w.t->position(), w.t->rotation()) * w.e->offset);
    // The world does not refresh every box by itself, so without this queries would look for the
    // object at its old place.
    world.updateSingleAabb(w.e->object.get());
    w.version = v;
}

void PhysicsWorld::Impl::RefreshCharacter(Entry& e, bool moved) {
    if (!(e.cc->Shape() == e.descs[0])) return Enqueue(e.cc);
    if (!moved) return;
    const unsigned long v = e.owner->transform.Version();
    if (v == e.version) return;
    if (!SameVec(e.owner->transform.lossyScale(), e.scale)) return Enqueue(e.cc);
    PlaceCharacter(e);
}

void PhysicsWorld::Impl::PlaceCharacter(Entry& e) {
    e.object->setWorldTransform(MakeTransform(e.cc->WorldCenter(), Quat(1, 0, 0, 0)));
    world.updateSingleAabb(e.object.get());
    // Recording the version keeps the next refresh from placing the character a second time.
    e.version = e.owner->transform.Version();
}

void PhysicsWorld::Impl::RefreshBody(Entry& e, bool moved) {
    Rigidbody& rb = *e.rb;
    // Mass is not compared for a kinematic body, since it is built with zero mass whatever the
    // field says.
    if (rb.isKinematic != e.kinematic || rb.useGravity != e.gravityOn ||
        rb.collisionDetection != e.detection || (!e.kinematic && rb.mass != e.mass))
        return Enqueue(&rb);
    for (size_t i = 0; i < e.colliders.size(); ++i) {
        Collider* c = e.colliders[i];
        if (!c) return Enqueue(&rb);
        // Queues the collider, not the body: Place then decides whether it still belongs here, for
        // instance after it became a trigger.
        if (!c->ShapeIs(e.descs[i])) return Enqueue(c);
    }
    // False means that a rebuild is queued, and that rebuild takes the velocities from the
    // component itself.
    if (moved && !RefreshBodyPlacement(e)) return;
    if (!e.kinematic) {
        btRigidBody* b = e.body();
        // The synced copy holds the last value exchanged with Bullet, so a difference means that
        // the scene wrote a new one. If a step left (0, -3, 0) and the field now reads (0, 5, 0),
        // the new value is passed on and the body woken.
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

bool PhysicsWorld::Impl::RefreshBodyPlacement(Entry& e) {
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
        // Colliders on the body's own object cannot move relative to it.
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
        // The looser limit for positions absorbs rounding from the world-space round trip. The dot
        // product is taken without its sign, because q and -q are the same rotation; the limit
        // lets about 0.16 degrees pass.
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
            // Bullet reads a kinematic body's pose from its motion state during the step and
            // derives its velocity from the move. It has to be awake for that.
            e.motion->setWorldTransform(bt);
            b->activate(true);
        } else {
            // A dynamic body is put at its new place outright. The interpolated pose and the
            // motion state are set with it, so neither keeps the old one; the velocity stays as it
            // was.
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

void PhysicsWorld::Impl::Sync() {
    ProcessPending();
    Refresh();
    // The second pass carries out the rebuilds that Refresh has just queued.
    ProcessPending();
    if (!SameVec(appliedGravity, owner.gravity)) {
        appliedGravity = owner.gravity;
        // Bullet's call passes over sleeping bodies, so the loop sets gravity on each dynamic body
        // that uses it and wakes them.
        world.setGravity(ToBt(owner.gravity));
        for (auto& e : entries)
            if (e->dynamic()) {
                if (e->gravityOn) e->body()->setGravity(ToBt(owner.gravity));
                e->body()->activate(true);
            }
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    for (Entry* e : movers) {
        if (!e->dynamic()) continue;
        Rigidbody& rb = *e->rb;
        // Only a real force wakes the body; it acts for one step and is then cleared.
        if (glm::dot(rb.pendingForce_, rb.pendingForce_) > 0) {
            e->body()->applyCentralForce(ToBt(rb.pendingForce_));
            e->body()->activate(true);
        }
        rb.pendingForce_ = Vec3(0);
    }
    // With zero substeps Bullet advances by exactly dt in a single step, without its own fixed
    // time step or interpolation.
    world.stepSimulation(dt, 0);
    for (Entry* e : movers) {
        if (!e->dynamic()) continue;
        btRigidBody* b = e->body();
        Rigidbody& rb = *e->rb;
        rb.awake_ = b->isActive();
        // Both copies are written together, so the next refresh does not mistake the step's result
        // for an edit.
        rb.velocity = rb.syncedVelocity_ = FromBt(b->getLinearVelocity());
        rb.angularVelocity = rb.syncedAngular_ = FromBt(b->getAngularVelocity());
        // Undoes the offset used at build time: with an unrotated offset of (0, 1, 0), a Bullet
        // body at height 3 puts the object at 2.
        const btTransform bt = b->getWorldTransform() * e->offset.inverse();
        Transform& t = e->owner->transform;
        const Vec3 p = FromBt(bt.getOrigin());
        const Quat q = FromBt(bt.getRotation());
        // Unchanged values are not written, so a resting body does not touch its transform.
        if (!SameVec(p, t.position(), 1e-7f)) t.SetPosition(p);
        if (std::abs(glm::dot(q, t.rotation())) < 1 - 1e-9f) t.SetRotation(q);
        // Taken after the writes above; with an older version the next refresh would see them as a
        // move by the scene and place the body again.
        e->version = t.Version();
    }
}

}  // namespace eng
