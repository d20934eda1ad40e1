#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

/// Triangles with counter-clockwise front faces.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    /// Textures are laid by the surface's size in the world (walls keep one texel density however they
    /// are scaled) rather than by the vertices' own UVs.
    bool worldUV = false;
};

/// A 1 m cube centred on the origin: 24 vertices (flat faces), 36 indices.
MeshData MakeBox();
/// A 1 m square on XZ facing +Y, split into `divisions` x `divisions` cells so that lights and snapping
/// act across it.
MeshData MakePlane(int divisions = 4);
/// A cylinder 1 m across and 1 m tall, centred, along Y: smooth sides and flat caps.
MeshData MakeCylinder(int segments = 16);
/// A sphere 1 m across: `rings` bands from pole to pole, `segments` around; the polar bands are fans.
MeshData MakeSphere(int rings = 8, int segments = 12);

/// Appends `part` placed by `m` (normals follow the inverse transpose).
void AppendMesh(MeshData& into, const MeshData& part, const glm::mat4& m);

}  // namespace eng
