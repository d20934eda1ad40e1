/*
 * Checks how stored volumes travel from the preferences to audio sources and sliders, and back
 * again when a slider moves. Sources receive their volume while the scene is being created and
 * sliders one frame later, so preferences have to be written before the fixture loads. After that,
 * ChangeVolumes stores at most one category but applies the stored values of all three. Sources of
 * a killer activated later are added by a separate call.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/SoundObjectHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

struct Volumes : ::testing::Test {
    test::Harness h;
    // An empty optional leaves its key out of the preferences altogether, which is not the same as
    // storing 0.
    void Load(std::optional<float> music, std::optional<float> sfx, std::optional<float> ambience) {
        h.engine->prefs.Clear();
        if (music) h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC, *music);
        if (sfx) h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_SFX, *sfx);
        if (ambience) h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE, *ambience);
        ASSERT_EQ(h.LoadFixture("hunt_volumes.json"), "");
    }
    float vol(const char* o) { return h.Get<eng::AudioSource>(o)->volume; }
    eng::Slider& slider(const char* o) { return *h.Get<eng::Slider>(o); }
    SoundObjectHandler& handler() { return *h.Get<SoundObjectHandler>("Volumes"); }
    float stored(const char* key) { return h.engine->prefs.GetFloat(key); }
};

TEST_F(Volumes, StoredValuesReachSourcesAtCreationAndSlidersAtStart) {
    struct Case {
        const char* what;
        std::optional<float> music, sfx, ambience;
        float m, s, a;
    };
    // A missing key reads as 0 and mutes its category; the 0.4 of the first case comes from the
    // preferences, not from a fallback in the handler.
    const Case cases[] = {
        {"first-run defaults", 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
        {"nothing stored yet", std::nullopt, std::nullopt, std::nullopt, 0, 0, 0},
        {"each its own", 0.2f, 0.7f, 1.0f, 0.2f, 0.7f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.music, c.sfx, c.ambience);
        EXPECT_FLOAT_EQ(vol("Music"), c.m) << "applied in the creation step, before any start";
        EXPECT_FLOAT_EQ(vol("Steps"), c.s);
        EXPECT_FLOAT_EQ(vol("Wind"), c.a);
        // This source takes part in more than one category, so the order decides: in the third
        // case it ends at 1.0, the ambience value.
        EXPECT_FLOAT_EQ(vol("Shared"), c.a) << "ambience is applied last";
        // A source in no category keeps the volume it was given in the scene.
        EXPECT_FLOAT_EQ(vol("Unlisted"), 0.9f);
        // The first frame runs the start step, where the sliders get their values.
        h.Frames(1);
        EXPECT_FLOAT_EQ(slider("MusicSlider").value, c.m);
        EXPECT_FLOAT_EQ(slider("SFXSlider").value, c.s);
        EXPECT_FLOAT_EQ(slider("AmbienceSlider").value, c.a);
        // The sliders' change bindings fired at start and stored back what was read.
        EXPECT_FLOAT_EQ(stored(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC), c.m);
    }
}

TEST_F(Volumes, SliderChangesStoreTheirCategoryAndReapplyAll) {
    Load(0.4f, 0.4f, 0.4f);
    h.Frames(1);
    // SetValue fires the change binding, so storing and applying both happen inside this call.
    slider("SFXSlider").SetValue(0.8f);
    EXPECT_FLOAT_EQ(stored(PlayerPrefsHandler::PKEY_SETTINGS_SFX), 0.8f);
    EXPECT_FLOAT_EQ(vol("Steps"), 0.8f);
    EXPECT_FLOAT_EQ(handler().sfxValue, 0.8f);

    // Whatever the word, the stored values of every category are re-applied.
    h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC, 0.1f);
    h.engine->prefs.SetFloat(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE, 0.3f);
    // Moves the slider without firing its binding. Slider and preference now disagree, 0.9 against
    // 0.1, which shows which of them ChangeVolumes uses.
    slider("MusicSlider").SetValueWithoutNotify(0.9f);
    handler().ChangeVolumes("music");
    EXPECT_FLOAT_EQ(stored(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC), 0.1f)
        << "case-sensitive: nothing stored";
    EXPECT_FLOAT_EQ(vol("Music"), 0.1f);
    EXPECT_FLOAT_EQ(vol("Wind"), 0.3f);
    EXPECT_FLOAT_EQ(vol("Shared"), 0.3f);

    // The exact word makes it store the slider's 0.9 first and then apply it.
    handler().ChangeVolumes("Music");
    EXPECT_FLOAT_EQ(stored(PlayerPrefsHandler::PKEY_SETTINGS_MUSIC), 0.9f);
    EXPECT_FLOAT_EQ(vol("Music"), 0.9f);

    slider("AmbienceSlider").SetValue(0.5f);
    EXPECT_FLOAT_EQ(stored(PlayerPrefsHandler::PKEY_SETTINGS_AMBIENCE), 0.5f);
    EXPECT_FLOAT_EQ(vol("Wind"), 0.5f);
}

TEST_F(Volumes, ReleasedKillerJoinsTheEffectsVolume) {
    // Effects get a value of their own, so a killer source at 0.6 can only have taken it from that
    // category.
    Load(0.4f, 0.6f, 0.4f);
    h.Frames(1);
    h.Find("Killer")->SetActive(true);
    // Collecting also applies the volume at once; no slider has to move.
    handler().GetAudioSourcesCreated();
    auto killerSources = h.Find("Killer")->GetComponents<eng::AudioSource>();
    // Without this, the loop below would pass on an empty list.
    ASSERT_FALSE(killerSources.empty());
    for (auto* s : killerSources) EXPECT_FLOAT_EQ(s->volume, 0.6f);
    EXPECT_FLOAT_EQ(vol("KillerVoice"), 0.9f) << "child objects are not collected";
    const size_t once = handler().SFXSources.size();

    handler().GetAudioSourcesCreated();
    // Each call adds the killer's sources again, so calling it repeatedly makes the list grow.
    // Volumes still come out right, because a source listed twice is just set to the same value
    // twice.
    EXPECT_EQ(handler().SFXSources.size(), once + killerSources.size()) << "appended again, no dedup";
    slider("SFXSlider").SetValue(0.25f);
    for (auto* s : killerSources) EXPECT_FLOAT_EQ(s->volume, 0.25f);
}

TEST_F(Volumes, CollectingWithoutAnActiveKillerWarnsAndAddsNothing) {
    Load(0.4f, 0.4f, 0.4f);
    h.Frames(1);
    const size_t before = handler().SFXSources.size();
    // The killer was never activated here, so the call must return with the list unchanged and
    // leave only a warning.
    handler().GetAudioSourcesCreated();
    EXPECT_EQ(handler().SFXSources.size(), before);
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "no active killer"));
}

}  // namespace
