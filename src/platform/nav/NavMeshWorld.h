#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMesh.h"

namespace eng {

class Collider;

/// The walkable mesh of the active scene. A scene that holds a NavAgent (active or not) or a
/// NavMeshSurface is baked once its objects are live: before the starts of its first frame, or at the first
/// query if that comes sooner. Other scenes (menus) are never baked. The bake takes the scene's static
/// colliders: active, enabled, not triggers, not moved by a dynamic Rigidbody, not on or under an agent;
/// boxes as their 12 triangles and meshes as given. Capsules and character controllers are left out.
/// The colliders of an opening (an object that an opening rule picks, and its children) are baked as a
/// NavOpening instead, so that its going out of the way, and coming back as it was, costs no bake.
class NavMeshWorld final : public Subsystem {
public:
    /// Picks the objects that open and shut a way (doors, say). The game adds its rules at start-up.
    using OpeningRule = bool (*)(const GameObject&);
    static void AddOpeningRule(OpeningRule rule);

    /// Bakes `scene` now from its colliders; false (logged) when nothing walkable came out.
    bool BakeScene(Scene& scene);
    /// Bakes from explicit world triangles, for tools and tests; no scene is remembered.
    bool Bake(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    /// Bakes the last baked scene again, all of it, from its colliders as they stand now.
    bool Rebake();
    /// Opens and shuts the baked openings by where their colliders stand now (a door swung out of the way,
    /// say): an opening whose colliders have all left the bake opens, one whose colliders stand as they were
    /// baked shuts, and that is all it costs. An opening that stands in the way somewhere else than where it
    /// was baked, or changed bake settings, bake the scene again. The other colliders are not read: the mesh
    /// keeps them as baked (Rebake reads them again). False when no mesh is left.
    bool Refresh();
    /// Drops the mesh and any pending bake.
    void Clear();
    /// Runs a pending bake now; true when a mesh is ready.
    bool EnsureBaked();
    bool hasMesh() { return EnsureBaked(); }

    /// The nearest mesh point within `maxDistance` of `source`.
    bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit);
    /// A random point on the mesh connected to `from`, within about `radius`, drawn from engine.rng.
    bool RandomReachablePoint(Vec3 from, float radius, Vec3& out);
    /// The corners of the path from `from` to `to` (Partial when `to` cannot be reached).
    bool FindPath(Vec3 from, Vec3 to, NavPath& path);
    /// Slides from `from` toward `to` on the surface, stopping at its edges.
    bool MoveAlongSurface(Vec3 from, Vec3 to, Vec3& out);

    NavMesh& mesh() { return mesh_; }
    /// Scene bakes so far (explicit Bake calls included); lets tests see that menus are skipped.
    int bakeCount() const { return bakes_; }
    double lastBakeMilliseconds() const { return lastBakeMs_; }
    /// The objects baked as openings, in the mesh's opening order (null once destroyed).
    const std::vector<Ref<GameObject>>& openings() const { return openingObjects_; }

    /// Whether a scene asks for a bake: it holds a NavAgent or a NavMeshSurface.
    static bool NeedsBake(const Scene& scene);
    /// The static collider triangles of `scene` that a bake reads, leaving out the layers in `exclude`.
    static NavGeometry CollectGeometry(const Scene& scene, LayerMask exclude = LayerMask{0});

    void OnSceneActivated(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void PreUpdate() override;

private:
    // What the colliders of one opening give the bake, to tell at a refresh whether it stands as baked.
    struct OpeningShape {
        std::vector<const Collider*> colliders;
        std::vector<size_t> ends;  // where each collider's vertices end
        NavGeometry geometry;
        bool operator==(const OpeningShape&) const;
    };
    OpeningShape CollectOpening(const GameObject& opening, LayerMask exclude) const;
    int OpeningOf(const GameObject& object) const;
    bool BakeGeometry(const NavGeometry& geometry, const NavBuildSettings& settings, const std::string& what);
    void Forget();

    NavMesh mesh_;
    Scene* pending_ = nullptr;
    Scene* baked_ = nullptr;
    std::vector<OpeningShape> bakedOpenings_;
    std::vector<Ref<GameObject>> openingObjects_;
    std::unordered_map<const GameObject*, int> openingIndex_;
    int bakes_ = 0;
    double lastBakeMs_ = 0;
};

}  // namespace eng
