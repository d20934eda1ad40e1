/*
 * Loads a small house into a test engine and checks when its navmesh is baked, which colliders go
 * into it and what makes it bake again. Scenes are put together as JSON from the fixture plus a
 * few extra objects, and a surface or an agent among them is what asks for a mesh. The bake is put
 * off until the first frame or the first query, so many tests query right after loading. The bake
 * counter tells a reused mesh from a new one.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshWorld.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// The house fixture without its killer and probe, plus `extra` objects.
std::string House(const json& extra = json::array()) {
    // Without those two objects the house holds nothing that asks for a navmesh, so a test decides
    // that through `extra`.
    std::ifstream in(test::FixturePath("nav_house.json"));
    json doc = json::parse(in);
    json kept = json::array();
    for (auto& o : doc["objects"])
        if (o["name"] != "Killer" && o["name"] != "Probe") kept.push_back(o);
    for (auto& o : extra) kept.push_back(o);
    for (auto& o : kept)
        if (o.contains("components"))
            for (auto& c : o["components"]) c.erase("onDamaged");
    // The stripped list replaces the original, extras included. Erasing "onDamaged" from a
    // component that has none does nothing.
    doc["objects"] = kept;
    return doc.dump();
}

// Enough by itself to make a scene bake, with default settings and no agent present.
const json kSurface = json::parse(R"({"name": "Nav", "components": [{"type": "NavMeshSurface"}]})");

TEST(NavWorldTest, BakesOnlyScenesThatWalkAndOnlyOnce) {
    test::Harness h;
    auto* nav = h.engine->Get<NavMeshWorld>();
    ASSERT_NE(nav, nullptr);

    // A menu: no agent, no surface.
    ASSERT_EQ(h.Load(House()), "");
    h.Frames(3);
    EXPECT_EQ(nav->bakeCount(), 0);
    EXPECT_FALSE(nav->hasMesh());

    // An agent held inactive still asks for a bake; it runs before the first frame's starts, once.
    const json sleeper =
        json::parse(R"({"name": "Sleeper", "active": false, "components": [{"type": "NavAgent"}]})");
    ASSERT_EQ(h.Load(House(json::array({sleeper}))), "");
    // Loading alone does not bake; the request waits for a frame or a query.
    EXPECT_EQ(nav->bakeCount(), 0);
    h.Frames(3);
    EXPECT_EQ(nav->bakeCount(), 1);
    EXPECT_TRUE(
        h.logs->Contains(LogLevel::Info, "navmesh baked for '" + h.engine->activeScene()->name() + "'"));
    NavPath path;
    EXPECT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
    EXPECT_EQ(nav->bakeCount(), 1);

    // A query before any frame bakes at once.
    ASSERT_EQ(h.Load(House(json::array({kSurface}))), "");
    EXPECT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
    // The counter runs on across scene loads: one bake for the sleeper's scene, one for this.
    EXPECT_EQ(nav->bakeCount(), 2);
    h.Frames(1);
    EXPECT_EQ(nav->bakeCount(), 2);

    // Leaving for a scene that does not walk drops the mesh.
    ASSERT_EQ(h.Load(House()), "");
    // The old mesh goes with the load itself, before any frame, and the query below fails rather
    // than baking a scene that never asked.
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_FALSE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
}

TEST(NavWorldTest, OnlyStaticSolidCollidersAreBaked) {
    struct Case {
        const char* what;
        const char* object;
        size_t triangles;
    };
    // A box gives 12 triangles, two for each of its six faces, and the mesh quad gives its own
    // two. A kinematic body counts as static, while a dynamic one takes its children's colliders
    // out as well.
    const Case cases[] = {
        {"static box", R"({"name": "O", "components": [{"type": "BoxCollider"}]})", 12},
        {"kinematic body",
         R"({"name": "O", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]})",
         12},
        {"dynamic body", R"({"name": "O", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})",
         0},
        {"dynamic parent",
         R"({"name": "O", "components": [{"type": "Rigidbody"}],
             "children": [{"name": "C", "components": [{"type": "BoxCollider"}]}]})",
         0},
        {"trigger", R"({"name": "O", "components": [{"type": "BoxCollider", "isTrigger": true}]})", 0},
        {"disabled", R"({"name": "O", "components": [{"type": "BoxCollider", "enabled": false}]})", 0},
        {"inactive", R"({"name": "O", "active": false, "components": [{"type": "BoxCollider"}]})", 0},
        {"excluded layer", R"({"name": "O", "layer": 9, "components": [{"type": "BoxCollider"}]})", 0},
        {"capsule", R"({"name": "O", "components": [{"type": "CapsuleCollider"}]})", 0},
        {"character", R"({"name": "O", "components": [{"type": "CharacterController"}]})", 0},
        {"agent's body", R"({"name": "O", "components": [{"type": "BoxCollider"}, {"type": "NavAgent"}]})",
         0},
        {"mesh",
         R"({"name": "O", "components": [{"type": "MeshCollider",
             "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]], "triangles": [0, 2, 1, 0, 3, 2]}]})",
         2},
    };
    for (const Case& c : cases) {
        test::Harness h;
        json scene = json::parse(R"({"name": "rules"})");
        // The surface object has no collider, so the count comes from the object under test alone.
        scene["objects"] = json::array({kSurface, json::parse(c.object)});
        ASSERT_EQ(h.Load(scene.dump()), "") << c.what;
        // The mask names the layers to leave out: layer 9 is dropped here, and the objects on the
        // default layer are kept.
        EXPECT_EQ(
            NavMeshWorld::CollectGeometry(*h.engine->activeScene(), LayerMask::Only({9})).triangleCount(),
            c.triangles)
            << c.what;
    }
}

TEST(NavWorldTest, TheHouseBakesAsItsCollidersStand) {
    test::Harness h;
    ASSERT_EQ(h.Load(House(json::array({kSurface}))), "");
    auto* nav = h.engine->Get<NavMeshWorld>();
    struct Case {
        const char* what;
        Vec3 point;
        bool walkable;
        float height;
    };
    // Heights are compared only for walkable points, so the 0 in the other rows is a filler.
    const Case cases[] = {
        {"half way up the 20 degree ramp (a rotated box)", {-3, 0.7f, -2}, true, 0.735f},
        {"the 0.2 m step", {2.5f, 0.2f, -2}, true, 0.2f},
        {"the 0.6 m ledge, too high and too small", {4.5f, 0.6f, -2}, false, 0},
        {"the 60 degree ramp", {-3.5f, 0.85f, 2}, false, 0},
        {"under the dynamic crate", {3.5f, 0, 1.8f}, true, 0},
        {"under the table, too low to stand", {1.5f, 0, 2}, false, 0},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        // The short reach keeps a point from passing on a neighbouring surface: the ledge point at
        // 0.6 m is too far above the floor at 0 for a 0.25 m search.
        EXPECT_EQ(nav->SamplePosition(c.point, 0.25f, hit), c.walkable) << c.what;
        if (!c.walkable) continue;
        EXPECT_NEAR(hit.position.y, c.height, 0.15f) << c.what;
        NavPath path;
        // Being on the mesh is not enough. A complete path from the other end shows that the spot
        // is joined to the rest and is no island.
        ASSERT_TRUE(nav->FindPath({-5, 0, 0}, c.point, path)) << c.what;
        EXPECT_EQ(path.status, NavPathStatus::Complete) << c.what;
    }
}

TEST(NavWorldTest, RebakeSeesADoorThatOpened) {
    test::Harness h;
    // Centred at 1.1 m and 2.2 m high, the box reaches from the floor up and fills the 1.2 m
    // doorway.
    const json door = json::parse(
        R"({"name": "Door", "position": [0, 1.1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 2.2, 1.2]}]})");
    ASSERT_EQ(h.Load(House(json::array({kSurface, door}))), "");
    auto* nav = h.engine->Get<NavMeshWorld>();
    NavPath path;
    ASSERT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
    // A blocked goal still makes FindPath return true, with a path that ends short, so the status
    // has to be checked too.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    h.Find("Door")->SetActive(false);
    // This door is an ordinary collider baked into the mesh, so hiding it changes no path until a
    // new bake.
    ASSERT_TRUE(nav->Rebake());
    ASSERT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

// Objects tagged so are openings here, as the game's doors are in its house.
bool TestOpening(const GameObject& o) {
    return o.CompareTag("TestOpening");
}

TEST(NavWorldTest, AnOpeningOpensAndShutsWithoutABakeAndOneStandingElsewhereIsBakedAgain) {
    // Added before the scene loads, so that the first bake already treats the door as an opening
    // and not as plain wall.
    NavMeshWorld::AddOpeningRule(TestOpening);
    test::Harness h;
    // A door across the doorway, with a handle of its own.
    const json door = json::parse(R"({"name": "Door", "tag": "TestOpening", "position": [0, 1.1, 0],
        "components": [{"type": "BoxCollider", "size": [0.1, 2.2, 1.2]}],
        "children": [{"name": "Handle", "position": [0.1, 0, 0.4],
                      "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]}]})");
    ASSERT_EQ(h.Load(House(json::array({kSurface, door}))), "");
    auto* nav = h.engine->Get<NavMeshWorld>();
    // No frame has run yet, so this call itself performs the pending bake, the one that the first
    // step counts.
    ASSERT_TRUE(nav->hasMesh());
    // The handle's collider joins its parent's opening instead of forming a second one.
    ASSERT_EQ(nav->openings().size(), 1u);
    GameObject* d = h.Find("Door");
    GameObject* handle = h.Find("Door/Handle");
    const Vec3 doorway = d->transform.position();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool reachable;
        int bakes;
    };
    // The steps build on one another, and the bake numbers are running totals. Hiding the door or
    // showing it where it was last baked only switches the opening. A new position, or a missing
    // handle on a standing door, no longer matches the baked shape and costs a bake.
    const Step steps[] = {
        {"as baked", [] {}, false, 1},
        {"gone", [&] { d->SetActive(false); }, true, 1},
        {"back where it was baked", [&] { d->SetActive(true); }, false, 1},
        {"standing in the other room",
         [&] {
             d->transform.SetPosition({3, 1.1f, -2});
         },
         true, 2},
        {"gone from there", [&] { d->SetActive(false); }, true, 2},
        {"back in the doorway",
         [&] {
             // Refresh runs after both calls, so it sees only the final pose. That pose differs
             // from the one baked in the other room, hence the third bake.
             d->SetActive(true);
             d->transform.SetPosition(doorway);
         },
         false, 3},
        {"its handle gone, the door still there", [&] { handle->SetActive(false); }, false, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Changes to the objects reach the mesh here: Refresh compares them with what was baked
        // and then switches or bakes.
        ASSERT_TRUE(nav->Refresh());
        NavPath path;
        ASSERT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
        EXPECT_EQ(path.status == NavPathStatus::Complete, s.reachable);
        EXPECT_EQ(nav->bakeCount(), s.bakes);
    }
    EXPECT_TRUE(h.logs->Contains(LogLevel::Info,
                                 "navmesh of '" + h.engine->activeScene()->name() + "': 'Door' opened"));
    EXPECT_TRUE(h.logs->Contains(LogLevel::Info,
                                 "navmesh of '" + h.engine->activeScene()->name() + "': 'Door' shut"));
}

TEST(NavWorldTest, SceneSettingsShapeTheBakeAndNothingWalkableIsReported) {
    test::Harness h;
    // A copy, so the wider radius does not reach the other tests that share kSurface.
    json wide = kSurface;
    wide["components"][0]["agentRadius"] = 1.0f;
    ASSERT_EQ(h.Load(House(json::array({wide}))), "");
    auto* nav = h.engine->Get<NavMeshWorld>();
    NavMeshHit hit;
    // Beside the north wall (its face at z = 3): a 1 m radius keeps the agent 1 m off it.
    ASSERT_TRUE(nav->SamplePosition({4, 0, 2.8f}, 3, hit));
    // The wall face at 3 less the 1 m radius gives 2, plus 0.15 of tolerance for the grid. The
    // sampled point at 2.8 lies inside that margin and must be moved back.
    EXPECT_LT(hit.position.z, 3.0f - 1.0f + 0.15f);
    NavPath path;
    ASSERT_TRUE(nav->FindPath({5, 0, 0}, {-5, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial) << "a 2 m wide agent does not fit the 1.2 m doorway";

    // In nested braces a list made up of pairs led by a string becomes an object and other lists
    // become arrays, so "size" stays an array of three numbers.
    const json walls = {
        {"name", "walls"},
        {"objects",
         {kSurface,
          {{"name", "Wall"}, {"components", {{{"type", "BoxCollider"}, {"size", {0.2f, 3, 4}}}}}}}}};
    ASSERT_EQ(h.Load(walls.dump()), "");
    h.Frames(1);
    // The scene has no floor and the wall's top is only 0.2 m across, so the bake fails. The
    // house's mesh must not linger in its place.
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning, "navmesh bake of '" + h.engine->activeScene()->name() +
                                                        "' found nothing to walk on"));
}

}  // namespace
}  // namespace eng
