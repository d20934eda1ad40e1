/*
 * Passes scene changes and fixed steps on to the implementation object. A joining component is
 * only queued for a later update, while a leaving one is taken off the queue and out of the
 * simulation at once.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsImpl.h"

namespace eng {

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
    // Works off queued joins first, so components enabled since the last update are counted.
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
    // Copied out first because the list belongs to the entry destroyed below; its slots can be
    // null.
    std::vector<Collider*> members;
    for (Collider* c : e->colliders)
        if (c) members.push_back(c);
    impl_->DestroyEntry(e);
    // Colliders that stay live become static, or join a body further up.
    for (Collider* c : members)
        if (c->isActiveAndEnabled()) impl_->Enqueue(c);
}

}  // namespace eng
