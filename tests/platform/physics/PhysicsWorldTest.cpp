// Ray casts, rigid bodies and how the physics world follows the scene, mostly in the small house (floor top
// at y=0, walls at x=+-6 and z=+-3, a doorway with a trigger in the middle wall at x=0, a 0.6 m ledge at
// (4.5, 0.3, -2), a dynamic 0.5 m crate resting at (3.5, 0.25, 1.8)).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

constexpr Vec3 kDown(0, -1, 0);

struct PhysicsScene : ::testing::Test {
    test::Harness h;
    PhysicsWorld* world = nullptr;

    void LoadHouse() {
        ASSERT_EQ(h.LoadFixture("small_house.json"), "");
        world = h.engine->Get<PhysicsWorld>();
        h.Find("Player")->SetActive(false);  // nothing here is about the player
    }
    void LoadText(const std::string& json) {
        ASSERT_EQ(h.Load(json), "");
        world = h.engine->Get<PhysicsWorld>();
    }
    // The object a ray first meets, or "" for none.
    std::string RayName(Vec3 from, Vec3 dir, LayerMask mask = {}, QueryTriggers t = QueryTriggers::Ignore) {
        RaycastHit hit;
        return world->Raycast(from, dir, 50, hit, mask, t) ? hit.gameObject->name : "";
    }
    float RayHeight(Vec3 from) {
        RaycastHit hit;
        return world->Raycast(from, kDown, 50, hit) ? hit.point.y : -100;
    }
    Rigidbody* Crate() { return h.Get<Rigidbody>("Crate"); }
    Vec3 Pos(const char* name) { return h.Find(name)->transform.position(); }
};

using HousePhysics = PhysicsScene;

TEST_F(HousePhysics, RaycastReportsWhereAndWhatItHit) {
    LoadHouse();
    RaycastHit hit;
    // The direction need not be unit length.
    ASSERT_TRUE(world->Raycast({-3, 1, 0.5f}, {-5, 0, 0}, 10, hit));
    EXPECT_NEAR(hit.distance, 3, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.point, Vec3(-6, 1, 0.5f)), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, Vec3(1, 0, 0)), 0, 1e-3f);
    EXPECT_EQ(hit.collider, h.Get<BoxCollider>("WallWest"));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, h.Find("WallWest"));

    // A collider on a rigid body names the body too.
    ASSERT_TRUE(world->Raycast({3.5f, 3, 1.8f}, kDown, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 2e-3f);
    EXPECT_EQ(hit.collider, h.Get<BoxCollider>("Crate"));
    EXPECT_EQ(hit.rigidbody, Crate());
    EXPECT_EQ(hit.gameObject, h.Find("Crate"));

    EXPECT_FALSE(world->Raycast({-3, 1, 0.5f}, {-1, 0, 0}, 2.9f, hit)) << "short of the wall";
    EXPECT_FALSE(world->Raycast({-3, 1, 0.5f}, {0, 0, 0}, 10, hit)) << "no direction";
    EXPECT_FALSE(world->Raycast({-3, 1, 0.5f}, {-1, 0, 0}, 0, hit)) << "no length";
    EXPECT_EQ(hit.collider, nullptr);
    // Starting inside the ledge, the ray leaves it and meets the floor.
    EXPECT_EQ(RayName({4.5f, 0.3f, -2}, kDown), "Floor");
}

TEST_F(HousePhysics, LayersAreReadWhenTheRayIsCast) {
    LoadHouse();
    GameObject* crate = h.Find("Crate");
    const Vec3 from(3.5f, 0.25f, 0), dir(0, 0, 1);
    struct Case {
        int crateLayer;
        LayerMask mask;
        const char* expect;
    };
    const Case cases[] = {
        {0, LayerMask{}, "Crate"},
        {0, LayerMask::Only({7}), ""},  // the walls behind are on layer 0 too
        {7, LayerMask::Only({7}), "Crate"},
        {8, LayerMask::Only({7}), ""},
        {8, LayerMask::Only({0}), "WallNorth"},
        {7, LayerMask::Only({0, 7}), "Crate"},
    };
    for (const Case& c : cases) {
        crate->SetLayer(c.crateLayer);  // no frame in between
        EXPECT_EQ(RayName(from, dir, c.mask), c.expect)
            << "crate on " << c.crateLayer << ", mask " << c.mask.bits;
    }
}

TEST_F(HousePhysics, TriggersAreSeenOnlyWhenAsked) {
    LoadHouse();
    struct Case {
        QueryTriggers rule;
        bool globalHits;
        const char* expect;
    };
    const Case cases[] = {
        {QueryTriggers::Ignore, true, "WallEast"},
        {QueryTriggers::Collide, false, "DoorwayTrigger"},
        {QueryTriggers::UseGlobal, false, "WallEast"},
        {QueryTriggers::UseGlobal, true, "DoorwayTrigger"},
    };
    for (const Case& c : cases) {
        world->queriesHitTriggers = c.globalHits;
        EXPECT_EQ(RayName({-2, 1, 0}, {1, 0, 0}, {}, c.rule), c.expect) << static_cast<int>(c.rule);
    }
    // A trigger blocks no body: the crate dropped through the doorway's trigger lands on the floor.
    Crate()->transform().SetPosition({0, 2.5f, 0});
    h.Seconds(2);
    EXPECT_NEAR(Pos("Crate").y, 0.25f, 0.01f);
}

TEST_F(HousePhysics, InactiveDisabledAndDestroyedCollidersLeaveTheWorld) {
    LoadHouse();
    const Vec3 above(4.5f, 3, -2);
    GameObject* ledge = h.Find("Ledge");
    const size_t count = world->ObjectCount();
    ASSERT_EQ(RayName(above, kDown), "Ledge");

    ledge->SetActive(false);
    EXPECT_EQ(RayName(above, kDown), "Floor");
    EXPECT_EQ(world->ObjectCount(), count - 1);
    ledge->SetActive(true);
    EXPECT_EQ(RayName(above, kDown), "Ledge");

    ledge->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(RayName(above, kDown), "Floor");
    ledge->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(RayName(above, kDown), "Ledge");

    // A whole room going inactive takes its colliders and bodies with it.
    h.Find("RoomB")->SetActive(false);
    EXPECT_EQ(RayName(above, kDown), "Floor");
    EXPECT_EQ(RayName({3.5f, 3, 1.8f}, kDown), "Floor");
    EXPECT_EQ(world->ObjectCount(), count - 4);
    h.Find("RoomB")->SetActive(true);
    EXPECT_EQ(world->ObjectCount(), count);

    h.engine->activeScene()->Destroy(ledge);
    EXPECT_EQ(RayName(above, kDown), "Floor");
    h.Frames(2);  // freed at the end of the frame
    EXPECT_EQ(RayName(above, kDown), "Floor");
    EXPECT_EQ(world->ObjectCount(), count - 1);
}

TEST_F(HousePhysics, MovedAndScaledStaticsAreHitWhereTheyAre) {
    LoadHouse();
    GameObject* ledge = h.Find("Ledge");
    ledge->transform.SetPosition({-3, 0.3f, 0});
    EXPECT_NEAR(RayHeight({-3, 3, 0}), 0.6f, 2e-3f);
    EXPECT_NEAR(RayHeight({4.5f, 3, -2}), 0.0f, 2e-3f);
    ledge->transform.SetLocalScale({1, 2, 1});
    EXPECT_NEAR(RayHeight({-3, 3, 0}), 0.9f, 2e-3f);
    // Children follow a moved parent.
    h.Find("RoomB")->transform.SetPosition({0, 1, 0});
    EXPECT_NEAR(RayHeight({2.5f, 3, -2}), 1.2f, 2e-3f);
    // Field edits count from the next query.
    auto* step = h.Get<BoxCollider>("Step");
    step->size.y = 1;
    EXPECT_NEAR(RayHeight({2.5f, 3, -2}), 1.6f, 2e-3f);
    step->center = {0, 1, 0};
    EXPECT_NEAR(RayHeight({2.5f, 3, -2}), 2.6f, 2e-3f);
    step->isTrigger = true;
    EXPECT_NEAR(RayHeight({2.5f, 3, -2}), 0.0f, 2e-3f);
}

TEST_F(HousePhysics, AStaticCarriedByItsNewParentStopsAFallingCrate) {
    LoadHouse();
    GameObject* ledge = h.Find("Ledge");
    ledge->SetParent(h.Find("RoomA"), true);
    EXPECT_NEAR(RayHeight({4.5f, 3, -2}), 0.6f, 2e-3f);
    h.Seconds(1);  // the house at rest for a while
    // Room A carries the ledge under the crate, which is dropped onto it.
    h.Find("RoomA")->transform.SetPosition({-1, 0, 3.8f});
    h.Find("Crate")->transform.SetPosition({3.5f, 2, 1.8f});
    EXPECT_NEAR(RayHeight({4.5f, 3, -2}), 0.0f, 2e-3f);
    EXPECT_NEAR(RayHeight({3.5f, 3, 1.4f}), 0.6f, 2e-3f);
    h.Seconds(3);
    EXPECT_NEAR(Pos("Crate").y, 0.85f, 0.01f);
}

TEST_F(HousePhysics, ADroppedCrateComesToRestOnTheFloor) {
    LoadHouse();
    GameObject* crate = h.Find("Crate");
    crate->transform.SetPosition({3.5f, 2, 1});
    crate->transform.SetEulerAngles({30, 20, 10});
    h.Seconds(0.3f);
    // Free fall at first (the fixed steps run at 50 Hz, the frames at 60).
    const float t = static_cast<float>(h.engine->time.fixedDeltaTime * std::floor(0.3f / 0.02f + 1e-3f));
    EXPECT_NEAR(crate->transform.position().y, 2 - 0.5f * 9.81f * t * t, 0.05f);
    h.Seconds(4);
    EXPECT_NEAR(crate->transform.position().y, 0.25f, 0.01f);
    EXPECT_LT(glm::length(Crate()->velocity), 0.01f);
    EXPECT_FALSE(Crate()->IsAwake());
    // It lies on a face: one of its axes points straight up or down.
    const Transform& tr = crate->transform;
    const float upright = std::max({std::abs(tr.up().y), std::abs(tr.right().y), std::abs(tr.forward().y)});
    EXPECT_NEAR(upright, 1, 1e-3f);
}

TEST_F(HousePhysics, KinematicSwitchingHoldsAndReleasesTheBody) {
    LoadHouse();
    Rigidbody* rb = Crate();
    GameObject* crate = h.Find("Crate");
    rb->SetKinematic(true);
    crate->transform.SetPosition({3.5f, 2, 1});
    h.Seconds(1);
    EXPECT_NEAR(crate->transform.position().y, 2, 1e-5f);
    EXPECT_EQ(RayName({3.5f, 3, 1}, kDown), "Crate") << "a moved kinematic body is hit where it was put";

    rb->SetKinematic(false);
    h.Seconds(0.4f);
    const float falling = crate->transform.position().y;
    EXPECT_LT(falling, 1.5f);
    EXPECT_LT(rb->velocity.y, -2);

    rb->SetKinematic(true);  // caught in mid-air: it stops where it is
    EXPECT_EQ(rb->velocity, Vec3(0));
    h.Seconds(0.5f);
    EXPECT_NEAR(crate->transform.position().y, falling, 1e-5f);

    rb->isKinematic = false;  // the plain field works too
    h.Seconds(3);
    EXPECT_NEAR(crate->transform.position().y, 0.25f, 0.01f);
}

TEST_F(HousePhysics, AMovingKinematicBodyPushesADynamicOne) {
    // Also after both have lain still long enough to fall asleep.
    for (const float still : {0.5f, 4.0f}) {
        SCOPED_TRACE(still);
        LoadHouse();
        Crate()->SetKinematic(true);
        GameObject* box = h.engine->activeScene()->CreateObject("Box");
        box->transform.SetPosition({4.5f, 0.25f, 1.8f});
        box->AddComponent<BoxCollider>()->size = Vec3(0.5f);
        box->AddComponent<Rigidbody>();
        h.Seconds(still);
        const float start = box->transform.position().x;
        for (int i = 0; i < 60; ++i) {
            Crate()->transform().SetPosition(Pos("Crate") + Vec3(1.0f / 60, 0, 0));
            h.Frames(1);
        }
        EXPECT_GT(box->transform.position().x, start + 0.4f);
        EXPECT_GT(box->transform.position().x - Pos("Crate").x, 0.45f) << "pushed ahead, not overlapped";
    }
}

TEST_F(PhysicsScene, AForceActsForOneStepOnly) {
    LoadText(R"({"objects": [
      {"name": "Ball", "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
                                      {"type": "Rigidbody", "mass": 2, "useGravity": false}]},
      {"name": "Held", "position": [5, 0, 0], "components": [{"type": "BoxCollider"},
                                      {"type": "Rigidbody", "isKinematic": true}]}]})");
    Rigidbody* ball = h.Get<Rigidbody>("Ball");
    Rigidbody* held = h.Get<Rigidbody>("Held");
    ball->AddForce({10, 0, 0});
    held->AddForce({10, 0, 0});
    h.Frames(3);  // at least one fixed step
    // dv = F / m * dt for the one step it lasted.
    EXPECT_NEAR(ball->velocity.x, 10.0f / 2 * h.engine->time.fixedDeltaTime, 1e-5f);
    h.Seconds(1);
    EXPECT_NEAR(ball->velocity.x, 0.1f, 1e-5f);
    EXPECT_NEAR(h.Find("Ball")->transform.position().x, 0.1f * (1 + 3.0f / 60), 0.01f);
    EXPECT_EQ(h.Find("Held")->transform.position(), Vec3(5, 0, 0));
    // A velocity written by hand is taken up.
    ball->velocity = {0, 1, 0};
    h.Seconds(1);
    EXPECT_NEAR(h.Find("Ball")->transform.position().y, 1, 0.03f);
}

TEST_F(PhysicsScene, CollidersBelowABodyBelongToIt) {
    LoadText(R"({"objects": [
      {"name": "Cart", "components": [{"type": "Rigidbody", "useGravity": false}],
       "children": [{"name": "Bumper", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}]}]}]})");
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({1, 5, 0}, kDown, 10, hit));
    EXPECT_EQ(hit.collider, h.Get<BoxCollider>("Bumper"));
    EXPECT_EQ(hit.rigidbody, h.Get<Rigidbody>("Cart"));
    EXPECT_EQ(hit.gameObject, h.Find("Cart"));
    h.Get<Rigidbody>("Cart")->velocity = {0, 0, 2};
    h.Seconds(1);
    EXPECT_NEAR(h.Find("Bumper")->transform.position().z, 2, 0.05f);
    ASSERT_TRUE(world->Raycast({1, 5, h.Find("Bumper")->transform.position().z}, kDown, 10, hit));
    EXPECT_EQ(hit.gameObject, h.Find("Cart"));

    // Taken out from under the body it stands on its own, and put back it belongs again.
    GameObject* bumper = h.Find("Bumper");
    bumper->SetParent(nullptr);
    ASSERT_TRUE(world->Raycast({1, 5, bumper->transform.position().z}, kDown, 10, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, bumper);
    bumper->SetParent(h.Find("Cart"));
    ASSERT_TRUE(world->Raycast({1, 5, bumper->transform.position().z}, kDown, 10, hit));
    EXPECT_EQ(hit.gameObject, h.Find("Cart"));

    // Without its body the collider stands on its own.
    h.Get<Rigidbody>("Cart")->SetEnabled(false);
    ASSERT_TRUE(world->Raycast({1, 5, h.Find("Bumper")->transform.position().z}, kDown, 10, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, h.Find("Bumper"));
}

TEST_F(PhysicsScene, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    for (const char* mode : {"Discrete", "Continuous"}) {
        LoadText(std::string(R"({"objects": [
          {"name": "Wall", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "size": [0.05, 4, 4]}]},
          {"name": "Shot", "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1]},
             {"type": "Rigidbody", "useGravity": false, "velocity": [100, 0, 0], "collisionDetection": ")") +
                 mode + R"("}]}]})");
        h.Seconds(0.2f);
        const float x = h.Find("Shot")->transform.position().x;
        if (std::string(mode) == "Discrete")
            EXPECT_GT(x, 3.5f) << "two metres a step jump the wall";
        else
            EXPECT_LT(x, 3.0f);
    }
}

TEST_F(PhysicsScene, ShapesTakeTheirSizeAndTheObjectScale) {
    LoadText(R"({"objects": [
      {"name": "Upright", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]},
      {"name": "Lying", "position": [10, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]},
      {"name": "Wide", "position": [20, 0, 0], "scale": [2, 1, 1], "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]},
      {"name": "Tile", "position": [30, 0, 0], "scale": [1, 1, 3], "components": [{"type": "MeshCollider",
         "vertices": [[-1, 1, -1], [1, 1, -1], [1, 1, 1], [-1, 1, 1]], "triangles": [0, 2, 1, 0, 3, 2]}]},
      {"name": "Box", "position": [40, 0, 0], "rotation": [0, 0, 90], "scale": [2, 1, 1],
       "components": [{"type": "BoxCollider", "center": [0.5, 0, 0]}]}]})");
    struct Case {
        const char* what;
        Vec3 from, dir;
        float distance;
    };
    const Case cases[] = {
        {"capsule side", {3, 0, 0}, {-1, 0, 0}, 2.5f},
        {"capsule top", {0, 5, 0}, kDown, 3.5f},
        {"capsule along x, top", {10, 5, 0}, kDown, 4.5f},
        {"capsule along x, end", {15, 0, 0}, {-1, 0, 0}, 3.5f},
        {"radius scaled by the wider axis", {23, 0, 0}, {-1, 0, 0}, 2.0f},
        {"mesh", {30, 5, 0}, kDown, 4.0f},
        {"mesh stretched along z", {30, 5, 2.5f}, kDown, 4.0f},
        // Turned 90 degrees about z: the scaled x axis (length 2) points up and the centre sits 1 above.
        {"box centre and scale turn with it", {40, 5, 0}, kDown, 3.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(world->Raycast(c.from, c.dir, 20, hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.what;
    }
}

TEST_F(PhysicsScene, ABadMeshIsReportedOnceAndSkipped) {
    LoadText(R"({"objects": [
      {"name": "Floor", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Broken", "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 5]}]},
      {"name": "Rock", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "MeshCollider",
         "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "triangles": [0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2]}]}]})");
    h.Seconds(4.5f);
    EXPECT_EQ(RayName({0.5f, 5, 0.1f}, kDown), "Rock");
    int warnings = 0;
    for (auto& l : h.logs->Lines()) warnings += l.text.find("'Broken'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // The moving mesh fell as its convex hull and rests on the floor (top at y=-0.5).
    const float y = h.Find("Rock")->transform.position().y;
    EXPECT_LT(y, 0);
    EXPECT_GT(y, -1.6f);
    EXPECT_FALSE(h.Get<Rigidbody>("Rock")->IsAwake());
}

TEST_F(PhysicsScene, ReloadingTheSceneLeavesNothingBehind) {
    LoadHouse();
    const size_t count = world->ObjectCount();
    EXPECT_EQ(count, 15u);  // the player is inactive
    LoadHouse();
    EXPECT_EQ(world->ObjectCount(), count);
    ASSERT_EQ(h.Load(R"({"objects": []})"), "");
    EXPECT_EQ(world->ObjectCount(), 0u);
}

}  // namespace
}  // namespace eng
