#include "platform/nav/NavMeshWorld.h"

#include <chrono>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

namespace {

const NavMeshSurface* FindSurface(const Scene& scene) {
    for (GameObject* o : scene.Objects())
        if (auto* s = o->GetComponent<NavMeshSurface>()) return s;
    return nullptr;
}

}  // namespace

bool NavMeshWorld::NeedsBake(const Scene& scene) {
    for (GameObject* o : scene.Objects())
        if (o->GetComponent<NavAgent>() || o->GetComponent<NavMeshSurface>()) return true;
    return false;
}

NavGeometry NavMeshWorld::CollectGeometry(const Scene& scene, LayerMask exclude) {
    NavGeometry g;
    for (GameObject* o : scene.Objects()) {
        if (!o->activeInHierarchy() || exclude.Contains(o->layer())) continue;
        // An agent's own body would cut a hole where it stands.
        if (o->GetComponentInParent<NavAgent>()) continue;
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger) continue;
            if (const Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) continue;
            const ShapeDesc s = c->Shape();
            const glm::mat4 world = o->transform.WorldMatrix();
            if (s.kind == ShapeDesc::Kind::Box)
                g.AddBox(world, s.center, s.size);
            else if (s.kind == ShapeDesc::Kind::Mesh && s.vertices && s.triangles)
                g.AddMesh(world, *s.vertices, *s.triangles);
        }
    }
    return g;
}

bool NavMeshWorld::BakeGeometry(const NavGeometry& geometry, const NavBuildSettings& settings,
                                const std::string& what) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string err;
    const bool ok = mesh_.Build(geometry, settings, &err);
    lastBakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++bakes_;
    if (!ok) {
        engine().log.Warning(fmt::format("navmesh bake of {} found nothing to walk on: {}", what, err));
        return false;
    }
    if (mesh_.cellSize() > settings.cellSize * 1.001f)
        engine().log.Warning(
            fmt::format("navmesh cells of {} widened to {:.2f} m to fit the scene", what, mesh_.cellSize()));
    engine().log.Info(fmt::format("navmesh baked for {}: {} polygons from {} triangles", what,
                                  mesh_.polygonCount(), geometry.triangleCount()));
    return true;
}

bool NavMeshWorld::BakeScene(Scene& scene) {
    pending_ = nullptr;
    baked_ = &scene;
    const NavMeshSurface* surface = FindSurface(scene);
    const NavBuildSettings settings = surface ? surface->Settings() : NavBuildSettings{};
    return BakeGeometry(CollectGeometry(scene, surface ? surface->excludeLayers : LayerMask{0}), settings,
                        "'" + scene.name() + "'");
}

bool NavMeshWorld::Bake(const NavGeometry& geometry, const NavBuildSettings& settings) {
    pending_ = nullptr;
    baked_ = nullptr;
    return BakeGeometry(geometry, settings, "given triangles");
}

bool NavMeshWorld::Rebake() {
    if (pending_) return EnsureBaked();
    return baked_ ? BakeScene(*baked_) : mesh_.valid();
}

void NavMeshWorld::Clear() {
    mesh_.Clear();
    pending_ = nullptr;
    baked_ = nullptr;
}

bool NavMeshWorld::EnsureBaked() {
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

void NavMeshWorld::OnSceneUnloading(Scene& scene) {
    if (pending_ == &scene) pending_ = nullptr;
    if (baked_ == &scene) {
        baked_ = nullptr;
        mesh_.Clear();
    }
}

void NavMeshWorld::PreUpdate() {
    if (pending_) EnsureBaked();
}

HE_REGISTER_SUBSYSTEM(NavMeshWorld)

}  // namespace eng
