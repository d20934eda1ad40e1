// The first-person kit on the small house's player: it stands in RoomA at (-4.5, 0.95, 0) facing +x (the
// doorway), its camera 0.7 m above its centre; the HUD has the move stick bottom-left and the look area on
// the right half of the 1280x720 screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/firstperson/TouchLookArea.h"
#include "platform/firstperson/TouchStick.h"
#include "platform/input/KeyHold.h"
#include "platform/physics/CharacterController.h"
#include "platform/uikit/UI.h"
#include "runner/Runner.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

const Vec3 kCameraRest(0, 0.7f, 0);

struct FirstPerson : ::testing::Test {
    test::Harness h;
    GameObject* player = nullptr;
    GameObject* camera = nullptr;
    FirstPersonController* fpc = nullptr;
    CameraLook* look = nullptr;
    CharacterController* cc = nullptr;

    void SetUp() override {
        ASSERT_EQ(h.LoadFixture("small_house.json"), "");
        player = h.Find("Player");
        camera = h.Find("PlayerCamera");
        fpc = player->GetComponent<FirstPersonController>();
        look = player->GetComponent<CameraLook>();
        cc = player->GetComponent<CharacterController>();
        h.Seconds(0.5f);
        ASSERT_TRUE(cc->isGrounded());
    }
    Input& in() { return h.engine->input; }
    Vec3 Pos() { return player->transform.position(); }
    float Yaw() { return WrapAngle180(player->transform.eulerAngles().y); }
    float Pitch() { return WrapAngle180(camera->transform.localEulerAngles().x); }
    void Touch(int id, Vec2 at, eng::Touch::Phase phase) { in().QueueTouch({id, at, phase}); }
    Rect StickRect() { return h.Get<UIRect>("MoveStick")->ScreenRect(); }
    int Run(const std::string& script) {
        std::vector<runner::ScriptLine> lines;
        if (runner::ParseScript(script, "test", lines).failed()) return 2;
        runner::Scenario sc(*h.engine, 1.0f / 60, "test");
        for (auto& l : lines)
            if (int code = sc.Run(l).code()) return code;
        return 0;
    }
};

TEST_F(FirstPerson, WalksByTheAxesAtWalkOrRunSpeed) {
    struct Case {
        const char* what;
        float horizontal, vertical;
        bool shift;
        Vec3 move;  // per second; the player faces +x, so its right is -z
    };
    const Case cases[] = {
        {"forward", 0, 1, false, {2, 0, 0}},
        {"running", 0, 1, true, {4, 0, 0}},
        {"back", 0, -1, false, {-2, 0, 0}},
        {"left", -1, 0, false, {0, 0, 2}},
        {"diagonal is no faster", 1, 1, false, {std::sqrt(2.0f), 0, -std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        player->transform.SetPosition({-3, 0.96f, 0});
        h.Frames(2);
        in().SetHeldAxis("Horizontal", c.horizontal);
        in().SetHeldAxis("Vertical", c.vertical);
        if (c.shift) in().QueueKeyDown(Key::LeftShift);
        const Vec3 start = Pos();
        h.Seconds(0.5f);
        in().SetHeldAxis("Horizontal", 0);
        in().SetHeldAxis("Vertical", 0);
        in().QueueKeyUp(Key::LeftShift);
        h.Frames(1);
        const Vec3 d = Pos() - start;
        EXPECT_NEAR(d.x, c.move.x * 0.5f, 0.05f) << c.what;
        EXPECT_NEAR(d.z, c.move.z * 0.5f, 0.05f) << c.what;
        EXPECT_NEAR(d.y, 0, 0.01f) << c.what;
        EXPECT_TRUE(cc->isGrounded()) << c.what;
    }
}

TEST_F(FirstPerson, AScriptHoldsAKeyToWalk) {
    const Vec3 start = Pos();
    EXPECT_EQ(Run("hold W 1\nwait 1\n"), 0);
    EXPECT_NEAR(Pos().x - start.x, 2, 0.05f);
    h.Seconds(0.5f);
    EXPECT_FALSE(h.engine->Get<KeyHold>()->Holding(Key::W));
    EXPECT_NEAR(Pos().x - start.x, 2, 0.05f) << "released after its second";
    // Holding D while W is held walks diagonally, each key for its own time.
    EXPECT_EQ(Run("hold W 1\nhold D 0.5\nwait 1\n"), 0);
    EXPECT_NEAR(Pos().z - start.z, -0.5f * std::sqrt(2.0f), 0.06f);

    for (const char* bad : {"hold", "hold W", "hold Nope 1", "hold W 0", "hold W soon"})
        EXPECT_EQ(Run(bad), 2) << bad;
}

TEST_F(FirstPerson, TheStickWalksWhileAFingerHoldsIt) {
    auto* stick = h.Get<TouchStick>("MoveStick");
    const Rect r = StickRect();
    const float reach = std::min(r.w, r.h) / 2;
    const float yaw = Yaw();
    // Half way up the stick: forward at half speed, for as long as the finger stays (it sends nothing more).
    Touch(1, r.Center() - Vec2(0, reach / 2), Touch::Phase::Began);
    h.Frames(1);
    EXPECT_NEAR(stick->value().x, 0, 1e-4f);
    EXPECT_NEAR(stick->value().y, 0.5f, 1e-4f);
    const Vec3 start = Pos();
    h.Seconds(1);
    EXPECT_NEAR(Pos().x - start.x, 1, 0.05f);
    EXPECT_EQ(Yaw(), yaw) << "the stick does not turn the view";
    // Dragged far right: clamped to full speed to the right.
    Touch(1, r.Center() + Vec2(3 * reach, 0), Touch::Phase::Moved);
    h.Frames(1);
    EXPECT_NEAR(glm::length(stick->value() - Vec2(1, 0)), 0, 1e-4f);
    Touch(1, r.Center() + Vec2(3 * reach, 0), Touch::Phase::Ended);
    h.Frames(1);
    EXPECT_EQ(stick->value(), Vec2(0));
    const Vec3 stopped = Pos();
    h.Seconds(0.5f);
    EXPECT_NEAR(glm::distance(Pos(), stopped), 0, 1e-3f);

    // A touch that starts beside the stick does not take it, even when it slides onto it.
    Touch(2, r.Center() + Vec2(2 * reach, 0), Touch::Phase::Began);
    h.Frames(1);
    Touch(2, r.Center(), Touch::Phase::Moved);
    h.Frames(1);
    EXPECT_FALSE(stick->pressed());
    // Nor does one while the stick is disabled.
    Touch(2, r.Center(), Touch::Phase::Ended);
    stick->SetEnabled(false);
    Touch(3, r.Center() - Vec2(0, reach), Touch::Phase::Began);
    h.Frames(1);
    EXPECT_EQ(stick->value(), Vec2(0));
}

TEST_F(FirstPerson, FallsUnderGravityAndLands) {
    player->transform.SetPosition({-2, 3, 1});
    cc->Move(Vec3(0));  // leaves the floor it stood on
    h.Seconds(0.5f);
    EXPECT_FALSE(cc->isGrounded());
    // g t^2 / 2, within what stepping gravity once a frame adds.
    EXPECT_NEAR(3 - Pos().y, 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(fpc->verticalSpeed(), -4.5f);
    h.Seconds(1);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos().y, 0.95f, 0.02f);
    EXPECT_GT(fpc->verticalSpeed(), -0.5f) << "landing stops the fall";
}

TEST_F(FirstPerson, HeadBobStaysWithinItsRangeAndSettles) {
    in().SetHeldAxis("Vertical", 1);
    Vec3 biggest(0);
    for (int i = 0; i < 90; ++i) {
        h.Frames(1);
        const Vec3 o = camera->transform.localPosition() - kCameraRest;
        ASSERT_LE(std::abs(o.x), 0.1f + 1e-5f);
        ASSERT_LE(o.y, 1e-5f);  // the range's -0.1 dips, never lifts
        ASSERT_GE(o.y, -0.1f - 1e-5f);
        ASSERT_LE(std::abs(o.z), 0.1f + 1e-5f);
        biggest = glm::max(biggest, glm::abs(o));
    }
    EXPECT_GT(biggest.x, 0.08f);
    EXPECT_GT(biggest.y, 0.08f);
    in().SetHeldAxis("Vertical", 0);
    h.Seconds(1);
    EXPECT_NEAR(glm::distance(camera->transform.localPosition(), kCameraRest), 0, 1e-3f);

    // No range, no bob; and walking into a wall is not walking.
    fpc->walkBobRange = Vec3(0);
    in().SetHeldAxis("Vertical", 1);
    h.Seconds(1);
    EXPECT_NEAR(glm::distance(camera->transform.localPosition(), kCameraRest), 0, 1e-5f);
    fpc->walkBobRange = {0.1f, -0.1f, 0.1f};
    in().SetHeldAxis("Vertical", -1);
    h.Seconds(4);  // pressed against the west wall
    h.Seconds(1);
    EXPECT_NEAR(glm::distance(camera->transform.localPosition(), kCameraRest), 0, 1e-3f);
}

TEST_F(FirstPerson, CrouchesUnderTheTableAndStandsWhenThereIsRoom) {
    // The table top is 1.2 m up: too low to walk under standing, fine crouched.
    player->transform.SetPosition({1.5f, 0.96f, 0.3f});
    player->transform.SetEulerAngles({0, 0, 0});  // facing +z, towards the table
    h.Frames(2);
    fpc->crouchRequested = true;
    h.Seconds(0.5f);
    EXPECT_TRUE(fpc->crouched());
    EXPECT_FLOAT_EQ(cc->height, 1.0f);
    EXPECT_NEAR(camera->transform.localPosition().y, kCameraRest.y - 0.9f, 1e-4f);
    EXPECT_NEAR(Pos().y, 0.95f, 0.02f) << "the feet stay on the floor";

    in().SetHeldAxis("Vertical", 1);
    h.Seconds(1.5f);  // crouched speed: 1 m/s
    in().SetHeldAxis("Vertical", 0);
    EXPECT_GT(Pos().z, 1.6f) << "under the table";

    fpc->crouchRequested = false;
    h.Seconds(0.5f);
    EXPECT_TRUE(fpc->crouched()) << "no room to stand";
    EXPECT_FLOAT_EQ(cc->height, 1.0f);

    in().SetHeldAxis("Vertical", -1);
    h.Seconds(1.5f);
    in().SetHeldAxis("Vertical", 0);
    h.Seconds(1);  // the head bob of the walk out settles too
    EXPECT_FALSE(fpc->crouched());
    EXPECT_FLOAT_EQ(cc->height, 1.9f);
    EXPECT_EQ(cc->center, Vec3(0));
    EXPECT_NEAR(camera->transform.localPosition().y, kCameraRest.y, 1e-4f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(FirstPerson, DisabledPartsDoNothing) {
    const Vec3 start = Pos();
    const Quat body = player->transform.rotation(), cam = camera->transform.rotation();
    fpc->SetEnabled(false);
    look->SetEnabled(false);
    in().SetHeldAxis("Vertical", 1);
    in().QueueAxisDelta("Mouse X", 20);
    in().QueueAxisDelta("Mouse Y", 20);
    h.Seconds(0.5f);
    EXPECT_EQ(Pos(), start);
    EXPECT_EQ(player->transform.rotation(), body);
    EXPECT_EQ(camera->transform.rotation(), cam);
    EXPECT_EQ(camera->transform.localPosition(), kCameraRest);
    // The controller on, but its collider off (a hidden player): still no movement.
    fpc->SetEnabled(true);
    cc->SetEnabled(false);
    h.Seconds(0.5f);
    EXPECT_EQ(Pos(), start);
}

TEST_F(FirstPerson, CameraLookFollowsTheMouseWithinItsPitchLimits) {
    struct Case {
        float mouseX, mouseY;
        float yaw, pitch;  // after, from a level view facing +x
    };
    const Case cases[] = {
        {10, 0, 110, 0}, {-30, 0, 30, 0},   {0, 10, 90, -20},
        {0, -5, 90, 10}, {0, 100, 90, -80}, {0, -100, 90, 80},
    };
    for (const Case& c : cases) {
        player->transform.SetEulerAngles({0, 90, 0});
        camera->transform.SetLocalEulerAngles({0, 0, 0});
        in().QueueAxisDelta("Mouse X", c.mouseX);
        in().QueueAxisDelta("Mouse Y", c.mouseY);
        h.Frames(1);
        EXPECT_NEAR(Yaw(), WrapAngle180(c.yaw), 1e-3f) << c.mouseX << "," << c.mouseY;
        EXPECT_NEAR(Pitch(), c.pitch, 1e-3f) << c.mouseX << "," << c.mouseY;
        EXPECT_NEAR(std::abs(player->transform.up().y), 1, 1e-5f) << "the body stays upright";
    }
}

TEST_F(FirstPerson, AnAimedViewHoldsAndLookingGoesOnFromIt) {
    ASSERT_EQ(Run("aim Crate\n"), 0);
    const Vec3 d = h.Find("Crate")->transform.position() - camera->transform.position();
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(-std::asin(d.y / glm::length(d)));
    h.Seconds(1);
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
    EXPECT_NEAR(Pitch(), pitch, 1e-3f);
    in().QueueAxisDelta("Mouse X", 1);
    in().QueueAxisDelta("Mouse Y", 1);
    h.Frames(1);
    EXPECT_NEAR(Yaw(), yaw + 2, 1e-3f);
    EXPECT_NEAR(Pitch(), pitch - 2, 1e-3f);
}

TEST_F(FirstPerson, ADragOnTheLookAreaTurnsTheView) {
    float yaw = Yaw();
    Touch(5, {1000, 400}, Touch::Phase::Began);
    h.Frames(1);
    Touch(5, {1050, 380}, Touch::Phase::Moved);  // 50 px right, 20 px up
    h.Frames(1);
    // look pixels (540 to the 720 of this screen's shorter side) x dragScale (0.1) x sensitivity (2) degrees
    EXPECT_NEAR(Yaw(), yaw + 50 * 0.75f * 0.2f, 1e-3f);
    EXPECT_NEAR(Pitch(), -20 * 0.75f * 0.2f, 1e-3f);
    Touch(5, {1050, 380}, Touch::Phase::Ended);
    h.Frames(1);
    // The same share of the screen turns as far whatever the screen's size (the quality's resolution, the
    // window, the phone held either way); the player's speed factor and inversion apply on top.
    struct Case {
        int w, h;
        float speed;
        bool invert;
    };
    for (const Case c : {Case{640, 360, 1, false}, Case{1920, 1080, 1, false}, Case{540, 1170, 1, false},
                         Case{1280, 720, 2, false}, Case{1280, 720, 0.5f, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " speed " << c.speed << " invert " << c.invert);
        h.engine->screen.width = c.w;
        h.engine->screen.height = c.h;
        look->speedFactor = c.speed;
        look->invertY = c.invert;
        h.Frames(1);  // the HUD laid out for the new size
        camera->transform.SetLocalRotation(EulerToQuat({0, 0, 0}));
        yaw = Yaw();
        const float tenth = std::min(c.w, c.h) / 10.0f;  // 54 look pixels, 10.8 degrees at speed 1
        const Vec2 from(c.w * 0.8f, c.h * 0.5f);
        Touch(7, from, Touch::Phase::Began);
        h.Frames(1);
        Touch(7, from + Vec2(tenth, -tenth / 2), Touch::Phase::Moved);
        h.Frames(1);
        Touch(7, from + Vec2(tenth, -tenth / 2), Touch::Phase::Ended);
        h.Frames(1);
        EXPECT_NEAR(Yaw(), yaw + 10.8f * c.speed, 1e-2f);
        EXPECT_NEAR(Pitch(), (c.invert ? 5.4f : -5.4f) * c.speed, 1e-2f);
    }
    h.engine->screen.width = 1280;
    h.engine->screen.height = 720;
    look->speedFactor = 1;
    look->invertY = false;
    h.Frames(1);
    yaw = Yaw();
    EXPECT_FALSE(h.Get<TouchLookArea>("LookArea")->pressed());
    // A drag that starts on the stick is the stick's, not the view's.
    const Rect r = StickRect();
    Touch(6, r.Center(), Touch::Phase::Began);
    h.Frames(1);
    Touch(6, r.Center() + Vec2(700, 0), Touch::Phase::Moved);
    h.Frames(1);
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
}

}  // namespace
}  // namespace eng
