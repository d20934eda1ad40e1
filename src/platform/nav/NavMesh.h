#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng {

/// How a walkable mesh is cut out of the scene: the agent's size and reach, and the voxel grid.
struct NavBuildSettings {
    float agentRadius = 0.35f;
    float agentHeight = 1.9f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45.0f;  // degrees
    // Slopes steeper than atan(agentMaxClimb / (2 cellSize)) read as ledges whatever agentMaxSlope says.
    float cellSize = 0.2f;
    float cellHeight = 0.05f;

    bool operator==(const NavBuildSettings&) const = default;
    static void Describe(TypeInfo<NavBuildSettings>& t);
};

/// Something that stands in a way and may be taken out of it (a door, a hatch, bars): baked not as solid but
/// as a patch of floor of its own that is walkable only while the opening is open. Shut, it takes the floor
/// under each of its parts (grown by the agent's radius), and within head room below them, out of the mesh.
struct NavOpening {
    struct Part {
        std::vector<Vec3> footprint;  // a convex outline, in any order; only x and z count
        float bottom = 0, top = 0;
    };
    std::vector<Part> parts;

    /// A part outlined by the convex hull of `points` from above, as high as they reach.
    void AddPart(const std::vector<Vec3>& points);
};

/// World-space triangles to bake from. Triangles count from both sides: a floor walks whichever way it winds.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    /// Baked shut; open them with NavMesh::SetOpeningOpen.
    std::vector<NavOpening> openings;

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    /// The 12 triangles of a box of `size` around `center`, in the space of `world`.
    void AddBox(const glm::mat4& world, const Vec3& center, const Vec3& size);
    /// A triangle list in the space of `world`; indices out of range drop their triangle and count in the
    /// result.
    int AddMesh(const glm::mat4& world, const std::vector<Vec3>& vertices, const std::vector<int>& triangles);
    size_t triangleCount() const { return triangles.size() / 3; }
    bool empty() const { return triangles.empty(); }
};

enum class NavPathStatus { Complete, Partial, Invalid };

/// The corners of a path along the mesh, start and end included.
struct NavPath {
    std::vector<Vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
    float Length() const;
};

struct NavMeshHit {
    Vec3 position{0.0f};
    float distance = 0;
    bool hit = false;
};

/// A baked navigation mesh and the queries on it. Not copyable; queries reuse one search buffer.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Openings one bake can switch; geometry holding more is refused.
    static constexpr int kMaxOpenings = 62;

    /// Replaces the mesh with one baked from `geometry`. False, with the reason in `error`, when nothing
    /// walkable came out; the old mesh is gone either way.
    bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string* error = nullptr);
    void Clear();
    /// Opens or shuts opening `index` of the baked geometry: its polygons join or leave the walkable mesh.
    void SetOpeningOpen(int index, bool open);
    int openingCount() const { return static_cast<int>(openingOpen_.size()); }
    bool openingOpen(int index) const { return openingOpen_.at(static_cast<size_t>(index)); }
    bool valid() const { return mesh_ != nullptr; }
    int polygonCount() const { return polygons_; }
    const NavBuildSettings& settings() const { return settings_; }
    /// The cell size actually used; grown from the setting when the scene is too wide for one grid.
    float cellSize() const { return cellSizeUsed_; }

    /// The nearest point on the mesh within `maxDistance` of `source`.
    bool SamplePosition(const Vec3& source, float maxDistance, NavMeshHit& hit) const;
    /// A path from near `from` to near `to`. A `to` that cannot be reached gives a Partial path to the
    /// closest reachable point; no mesh under either end gives Invalid (and false).
    bool FindPath(const Vec3& from, const Vec3& to, NavPath& path) const;
    /// A point, weighted by area, on the part of the mesh connected to `from`, within about `radius`.
    bool RandomReachablePoint(const Vec3& from, float radius, std::mt19937& rng, Vec3& out) const;
    /// Slides from `from` toward `to` along the surface, stopping at its edges; `out` sits on the mesh.
    bool MoveAlongSurface(const Vec3& from, const Vec3& to, Vec3& out) const;

private:
    unsigned NearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* nearest) const;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    NavBuildSettings settings_;
    float cellSizeUsed_ = 0;
    int polygons_ = 0;
    std::vector<bool> openingOpen_;
};

}  // namespace eng
