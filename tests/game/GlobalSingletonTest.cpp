/*
 * Covers what is kept between plays and what the registry decides from it: the spelling of stored
 * keys, the first run's defaults, which GlobalSingleton is the live one, and when it shows tips or
 * asks for an ad. Preferences and engine options are set before the scene loads, because
 * components read them as they come up. Tests then go through GlobalSingleton::Live(), which
 * refers to a registry of the loaded scene and is empty when that scene has none. Cases run in a
 * harness of their own, so no stored value carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/FirstTimeHandler.h"
#include "game/gameplay/GlobalSingleton.h"
#include "platform/device/Device.h"
#include "platform/localization/LocalizedText.h"
#include "support/TestSupport.h"

namespace {

// Pairs the value the code uses with the literal the store holds. The literal is written out in
// the table, so a change to a constant shows up as a mismatch.
struct KeyCase {
    std::string constant, stored;
};

TEST(PreferenceKeys, EveryConstantNamesItsStoredKey) {
    // Installed games already hold these spellings; a "corrected" key would lose the player's settings.
    const KeyCase cases[] = {
        {PlayerPrefsHandler::PKEY_SETTINGS_MUSIC, "Settings_Music"},
        {PlayerPrefsHandler::PKEY_SETTINGS_SFX, "Settings_SFX"},
        {PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE, "Settings_AMBIENCE"},
        {PlayerPrefsHandler::PKEY_GAME_FIRSTTIME, "Game_FirstTime"},
        {PlayerPrefsHandler::PKEY_SETTINGS_FOG, "Settings_FOG"},
        {PlayerPrefsHandler::PKEY_GAME_PLAYEDCOUNT, "Game_PlayedCount"},
        {PlayerPrefsHandler::PKE_SETTINGS_PARTICLE, "Settings_Particle"},
        {PlayerPrefsHandler::PKE_SETTINGS_GRAPHIC, "Settings_GraphicQuality"},
        {PlayerPrefsHandler::PKE_SETTINGS_FRAMERATE, "Settings_FrameRate"},
        {PlayerPrefsHandler::PKE_PLAYSET_TIPS, "PlaySettings_TipSystem"},
        {PlayerPrefsHandler::PKE_PlAYSET_LASTDIFF, "PlaySettings_LastGameDifficulty"},
        {PlayerPrefsHandler::PKE_Difficulty_HIDECOUNT, "GameDiffiiculty_HideLimit"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.constant, c.stored);
}

constexpr const char* kFirstRunScene =
    R"({"objects": [{"name": "First", "components": [{"type": "FirstTimeHandler"}]}]})";

// The handler does its work during the load: no frame is run before the store and the sleep
// timeout are read.
TEST(FirstRun, FreshStoreGetsItsMarkAndVolumesAndTheScreenStaysOn) {
    test::Harness h;
    ASSERT_EQ(h.Load(kFirstRunScene, 0), "");
    auto& p = h.engine->prefs;
    EXPECT_EQ(p.GetString("Game_FirstTime"), "Not First Time Buddy");
    for (const char* key : {"Settings_Music", "Settings_SFX", "Settings_AMBIENCE"})
        EXPECT_FLOAT_EQ(p.GetFloat(key), 0.4f);
    EXPECT_EQ(h.engine->Get<eng::Device>()->sleepTimeout, eng::Device::NeverSleep);
}

TEST(FirstRun, LaterRunsKeepTheStoreAsItIs) {
    // Both rows already carry the first-run mark. It alone must stop the defaults from being
    // written, even when the volume keys are absent.
    struct Case {
        const char* what;
        bool volumeKeys;
    };
    for (const Case c :
         {Case{"volumes the player changed", true}, Case{"volume keys removed by hand", false}}) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        auto& p = h.engine->prefs;
        p.SetString("Game_FirstTime", "Not First Time Buddy");
        if (c.volumeKeys) p.SetFloat("Settings_Music", 0.9f);
        ASSERT_EQ(h.Load(kFirstRunScene, 0), "");
        EXPECT_EQ(p.HasKey("Settings_Music"), c.volumeKeys);
        // A key that is not stored reads as 0, so the second row would give 0.4 if the handler had
        // filled in its default again.
        EXPECT_FLOAT_EQ(p.GetFloat("Settings_Music"), c.volumeKeys ? 0.9f : 0.0f);
        // This key is stored in neither row, so its absence shows that a later run adds nothing.
        EXPECT_FALSE(p.HasKey("Settings_SFX"));
        EXPECT_EQ(h.engine->Get<eng::Device>()->sleepTimeout, eng::Device::NeverSleep);
    }
}

// B differs from A in its premium flag, and A comes first in the scene, which makes it the one
// expected to hold the instance.
constexpr const char* kTwoRegistries = R"({"objects": [
    {"name": "A", "components": [{"type": "GlobalSingleton"}]},
    {"name": "B", "components": [{"type": "GlobalSingleton", "isPremium": true}]}]})";

TEST(Registry, FirstLiveRegistryHoldsTheInstanceUntilItsSceneGoes) {
    test::Harness h;
    ASSERT_EQ(h.Load(kTwoRegistries), "");
    ASSERT_TRUE(GlobalSingleton::Live());
    EXPECT_EQ(&GlobalSingleton::Live()->gameObject(), h.Find("A")) << "a newcomer never replaces a live one";
    ASSERT_NE(h.Get<GlobalSingleton>("B"), nullptr) << "and it does not destroy itself either";

    // Reloading the scene: the old registry died with its scene, so the new scene's first one takes over.
    GlobalSingleton* before = GlobalSingleton::Live();
    ASSERT_EQ(h.Load(kTwoRegistries), "");
    ASSERT_TRUE(GlobalSingleton::Live());
    EXPECT_NE(GlobalSingleton::Live(), before);
    EXPECT_EQ(&GlobalSingleton::Live()->gameObject(), h.Find("A"));

    // Loading a scene without a registry must clear the instance, or callers would reach an object
    // that went with the old scene.
    ASSERT_EQ(h.Load(R"({"objects": []})"), "");
    EXPECT_FALSE(GlobalSingleton::Live()) << "no registry outside the gameplay scene";
}

TEST(Registry, PremiumComesFromTheSceneOrTheBuild) {
    struct Case {
        bool scene, build, expected;
    };
    // Either source is enough to make the registry premium; the build option turns it on even
    // where the scene says false.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        eng::EngineOptions o;
        o.premiumEdition = c.build;
        test::Harness h(o);
        ASSERT_EQ(
            h.Load(
                std::string(
                    R"({"objects": [{"name": "R", "components": [{"type": "GlobalSingleton", "isPremium": )") +
                (c.scene ? "true" : "false") + "}]}]}"),
            "");
        EXPECT_EQ(h.Get<GlobalSingleton>("R")->isPremium, c.expected);
    }
}

// The switch is compared with 1 and not treated as a truth value: a stored 2 keeps tips hidden,
// just as 0 or an absent key does.
TEST(Registry, NormalTipsShowOnlyWhenTheTipsSwitchReadsExactlyOne) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        bool shown;
    };
    // The value in the first row is never stored, since its stored flag is false; it merely fills
    // the field.
    const Case cases[] = {
        {"absent", false, 0, false}, {"off", true, 0, false}, {"two", true, 2, false}, {"on", true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        if (c.stored) h.engine->prefs.SetInt("PlaySettings_TipSystem", c.value);
        ASSERT_EQ(h.LoadFixture("game_spine.json"), "");
        h.Frames(1);
        // The first argument picks the entry: 3 gives Tip_Normal_3. When tips are off, the call
        // must leave both the text entry and the object's hidden state alone.
        GlobalSingleton::Live()->GetNormalTipMessage(3, 7, 0);
        EXPECT_EQ(h.Get<eng::LocalizedText>("NormalTip")->entry, c.shown ? "Tip_Normal_3" : "");
        EXPECT_EQ(h.Find("NormalTip")->activeSelf(), c.shown);
    }
}

TEST(Registry, TipCounterCountsEachCall) {
    test::Harness h;
    ASSERT_EQ(h.Load(kTwoRegistries), "");
    GlobalSingleton::Live()->IncreaseTipCount();
    GlobalSingleton::Live()->IncreaseTipCount();
    EXPECT_EQ(GlobalSingleton::Live()->tipCounter, 2);
}

}  // namespace

namespace {

// Difficulty 0 without premium is the one combination that asks; the last row shows that premium
// wins over the difficulty.
TEST(Registry, GameplayInterstitialOnlyInGhostModeOutsidePremium) {
    struct Case {
        int difficulty;
        bool premium, asked;
    };
    const Case cases[] = {
        {0, false, true}, {1, false, false}, {2, false, false}, {3, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " premium " << c.premium);
        eng::EngineOptions o;
        o.premiumEdition = c.premium;
        test::Harness h(o);
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", c.difficulty);
        ASSERT_EQ(h.LoadFixture("game_spine.json"), "");
        h.Frames(1);
        // Cleared after the first frame, so ad lines from loading the scene cannot be counted as
        // this call's.
        h.logs->Clear();
        GlobalSingleton::Live()->ShowIntersititalGameplayAd();
        // Either line proves that an ad was asked for, so the result does not depend on whether
        // one happened to be ready. The sum also catches a call that asks twice.
        const int asked =
            h.logs->Count("Showing interstitial ad.") + h.logs->Count("Interstitial ad is not ready yet.");
        EXPECT_EQ(asked, c.asked ? 1 : 0);
    }
}

}  // namespace
