#include <gtest/gtest.h>

#include <cmath>

#include "game/player/FPSController.h"
#include "support/TestSupport.h"

namespace {

struct Fps : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        // An empty result means the scene loaded; otherwise the fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_EQ(h.LoadFixture("menu_fps.json"), "");
        h.Frames(1);
    }
    FPSController& fps() { return *h.Get<FPSController>("Player"); }
    eng::GameObject& player() { return *h.Find("Player"); }
    eng::Vec3 eyesForward() { return h.Find("Player/Eyes")->transform.forward(); }
    // Both axes are queued before the single frame, so one call is exactly one look update.
    void Mouse(float x, float y) {
        h.engine->input.QueueAxisDelta("Mouse X", x);
        h.engine->input.QueueAxisDelta("Mouse Y", y);
        h.Frames(1);
    }
};

TEST_F(Fps, CreationFindsItsPartsAndLocksTheCursor) {
    EXPECT_EQ(fps().playerCamera.get(), h.Get<eng::Camera>("Player/Eyes"));
    EXPECT_EQ(fps().characterController.get(), h.Get<eng::CharacterController>("Player"));
    auto& in = h.engine->input;
    EXPECT_TRUE(in.cursorLocked);
    EXPECT_FALSE(in.cursorVisible);
    // Locked comes last, so the test ends in the state it found after creation; it is also the one
    // mode that hides the pointer.
    const struct {
        CursorLockMode mode;
        bool locked, visible;
    } modes[] = {{CursorLockMode::None, false, true},
                 {CursorLockMode::Confined, false, true},
                 {CursorLockMode::Locked, true, false}};
    for (auto& m : modes) {
        fps().LockCursor(m.mode);
        EXPECT_EQ(in.cursorLocked, m.locked);
        EXPECT_EQ(in.cursorVisible, m.visible);
    }
}

TEST_F(Fps, TiltStopsAtTheLookLimits) {
    // The rows build on each other at 2 degrees per unit: 10 gives -20, then 100 would give -220
    // but stops at -80, and -30 brings it back by 60 to -20.
    const struct {
        float mouseY;
        float rotationX;
    } steps[] = {{10, -20}, {100, -80}, {-30, -20}, {-500, 80}, {5, 70}};
    for (auto& s : steps) {
        Mouse(0, s.mouseY);
        EXPECT_FLOAT_EQ(fps().rotationX, s.rotationX) << s.mouseY;
        // Positive tilt looks down: the eyes' forward drops below the horizon.
        EXPECT_NEAR(eyesForward().y, -std::sin(glm::radians(s.rotationX)), 1e-4f);
    }
    // A limit changed during play applies from the next look update, and the upper limit bounds
    // the negative side.
    fps().upperLookLimit = 30;
    Mouse(0, 1000);
    EXPECT_FLOAT_EQ(fps().rotationX, -30);
}

TEST_F(Fps, MouseXTurnsTheBodyAboutItsOwnVerticalAxis) {
    Mouse(45, 0);  // 45 × 2 degrees to the right
    const eng::Vec3 f = player().transform.forward();
    EXPECT_NEAR(f.x, 1, 1e-4f);
    EXPECT_NEAR(f.z, 0, 1e-4f);
    EXPECT_NEAR(fps().forward.z, 1, 1e-4f) << "read before this frame's turn";
    h.Frames(1);
    EXPECT_NEAR(fps().forward.x, 1, 1e-4f);
    Mouse(0, 20);
    EXPECT_NEAR(eyesForward().x, std::cos(glm::radians(40.0f)), 1e-4f) << "the tilt follows the body's turn";
}

TEST_F(Fps, WalksAtWalkingSpeedAndFasterDiagonally) {
    h.Frames(30);  // settle on the floor
    const eng::Vec3 start = player().transform.position();
    h.engine->input.SetHeldAxis("Vertical", 1);
    h.Seconds(1);
    EXPECT_NEAR(player().transform.position().z - start.z, 3.0f, 0.1f);
    // The first component holds forward speed and the second sideways speed, the reverse of the
    // usual x and y.
    EXPECT_EQ(fps().currentInput, eng::Vec2(3, 0));

    const eng::Vec3 mid = player().transform.position();
    h.engine->input.SetHeldAxis("Horizontal", 1);
    h.Seconds(0.5f);
    const eng::Vec3 d = player().transform.position() - mid;
    // Half a second at 3 units per second on both axes is 1.5 each way, or about 2.12 along the
    // diagonal, because the input is not normalised.
    EXPECT_NEAR(std::hypot(d.x, d.z), 1.5f * std::sqrt(2.0f), 0.1f);
    EXPECT_EQ(fps().currentInput, eng::Vec2(3, 3));
}

TEST_F(Fps, FallingSpeedGrowsByGravityAndIsKeptOnLanding) {
    player().transform.SetPosition({20, 5, 0});  // off the floor, in the air
    fps().moveDirection.y = 0;                   // the speed it kept from settling on the floor
    // Sixty frames are one second, so the speed falls by 8 each time, to -8 and then -16.
    h.Frames(60);
    EXPECT_NEAR(fps().moveDirection.y, -8.0f, 0.05f);
    h.Frames(60);
    EXPECT_NEAR(fps().moveDirection.y, -16.0f, 0.05f);

    // From a small height onto the floor: once grounded the speed stays as it was on landing.
    player().transform.SetPosition({0, 2.0f, 0});
    fps().moveDirection.y = 0;
    // The drop of about one unit takes roughly half a second; the cap of 120 frames ends the loop
    // if the player never lands.
    for (int i = 0; i < 120 && !fps().characterController->isGrounded(); ++i) h.Frames(1);
    ASSERT_TRUE(fps().characterController->isGrounded());
    const float landed = fps().moveDirection.y;
    EXPECT_LT(landed, 0.0f);
    h.Frames(30);
    EXPECT_FLOAT_EQ(fps().moveDirection.y, landed);
    EXPECT_NEAR(player().transform.position().y, 1.0f, 0.1f) << "pressed onto the floor, not through it";
}

TEST_F(Fps, RLoadsSceneZeroOnce) {
    h.engine->SetScenePath(0, test::FixturePath("menu_loader.json"));
    h.engine->input.QueueKeyDown(eng::Key::R);
    h.Frames(1);
    // The key is released first so that the second key-down is a new press.
    h.engine->input.QueueKeyUp(eng::Key::R);
    h.engine->input.QueueKeyDown(eng::Key::R);  // a second press while the load is under way
    h.Frames(1);
    for (int i = 0; i < 20 && h.engine->activeScene()->buildIndex() != 0; ++i) h.Frames(1);
    ASSERT_EQ(h.engine->activeScene()->buildIndex(), 0);
    // The scene object itself is compared, because a reloaded scene 0 would have the same build
    // index.
    const eng::Scene* loaded = h.engine->activeScene();
    h.Frames(20);
    EXPECT_EQ(h.engine->activeScene(), loaded) << "the second press started no second load";
}

}  // namespace
