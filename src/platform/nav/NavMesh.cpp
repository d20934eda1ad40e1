/*
 * Bakes world-space triangles into a single-tile Detour mesh with Recast, then answers point, path
 * and movement queries on it. Input is gathered as triangles plus openings; the bake voxelises the
 * triangles, marks each opening as an area of its own and ends with a mesh and a query object
 * bound to it. Queries first snap their positions to a polygon, which is also where they stop when
 * there is no mesh. Opening or shutting a door rewrites polygon flags that the shared filter
 * reads, so it needs no new bake.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace eng {

namespace {

// The one flag the query filter asks for. A polygon whose flags are 0 fails the filter and is as
// good as absent, which is how a shut opening blocks the way.
constexpr unsigned short kWalkFlag = 1;
// Opening i is baked as area i + 1; plain floor keeps Recast's walkable area.
static_assert(NavMesh::kMaxOpenings < RC_WALKABLE_AREA);
// A corridor of more polygons than this is cut short of the goal's polygon, so FindPath reports it
// as Partial.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
// Size of the node pool a search works in. The pool belongs to the query object and is written
// even by const methods, so two threads must not search the same NavMesh at once.
constexpr int kMaxQueryNodes = 4096;
// One grid per scene: wider scenes get coarser cells instead of a heightfield that eats the memory.
constexpr int kMaxGridSide = 512;
// How far around a point an agent or a destination is looked for on the mesh.
const Vec3 kAgentExtents{1.0f, 2.0f, 1.0f};
// Half sizes of the search box, as for the agent: a goal may lie up to 1.5 m sideways and 3 m
// above or below the mesh.
const Vec3 kGoalExtents{1.5f, 3.0f, 1.5f};

/// Keeps the first error Recast reports, so a failed bake can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string firstError;

protected:
    // Later errors are often consequences of the first, so only that one is kept. The length is
    // passed along and the text copied, as the message buffer belongs to Recast.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
    }
};

// Ties each Recast object to its own free function, so every early return in Build releases what
// was allocated up to there.
template <class T, void (*Free)(T*)>
struct RcDeleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Detour draws random numbers through a bare function pointer; the caller's generator is lent for one call.
thread_local std::mt19937* tRandom = nullptr;
// Valid only while RandomReachablePoint has lent a generator; at other times tRandom is null and
// must not be dereferenced.
float DrawUnit() {
    return UnitFloat(*tRandom);
}

// Returns false so that a caller can report and leave in one statement; a null `error` just drops
// the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

void NavBuildSettings::Describe(TypeInfo<NavBuildSettings>& t) {
    t.Field<&NavBuildSettings::agentRadius>("agentRadius")
        .Field<&NavBuildSettings::agentHeight>("agentHeight")
        .Field<&NavBuildSettings::agentMaxClimb>("agentMaxClimb")
        .Field<&NavBuildSettings::agentMaxSlope>("agentMaxSlope")
        .Field<&NavBuildSettings::cellSize>("cellSize")
        .Field<&NavBuildSettings::cellHeight>("cellHeight");
}

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// Adds 8 shared corners and 12 triangles. The corners are transformed one by one, so rotation and
// uneven scale in `world` are kept.
void NavGeometry::AddBox(const glm::mat4& world, const Vec3& center, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the sides: i = 5 is binary 101, giving +x, -y, +z. kFaces relies on this
        // numbering.
        const Vec3 local = center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(Vec3(world * glm::vec4(local, 1.0f)));
    }
    // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z; faces wound with their normals outward.
    static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

// All vertices are appended, even those of dropped triangles, so indices need only be shifted by
// `base`: with 8 vertices already present, 0, 1, 2 become 8, 9, 10.
int NavGeometry::AddMesh(const glm::mat4& world, const std::vector<Vec3>& verts,
                         const std::vector<int>& tris) {
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(verts.size());
    for (const Vec3& v : verts) vertices.push_back(Vec3(world * glm::vec4(v, 1.0f)));
    int dropped = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        triangles.insert(triangles.end(), {base + a, base + b, base + c});
    }
    // One or two indices left over at the end count as one dropped triangle: 7 indices give two
    // triangles and one drop.
    if (tris.size() % 3 != 0) ++dropped;
    return dropped;
}

// Height range and outline are taken separately: bottom and top from y, the footprint from x and z
// alone. Without points no part is added, so a part made here has at least one footprint corner.
void NavOpening::AddPart(const std::vector<Vec3>& points) {
    if (points.empty()) return;
    Part part;
    part.bottom = part.top = points[0].y;
    for (const Vec3& p : points) {
        part.bottom = std::min(part.bottom, p.y);
        part.top = std::max(part.top, p.y);
    }
    // Monotone chain over x then z.
    std::vector<Vec3> pts = points;
    std::sort(pts.begin(), pts.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Twice the signed area of o, a, b seen in the xz plane. Zero or less means a is on the line
    // or turns the wrong way, so both loops pop it; this also removes repeated points.
    const auto cross = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    // The two passes together never store more than twice the number of points.
    std::vector<Vec3> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass walks back from the point before the last to close the other side. `lower`
    // keeps it from popping the first chain, whose final point is shared.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass ends on the starting point again, so the last entry is cut. A single point
    // never enters that pass and is kept as it is.
    hull.resize(k > 1 ? k - 1 : k);
    part.footprint = std::move(hull);
    parts.push_back(std::move(part));
}

// Adds up the straight legs between corners; with no corner or just one the result is 0.
float NavPath::Length() const {
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    Clear();
}

// The query object holds a pointer to the mesh, so it goes first. Null pointers are fine for both
// calls, so this also works before any bake and twice in a row.
void NavMesh::Clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
    openingOpen_.clear();
}

// Does nothing without a mesh or for an index out of range. Later queries see the change; corners
// already returned in a NavPath stay as they were.
void NavMesh::SetOpeningOpen(int index, bool open) {
    if (!mesh_ || index < 0 || index >= openingCount()) return;
    openingOpen_[static_cast<size_t>(index)] = open;
    // Read through a const reference because Detour keeps its non-const getTile private.
    const dtNavMesh& m = *mesh_;
    const dtMeshTile* tile = m.getTile(0);
    // A polygon reference is the tile's base combined with the polygon's index. Opening 0 owns the
    // polygons of area 1, opening 1 those of area 2, and so on.
    const dtPolyRef base = m.getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
        if (tile->polys[i].getArea() == index + 1)
            mesh_->setPolyFlags(base | static_cast<dtPolyRef>(i), open ? kWalkFlag : 0);
}

bool NavMesh::Build(const NavGeometry& geo, const NavBuildSettings& s, std::string* error) {
    Clear();
    settings_ = s;
    if (geo.empty()) return Fail(error, "no geometry");
    if (geo.openings.size() > static_cast<size_t>(kMaxOpenings)) return Fail(error, "too many openings");
    if (s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.agentRadius < 0)
        return Fail(error, "cell sizes and agent height must be positive");

    // Recast reads positions as one run of floats, so Vec3 must stay three packed floats. The
    // bounds below cover all vertices, including those no triangle uses.
    const auto* verts = &geo.vertices[0].x;
    const int nverts = static_cast<int>(geo.vertices.size());
    const int ntris = static_cast<int>(geo.triangleCount());

    rcConfig cfg{};
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(cfg.bmin[a]) || !std::isfinite(cfg.bmax[a]))
            return Fail(error, "the geometry is not finite");
    // Flat to a line or a point (a zero scale, say), it leaves no cell to rasterise into.
    if (cfg.bmax[0] - cfg.bmin[0] < s.cellSize || cfg.bmax[2] - cfg.bmin[2] < s.cellSize)
        return Fail(error, "the geometry covers less than a cell");
    // The wider side sets the cell size for both axes. At a setting of 0.2 m, scenes up to 102.2 m
    // keep it; one 200 m wide gets 200 / 511, about 0.39 m.
    const float width = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    cfg.cs = std::max(s.cellSize, width / static_cast<float>(kMaxGridSide - 1));
    cfg.ch = s.cellHeight;
    cellSizeUsed_ = cfg.cs;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height rounds up and climb rounds down, so rounding to cells never admits a gap too low or a
    // step too high. The defaults give 1.9 / 0.05 = 38 cells and 0.3 / 0.05 = 6 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    // Rasterising already grows every obstacle by up to a cell (half a cell on average); eroding by the whole
    // radius on top of that would shut doorways that the agent fits through.
    cfg.walkableRadius = std::max(0, static_cast<int>(std::lround((s.agentRadius - 0.5f * cfg.cs) / cfg.cs)));
    // Counted in cells, so it is 12 m whatever the cell size: 60 cells at 0.2 m.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counts of cells: at 0.2 m, 64 cells are about 2.6 square metres. They
    // therefore grow with the cell size.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    // Room above the highest surface, so spans on top of the geometry keep their head room.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Both faces count: a floor is walkable whichever way its triangles wind.
    const float minUp = std::cos(s.agentMaxSlope * kPi / 180.0f);
    // Triangles left as null area are still rasterised, so walls and steep faces block the way
    // without being floor.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    for (int i = 0; i < ntris; ++i) {
        const Vec3& a = geo.vertices[static_cast<size_t>(geo.triangles[3 * i])];
        const Vec3& b = geo.vertices[static_cast<size_t>(geo.triangles[3 * i + 1])];
        const Vec3& c = geo.vertices[static_cast<size_t>(geo.triangles[3 * i + 2])];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // n.y / len is the cosine of the slope: 45 degrees needs at least 0.707. The length test
        // comes first, so a triangle without area never divides by zero.
        if (len > 1e-12f && std::abs(n.y) / len >= minUp) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
    }

    BuildContext ctx;
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "could not allocate the height field");
    if (!rcRasterizeTriangles(&ctx, verts, nverts, geo.triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return Fail(error, "rasterising failed: " + ctx.firstError);
    // Must run before the ledge filter, since it can make spans walkable again that the ledge
    // filter has ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Fail(error, "compacting failed: " + ctx.firstError);
    // The compact field carries all that later steps read, so the large voxel grid is released
    // early.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "erosion failed");
    // Openings are marked after erosion, so the border between an opening and the floor beside it
    // is not eaten away. Marking changes only spans that are still walkable; walls and eroded
    // edges stay closed. Where two openings overlap, the later one takes the floor.
    for (size_t i = 0; i < geo.openings.size(); ++i) {
        for (const NavOpening::Part& part : geo.openings[i].parts) {
            // Grown by the radius the way erosion grows a solid; an octagon round each corner keeps it
            // convex.
            std::vector<Vec3> corners;
            const float r = s.agentRadius / std::cos(kPi / 8);
            for (const Vec3& c : part.footprint)
                for (int k = 0; k < 8; ++k) {
                    // Starting half a step round puts flat sides toward x and z. Dividing the
                    // radius by cos(22.5 degrees) sets those sides at the full radius: 0.35
                    // becomes 0.379 at the corners and 0.379 * 0.924 = 0.35 across the flats.
                    const float a = (static_cast<float>(k) + 0.5f) * kPi / 4;
                    corners.push_back(c + Vec3(r * std::cos(a), 0, r * std::sin(a)));
                }
            // AddPart serves here for its convex hull alone; the height range passed on below is
            // that of the original part. parts[0] relies on the footprint having at least one
            // corner.
            NavOpening grown;
            grown.AddPart(corners);
            std::vector<float> verts;
            for (const Vec3& c : grown.parts[0].footprint) verts.insert(verts.end(), {c.x, 0.0f, c.z});
            // Floors it stands on or hangs over within head room.
            rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(verts.size() / 3),
                                 part.bottom - s.agentHeight, part.top, static_cast<unsigned char>(i + 1),
                                 *chf);
        }
    }
    // Watershed regions are grown from the distance field, so it comes first. A region never mixes
    // areas, which gives each opening polygons of its own for SetOpeningOpen to switch.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "region building failed: " + ctx.firstError);

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(error, "contour building failed: " + ctx.firstError);
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(error, "polygon building failed: " + ctx.firstError);
    if (pmesh->npolys == 0) return Fail(error, "no walkable surface");
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(error, "detail mesh failed: " + ctx.firstError);

    // Openings start shut.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    // Matches the flags just written, and its size is what openingCount reports.
    openingOpen_.assign(geo.openings.size(), false);

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored as cell coordinates from bmin, so these must be the sizes the
    // grid was really built with, not the settings.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return Fail(error, "mesh data too large for one tile");
    mesh_ = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it along with itself; nothing
    // here may free it once that has succeeded.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!mesh_) dtFree(data);
        Clear();
        return Fail(error, "mesh initialisation failed");
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxQueryNodes))) {
        Clear();
        return Fail(error, "query initialisation failed");
    }
    // Set last, so a bake that fails leaves the 0 from Clear.
    polygons_ = pmesh->npolys;
    return true;
}

// `ext` holds half sizes of the search box. Returns 0 when there is no mesh or no polygon in the
// box passes the filter, and then leaves `nearest` untouched.
unsigned NavMesh::NearestPoly(const Vec3& p, const Vec3& ext, Vec3* nearest) const {
    if (!query_) return 0;
    dtPolyRef ref = 0;
    Vec3 pt = p;
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &ext.x, filter_.get(), &ref, &pt.x))) return 0;
    if (ref && nearest) *nearest = pt;
    return ref;
}

bool NavMesh::SamplePosition(const Vec3& source, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (maxDistance < 0) return false;
    Vec3 pt;
    // Keeps the box from having no size; with a maxDistance of 0 the test below still accepts only
    // a point exactly on the mesh.
    const float r = std::max(maxDistance, 1e-3f);
    if (!NearestPoly(source, Vec3(r), &pt)) return false;
    const float d = glm::distance(source, pt);
    // The box reaches farther at its corners than maxDistance: for 1 m up to 1.73 m, so a point
    // found 1.5 m away is turned down here.
    if (d > maxDistance) return false;
    hit = NavMeshHit{pt, d, true};
    return true;
}

bool NavMesh::FindPath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    Vec3 start, goal;
    const dtPolyRef startRef = NearestPoly(from, kAgentExtents, &start);
    const dtPolyRef goalRef = NearestPoly(to, kGoalExtents, &goal);
    if (!startRef || !goalRef) return false;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus st =
        query_->findPath(startRef, goalRef, &start.x, &goal.x, filter_.get(), polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // The second test also catches a corridor cut off by the size of `polys`, where the last
    // polygon is not the goal's.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != goalRef;
    if (partial) {
        // Aim at the reachable point closest to the goal, on the corridor's last polygon.
        Vec3 closest = goal;
        query_->closestPointOnPoly(polys[npolys - 1], &goal.x, &closest.x, nullptr);
        goal = closest;
    }

    float corners[kMaxCorners * 3];
    int ncorners = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &goal.x, polys, npolys, corners, nullptr, nullptr,
                                                &ncorners, kMaxCorners)) ||
        ncorners == 0)
        return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

// The radius limits which polygons are visited, not the point itself, so a large polygon touching
// the circle can yield a point beyond it. A negative radius counts as 0, and `out` is written only
// on success.
bool NavMesh::RandomReachablePoint(const Vec3& from, float radius, std::mt19937& rng, Vec3& out) const {
    Vec3 start;
    const dtPolyRef startRef = NearestPoly(from, kAgentExtents, &start);
    if (!startRef) return false;
    dtPolyRef ref = 0;
    Vec3 pt;
    tRandom = &rng;
    const dtStatus st = query_->findRandomPointAroundCircle(startRef, &start.x, std::max(radius, 0.0f),
                                                            filter_.get(), DrawUnit, &ref, &pt.x);
    tRandom = nullptr;
    if (dtStatusFailed(st) || !ref) return false;
    out = pt;
    return true;
}

// Starts from the snapped point rather than `from` itself. `out` is written last, so it may be the
// same variable as `from` or `to`.
bool NavMesh::MoveAlongSurface(const Vec3& from, const Vec3& to, Vec3& out) const {
    Vec3 start;
    const dtPolyRef startRef = NearestPoly(from, kAgentExtents, &start);
    if (!startRef) return false;
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    Vec3 result = start;
    if (dtStatusFailed(query_->moveAlongSurface(startRef, &start.x, &to.x, filter_.get(), &result.x, visited,
                                                &nvisited, kMaxVisited)) ||
        nvisited == 0)
        return false;
    // moveAlongSurface does not fit the height to the surface, so it is read from the last polygon
    // visited; if that fails, the height it returned stays.
    float h = result.y;
    if (dtStatusSucceed(query_->getPolyHeight(visited[nvisited - 1], &result.x, &h))) result.y = h;
    out = result;
    return true;
}

}  // namespace eng
