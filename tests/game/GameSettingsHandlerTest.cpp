#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/ui/GameSettingsHandler.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSettings.h"

namespace {

using gameplay_test::GameplayScene;

struct Panels : GameplayScene {
    GameSettingsHandler& panels() { return get<GameSettingsHandler>("HUD"); }
    eng::Panel& panel(const char* name) { return get<eng::Panel>(name); }
    // Any non-zero alpha counts as shown, so a panel at 0.5 does too. Each call also expects input
    // blocking to agree, so a test that writes the alpha by hand must toggle the panel before
    // asking here.
    bool shown(const char* name) {
        const eng::Panel& p = panel(name);
        EXPECT_EQ(p.blocksInput, p.alpha != 0.0f) << name << ": input blocking follows the alpha";
        return p.alpha != 0.0f;
    }
};

TEST_F(Panels, AllSevenStartHiddenWithoutTouchingTime) {
    // Set before the load, so that a write to the time scale during start-up would show.
    h.engine->time.timeScale = 0.5f;
    Load();
    for (const char* p :
         {"Settings", "Loading", "Gameplay", "TipsPanel", "Cinematic", "Gameover", "RewardedTip"}) {
        EXPECT_FLOAT_EQ(panel(p).alpha, 0.0f) << p;
        EXPECT_FALSE(panel(p).blocksInput) << p;
    }
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
}

TEST_F(Panels, ToggleDecidesFromTheAlphaAndFreezesOnRequest) {
    struct Case {
        float alphaBefore;
        bool freeze;
        float alphaAfter, timeScaleAfter;  // the time scale starts at 0.5 to show which cases leave it
    };
    // The freeze flag acts in one direction only: true stops time when the panel gets shown, false
    // resumes it when the panel gets hidden. In the row {0.5, false} the alpha is not 0, so the
    // panel is hidden and the scale goes from 0.5 to 1.
    const Case cases[] = {
        {0.0f, true, 1.0f, 0.0f},   // shown, frozen
        {0.0f, false, 1.0f, 0.5f},  // shown, time untouched
        {1.0f, false, 0.0f, 1.0f},  // hidden, resumed
        {1.0f, true, 0.0f, 0.5f},   // hidden, time untouched
        {0.5f, false, 0.0f, 1.0f},  // caught mid-fade counts as shown
        {0.5f, true, 0.0f, 0.5f},
    };
    Load();
    h.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alphaBefore << " freeze " << c.freeze);
        panel("Cinematic").alpha = c.alphaBefore;
        h.engine->time.timeScale = 0.5f;
        panels().ToggleCanvasGroup(panels().Cinematic, c.freeze);
        EXPECT_FLOAT_EQ(panel("Cinematic").alpha, c.alphaAfter);
        EXPECT_EQ(panel("Cinematic").blocksInput, c.alphaAfter == 1.0f);
        EXPECT_FLOAT_EQ(timeScale(), c.timeScaleAfter);
    }
}

TEST_F(Panels, EscapeAndF1DoNothingDuringTheOpeningFade) {
    Load();
    h.Frames(30);
    // Half a second into play the manager has not handed over control, so both keys are dropped
    // without touching a panel or time.
    Press(eng::Key::Escape);
    Press(eng::Key::F1);
    EXPECT_FALSE(manager().gameStarted);
    EXPECT_FALSE(shown("Settings"));
    EXPECT_FALSE(shown("RewardedTip"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Panels, EscapePausesAndResumesAndF1TogglesTheRewardedTipPanel) {
    Load();
    RunUntilStarted();
    Press(eng::Key::Escape);
    EXPECT_TRUE(shown("Settings"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    Press(eng::Key::Escape);
    EXPECT_FALSE(shown("Settings"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    Press(eng::Key::F1);
    EXPECT_TRUE(shown("RewardedTip"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    Press(eng::Key::F1);
    EXPECT_FALSE(shown("RewardedTip"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Panels, EscapeWinsOverF1InTheSameFrame) {
    Load();
    RunUntilStarted();
    // Both keys go down before a single frame runs. Press would spread them over separate frames
    // and the order of precedence would not be seen.
    h.engine->input.QueueKeyDown(eng::Key::Escape);
    h.engine->input.QueueKeyDown(eng::Key::F1);
    h.Frames(1);
    EXPECT_TRUE(shown("Settings"));
    EXPECT_FALSE(shown("RewardedTip"));
}

// A second Escape resumes time at 1, but a second ToggleSettings hides the panel and leaves the
// scale at 0, so closing by this route does not restart play.
TEST_F(Panels, ToggleSettingsFreezesOnlyFromHidden) {
    Load();
    RunUntilStarted();
    panels().ToggleSettings();
    EXPECT_TRUE(shown("Settings"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    panel("Settings").alpha = 0.5f;  // mid-fade: hidden, and the toggle's freeze flag keeps time frozen
    panels().ToggleSettings();
    EXPECT_FALSE(shown("Settings"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
}

TEST_F(Panels, TipPanelSwapsWithTheHudWithoutTouchingTimeWhenAlreadyShown) {
    Load();
    RunUntilStarted();
    panels().ToggleTipPanel(true);
    EXPECT_TRUE(shown("RewardedTip"));
    EXPECT_FALSE(shown("Gameplay"));
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);

    h.engine->time.timeScale = 0.5f;
    panels().ToggleTipPanel(true);  // already shown: the toggle hides it, and true leaves time alone
    EXPECT_FALSE(shown("RewardedTip"));
    EXPECT_FALSE(shown("Gameplay"));
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);

    // The argument decides the HUD and the freeze, not the tip panel, which flips on each call. It
    // was hidden by the call before, so false shows it here together with the HUD.
    panels().ToggleTipPanel(false);
    EXPECT_TRUE(shown("RewardedTip"));
    EXPECT_TRUE(shown("Gameplay")) << "false always brings the HUD back";
}

TEST_F(Panels, GameOverStoresTheMarkEveryTimeAndAsksForTheAdOutsidePremium) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium);
        eng::EngineOptions o;
        o.premiumEdition = premium;
        // The edition is an engine option, so each pass needs a new engine before its scene is
        // loaded.
        Fresh(o);
        Load();
        RunUntilStarted();
        h.logs->Clear();
        for (int i = 0; i < 2; ++i) {
            // Put back to 0 so that the 1 read below must come from this toggle. The second pass
            // hides the panel and still writes the mark.
            h.engine->prefs.SetInt("FinishedGameOneTime", 0);
            panels().ToggleCanvasGroup(panels().Gameover, false);
            EXPECT_EQ(h.engine->prefs.GetInt("FinishedGameOneTime"), 1);
        }
        EXPECT_FALSE(shown("Gameover")) << "shown, then hidden again";
        // Either line proves one request, whether or not an ad was ready, so the sum does not
        // depend on the ad's state. Two toggles give 2, or 0 in premium.
        const int requests =
            h.logs->Count("Showing interstitial ad.") + h.logs->Count("Interstitial ad is not ready yet.");
        EXPECT_EQ(requests, premium ? 0 : 2);
    }
}

TEST_F(Panels, FogFollowsTheStoredSwitchAtStart) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        bool fog;
    };
    for (const Case c : {Case{"absent", std::nullopt, false}, Case{"off", 0, false}, Case{"on", 1, true},
                         Case{"any non-zero", 3, true}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        auto* render = h.engine->Get<eng::RenderSettings>();
        render->fogEnabled = !c.fog;
        if (c.stored) h.engine->prefs.SetInt("Settings_FOG", *c.stored);
        Load();
        h.Frames(1);
        EXPECT_EQ(render->fogEnabled, c.fog);
    }
}

}  // namespace
