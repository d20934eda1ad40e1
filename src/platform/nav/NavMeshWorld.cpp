/*
 * Gathers a scene's static colliders into triangles, has NavMesh build a mesh from them, and keeps
 * the result for path queries. Activating a scene only records it in pending_; PreUpdate or the
 * first query then runs the bake through EnsureBaked. BakeScene first picks the openings, then
 * collects the solid geometry, then adds one part per opening collider. openingObjects_,
 * bakedOpenings_ and the mesh's openings share one order, and openingIndex_ maps an object to its
 * place in it. Refresh relies on that order to compare each opening with its baked shape and flip
 * it without a bake.
 */
#include "platform/nav/NavMeshWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

namespace {

// Null is a normal result: callers then use default NavBuildSettings and exclude no layer.
const NavMeshSurface* FindSurface(const Scene& scene) {
    for (GameObject* o : scene.Objects())
        if (auto* s = o->GetComponent<NavMeshSurface>()) return s;
    return nullptr;
}

// A function-local static is built on first use, so a rule can be added even during static
// initialisation. The list is shared by all worlds in the process.
std::vector<NavMeshWorld::OpeningRule>& OpeningRules() {
    static std::vector<NavMeshWorld::OpeningRule> rules;
    return rules;
}

/// Calls `fn(object, collider)` for every collider a bake of `scene` reads.
template <class Fn>
void ForEachBakedCollider(const Scene& scene, LayerMask exclude, Fn&& fn) {
    for (GameObject* o : scene.Objects()) {
        if (!o->activeInHierarchy() || exclude.Contains(o->layer())) continue;
        // An agent's own body would cut a hole where it stands.
        if (o->GetComponentInParent<NavAgent>()) continue;
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger) continue;
            // A kinematic body's collider counts as static and is baked where it stands now.
            if (const Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) continue;
            fn(*o, *c);
        }
    }
}

// Far past any house: geometry out there (or not finite) would make the bake's grid absurd.
constexpr float kMaxCoordinate = 100000.0f;

/// Adds the collider's triangles; false (and nothing added) when they are not finite or lie absurdly far.
bool AddCollider(const GameObject& o, const Collider& c, NavGeometry& g) {
    const ShapeDesc s = c.Shape();
    const glm::mat4 world = o.transform.WorldMatrix();
    // The sizes before adding mark where this collider's data begins, so it alone can be checked
    // and taken back.
    const size_t vertices = g.vertices.size(), triangles = g.triangles.size();
    if (s.kind == ShapeDesc::Kind::Box)
        g.AddBox(world, s.center, s.size);
    else if (s.kind == ShapeDesc::Kind::Mesh && s.vertices && s.triangles)
        g.AddMesh(world, *s.vertices, *s.triangles);
    for (size_t i = vertices; i < g.vertices.size(); ++i) {
        const Vec3& v = g.vertices[i];
        // Written as a negated <= because every comparison with NaN is false: a NaN coordinate
        // fails the test and is rejected, where a plain > would let it through.
        if (!(std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate &&
              std::fabs(v.z) <= kMaxCoordinate)) {
            g.vertices.resize(vertices);
            g.triangles.resize(triangles);
            return false;
        }
    }
    // Also true for a shape that adds no triangles, such as a capsule.
    return true;
}

std::string Skipped(const GameObject& o) {
    return fmt::format("navmesh bake leaves out '{}': its collider is not finite or lies beyond {:.0f} m",
                       o.Path(), kMaxCoordinate);
}

}  // namespace

void NavMeshWorld::AddOpeningRule(OpeningRule rule) {
    auto& rules = OpeningRules();
    // Rules are plain function pointers, so adding the same function twice keeps one entry.
    if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
}

bool NavMeshWorld::NeedsBake(const Scene& scene) {
    for (GameObject* o : scene.Objects())
        if (o->GetComponent<NavAgent>() || o->GetComponent<NavMeshSurface>()) return true;
    return false;
}

// Opening rules play no part here: doors come out as ordinary triangles, and a rejected collider
// is dropped without a log line.
NavGeometry NavMeshWorld::CollectGeometry(const Scene& scene, LayerMask exclude) {
    NavGeometry g;
    ForEachBakedCollider(scene, exclude, [&](GameObject& o, Collider& c) { (void)AddCollider(o, c, g); });
    return g;
}

// Floats are compared exactly and in order, so an opening that stands even slightly off its baked
// place counts as different.
bool NavMeshWorld::OpeningShape::operator==(const OpeningShape& o) const {
    return colliders == o.colliders && geometry.vertices == o.geometry.vertices &&
           geometry.triangles == o.geometry.triangles;
}

// Walks up from the object itself, so with nested openings the innermost one owns the collider; -1
// means it is solid geometry.
int NavMeshWorld::OpeningOf(const GameObject& object) const {
    for (const GameObject* a = &object; a; a = a->parent())
        if (const auto it = openingIndex_.find(a); it != openingIndex_.end()) return it->second;
    return -1;
}

// An empty result is how callers learn that the opening is out of the way: inactive, or with no
// collider left that a bake would read.
NavMeshWorld::OpeningShape NavMeshWorld::CollectOpening(const GameObject& opening, LayerMask exclude) const {
    OpeningShape shape;
    if (!opening.activeInHierarchy() || opening.GetComponentInParent<NavAgent>()) return shape;
    // The same colliders a bake of the whole scene would read, down to any opening nested inside.
    const auto visit = [&](const auto& self, const GameObject& o) -> void {
        // activeSelf is enough, since the opening's ancestors were checked above and the walk
        // never goes below an inactive object.
        if (!o.activeSelf()) return;
        // An excluded layer drops only this object's colliders; its children may be on other
        // layers and are still visited.
        if (!exclude.Contains(o.layer()))
            for (Collider* c : o.GetComponents<Collider>()) {
                if (!c->enabled() || c->isTrigger) continue;
                if (const Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) continue;
                if (!AddCollider(o, *c, shape.geometry)) {
                    engine().log.Warning(Skipped(o));
                    continue;
                }
                shape.colliders.push_back(c);
                // A capsule adds no vertices, so its end equals the previous one, yet it is listed
                // in colliders and keeps the opening shut.
                shape.ends.push_back(shape.geometry.vertices.size());
            }
        for (const GameObject* child : o.children())
            if (!openingIndex_.contains(child) && !child->GetComponent<NavAgent>()) self(self, *child);
    };
    // A lambda cannot name itself, so it is handed itself as an argument to recurse.
    visit(visit, opening);
    return shape;
}

bool NavMeshWorld::BakeGeometry(const NavGeometry& geometry, const NavBuildSettings& settings,
                                const std::string& what) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string err;
    const bool ok = mesh_.Build(geometry, settings, &err);
    lastBakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Failed builds count as well.
    ++bakes_;
    if (!ok) {
        engine().log.Warning(fmt::format("navmesh bake of {} found nothing to walk on: {}", what, err));
        return false;
    }
    // The 0.1% margin absorbs float rounding: with a cell size of 0.2 the warning starts above
    // 0.2002.
    if (mesh_.cellSize() > settings.cellSize * 1.001f)
        engine().log.Warning(
            fmt::format("navmesh cells of {} widened to {:.2f} m to fit the scene", what, mesh_.cellSize()));
    engine().log.Info(fmt::format("navmesh baked for {}: {} polygons from {} triangles", what,
                                  mesh_.polygonCount(), geometry.triangleCount()));
    return true;
}

// Leaves mesh_ alone; callers that want it gone clear it themselves.
void NavMeshWorld::Forget() {
    baked_ = nullptr;
    bakedOpenings_.clear();
    openingObjects_.clear();
    openingIndex_.clear();
}

bool NavMeshWorld::BakeScene(Scene& scene) {
    pending_ = nullptr;
    // Rebake and Refresh pass *baked_, which this sets to null; the reference to the scene stays
    // good. baked_ is set again before the build, so after a failed bake Refresh still knows which
    // scene to retry.
    Forget();
    baked_ = &scene;
    const NavMeshSurface* surface = FindSurface(scene);
    const NavBuildSettings settings = surface ? surface->Settings() : NavBuildSettings{};
    const LayerMask exclude = surface ? surface->excludeLayers : LayerMask{0};
    // The index must be complete before any geometry is read, because OpeningOf and CollectOpening
    // both use it to decide which opening a collider belongs to.
    if (!OpeningRules().empty())
        for (GameObject* o : scene.Objects()) {
            bool opens = false;
            for (OpeningRule rule : OpeningRules()) opens = opens || rule(*o);
            if (!opens) continue;
            // Only the first object over the limit is named, but the loop ends here, so later
            // matches are baked solid too.
            if (openingObjects_.size() == static_cast<size_t>(NavMesh::kMaxOpenings)) {
                engine().log.Warning(
                    fmt::format("navmesh of '{}': more than {} openings, '{}' is baked solid", scene.name(),
                                NavMesh::kMaxOpenings, o->name));
                break;
            }
            // The index is taken before the push, so it equals the object's position in
            // openingObjects_.
            openingIndex_.emplace(o, static_cast<int>(openingObjects_.size()));
            openingObjects_.emplace_back(o);
        }

    NavGeometry geometry;
    ForEachBakedCollider(scene, exclude, [&](GameObject& o, Collider& c) {
        if ((openingIndex_.empty() || OpeningOf(o) < 0) && !AddCollider(o, c, geometry))
            engine().log.Warning(Skipped(o));
    });
    geometry.openings.resize(openingObjects_.size());
    for (size_t k = 0; k < openingObjects_.size(); ++k) {
        OpeningShape shape = CollectOpening(*openingObjects_[k], exclude);
        // Each collider is a part; its vertices also count for the bounds, as if it were baked solid.
        const auto& v = shape.geometry.vertices;
        // Cuts the vertices into one range per collider. Ends of 8, 8 and 20 give the parts 0 to 8
        // and 8 to 20; the empty middle range is skipped.
        for (size_t i = 0, first = 0; i < shape.ends.size(); first = shape.ends[i++])
            if (shape.ends[i] > first)
                geometry.openings[k].AddPart(
                    {v.begin() + static_cast<long>(first), v.begin() + static_cast<long>(shape.ends[i])});
        geometry.vertices.insert(geometry.vertices.end(), v.begin(), v.end());
        bakedOpenings_.push_back(std::move(shape));
    }
    // Opening states are set only on a mesh that was built.
    if (!BakeGeometry(geometry, settings, "'" + scene.name() + "'")) return false;
    // One already out of the way has nothing to shut.
    for (size_t k = 0; k < bakedOpenings_.size(); ++k)
        if (bakedOpenings_[k].colliders.empty()) mesh_.SetOpeningOpen(static_cast<int>(k), true);
    return true;
}

// With baked_ left null, a later Rebake or Refresh has no scene to read and just reports whether
// this mesh is valid.
bool NavMeshWorld::Bake(const NavGeometry& geometry, const NavBuildSettings& settings) {
    pending_ = nullptr;
    Forget();
    return BakeGeometry(geometry, settings, "given triangles");
}

bool NavMeshWorld::Rebake() {
    // A waiting scene takes precedence over the one baked before it.
    if (pending_) return EnsureBaked();
    return baked_ ? BakeScene(*baked_) : mesh_.valid();
}

bool NavMeshWorld::Refresh() {
    if (pending_) return EnsureBaked();
    if (!baked_) return mesh_.valid();
    const NavMeshSurface* surface = FindSurface(*baked_);
    const NavBuildSettings settings = surface ? surface->Settings() : NavBuildSettings{};
    if (!mesh_.valid() || !(settings == mesh_.settings())) return BakeScene(*baked_);
    const LayerMask exclude = surface ? surface->excludeLayers : LayerMask{0};

    // All openings are judged before any is flipped, so a needed bake starts before the mesh is
    // half updated.
    std::vector<bool> open(openingObjects_.size());
    for (size_t k = 0; k < openingObjects_.size(); ++k) {
        const GameObject* o = openingObjects_[k].get();
        // A destroyed object gives an empty shape and so counts as open for good.
        const OpeningShape now = o ? CollectOpening(*o, exclude) : OpeningShape{};
        open[k] = now.colliders.empty();
        if (!open[k] && !(now == bakedOpenings_[k])) return BakeScene(*baked_);
    }
    for (size_t k = 0; k < open.size(); ++k) {
        if (mesh_.openingOpen(static_cast<int>(k)) == open[k]) continue;
        mesh_.SetOpeningOpen(static_cast<int>(k), open[k]);
        const GameObject* o = openingObjects_[k].get();
        engine().log.Info(fmt::format("navmesh of '{}': '{}' {}", baked_->name(), o ? o->name : "(destroyed)",
                                      open[k] ? "opened" : "shut"));
    }
    return true;
}

void NavMeshWorld::Clear() {
    mesh_.Clear();
    pending_ = nullptr;
    Forget();
}

bool NavMeshWorld::EnsureBaked() {
    // BakeScene clears pending_ even when it fails, so a scene with nothing to walk on is not
    // baked again at each query.
    if (pending_) BakeScene(*pending_);
    return mesh_.valid();
}

bool NavMeshWorld::SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) {
    EnsureBaked();
    return mesh_.SamplePosition(source, maxDistance, hit);
}

bool NavMeshWorld::RandomReachablePoint(Vec3 from, float radius, Vec3& out) {
    EnsureBaked();
    return mesh_.RandomReachablePoint(from, radius, engine().rng, out);
}

bool NavMeshWorld::FindPath(Vec3 from, Vec3 to, NavPath& path) {
    EnsureBaked();
    return mesh_.FindPath(from, to, path);
}

bool NavMeshWorld::MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out) {
    EnsureBaked();
    return mesh_.MoveAlongSurface(from, to, out);
}

void NavMeshWorld::OnSceneActivated(Scene& scene) {
    // Called before the scene's creation steps; the bake waits until its objects are live.
    if (NeedsBake(scene)) pending_ = &scene;
}

// Drops the raw scene pointers before they can dangle. A mesh baked from given triangles belongs
// to no scene and survives.
void NavMeshWorld::OnSceneUnloading(Scene& scene) {
    if (pending_ == &scene) pending_ = nullptr;
    if (baked_ == &scene) {
        mesh_.Clear();
        Forget();
    }
}

void NavMeshWorld::PreUpdate() {
    // Covers scenes that nobody has queried yet.
    if (pending_) EnsureBaked();
}

}  // namespace eng
