#include "platform/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {
namespace {

const glm::mat4 kIdentity(1.0f);

// Two rooms side by side (x < 0 and x > 0), split by a wall at x = 0 with a 1.2 m doorway at z 2..3.2,
// and a 3 x 3 m platform 1 m high in the east room that no ramp reaches.
NavGeometry TwoRooms() {
    NavGeometry g;
    g.AddBox(kIdentity, {0, -0.1f, 0}, {12, 0.2f, 8});          // floor, top at y = 0
    g.AddBox(kIdentity, {0, 1.25f, -1.0f}, {0.2f, 2.5f, 6});    // wall z -4..2
    g.AddBox(kIdentity, {0, 1.25f, 3.6f}, {0.2f, 2.5f, 0.8f});  // wall z 3.2..4
    g.AddBox(kIdentity, {4, 0.5f, -2.0f}, {3, 1, 3});           // platform
    return g;
}

NavMesh& Baked() {
    static NavMesh mesh;
    if (!mesh.valid()) {
        std::string err;
        EXPECT_TRUE(mesh.Build(TwoRooms(), NavBuildSettings{}, &err)) << err;
    }
    return mesh;
}

TEST(NavMeshTest, PathAroundTheWallGoesThroughTheDoorway) {
    NavPath path;
    ASSERT_TRUE(Baked().FindPath({-3, 0, -2}, {2, 0, -2}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -3, 0.05f);
    EXPECT_NEAR(path.corners.back().x, 2, 0.05f);
    // The straight line is blocked, so some corner is at the doorway, clear of its jambs by the agent radius.
    bool viaDoor = false;
    for (const Vec3& c : path.corners)
        if (std::abs(c.x) < 0.6f && c.z > 2.0f + 0.3f && c.z < 3.2f - 0.3f) viaDoor = true;
    EXPECT_TRUE(viaDoor);
    EXPECT_GT(path.Length(), 1.5f * 5.0f);  // two legs up to the door and back down
    for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0, 0.15f);
}

TEST(NavMeshTest, GoalsOffTheReachableMesh) {
    NavPath path;
    // On the platform: it is walkable but cut off, so the path ends on the floor next to it.
    ASSERT_TRUE(Baked().FindPath({-3, 0, -2}, {4, 1, -2}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_NEAR(path.corners.back().y, 0, 0.15f);
    EXPECT_LT(glm::distance(path.corners.back(), Vec3(4, 0, -2)), 2.5f);
    // Nowhere near any mesh.
    EXPECT_FALSE(Baked().FindPath({-3, 0, -2}, {100, 0, 100}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshTest, SamplePositionFindsTheNearestWalkablePoint) {
    NavMeshHit hit;
    ASSERT_TRUE(Baked().SamplePosition({-3, 0.8f, 1}, 1.0f, hit));
    EXPECT_NEAR(hit.position.x, -3, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.distance, glm::distance(hit.position, Vec3(-3, 0.8f, 1)), 1e-4f);
    // Inside the wall: pushed out by the wall's half thickness plus the agent radius.
    ASSERT_TRUE(Baked().SamplePosition({0, 0, -1}, 2.0f, hit));
    EXPECT_GE(std::abs(hit.position.x), 0.1f + 0.35f - 0.1f);
    EXPECT_FALSE(Baked().SamplePosition({0, 0, -1}, 0.2f, hit));
    EXPECT_FALSE(hit.hit);
}

TEST(NavMeshTest, RandomPointsAreReproducibleAndStayOnTheConnectedFloor) {
    std::mt19937 a(7), b(7);
    int west = 0, east = 0;
    for (int i = 0; i < 200; ++i) {
        Vec3 pa, pb;
        ASSERT_TRUE(Baked().RandomReachablePoint({-3, 0, -2}, 1000, a, pa));
        ASSERT_TRUE(Baked().RandomReachablePoint({-3, 0, -2}, 1000, b, pb));
        EXPECT_EQ(pa, pb);
        EXPECT_NEAR(pa.y, 0, 0.15f) << "never on the unreachable platform";
        (pa.x < 0 ? west : east)++;
    }
    EXPECT_GT(west, 40);
    EXPECT_GT(east, 40);
    Vec3 p;
    EXPECT_FALSE(Baked().RandomReachablePoint({100, 0, 100}, 10, a, p));
}

TEST(NavMeshTest, MoveAlongSurfaceStopsAtWalls) {
    Vec3 out;
    ASSERT_TRUE(Baked().MoveAlongSurface({-2, 0, -2}, {2, 0, -2}, out));
    EXPECT_LT(out.x, -0.1f - 0.35f + 0.15f);
    EXPECT_NEAR(out.z, -2, 0.05f);
    ASSERT_TRUE(Baked().MoveAlongSurface({-2, 0.3f, -2}, {-1, 0.3f, -1}, out));
    EXPECT_NEAR(out.x, -1, 0.01f);
    EXPECT_NEAR(out.y, 0, 0.15f) << "follows the surface height";
}

TEST(NavMeshTest, RampsUpToTheSlopeLimitAreClimbed) {
    struct Case {
        float degrees;
        bool reachable;
    };
    for (const Case c : {Case{25, true}, Case{35, true}, Case{60, false}}) {
        NavGeometry g;
        g.AddBox(kIdentity, {0, -0.1f, 0}, {14, 0.2f, 6});
        g.AddBox(kIdentity, {5, 0.5f, 0}, {3, 1, 3});  // platform, top at y = 1, west edge at x = 3.5
        const float run = 1.0f / std::tan(c.degrees * kPi / 180.0f);
        const Vec3 lo0{3.5f - run, 0, -1}, lo1{3.5f - run, 0, 1}, hi0{3.5f, 1, -1}, hi1{3.5f, 1, 1};
        g.AddTriangle(lo0, lo1, hi1);
        g.AddTriangle(lo0, hi1, hi0);
        NavMesh mesh;
        std::string err;
        ASSERT_TRUE(mesh.Build(g, NavBuildSettings{}, &err)) << err;
        NavPath path;
        ASSERT_TRUE(mesh.FindPath({-4, 0, 0}, {5.5f, 1, 0}, path)) << c.degrees;
        EXPECT_EQ(path.status == NavPathStatus::Complete, c.reachable) << c.degrees;
        EXPECT_NEAR(path.corners.back().y, c.reachable ? 1.0f : 0.0f, 0.15f) << c.degrees;
    }
}

TEST(NavMeshTest, BuildFailuresSayWhyAndLeaveNoMesh) {
    NavMesh mesh;
    std::string err;
    EXPECT_FALSE(mesh.Build(NavGeometry{}, NavBuildSettings{}, &err));
    EXPECT_EQ(err, "no geometry");
    NavGeometry walls;
    walls.AddBox(kIdentity, {0, 1.25f, 0}, {0.2f, 2.5f, 6});
    ASSERT_TRUE(mesh.Build(TwoRooms(), NavBuildSettings{}));
    EXPECT_FALSE(mesh.Build(walls, NavBuildSettings{}, &err));
    EXPECT_EQ(err, "no walkable surface");
    EXPECT_FALSE(mesh.valid());
    NavMeshHit hit;
    NavPath path;
    Vec3 p;
    std::mt19937 rng;
    EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 10, hit));
    EXPECT_FALSE(mesh.FindPath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_FALSE(mesh.RandomReachablePoint({0, 0, 0}, 10, rng, p));
    EXPECT_FALSE(mesh.MoveAlongSurface({0, 0, 0}, {1, 0, 0}, p));
}

TEST(NavMeshTest, MeshTrianglesCountFromBothSidesAndBadIndicesAreDropped) {
    NavGeometry g;
    // A floor quad wound downwards, with one triangle pointing past the vertex list.
    const std::vector<Vec3> v{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    EXPECT_EQ(g.AddMesh(glm::translate(kIdentity, Vec3(0, 2, 0)), v, {0, 2, 1, 0, 3, 2, 0, 1, 9}), 1);
    EXPECT_EQ(g.triangleCount(), 2u);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(g, NavBuildSettings{}));
    NavMeshHit hit;
    ASSERT_TRUE(mesh.SamplePosition({1, 2, 1}, 0.5f, hit));
    EXPECT_NEAR(hit.position.y, 2, 0.15f);
}

TEST(NavMeshTest, OpeningsStandInTheWayUntilOpenedAndNoBakeSwitchesThem) {
    // A door standing in the doorway, and a lid lying over the top of a ramp down to a sunken floor east of
    // the wall (the floor there has a hole for it).
    struct Case {
        const char* what;
        Vec3 goal;
        Vec3 center, size;  // of the opening's box
    };
    const Case cases[] = {
        {"door", {2, 0, 2.6f}, {0, 1.0f, 2.6f}, {0.1f, 2, 1.2f}},
        {"lid", {4, -1.5f, -2}, {4, 0.02f, 1.5f}, {1.6f, 0.06f, 1.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavGeometry g;
        g.AddBox(kIdentity, {-3, -0.1f, 0}, {6, 0.2f, 8});             // west floor
        g.AddBox(kIdentity, {0, 1.25f, -1.0f}, {0.2f, 2.5f, 6});       // wall z -4..2
        g.AddBox(kIdentity, {0, 1.25f, 3.6f}, {0.2f, 2.5f, 0.8f});     // wall z 3.2..4
        g.AddBox(kIdentity, {3, -0.1f, 3.05f}, {6, 0.2f, 1.9f});       // east floor z 2.1..4
        g.AddBox(kIdentity, {1.6f, -0.1f, 1.5f}, {3.2f, 0.2f, 1.2f});  // beside the hole x 0..3.2
        g.AddBox(kIdentity, {5.6f, -0.1f, 1.5f}, {0.8f, 0.2f, 1.2f});  // beside the hole x 5.2..6
        g.AddBox(kIdentity, {3, -1.6f, -2}, {6, 0.2f, 4});             // sunken floor, top at -1.5
        const float run = 3.0f, drop = 1.5f;                           // ramp under the hole, 27 degrees
        g.AddTriangle({3.2f, 0, 2.1f}, {4.8f, 0, 2.1f}, {4.8f, -drop, 2.1f - run});
        g.AddTriangle({3.2f, 0, 2.1f}, {4.8f, -drop, 2.1f - run}, {3.2f, -drop, 2.1f - run});
        // Solid, the same box shuts the way.
        NavGeometry solid = g;
        solid.AddBox(kIdentity, c.center, c.size);
        g.openings.emplace_back().AddPart({solid.vertices.end() - 8, solid.vertices.end()});
        NavMesh mesh, baked;
        std::string err;
        ASSERT_TRUE(mesh.Build(g, NavBuildSettings{}, &err)) << err;
        ASSERT_TRUE(baked.Build(solid, NavBuildSettings{}, &err)) << err;
        ASSERT_EQ(mesh.openingCount(), 1);
        const Vec3 from{-3, 0, -2};
        NavPath path;
        ASSERT_TRUE(baked.FindPath(from, c.goal, path));
        EXPECT_EQ(path.status, NavPathStatus::Partial) << "the solid one shuts the way";
        for (const bool open : {false, true, false}) {
            mesh.SetOpeningOpen(0, open);
            EXPECT_EQ(mesh.openingOpen(0), open);
            ASSERT_TRUE(mesh.FindPath(from, c.goal, path));
            EXPECT_EQ(path.status, open ? NavPathStatus::Complete : NavPathStatus::Partial) << open;
            if (open) {
                EXPECT_NEAR(path.corners.back().y, c.goal.y, 0.15f);
            }
        }
    }
}

TEST(NavMeshTest, WideScenesBakeOnACoarserGrid) {
    NavGeometry g;
    g.AddBox(kIdentity, {0, -0.1f, 0}, {300, 0.2f, 300});
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(g, NavBuildSettings{}));
    EXPECT_GT(mesh.cellSize(), 0.5f);
    NavPath path;
    ASSERT_TRUE(mesh.FindPath({-140, 0, -140}, {140, 0, 140}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

}  // namespace
}  // namespace eng
