// Rooms built from their size and openings: the boxes the view ray, the player and the navigation bake
// meet, the skin on a wall two rooms share, and the errors a level designer gets.
#include <gtest/gtest.h>

#include "platform/nav/NavMeshWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// Two rooms side by side: A owns the wall between them and its doorway at z = DOOR; B lies on it.
std::string TwoRooms(const std::string& door, const std::string& bOpenings = "") {
    return R"({"objects": [{"name": "House", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "A", "components": [{"type": "RoomShell", "min": [0, 0, 0], "max": [4, 2.8, 4],
            "wallLook": {"texture": "wallpaper", "seed": 3},
            "openings": [{"wall": "East", "at": )" +
           door + R"(, "width": 1}, {"wall": "North", "at": 2, "width": 1, "height": 1, "sill": 1}]}]},
        {"name": "B", "components": [{"type": "RoomShell", "min": [4, 0, 0], "max": [8, 2.8, 4],
            "wallLook": {"texture": "bricks"})" +
           bOpenings + R"(}]}]}]})";
}

struct RoomShellTest : ::testing::Test {
    test::Harness h;
    std::string Ray(Vec3 from, Vec3 dir) {
        RaycastHit hit;
        return h.engine->Get<PhysicsWorld>()->Raycast(from, dir, 50, hit) ? hit.gameObject->Path() : "";
    }
};

TEST_F(RoomShellTest, WallsStandAroundTheOpeningsAndTheRoomBesideGetsASkinOfItsOwnLook) {
    ASSERT_EQ(h.Load(TwoRooms("2")), "");
    h.Frames(2);
    // A: floor, ceiling, a north wall with a window (two sides, a sill, a lintel), whole south and west
    // walls, and the east wall cut round the doorway (two sides and a lintel).
    std::vector<std::string> names;
    for (GameObject* c : h.Find("House/A")->children()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Floor", "Ceiling", "WallNorth1", "WallNorth2", "WallNorth3",
                                               "WallNorth4", "WallSouth1", "WallWest1", "WallEast1",
                                               "WallEast2", "WallEast3"}));
    EXPECT_EQ(h.Find("House/A/WallEast2")->transform.position(), Vec3(4, 2.45f, 2));
    EXPECT_EQ(h.Find("House/A/WallEast2")->transform.lossyScale(), Vec3(0.2f, 0.7f, 1));
    EXPECT_EQ(h.Get<MeshRenderer>("House/A/WallWest1")->material->texture, "wallpaper");
    EXPECT_EQ(h.Get<MeshRenderer>("House/A/Floor")->material->texture, "floorboards");

    // B's west side lies on A's east wall: a thin skin, drawn in bricks, cut round the same doorway, with
    // no collider of its own.
    for (const char* skin : {"House/B/WallWest1", "House/B/WallWest2", "House/B/WallWest3"}) {
        SCOPED_TRACE(skin);
        ASSERT_NE(h.Find(skin), nullptr);
        EXPECT_EQ(h.Get<BoxCollider>(skin), nullptr);
        EXPECT_EQ(h.Get<MeshRenderer>(skin)->material->texture, "bricks");
        EXPECT_NEAR(h.Find(skin)->transform.position().x, 4.105f, 1e-5f);
    }
    EXPECT_EQ(h.Find("House/B/WallWest4"), nullptr);
    EXPECT_NE(h.Get<BoxCollider>("House/B/WallEast1"), nullptr);

    // Through the doorway, not through the wall or the window's sill.
    EXPECT_EQ(Ray({2, 1, 2}, {1, 0, 0}), "House/B/WallEast1");
    EXPECT_EQ(Ray({2, 1, 0.8f}, {1, 0, 0}), "House/A/WallEast1");
    EXPECT_EQ(Ray({2, 1.5f, 2}, {0, 0, 1}), "");
    EXPECT_EQ(Ray({2, 0.5f, 2}, {0, 0, 1}), "House/A/WallNorth2");
    // The killer's way from one room to the other goes through the doorway.
    NavPath path;
    ASSERT_TRUE(h.engine->Get<NavMeshWorld>()->FindPath({1, 0, 1}, {7, 0, 1}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    bool viaDoor = false;
    for (const Vec3& c : path.corners)
        if (std::abs(c.x - 4) < 0.5f && c.z > 1.5f && c.z < 2.5f) viaDoor = true;
    EXPECT_TRUE(viaDoor);

    // Moving the doorway is one number: both sides follow.
    ASSERT_EQ(h.Load(TwoRooms("0.8")), "");
    h.Frames(2);
    EXPECT_EQ(Ray({2, 1, 0.8f}, {1, 0, 0}), "House/B/WallEast1");
    EXPECT_EQ(Ray({2, 1, 2}, {1, 0, 0}), "House/A/WallEast3");
    EXPECT_NEAR(h.Find("House/B/WallWest2")->transform.position().z, 0.8f, 1e-5f);
}

TEST_F(RoomShellTest, OpeningsThatCannotBeBuiltFailTheLoadNamingTheRoomAndTheField) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {TwoRooms("3.8"),
         {"object 'House/A', component 'RoomShell', field 'openings'", "reaches past its ends"}},
        {TwoRooms("2", R"(, "openings": [{"wall": "West", "at": 1}])"),
         {"object 'House/B'", "field 'openings'", "the West wall lies on the East wall of 'House/A'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "RoomShell", "min": [0, 0, 0], "max": [4, 2.8, 4]}]},
             {"name": "B", "components": [{"type": "RoomShell", "min": [4, 0, 2], "max": [8, 2.8, 6]}]}]})",
         {"object 'B'", "the West wall runs past the end of the East wall of 'A'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "RoomShell", "min": [0, 0, 0], "max": [4, 0, 4]}]}]})",
         {"field 'max'", "max must lie beyond min"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "RoomShell", "max": [4, 3, 1e30]}]}]})",
         {"field 'max'", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "RoomShell", "max": [4, 3, 4],
             "openings": [{"wall": "Up", "at": 1}]}]}]})",
         {"field 'openings[0].wall'", "expected one of North, South, East, West"}},
    };
    for (const auto& [scene, says] : cases) {
        SCOPED_TRACE(says.back());
        const std::string err = h.Load(scene);
        for (const std::string& s : says) EXPECT_NE(err.find(s), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace eng
