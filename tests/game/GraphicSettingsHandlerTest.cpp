/*
 * Checks how stored graphics choices become a screen size, a quality level, a frame rate and label
 * texts. Rig.Start sets the native resolution and the memory size before it loads the settings
 * scene, because the handler reads both as it comes up; preferences a test wants in force must be
 * stored before Start as well. After that, tests call the handler's Change methods and compare the
 * device, the screen, the store and the labels. Sizes are derived from the stored native size and
 * not from the current screen, a rule that ResolutionHandler, tested last, shares.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/GraphicSettingsHandler.h"
#include "platform/device/Device.h"
#include "support/TestSupport.h"

namespace {

// Kept apart from the gtest fixture so that table tests can build a new one per case, with a
// device and a store of its own. GraphicSettingsHandlerTest inherits it for tests that need just
// one.
struct Rig {
    test::Harness h;
    eng::Device& device() { return *h.engine->Get<eng::Device>(); }
    eng::PrefStore& prefs() { return h.engine->prefs; }
    // The default of 4096 MB lies above the low-memory limit, so tests that don't name a size see
    // the player's choices unforced.
    void Start(int nativeWidth = 1080, int nativeHeight = 2400, int memoryMB = 4096) {
        device().SetNativeResolution(nativeWidth, nativeHeight);
        device().SetSystemMemoryMB(memoryMB);
        ASSERT_EQ(h.LoadFixture("menu_graphics.json", 1), "");
        h.Frames(1);
    }
    GraphicSettingsHandler& handler() { return *h.Get<GraphicSettingsHandler>("Graphics"); }
    std::string label(const char* name) { return h.Get<eng::Label>(name)->text; }
    std::pair<int, int> screen() { return {h.engine->screen.width, h.engine->screen.height}; }
};

struct GraphicSettingsHandlerTest : ::testing::Test, Rig {};

TEST_F(GraphicSettingsHandlerTest, FirstRunStoresTheNativeSizeAndTheDefaults) {
    Start();
    EXPECT_EQ(prefs().GetInt("screenWidth"), 1080);
    EXPECT_EQ(prefs().GetInt("screenHeight"), 2400);
    EXPECT_EQ(handler().defResWidth, 1080);
    EXPECT_EQ(handler().defResHeight, 2400);
    // The native size, frame rate and particle state get stored defaults on a first run, but
    // quality stays unset and its label shows a dash.
    EXPECT_FALSE(prefs().HasKey("Settings_GraphicQuality")) << "no quality is applied without a stored one";
    EXPECT_EQ(label("QualityText"), "Current: -");
    EXPECT_EQ(label("FrameRateText"), "Current: 60");
    EXPECT_EQ(prefs().GetInt("Settings_FrameRate"), 60);
    EXPECT_EQ(label("ParticleText"), "Current: On");
    EXPECT_EQ(prefs().GetInt("Settings_Particle"), 1);
}

TEST_F(GraphicSettingsHandlerTest, QualityNamesSetLevelAndResolutionFromTheStoredNativeSize) {
    Start();
    // For 1080 x 2400, Medium is three quarters, 810 x 1800, and Low is half, 540 x 1200. High
    // after Low must return to the full size, which would fail if sizes were taken from the
    // current screen.
    const struct {
        const char* name;
        int level, width, height;
    } steps[] = {
        {"Medium", 0, 810, 1800},
        {"Low", 1, 540, 1200},
        {"High", 0, 1080, 2400},
        {"Medium", 0, 810, 1800},
    };
    for (auto& s : steps) {
        device().SetQualityLevel(2);  // so that every step must set the level itself
        handler().ChangeGraphicSettings(s.name);
        EXPECT_EQ(device().qualityLevel(), s.level) << s.name;
        EXPECT_EQ(screen(), std::make_pair(s.width, s.height)) << s.name;
        EXPECT_TRUE(h.engine->screen.fullScreen);
        EXPECT_EQ(label("QualityText"), std::string("Current: ") + s.name);
        EXPECT_EQ(prefs().GetString("Settings_GraphicQuality"), s.name);
        EXPECT_EQ(handler().currentQualitySettingName, s.name);
    }
}

TEST_F(GraphicSettingsHandlerTest, TheQuarterIsTakenBeforeScaling) {
    // Neither side divides by four, so the order of the arithmetic shows. 1082 / 4 is 270 in whole
    // numbers, and three of those make 810, where 1082 * 3 / 4 would give 811. Low takes two
    // quarters, 540, and not the half, 541.
    Start(1082, 2402);
    handler().ChangeGraphicSettings("Medium");
    EXPECT_EQ(screen(), std::make_pair(810, 1800));
    handler().ChangeGraphicSettings("Low");
    EXPECT_EQ(screen(), std::make_pair(540, 1200));
}

TEST_F(GraphicSettingsHandlerTest, TheNameInForceDoesNothingAtAll) {
    // Stored before Start, so Low is already the name in force when the same name is asked for
    // again below.
    prefs().SetString("Settings_GraphicQuality", "Low");
    Start();
    h.Get<eng::Label>("QualityText")->SetText("untouched");
    // The store, the screen and the label are all put out of step with Low, so any work done by
    // the repeated call would show in one of them.
    prefs().SetString("Settings_GraphicQuality", "sentinel");
    device().SetResolution(100, 100, false);
    h.logs->Clear();
    handler().ChangeGraphicSettings("Low");
    EXPECT_EQ(screen(), std::make_pair(100, 100));
    EXPECT_EQ(label("QualityText"), "untouched");
    EXPECT_EQ(prefs().GetString("Settings_GraphicQuality"), "sentinel");
    EXPECT_TRUE(h.logs->Lines().empty());
}

TEST(GraphicSettingsHandler, AnUnsupportedStoredNameIsLoggedShownAndStoredButChangesNothing) {
    for (const char* name : {"Potato", "Ultra"}) {
        Rig r;
        r.prefs().SetString("Settings_GraphicQuality", name);
        // Set before Start to a level that must survive it: the unknown name reaches the label and
        // the store but neither the quality level nor the resolution.
        r.device().SetQualityLevel(1);
        r.Start();
        EXPECT_EQ(r.h.logs->Count("Change Quality Settings, Case out of reach!"), 1) << name;
        EXPECT_FALSE(r.h.logs->Contains("ChangeQuality, Case out of reach!"));
        EXPECT_EQ(r.label("QualityText"), std::string("Current: ") + name);
        EXPECT_EQ(r.prefs().GetString("Settings_GraphicQuality"), name);
        EXPECT_EQ(r.device().qualityLevel(), 1);
        EXPECT_EQ(r.screen(), std::make_pair(1080, 2400));
    }
}

TEST(GraphicSettingsHandler, LowMemoryDevicesAreHeldToLowSettingsAtEveryStart) {
    // The limit is inclusive: 2048 MB is still forced to low settings, 2049 MB is not.
    const struct {
        int memoryMB;
        bool forced;
    } cases[] = {{1024, true}, {2048, true}, {2049, false}};
    for (auto& c : cases) {
        Rig r;
        // The stored choices are the opposite of the forced ones, so a forced start must overwrite
        // the store as well as the labels. No cap becomes 60, High becomes Low and particles go
        // from on to off.
        r.prefs().SetString("Settings_GraphicQuality", "High");
        r.prefs().SetInt("Settings_FrameRate", -1);
        r.prefs().SetInt("Settings_Particle", 1);
        r.Start(1080, 2400, c.memoryMB);
        SCOPED_TRACE(c.memoryMB);
        EXPECT_EQ(r.label("QualityText"), c.forced ? "Current: Low" : "Current: High");
        EXPECT_EQ(r.label("ParticleText"), c.forced ? "Current: Off" : "Current: On");
        EXPECT_EQ(r.label("FrameRateText"), c.forced ? "Current: 60" : "Current: No cap");
        EXPECT_EQ(r.prefs().GetString("Settings_GraphicQuality"), c.forced ? "Low" : "High");
        EXPECT_EQ(r.prefs().GetInt("Settings_Particle"), c.forced ? 0 : 1);
        EXPECT_EQ(r.prefs().GetInt("Settings_FrameRate"), c.forced ? 60 : -1);
        EXPECT_EQ(r.screen(), c.forced ? std::make_pair(540, 1200) : std::make_pair(1080, 2400));
    }
}

TEST_F(GraphicSettingsHandlerTest, FrameRateAndParticleChoices) {
    Start();
    // An unlisted rate such as 45 or 0 is shown on the label and logged as a warning, but not
    // stored.
    const struct {
        int value;
        bool stored;
        const char* text;
    } rates[] = {{-1, true, "Current: No cap"},
                 {30, true, "Current: 30"},
                 {45, false, "Current: 45"},
                 {60, true, "Current: 60"},
                 {0, false, "Current: 0"}};
    for (auto& r : rates) {
        // A value outside the table: it survives when the rate is refused, which tells a refused
        // write from one that stored the same number.
        prefs().SetInt("Settings_FrameRate", 99);
        h.logs->Clear();
        handler().ChangeFrameRate(r.value);
        EXPECT_EQ(prefs().GetInt("Settings_FrameRate"), r.stored ? r.value : 99) << r.value;
        EXPECT_EQ(h.logs->Contains(eng::LogLevel::Warning, "ChangeFrameRate, Case out of reach!"), !r.stored);
        EXPECT_EQ(label("FrameRateText"), r.text);
    }
    // Particle states are treated differently from rates: an unknown value such as 2 is stored as
    // given, and the label shows the error text.
    const struct {
        int value;
        const char* text;
    } particles[] = {
        {0, "Current: Off"}, {1, "Current: On"}, {2, "Current: ERROR!"}, {-1, "Current: ERROR!"}};
    for (auto& p : particles) {
        handler().ChangeParticlesState(p.value);
        EXPECT_EQ(prefs().GetInt("Settings_Particle"), p.value);
        EXPECT_EQ(label("ParticleText"), p.text);
    }
}

TEST(ResolutionHandler, SetsThreeQuartersOfTheNativeSizeAtEveryCreation) {
    test::Harness h;
    auto& device = *h.engine->Get<eng::Device>();
    // 1082 / 4 is 270 in whole numbers, times three is 810; 2400 gives 1800. Scaling before
    // dividing would make the width 811.
    device.SetNativeResolution(1082, 2400);
    const char* scene =
        R"({"name": "res", "objects": [{"name": "Res", "components": [{"type": "ResolutionHandler"}]}]})";
    ASSERT_EQ(h.Load(scene, 0), "");
    EXPECT_EQ(h.engine->prefs.GetInt("screenWidth"), 1082);
    EXPECT_EQ(h.engine->prefs.GetInt("screenHeight"), 2400);
    EXPECT_EQ(h.engine->screen.width, 810);
    EXPECT_EQ(h.engine->screen.height, 1800);
    device.SetQualityLevel(1);
    // Loaded again at a smaller size: the stored native size still decides.
    device.SetResolution(540, 1200, true);
    // Taking three quarters of the current 540 x 1200 would shrink the screen to 405 x 900, and
    // again with every further load.
    ASSERT_EQ(h.Load(scene, 0), "");
    EXPECT_EQ(h.engine->screen.width, 810);
    EXPECT_EQ(h.engine->screen.height, 1800);
    EXPECT_EQ(h.engine->prefs.GetInt("screenWidth"), 1082);
    EXPECT_EQ(device.qualityLevel(), 1) << "the quality level is not touched";
}

}  // namespace
