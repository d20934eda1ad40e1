/*
 * Builds the unit primitives as indexed triangles and merges meshes into larger ones. Each maker
 * emits vertices first and then indices that rely on their exact order, so the two loops must
 * change together. Box, plane and cylinder ask for world-sized texturing, while the sphere keeps
 * its own UVs. Front faces must stay counter-clockwise seen from outside.
 */
#include "platform/render/MeshGen.h"

#include <cmath>

namespace eng {

namespace {

// The cross product of `u` and `v` must point along `n`, or the face is wound backwards. Each call
// adds its own four vertices, so neighbouring faces share none and edges stay sharp.
void AddQuad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n, {0, 0}});
    m.vertices.push_back({origin + u, n, {1, 0}});
    m.vertices.push_back({origin + u + v, n, {1, 1}});
    m.vertices.push_back({origin + v, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

MeshData MakeBox() {
    MeshData m;
    m.worldUV = true;
    const float h = 0.5f;
    // Each face: origin corner, two edges whose cross product is the outward normal.
    AddQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    AddQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    AddQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return m;
}

MeshData MakePlane(int divisions) {
    MeshData m;
    m.worldUV = true;
    // At least one cell, which also keeps the divisions by `n` valid.
    const int n = divisions < 1 ? 1 : divisions;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x) / n, fz = static_cast<float>(z) / n;
            // Rows run from +Z to -Z; with x growing along a row, this makes the index order below
            // counter-clockwise from above.
            m.vertices.push_back({{fx - 0.5f, 0, 0.5f - fz}, {0, 1, 0}, {fx, fz}});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so `i + row` is the same column in the next row: 4
            // divisions give 25 vertices and 96 indices.
            const auto i = static_cast<uint32_t>(z * (n + 1) + x);
            const auto row = static_cast<uint32_t>(n + 1);
            m.indices.insert(m.indices.end(), {i, i + 1, i + row + 1, i, i + row + 1, i + row});
        }
    return m;
}

MeshData MakeCylinder(int segments) {
    MeshData m;
    m.worldUV = true;
    const int s = segments < 3 ? 3 : segments;
    const float r = 0.5f, h = 0.5f;
    // One column more than there are segments: the last repeats the first position with u = 1, so
    // the texture does not run backwards across the closing segment.
    for (int i = 0; i <= s; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / s;
        const Vec3 n{std::cos(a), 0, std::sin(a)};
        const float u = static_cast<float>(i) / s;
        m.vertices.push_back({{n.x * r, -h, n.z * r}, n, {u, 0}});
        m.vertices.push_back({{n.x * r, h, n.z * r}, n, {u, 1}});
    }
    for (int i = 0; i < s; ++i) {
        const auto b = static_cast<uint32_t>(i * 2);
        // Angles run from +X towards +Z, i.e. clockwise seen from above: wind accordingly.
        m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? h : -h;
        const Vec3 n{0, cap ? 1.f : -1.f, 0};
        // The caps need vertices of their own because their normals are vertical while those of
        // the side point outwards.
        const auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i <= s; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / s;
            m.vertices.push_back(
                {{std::cos(a) * r, y, std::sin(a) * r}, n, {0.5f + std::cos(a) / 2, 0.5f + std::sin(a) / 2}});
        }
        for (int i = 0; i < s; ++i) {
            const auto a = centre + 1 + static_cast<uint32_t>(i);
            // The rim runs the same way round on both caps, so the top one swaps two indices to
            // face up.
            if (cap)
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
    return m;
}

MeshData MakeSphere(int rings, int segments) {
    MeshData m;
    const int rr = rings < 2 ? 2 : rings, ss = segments < 3 ? 3 : segments;
    for (int y = 0; y <= rr; ++y) {
        const float v = static_cast<float>(y) / rr;
        const float phi = v * kPi;
        for (int x = 0; x <= ss; ++x) {
            const float u = static_cast<float>(x) / ss;
            const float th = u * 2 * kPi;
            const Vec3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            m.vertices.push_back({n * 0.5f, n, {u, 1 - v}});
        }
    }
    for (int y = 0; y < rr; ++y)
        for (int x = 0; x < ss; ++x) {
            // `a` is on the upper ring and `b` directly below it, as the rings go from the +Y pole
            // downwards.
            const auto a = static_cast<uint32_t>(y * (ss + 1) + x);
            const auto b = a + static_cast<uint32_t>(ss + 1);
            // The bands touching a pole are fans: their other triangle would have no area.
            if (y != 0) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
            if (y != rr - 1) m.indices.insert(m.indices.end(), {a, b + 1, b});
        }
    return m;
}

void AppendMesh(MeshData& into, const MeshData& part, const glm::mat4& m) {
    const auto base = static_cast<uint32_t>(into.vertices.size());
    // Keeps normals perpendicular to their surface under uneven scaling. `m` must be invertible,
    // so no axis may be scaled to zero.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (const MeshVertex& v : part.vertices) {
        MeshVertex o = v;
        o.position = Vec3(m * Vec4(v.position, 1));
        o.normal = glm::normalize(nm * v.normal);
        into.vertices.push_back(o);
    }
    // The part's indices count from its own first vertex, hence the shift by the number of
    // vertices present before the append.
    for (uint32_t i : part.indices) into.indices.push_back(base + i);
}

}  // namespace eng
