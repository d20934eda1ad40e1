/*
 * Reports colliders to the physics world and describes their shapes. Shape() takes a snapshot of
 * the fields, and ShapeIs, with SameShape behind it, later tells whether the collider still
 * matches one. Enabling, disabling and Refresh notify PhysicsWorld through ColliderChanged, and do
 * nothing there when no such subsystem exists.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

// Searches the object first, then its parents. A disabled or inactive body is passed over, so the
// collider falls to the next one above.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// ShapeIs has already compared isTrigger and revision. The casts are unchecked: d must come from
// this same collider, so that its kind matches the real type.
bool Collider::SameShape(const ShapeDesc& d) const {
    switch (d.kind) {
        case ShapeDesc::Kind::Capsule: {
            const auto* c = static_cast<const CapsuleCollider*>(this);
            return c->center == d.center && c->radius == d.radius && c->height == d.height &&
                   c->direction == d.direction;
        }
        case ShapeDesc::Kind::Mesh: {
            const auto* m = static_cast<const MeshCollider*>(this);
            // Compares addresses and counts, not contents, to stay cheap. Moving a vertex in place
            // goes unnoticed here until Refresh raises the revision.
            return &m->vertices == d.vertices && &m->triangles == d.triangles &&
                   m->vertices.size() == d.vertexCount && m->triangles.size() == d.indexCount &&
                   m->convex == d.convex;
        }
        default:
            return Shape() == d;
    }
}

void Collider::Refresh() {
    // Raised even while inactive, so descriptions taken earlier no longer match.
    ++revision_;
    if (auto* w = engine().Get<PhysicsWorld>(); w && isActiveAndEnabled()) w->ColliderChanged(*this, true);
}

void Collider::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->ColliderChanged(*this, true);
}

void Collider::OnDisable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->ColliderChanged(*this, false);
}

void Collider::Describe(TypeInfo<Collider>& t) {
    t.Field<&Collider::isTrigger>("isTrigger").Op<&Collider::SetEnabled>("SetEnabled");
}

ShapeDesc BoxCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    d.isTrigger = isTrigger;
    d.revision = revision_;
    return d;
}

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    t.Base<Collider>().Field<&BoxCollider::center>("center").Field<&BoxCollider::size>("size",
                                                                                       Limits{0, 100000});
}

ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    d.isTrigger = isTrigger;
    d.revision = revision_;
    return d;
}

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field<&CapsuleCollider::center>("center")
        .Field<&CapsuleCollider::radius>("radius", Limits{0, 100000})
        .Field<&CapsuleCollider::height>("height", Limits{0, 100000})
        .Field<&CapsuleCollider::direction>("direction");
}

ShapeDesc MeshCollider::Shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    // Points at the collider's own arrays without copying, so the description must not outlive the
    // collider.
    d.vertices = &vertices;
    d.triangles = &triangles;
    d.vertexCount = vertices.size();
    d.indexCount = triangles.size();
    d.convex = convex;
    d.isTrigger = isTrigger;
    d.revision = revision_;
    return d;
}

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) {
    t.Base<Collider>()
        .Field<&MeshCollider::vertices>("vertices")
        .Field<&MeshCollider::triangles>("triangles")
        .Field<&MeshCollider::convex>("convex")
        .Op<&MeshCollider::Refresh>("Refresh");
}

}  // namespace eng
