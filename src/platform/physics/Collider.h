#pragma once
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class Rigidbody;

/// What the physics world needs to build a collider's shape, in the collider's own (unscaled) space.
/// Two equal descriptions give the same shape, which is how edits made at run time are noticed.
struct ShapeDesc {
    enum class Kind { None, Box, Capsule, Mesh, Character } kind = Kind::None;
    Vec3 center{0};
    Vec3 size{1};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* triangles = nullptr;
    size_t vertexCount = 0, indexCount = 0;
    bool convex = false;
    bool isTrigger = false;
    unsigned revision = 0;
    bool operator==(const ShapeDesc&) const = default;
};

/// A collision shape on an object. While its object is active and it is enabled it is in the physics
/// world; it moves with its object, and its object's world scale scales it. A collider belongs to the
/// nearest enabled Rigidbody on its object or above it; without one it is static.
class Collider : public Component {
public:
    /// A trigger blocks nothing; queries see it only when asked to.
    bool isTrigger = false;

    /// The shape as the fields describe it now, unscaled.
    virtual ShapeDesc Shape() const = 0;
    /// Same as `Shape() == d`, without building a description: physics asks every collider on every query.
    bool ShapeIs(const ShapeDesc& d) const;
    /// The Rigidbody that moves this collider, or null for a static one.
    Rigidbody* attachedRigidbody() const;
    /// Rebuilds the shape at the next physics update (after editing mesh data in place).
    void Refresh();

    static void Describe(TypeInfo<Collider>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    unsigned revision_ = 0;

private:
    bool SameShape(const ShapeDesc& d) const;  // ShapeIs for the other kinds
};

/// An oriented box of `size` around `center`.
class BoxCollider final : public Collider {
public:
    Vec3 center{0};
    Vec3 size{1};
    ShapeDesc Shape() const override;
    static void Describe(TypeInfo<BoxCollider>& t);
};

/// A capsule of total `height` (caps included) and `radius`, along the local axis `direction` (0 x, 1 y, 2
/// z).
class CapsuleCollider final : public Collider {
public:
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    ShapeDesc Shape() const override;
    static void Describe(TypeInfo<CapsuleCollider>& t);
};

/// A triangle mesh: `triangles` holds three vertex indices per triangle. A moving (non-kinematic) body, or
/// `convex`, uses the convex hull of the vertices.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;
    ShapeDesc Shape() const override;
    static void Describe(TypeInfo<MeshCollider>& t);
};

// `d` came from this collider's own Shape(), so its kind names the collider's (final) type. Boxes, most of a
// house, are compared here in the header so the per-query scan inlines them.
inline bool Collider::ShapeIs(const ShapeDesc& d) const {
    if (d.isTrigger != isTrigger || d.revision != revision_) return false;
    if (d.kind != ShapeDesc::Kind::Box) return SameShape(d);
    const auto* b = static_cast<const BoxCollider*>(this);
    return b->center == d.center && b->size == d.size;
}

}  // namespace eng
