/*
 * Drives the main menu through its handler's public calls and checks panels, sounds, stored
 * settings and scene changes. The menu is loaded as scene 1 and the game's loader is registered as
 * scene 2, so a started game shows up as a change of the active build index. Tests that use the
 * buttons first run five frames, by which time the loading panel has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/MenuHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSettings.h"
#include "support/TestSupport.h"

namespace {

struct Menu : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        // The path for scene 2 has to be known before a test starts the game, since the load goes
        // by index.
        h.engine->SetScenePath(2, test::FixturePath("menu_loader.json"));
        ASSERT_EQ(h.LoadFixture("menu_main.json", 1), "");
    }
    MenuHandler& menu() { return *h.Get<MenuHandler>("Menu"); }
    eng::Panel& panel(const char* name) { return *h.Get<eng::Panel>(name); }
    // Every visibility query also checks that input blocking agrees with it, so a hidden panel
    // that still swallows clicks fails here. Only an alpha of exactly 1 counts as shown.
    bool shown(const char* name) {
        const auto& p = panel(name);
        EXPECT_EQ(p.blocksInput, p.alpha == 1) << name << ": input blocking follows visibility";
        return p.alpha == 1;
    }
    std::vector<std::string> oneShots() {
        std::vector<std::string> out;
        // A voice without a clip becomes an empty string, so the count and order of the one-shots
        // stay true.
        for (auto& v : h.Get<eng::AudioSource>("Menu")->oneShots())
            out.push_back(v.clip ? v.clip->name() : "");
        return out;
    }
    int activeScene() { return h.engine->activeScene()->buildIndex(); }
};

TEST_F(Menu, LoadingPanelCoversTheMenuUntilTheTextsAreReady) {
    // No frame has run yet, so these panel states come from loading the scene alone.
    EXPECT_FALSE(shown("Settings"));
    EXPECT_FALSE(shown("PlaySettings"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_EQ(h.Get<eng::Label>("LoadingText")->text, "Loading Menu...");
    h.Frames(5);
    EXPECT_FALSE(shown("Loading"));
    h.Seconds(1.1f);
    EXPECT_EQ(h.Get<eng::Slider>("LoadingBar")->value, 100.0f);
}

TEST_F(Menu, SettingsPanelOpensAndClosesWithItsSounds) {
    h.Frames(5);
    menu().ToggleSettings(true);
    // The argument states the wanted result and does not flip the panel: a second true leaves it
    // open, yet plays the opening sound again.
    menu().ToggleSettings(true);
    EXPECT_TRUE(shown("Settings"));
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"menu_open", "menu_open"}));
    menu().ToggleSettings(false);
    EXPECT_FALSE(shown("Settings"));
    EXPECT_EQ(oneShots().back(), "menu_close");
}

TEST_F(Menu, PlayButtonTogglesThePlaySettings) {
    h.Frames(5);
    menu().PlayButton();
    EXPECT_TRUE(shown("PlaySettings"));
    menu().PlayButton();
    EXPECT_FALSE(shown("PlaySettings"));
    // Ten frames are enough for a load to finish in the tests below, so still being in scene 1
    // shows that none was started.
    h.Frames(10);
    EXPECT_EQ(activeScene(), 1);
}

TEST_F(Menu, PlayButtonGoesStraightToTheGameOnceAGameWasCounted) {
    h.Frames(5);
    // A count of 1 is enough to make the same button skip the play settings and begin loading.
    h.engine->prefs.SetInt("Game_PlayedCount", 1);
    menu().PlayButton();
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("PlaySettings"));
    h.Frames(10);
    EXPECT_EQ(activeScene(), 2);
}

TEST_F(Menu, PlayGameHidesThePlaySettingsShowsLoadingAndLoadsTheGame) {
    h.Frames(5);
    menu().PlayButton();
    menu().PlayGame();
    EXPECT_FALSE(shown("PlaySettings"));
    EXPECT_TRUE(shown("Loading"));
    h.Frames(1);
    EXPECT_EQ(activeScene(), 1) << "the menu stays while the game loads";
    h.Frames(10);
    EXPECT_EQ(activeScene(), 2);
}

TEST_F(Menu, PanelToggleDecidesFromTheAlphaAlone) {
    h.Frames(5);
    // Only an alpha of exactly 0 opens the panel. Any other value, even 0.01, counts as visible
    // and is closed to 0.
    const struct {
        float alpha;
        bool shownAfter;
    } cases[] = {{0.0f, true}, {0.5f, false}, {1.0f, false}, {0.01f, false}};
    for (auto& c : cases) {
        // Alpha is set by hand while input blocking keeps its old value, so the toggle has to
        // bring both back in line for shown() to pass.
        panel("Settings").alpha = c.alpha;
        menu().ToggleCanvasGroup(&panel("Settings"));
        EXPECT_EQ(shown("Settings"), c.shownAfter) << c.alpha;
        EXPECT_EQ(panel("Settings").alpha, c.shownAfter ? 1.0f : 0.0f);
    }
    // An uncommon time scale shows that toggling a panel neither pauses the game nor resets its
    // speed.
    h.engine->time.timeScale = 0.25f;
    menu().ToggleCanvasGroup(&panel("Settings"));
    EXPECT_EQ(h.engine->time.timeScale, 0.25f);
}

TEST_F(Menu, FogSwitchAppliesAtOnceAndIsStored) {
    auto& render = *h.engine->Get<eng::RenderSettings>();
    // The sequence on, off, on covers both directions whatever the fog was at load.
    for (bool fog : {true, false, true}) {
        menu().ToggleFog(fog);
        EXPECT_EQ(render.fogEnabled, fog);
        EXPECT_EQ(h.engine->prefs.GetInt("Settings_FOG"), fog ? 1 : 0);
    }
}

TEST_F(Menu, QuitAsksThePlatformToStop) {
    EXPECT_FALSE(h.engine->quitRequested());
    menu().QuitGame();
    EXPECT_TRUE(h.engine->quitRequested());
}

}  // namespace
