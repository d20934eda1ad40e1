// The character collider in the small house: floor top at y=0, RoomA x -6..0 and RoomB x 0..6 (z -3..3),
// a doorway through the middle wall at z -0.6..0.6, a 20 degree ramp and a 60 degree one in RoomA, a 0.2 m
// step, a 0.6 m ledge and a table top at 1.2..1.3 m in RoomB. The player's capsule is 1.9 m by 0.4 m,
// centred on its object, so standing on the floor puts the object at about y=0.95.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kStandY = 0.95f;  // the player's object height when standing on the floor

struct HouseCharacter : ::testing::Test {
    test::Harness h;
    CharacterController* cc = nullptr;
    GameObject* player = nullptr;
    float fallSpeed = 0;

    void SetUp() override {
        ASSERT_EQ(h.LoadFixture("small_house.json"), "");
        player = h.Find("Player");
        cc = h.Get<CharacterController>("Player");
        ASSERT_TRUE(cc);
        // The kit would move the player too; here the test alone drives the collider.
        player->GetComponent<FirstPersonController>()->SetEnabled(false);
        player->GetComponent<CameraLook>()->SetEnabled(false);
        h.Frames(1);
    }

    // Walks at `velocity` (horizontal) for `seconds`, falling under gravity as a controller would.
    void Walk(Vec3 velocity, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            fallSpeed = cc->isGrounded() ? -1.0f : fallSpeed - 9.81f * kDt;
            cc->Move((velocity + Vec3(0, fallSpeed, 0)) * kDt);
            h.Frames(1);
        }
    }

    void Teleport(Vec3 p) {
        player->transform.SetPosition(p);
        cc->Move(Vec3(0));  // forgets the ground it stood on
        fallSpeed = 0;
    }

    // Height of whatever lies under the player, measured from above it.
    float GroundUnder(Vec3 p) {
        RaycastHit hit;
        auto* world = h.engine->Get<PhysicsWorld>();
        cc->SetEnabled(false);
        const bool found = world->Raycast(Vec3(p.x, 5, p.z), Vec3(0, -1, 0), 10, hit);
        cc->SetEnabled(true);
        return found ? hit.point.y : -100;
    }
};

TEST_F(HouseCharacter, SettlesOnTheFloorAndReportsGrounded) {
    EXPECT_FALSE(cc->isGrounded());  // placed 5 cm above the floor
    Walk(Vec3(0), 0.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform.position().y, kStandY, 0.02f);
    EXPECT_TRUE(cc->collisionFlags() & CharacterController::Below);
}

TEST_F(HouseCharacter, FallsUnderGravityUntilItLands) {
    Walk(Vec3(0), 0.3f);
    Teleport({-2, 4, 1});
    Walk(Vec3(0), 0.5f);
    EXPECT_FALSE(cc->isGrounded());
    // Free fall from rest: about g t^2 / 2 in half a second, give or take the frame integration.
    EXPECT_NEAR(4 - player->transform.position().y, 0.5f * 9.81f * 0.25f, 0.1f);
    Walk(Vec3(0), 1.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform.position().y, kStandY, 0.02f);
}

struct WalkCase {
    const char* name;
    Vec3 start;
    Vec3 velocity;
    float seconds;
    Vec3 expect;  // where the object ends (y of NAN: on whatever ground lies there)
    float tolerance;
};

class HouseWalks : public HouseCharacter, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(HouseWalks, EndsWhereTheHouseLetsIt) {
    const WalkCase& c = GetParam();
    Teleport(c.start);
    Walk(Vec3(0), 0.5f);
    ASSERT_TRUE(cc->isGrounded());
    Walk(c.velocity, c.seconds);
    const Vec3 p = player->transform.position();
    EXPECT_NEAR(p.x, c.expect.x, c.tolerance) << c.name;
    EXPECT_NEAR(p.z, c.expect.z, c.tolerance) << c.name;
    const float y = std::isnan(c.expect.y) ? GroundUnder(p) + kStandY : c.expect.y;
    EXPECT_NEAR(p.y, y, 0.06f) << c.name;
    EXPECT_TRUE(cc->isGrounded()) << c.name;
}

const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Cases, HouseWalks,
    ::testing::Values(
        // Open floor: the full distance.
        WalkCase{"open_floor", {-4.5f, 1, 0}, {2, 0, 0}, 1.0f, {-2.5f, kStandY, 0}, 0.05f},
        // A wall stops the capsule one radius short of its face (x=-6).
        WalkCase{"stops_at_wall", {-4.5f, 1, 0}, {-2, 0, 0}, 2.0f, {-5.6f, kStandY, 0}, 0.03f},
        // Heading into a corner at 45 degrees it slides along the first wall into the corner.
        WalkCase{"slides_into_corner", {-4.5f, 1, 0}, {-1.5f, 0, 1.5f}, 3.0f, {-5.6f, kStandY, 2.6f}, 0.03f},
        // Through the doorway (and its trigger) into RoomB.
        WalkCase{"through_doorway", {-2, 1, 0}, {2, 0, 0}, 2.5f, {3, kStandY, 0}, 0.05f},
        // Beside the doorway the middle wall (x=-0.1) stops it.
        WalkCase{"middle_wall", {-2, 1, 2}, {2, 0, 0}, 2.0f, {-0.5f, kStandY, 2}, 0.03f},
        // Up the 20 degree ramp: it stands on the slope, higher the further it goes.
        WalkCase{"climbs_ramp", {-5.4f, 1, -2}, {2, 0, 0}, 1.2f, {-3.0f, kNaN, -2}, 0.05f},
        // The 0.2 m step is below stepOffset: it steps onto it.
        WalkCase{"steps_up", {1.2f, 1, -2}, {2, 0, 0}, 0.75f, {2.7f, 0.2f + kStandY, -2}, 0.05f},
        // The 0.6 m ledge is not: it stops at its face (x=4).
        WalkCase{"ledge_too_high", {3.4f, 1, -2}, {2, 0, 0}, 1.5f, {3.6f, kStandY, -2}, 0.03f},
        // Off the ledge's far side it falls to the floor and walks on to the east wall.
        WalkCase{"off_the_ledge", {4.5f, 1.6f, -2}, {2, 0, 0}, 1.0f, {5.6f, kStandY, -2}, 0.03f},
        // 60 degrees is past slopeLimit: it does not climb the steep ramp (foot at x=-4.04).
        WalkCase{"steep_ramp_blocks", {-5.4f, 1, 2}, {2, 0, 0}, 2.0f, {-4.2f, kStandY, 2}, 0.1f}),
    [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

TEST_F(HouseCharacter, TableStopsTheUpperBody) {
    Teleport({1.5f, 1, 0});
    Walk(Vec3(0), 0.5f);
    Walk({0, 0, 2}, 1.5f);
    // The slab's near edge is at z=1.4; the capsule's side meets it there.
    EXPECT_NEAR(player->transform.position().z, 1.0f, 0.03f);
}

TEST_F(HouseCharacter, RampHeightGrowsWithTheSlope) {
    Teleport({-5.4f, 1, -2});
    Walk(Vec3(0), 0.5f);
    Walk({2, 0, 0}, 0.6f);
    const float y1 = player->transform.position().y, x1 = player->transform.position().x;
    Walk({2, 0, 0}, 0.5f);
    const float y2 = player->transform.position().y, x2 = player->transform.position().x;
    EXPECT_NEAR((y2 - y1) / (x2 - x1), std::tan(glm::radians(20.0f)), 0.03f);
    // And back down without leaving the ground.
    for (int i = 0; i < 40; ++i) {
        Walk({-2, 0, 0}, kDt);
        ASSERT_TRUE(cc->isGrounded()) << "frame " << i;
    }
}

TEST_F(HouseCharacter, DisabledNeitherMovesNorCollides) {
    Walk(Vec3(0), 0.5f);
    auto* world = h.engine->Get<PhysicsWorld>();
    const Vec3 p = player->transform.position();
    const Vec3 eye(-4.5f, 1.0f, 2.5f);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(eye, Vec3(0, 0, -1), 10, hit));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_EQ(hit.gameObject, player);

    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CharacterController::None);
    EXPECT_EQ(player->transform.position(), p);
    ASSERT_TRUE(world->Raycast(eye, Vec3(0, 0, -1), 10, hit));
    EXPECT_EQ(hit.gameObject, h.Find("WallSouth"));

    // Out of the world, it also no longer blocks another character walking through it.
    GameObject* other = h.engine->activeScene()->CreateObject("Other");
    other->transform.SetPosition({-4.5f, kStandY, 2});
    auto* occ = other->AddComponent<CharacterController>();
    occ->height = 1.9f;
    occ->radius = 0.4f;
    occ->Move({0, 0, -2.5f});
    EXPECT_NEAR(other->transform.position().z, -0.5f, 1e-3f);

    cc->SetEnabled(true);
    occ->Move({0, 0, 2});
    EXPECT_NEAR(other->transform.position().z, -0.8f, 0.02f);  // stopped against the player again
}

TEST_F(HouseCharacter, RefusesANonFiniteMove) {
    Walk(Vec3(0), 0.5f);
    const Vec3 p = player->transform.position();
    EXPECT_EQ(cc->Move({NAN, 0, 0}), CharacterController::None);
    EXPECT_EQ(player->transform.position(), p);
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning, "non-finite"));
    Walk({1, 0, 0}, 0.5f);
    EXPECT_NEAR(player->transform.position().x, p.x + 0.5f, 0.02f) << "and walks on afterwards";
}

TEST_F(HouseCharacter, InactivePlayerLeavesTheWorld) {
    auto* world = h.engine->Get<PhysicsWorld>();
    const size_t before = world->ObjectCount();
    player->SetActive(false);
    EXPECT_EQ(world->ObjectCount(), before - 1);
    EXPECT_EQ(cc->Move({1, 0, 0}), CharacterController::None);
    player->SetActive(true);
    EXPECT_EQ(world->ObjectCount(), before);
}

TEST_F(HouseCharacter, PushedOutOfAnObstacleThatMovedIntoIt) {
    Walk(Vec3(0), 0.5f);
    // The ledge is put where the player stands (as a swinging door might); the next move leaves it.
    GameObject* ledge = h.Find("Ledge");
    ledge->transform.SetPosition({-4.5f + 0.8f, 0.3f, 0});
    Walk(Vec3(0), 0.2f);
    EXPECT_LT(player->transform.position().x, -4.5f + 0.3f - 0.4f + 0.02f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(HouseCharacter, ShapeEditsApplyAtTheNextMove) {
    Walk(Vec3(0), 0.5f);
    // A shorter capsule around the same centre leaves the floor and drops onto it.
    cc->height = 1.0f;
    Walk(Vec3(0), 0.5f);
    EXPECT_NEAR(player->transform.position().y, 0.5f, 0.02f);
    cc->height = 1.9f;
    Walk(Vec3(0), 0.2f);
    EXPECT_NEAR(player->transform.position().y, kStandY, 0.02f);
}

TEST_F(HouseCharacter, ScaledPlayerHasAScaledCapsule) {
    player->transform.SetLocalScale(Vec3(2));
    Walk(Vec3(0), 0.8f);
    EXPECT_NEAR(player->transform.position().y, 2 * kStandY, 0.02f);
    Walk({-2, 0, 0}, 1.5f);
    EXPECT_NEAR(player->transform.position().x, -6 + 0.8f, 0.03f);
}

}  // namespace
}  // namespace eng
