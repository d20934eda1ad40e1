/*
 * Checks that the play settings panel and the stored preferences stay in step, both when the scene
 * loads and when the player changes something. The handler reads the preferences as the scene
 * starts, so a test that needs stored values writes them before calling Start(). Later changes
 * must reach the preferences without another frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/PlaySettingsHandler.h"
#include "support/TestSupport.h"

namespace {

// The keys are written out here, so a key renamed in the handler alone makes these tests fail
// instead of quietly dropping players' saved choices.
constexpr const char* kDiff = "PlaySettings_LastGameDifficulty";
constexpr const char* kFog = "Settings_FOG";
constexpr const char* kTips = "PlaySettings_TipSystem";

struct PlaySettings : ::testing::Test {
    test::Harness h;
    // Called by each test instead of running as SetUp, which leaves room to fill the preferences
    // first.
    void Start() {
        ASSERT_EQ(h.LoadFixture("menu_play_settings.json", 1), "");
        h.Frames(1);
    }
    PlaySettingsHandler& handler() { return *h.Get<PlaySettingsHandler>("PlaySettings"); }
    std::string shownName() { return h.Get<eng::Label>("DifficultyName")->text; }
    // Gives the index of the one active rules object. None active and several active both give -1,
    // so a rules object left on after a change is caught as well.
    int activeRules() {
        int active = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (h.Find("Rules" + std::to_string(i))->activeSelf()) active = i, ++count;
        return count == 1 ? active : -1;
    }
    bool isOn(const char* toggle) { return h.Get<eng::Toggle>(toggle)->isOn; }
};

TEST_F(PlaySettings, FirstStartStoresAndShowsTheDefaults) {
    Start();
    EXPECT_EQ(shownName(), "Normal");
    EXPECT_EQ(activeRules(), 2);
    EXPECT_EQ(handler().difficultyCount, 2);
    EXPECT_TRUE(isOn("LighterMode"));
    EXPECT_TRUE(isOn("Tips"));
    EXPECT_FALSE(isOn("RemoveAds"));
    auto& p = h.engine->prefs;
    EXPECT_EQ(p.GetInt(kDiff), 2);
    EXPECT_EQ(p.GetInt(kFog), 1);
    EXPECT_EQ(p.GetInt(kTips), 1);
}

// Each stored value differs from its default or from the canonical form, so a handler that ignored
// the store would be noticed.
TEST_F(PlaySettings, StoredChoicesAreRestored) {
    auto& p = h.engine->prefs;
    p.SetInt(kDiff, 0);
    p.SetInt(kFog, 0);
    p.SetInt(kTips, 5);  // any non-zero value reads as on
    Start();
    EXPECT_EQ(shownName(), "Ghost");
    EXPECT_EQ(activeRules(), 0);
    EXPECT_FALSE(isOn("LighterMode"));
    EXPECT_TRUE(isOn("Tips"));
    EXPECT_EQ(p.GetInt(kFog), 0);
    EXPECT_EQ(p.GetInt(kTips), 1) << "switching the toggle on stores the canonical 1";
}

TEST_F(PlaySettings, DifficultyWrapsAtBothEndsAndLogsEachStep) {
    h.engine->prefs.SetInt(kDiff, 3);
    Start();
    const struct {
        bool up;
        int level;
        const char* name;
        // Each step continues from the level the last one left: from 3 up to 0, down to 3, down to
        // 2, then up through 3 and 0 to 1. Both wraps are thus crossed.
        const char* log;
    } steps[] = {
        {true, 0, "Ghost", "Increase Diff"},   {false, 3, "Hard", "Decrease Diff"},
        {false, 2, "Normal", "Decrease Diff"}, {true, 3, "Hard", "Increase Diff"},
        {true, 0, "Ghost", "Increase Diff"},   {true, 1, "Easy", "Increase Diff"},
    };
    for (auto& s : steps) {
        // Clearing the log before each step lets the last check demand exactly one line per
        // change.
        h.logs->Clear();
        handler().ChangeDifficulty(s.up);
        EXPECT_EQ(handler().difficultyCount, s.level);
        EXPECT_EQ(h.engine->prefs.GetInt(kDiff), s.level);
        EXPECT_EQ(shownName(), s.name);
        EXPECT_EQ(activeRules(), s.level);
        EXPECT_EQ(h.logs->Count(s.log), 1);
        EXPECT_EQ(h.logs->Lines().size(), 1u);
    }
}

TEST_F(PlaySettings, SwitchesStoreOneOrZero) {
    Start();
    h.Get<eng::Toggle>("LighterMode")->SetIsOn(false);
    EXPECT_EQ(h.engine->prefs.GetInt(kFog), 0);
    h.Get<eng::Toggle>("Tips")->SetIsOn(false);
    EXPECT_EQ(h.engine->prefs.GetInt(kTips), 0);
    h.Get<eng::Toggle>("Tips")->SetIsOn(true);
    EXPECT_EQ(h.engine->prefs.GetInt(kTips), 1);
}

TEST_F(PlaySettings, AStoredLevelWithoutANameKeepsTheLabelAndWarns) {
    // Level 7 lies outside the range 0 to 3. The label keeps the text it had in the scene and no
    // rules object is singled out.
    h.engine->prefs.SetInt(kDiff, 7);
    Start();
    EXPECT_EQ(shownName(), "?");
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "Difficulty level without a name: 7"));
    EXPECT_EQ(activeRules(), -1);
    handler().ChangeDifficulty(true);
    // Stepping up from 7 lands on 0, not 8, so one press brings a bad stored level back into
    // range.
    EXPECT_EQ(handler().difficultyCount, 0);
    EXPECT_EQ(shownName(), "Ghost");
}

}  // namespace
