/*
 * Loads engine scene 2 under a chosen stored difficulty and tips switch, then looks at the HUD
 * twice: in the first frame, under the opening fade, and after RunUntilStarted has stepped frames
 * until the manager reports the start. LoadShipped stores the preferences before it loads, so they
 * are in place when the scene comes up. The premium case must call Fresh before LoadShipped, since
 * Fresh replaces the engine whose preferences LoadShipped writes.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/gameplay/GlobalSingleton.h"
#include "platform/camera/RetroEffect.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;

// The shipped gameplay scene: its wiring, seen through the start of a play.
struct ShippedScene : GameplayScene {
    void LoadShipped(int difficulty, int tips) {
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", difficulty);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", tips);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
    }
    const std::string& label(const char* object) { return get<eng::Label>(object).text; }
};

TEST_F(ShippedScene, OpeningFadeEndsWithTipZeroAndTheHud) {
    LoadShipped(2, 1);
    h.Frames(1);
    EXPECT_EQ(get<eng::RetroEffect>("Player/PlayerCamera").subtractFade, 25);
    EXPECT_EQ(label("HUD/Gameplay/HideCounter/Count"), "x2");
    EXPECT_TRUE(h.Find("HUD/Gameplay/HideCounter")->activeSelf());
    EXPECT_FALSE(h.Find("HUD/Gameplay/NoHideButton")->activeSelf());
    for (const char* p : {"HUD/Gameplay", "HUD/Settings", "HUD/Tips", "HUD/Gameover", "HUD/RewardedTip"})
        EXPECT_FLOAT_EQ(get<eng::Panel>(p).alpha, 0.0f) << p;

    RunUntilStarted();
    // The fade is bounded on both sides: it must last longer than 6.2 s, and RunUntilStarted gives
    // up after 600 frames, 10 s of play.
    EXPECT_GT(h.engine->time.time, 6.2);
    EXPECT_FLOAT_EQ(get<eng::Panel>("HUD/Gameplay").alpha, 1.0f);
    EXPECT_TRUE(h.Find("HUD/NormalTip")->activeSelf());
    EXPECT_EQ(label("HUD/NormalTip").rfind("You are locked in.", 0), 0u) << label("HUD/NormalTip");
    EXPECT_EQ(h.Find("House/Dresser/DresserDrawer")->layer(), 0) << "usable only once the killer is out";
}

TEST_F(ShippedScene, GhostModeHidesTheCounterAndTheOffer) {
    LoadShipped(0, 0);
    h.Frames(1);
    EXPECT_FALSE(h.Find("HUD/Gameplay/HideCounter")->activeSelf());
    EXPECT_FALSE(h.Find("HUD/Gameplay/NoHideButton")->activeSelf());
    RunUntilStarted();
    EXPECT_FALSE(h.Find("HUD/NormalTip")->activeSelf()) << "tips are off";
}

TEST_F(ShippedScene, RewardedTipChoiceInPremiumOpensTheTipAtOnce) {
    eng::EngineOptions o;
    o.premiumEdition = true;
    Fresh(o);
    LoadShipped(2, 1);
    RunUntilStarted();
    // No frame runs between the presses and their checks, so both panels must change inside the
    // Press calls themselves.
    get<eng::Button>("HUD/Gameplay/TipsButton").Press();
    EXPECT_FLOAT_EQ(get<eng::Panel>("HUD/RewardedTip").alpha, 1.0f);
    get<eng::Button>("HUD/RewardedTip/VentTip").Press();
    EXPECT_FLOAT_EQ(get<eng::Panel>("HUD/Tips").alpha, 1.0f);
    EXPECT_TRUE(h.Find("HUD/Tips/Slot2")->activeSelf());
    EXPECT_FALSE(h.Find("HUD/Tips/Slot3")->activeSelf());
    EXPECT_EQ(get<eng::Image>("HUD/Tips/Slot2/TipImage2").sprite.name, "tip_vent");
}

}  // namespace
