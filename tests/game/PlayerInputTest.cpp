// A player's own inputs on the shipped gameplay house, played through the runner's touch verbs, which queue
// the same touch events as the window does for a finger or the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/ads/IntersititalAd2.h"
#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/interactables/IronBarsToSawOff.h"
#include "game/player/PickableObjects.h"
#include "platform/adsdk/Ads.h"
#include "platform/core/Math.h"
#include "platform/uikit/UI.h"
#include "runner/Runner.h"

namespace {

using gameplay_test::ShippedHouseByScript;

// The view is split over two objects: the player's body carries the yaw and its child camera the
// pitch. Angles are wrapped to the range around zero, so a camera at 340 degrees reads as -20,
// which is looking up.
struct PlayerInput : ShippedHouseByScript {
    float yaw() { return eng::WrapAngle180(h.Find("Player")->transform.localEulerAngles().y); }
    float pitch() { return eng::WrapAngle180(h.Find("Player/PlayerCamera")->transform.localEulerAngles().x); }
};

TEST_F(PlayerInput, DragOnTheRightOfTheScreenTurnsTheView) {
    // The look speed checked here is 0.2 degrees a pixel: 300 pixels across turn 60 degrees, and
    // 100 pixels up give a pitch of -20.
    Play("look 300 0\nframes 10");
    EXPECT_NEAR(yaw(), 60, 1) << "a drag to the right turns the player right";
    EXPECT_NEAR(pitch(), 0, 0.01f);
    Play("look 0 -100\nframes 10");
    EXPECT_NEAR(pitch(), -20, 1) << "a drag upwards looks up";
    // One slanting drag undoes both earlier ones, so the axes must work together and add up
    // without drift.
    Play("look -300 100\nframes 10");
    EXPECT_NEAR(yaw(), 0, 1);
    EXPECT_NEAR(pitch(), 0, 1);
}

// The look speed and inversion stored by the menu's settings, as the house reads them at its start: a stored
// value out of reach (a hand-edited store) falls back to the default or the slider's end.
TEST_F(PlayerInput, TheStoredLookSpeedAndInversionTurnTheViewAsChosen) {
    struct Case {
        float stored;
        int invert;
        float factor;
    };
    for (const Case c : {Case{2, 0, 2}, Case{0.5f, 1, 0.5f}, Case{-3, 0, 1}, Case{100, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " invert " << c.invert);
        h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_LOOKSPEED, c.stored);
        h.engine->prefs.SetInt(PlayerPrefsHandler::PKEY_SETTINGS_INVERTLOOK, c.invert);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        RunUntilStarted();
        const float yaw0 = yaw(), pitch0 = pitch();
        Play("look 100 -50\nframes 10");
        EXPECT_NEAR(eng::WrapAngle180(yaw() - yaw0), 20 * c.factor, 0.5f);
        EXPECT_NEAR(pitch() - pitch0, (c.invert ? 10 : -10) * c.factor, 0.5f);
    }
}

TEST_F(PlayerInput, ADragThatStartsOnAButtonPressesItAndDoesNotTurn) {
    Play("drag 900 300 600 300 0.2\nframes 20");
    // 300 screen pixels are 225 look pixels on this 720-high screen, 0.2 degrees each
    EXPECT_NEAR(yaw(), -45, 1) << "a drag from a free spot of the look area turns";
    const eng::Vec2 c =
        h.Find("HUD/Gameplay/PauseButton")->GetComponent<eng::UIRect>()->ScreenRect().Center();
    Play("drag " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.x - 300) + " " +
         std::to_string(c.y + 200) + " 0.2\nframes 20");
    EXPECT_NEAR(yaw(), -45, 1) << "the pause button under the finger takes the touch";
    EXPECT_EQ(timeScale(), 0.0f) << "and is pressed";
}

TEST_F(PlayerInput, SawnBarsLetThePlayerWalkIntoTheBathroom) {
    // The order matters: the bars need the saw in the player's hand, so it is picked up first.
    // Both are used by direct calls, since aiming is not what is tested here.
    h.Get<PickableObjects>("House/Bedroom/LeftWardrobe/Saw")->Interact();
    h.Find("House/Kitchen/Bars")->GetComponent<IronBarsToSawOff>()->Interact();
    ASSERT_FALSE(h.Find("House/Kitchen/Bars/BarGrid")->activeInHierarchy());
    // Walking east down the middle of the doorway, as a player lined up with it would.
    h.Find("Player")->transform.SetPosition({2.5f, 0.01f, 7.0f});
    // A yaw of 90 degrees faces along +x, so holding W raises x from 2.5, and passing 5 means the
    // player is through the doorway.
    h.Find("Player")->transform.SetRotation(eng::EulerToQuat({0, 90, 0}));
    h.Frames(2);
    // The wait is longer than the two-second hold, so the walk is over when the position is read.
    Play("hold W 2\nwait 2.1");
    EXPECT_GT(h.Find("Player")->transform.position().x, 5.0f) << "stopped in the doorway";
}

TEST_F(PlayerInput, AFingerOnAFullScreenAdClosesItAndPressesNothingUnderIt) {
    auto* sdk = h.engine->Get<eng::ads::AdsSdk>();
    ASSERT_NE(sdk, nullptr);
    h.Seconds(2);  // the ads asked for at the start come in
    GlobalSingleton::Live()->intersititalAd2->ShowAd();
    h.Frames(2);
    ASSERT_TRUE(sdk->showing()) << "the gameplay interstitial is loaded by now";
    const eng::Vec2 pause =
        h.Find("HUD/Gameplay/PauseButton")->GetComponent<eng::UIRect>()->ScreenRect().Center();
    Play("tap " + std::to_string(pause.x) + " " + std::to_string(pause.y) + "\nframes 3");
    EXPECT_FALSE(sdk->showing());
    EXPECT_EQ(h.Find("HUD/Settings")->GetComponent<eng::Panel>()->alpha, 0.0f) << "the pause under the ad";
    Play("look 300 0\nframes 10");
    EXPECT_NEAR(yaw(), 60, 1) << "with the ad gone the next drag turns";
}

TEST(PlayerOnlyScript, RefusesWhatNoPlayerHasBeforeTheFirstFrame) {
    struct Case {
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"key E", true},
        {"hold W 1", true},
        {"look 10 0", true},
        {"tap 10 10", true},
        {"tap HUD/Gameplay/DropButton", true},
        {"drag 1 2 3 4 0.5", true},
        {"click Menu/Play", true},
        {"wait 1", true},
        {"expect Player", true},
        {"app background", true},
        {"net off", true},
        {"call A B C", false},
        {"aim Key", false},
        {"place Player 0 0 0", false},
        {"enable Player CameraLook off", false},
        {"set Slider 1", false},
        {"scene 2", false},
        {"pref int K 1", false},
        {"monkey 1 10", false},
    };
    for (const Case& c : cases) {
        std::vector<runner::ScriptLine> lines;
        const std::string text = std::string("pref int Stored 1\nplayer-only\nwait 1\n") + c.line + "\n";
        const eng::Error err = runner::ParseScript(text, "s.txt", lines);
        EXPECT_EQ(err.ok(), c.allowed) << c.line << ": " << err;
        if (!c.allowed) {
            EXPECT_EQ(err.text().rfind("s.txt:4: ", 0), 0u) << err;
        }
    }
    // Without the line every verb stays available to component tests.
    std::vector<runner::ScriptLine> lines;
    EXPECT_EQ(runner::ParseScript("wait 1\ncall A B C\naim Key\n", "s.txt", lines).text(), "");
    EXPECT_TRUE(runner::ParseScript("look 1\n", "s.txt", lines).failed());
    EXPECT_TRUE(runner::ParseScript("drag 1 2 3 4 -1\n", "s.txt", lines).failed());
}

}  // namespace
