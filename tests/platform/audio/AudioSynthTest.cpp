/*
 * Checks the clip library the engine loads and the renderer behind it. The fixture tests take the
 * clips from a running engine's AudioSystem and look first at lengths alone, then at the samples
 * that Samples() hands back. The SynthTest cases need no engine: JSON text goes through ReadRecipe
 * into a ClipRecipe, and Render turns that into floats at a sample rate the test picks. Levels are
 * compared as RMS or peak within a margin, while repeatability is compared sample for sample.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// Every clip the game ships, as the engine loads it.
struct ShippedClipsTest : ::testing::Test {
    // gtest builds a new fixture for each test, so every test here has its own harness and its own
    // list of clips.
    test::Harness h;
    std::vector<ClipRef> clips;
    void SetUp() override {
        AudioSystem& audio = *h.engine->Get<AudioSystem>();
        clips = audio.Clips();
        // The library's error is checked before the count, so a broken library reports its own
        // text. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(audio.libraryError(), "");
        // Most tests below loop over clips and would pass on an empty list; this floor prevents
        // that.
        ASSERT_GT(clips.size(), 30u);
    }
};

TEST_F(ShippedClipsTest, LengthsAreKnownWithoutSynthesising) {
    for (const ClipRef& c : clips) {
        EXPECT_GT(c->length(), 0) << c->name();
        EXPECT_FALSE(c->synthesised()) << c->name() << ": headless runs must not pay for samples";
    }
}

TEST_F(ShippedClipsTest, SamplesHaveTheRightLengthAndAreAudibleFiniteAndInRange) {
    for (const ClipRef& c : clips) {
        const std::vector<float>& s = c->Samples();
        // A clip of 0.5 s at 22050 Hz must have 11025 samples. This is an ASSERT because the code
        // below divides by the size and reads front() and back().
        ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(c->length() * c->sampleRate()))) << c->name();
        double energy = 0;
        float top = 0;
        size_t bad = 0;
        for (float v : s) {
            // NaN has to be counted here: std::max(top, NaN) keeps top, so the peak checks would
            // not notice it. Counting also gives one failure per clip instead of one per sample.
            if (!std::isfinite(v)) ++bad;
            top = std::max(top, std::fabs(v));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_EQ(bad, 0u) << c->name();
        EXPECT_LE(top, 1.0f) << c->name();
        EXPECT_GT(top, 0.1f) << c->name() << " is silent";
        // The peak alone would let a lone click pass. One sample of 0.5 among 20000 has a peak of
        // 0.5 but an RMS of sqrt(0.25 / 20000), about 0.0035, which fails here.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.005) << c->name() << " is nearly silent";
        // Seamless clips may start and stop off zero, since their end runs on into their start;
        // the next test checks that join.
        if (!c->seamless()) {
            // A clip that starts or stops off zero clicks.
            EXPECT_LT(std::fabs(s.front()), 0.05f) << c->name();
            EXPECT_LT(std::fabs(s.back()), 0.05f) << c->name();
        }
    }
}

TEST_F(ShippedClipsTest, LoopsJoinWithoutAJump) {
    int loops = 0;
    for (const ClipRef& c : clips) {
        if (!c->seamless()) continue;
        ++loops;
        const std::vector<float>& s = c->Samples();
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
        // Multiplying before dividing matters in integers: 1000 steps give index 990. The 99th
        // percentile stands in for the largest step, so that a single sharp click inside the loop
        // does not widen the jump allowed at its join.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float p99 = steps[steps.size() * 99 / 100];
        // The last and first samples are neighbours when the loop wraps. The 0.01 floor keeps very
        // smooth or quiet loops, whose own steps are tiny, from failing on an inaudible
        // difference.
        EXPECT_LE(std::fabs(s.front() - s.back()), std::max(p99, 0.01f)) << c->name();
    }
    EXPECT_GE(loops, 8);
}

TEST_F(ShippedClipsTest, SynthesisIsTheSameEveryTime) {
    // The twin comes from a second engine, so two separately made sets of samples are compared and
    // not one set with itself.
    test::Harness other;
    for (const ClipRef& c : clips) {
        ClipRef twin = other.engine->Get<AudioSystem>()->Find(c->name());
        ASSERT_NE(twin, nullptr);
        // The vectors are compared inside EXPECT_TRUE, so a failure prints the clip's name and not
        // the samples.
        EXPECT_TRUE(c->Samples() == twin->Samples()) << c->name();
    }
}

TEST_F(ShippedClipsTest, TheGamesSoundsAreAllThere) {
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    for (const char* name :
         {"music_tense",  "music_chase",   "music_hide",  "ambience_calm", "ambience_rain", "door_open",
          "door_locked",  "board_break",   "screw_turn",  "vent_fall",     "padlock_click", "bars_saw",
          "valve_squeak", "water_drain",   "drawer_open", "drawer_close",  "paper_rustle",  "pick_up",
          "drop",         "footstep_wood", "heartbeat",   "breathing",     "wardrobe_door", "fire_ignite",
          "fire_crackle", "killer_growl",  "killer_idle", "killer_scream", "hit_thud",      "kill_sting",
          "game_over",    "ui_click",      "menu_open",   "menu_close"})
        EXPECT_NE(audio.Find(name), nullptr) << name;
    for (const char* loop : {"music_tense", "music_chase", "music_hide", "ambience_calm", "ambience_rain",
                             "heartbeat", "breathing", "fire_crackle", "killer_idle"})
        EXPECT_TRUE(audio.Find(loop)->seamless()) << loop;
}

// The renderer on hand-made recipes --------------------------------------------------------------------

synth::ClipRecipe Recipe(const char* text, const char* name = "test") {
    synth::ClipRecipe r;
    // Empty text means the recipe was read. ASSERT cannot be used in a function that returns a
    // value, so after a failure the test goes on with whatever r holds.
    EXPECT_EQ(synth::ReadRecipe(text, name, r).text(), "");
    return r;
}

float Rms(const std::vector<float>& s, size_t from, size_t to) {
    // Covers the half-open range [from, to). It needs from < to, as an empty range divides by
    // zero, and to no larger than s.size().
    double e = 0;
    for (size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(e / static_cast<double>(to - from)));
}

TEST(SynthTest, LayersSoundOnlyWhereTheirNotesAre) {
    // A 2 s clip with a note at 0.5 s lasting 0.25 s, then repeats every 0.5 s from 1 s, the second one
    // skipped.
    const auto r = Recipe(R"({"length": 2, "loudness": 0.2, "peak": 0.5, "layers": [
        {"type": "tone", "freq": 300, "start": 0.5, "duration": 0.25},
        {"type": "noise", "start": 1, "duration": 0.1, "repeat": {"every": 0.5, "gains": [1, 0]}}]})");
    const auto s = synth::Render(r, 8000);
    ASSERT_EQ(s.size(), 16000u);
    // Takes seconds and turns them into sample indices at the 8000 Hz used above. The windows that
    // expect sound stay 10 ms or more inside their notes, so the notes' edges do not pull the
    // level down.
    auto at = [&](float a, float b) {
        return Rms(s, static_cast<size_t>(a * 8000), static_cast<size_t>(b * 8000));
    };
    EXPECT_LT(at(0.0f, 0.45f), 1e-3f);
    EXPECT_GT(at(0.52f, 0.72f), 0.1f);
    EXPECT_GT(at(1.01f, 1.09f), 0.05f);
    // The skipped note would run from 1.5 to 1.6 s, so the window holds its last 40 ms. Played at
    // an RMS of 0.05, it would give 0.05 * sqrt(0.04 / 0.43), about 0.015, which is over the
    // limit.
    EXPECT_LT(at(1.56f, 1.99f), 0.01f) << "the second repeat has gain 0";
    EXPECT_NEAR(at(0.55f, 0.6f), 0.2f, 0.005f) << "the loudest 50 ms are at the recipe's loudness";
}

TEST(SynthTest, LoudnessSetsTheLevelAndNoSampleCrossesTheCeiling) {
    const auto tone =
        synth::Render(Recipe(R"({"length": 1, "layers": [{"type": "tone", "freq": 200}]})"), 8000);
    const auto clicks = synth::Render(
        Recipe(
            R"({"length": 1, "peak": 0.6, "layers": [{"type": "creak", "rate": 12, "filter": {"type": "bandpass", "freq": 900, "q": 20}}]})"),
        8000);
    // This recipe names no loudness, so 0.25 is the level expected by default. Only the middle
    // half of the 8000 samples is measured, away from both ends.
    EXPECT_NEAR(Rms(tone, 2000, 6000), 0.25f, 0.01f);
    float top = 0;
    for (float v : clicks) top = std::max(top, std::fabs(v));
    EXPECT_LE(top, 0.6f);
    EXPECT_GT(top, 0.36f) << "raised into the soft ceiling, not left at their own level";
}

TEST(SynthTest, FiltersShapeTheSpectrum) {
    // Lowpassed noise changes slowly from sample to sample; highpassed noise flips sign constantly.
    auto zeroCrossings = [](const char* type) {
        // The two recipes differ in nothing but the filter type. Both take the default clip name,
        // which seeds the noise.
        const auto r =
            Recipe((std::string(R"({"length": 1, "layers": [{"type": "noise", "filter": {"type": ")") + type +
                    R"(", "freq": 400}}]})")
                       .c_str());
        const auto s = synth::Render(r, 22050);
        int n = 0;
        // Adds one whenever neighbours differ in sign, with zero counted as positive. Unfiltered
        // noise would flip about every other sample, some 11000 times here, so the limits of 2000
        // and 8000 leave room on both sides.
        for (size_t i = 1; i < s.size(); ++i) n += (s[i] >= 0) != (s[i - 1] >= 0);
        return n;
    };
    EXPECT_LT(zeroCrossings("lowpass"), 2000);
    EXPECT_GT(zeroCrossings("highpass"), 8000);
}

TEST(SynthTest, ClipNamesSeedTheNoise) {
    const char* text = R"({"length": 0.5, "layers": [{"type": "noise"}]})";
    // Each call reads and renders the recipe anew, so equality also shows that nothing carries
    // over from one render to the next.
    EXPECT_EQ(synth::Render(Recipe(text, "a"), 8000), synth::Render(Recipe(text, "a"), 8000));
    EXPECT_NE(synth::Render(Recipe(text, "a"), 8000), synth::Render(Recipe(text, "b"), 8000));
}

TEST(SynthTest, ExtremeRecipesStayFiniteAndInRange) {
    for (
        const char* text : {
            R"({"length": 0.5, "layers": [{"type": "noise", "filter": {"type": "bandpass", "freq": 20000, "q": 60, "to": 10, "wobble": {"rate": 50, "depth": 4}}}]})",
            R"({"length": 0.5, "layers": [{"type": "creak", "rate": [4000, 0.5], "roughness": 1, "filter": {"type": "lowpass", "freq": 10, "q": 60}}]})",
            R"({"length": 0.5, "echo": {"delay": 0.001, "feedback": 0.95, "mix": 1}, "layers": [{"type": "tone", "wave": "square", "freq": 20000, "bend": 100, "gain": 10}]})",
            R"({"length": 0.2, "loop": true, "crossfade": 30, "layers": [{"type": "grains", "density": 5000, "grain": 2, "source": "tone", "chirp": 100}]})",
        }) {
        // At this rate half the sample rate is 11025 Hz, so the 20000 Hz recipes lie beyond what
        // can be represented, and the last one asks for a crossfade of 30 in a clip of length 0.2.
        const auto s = synth::Render(Recipe(text), 22050);
        for (float v : s) {
            // ASSERT stops at the first bad sample instead of reporting thousands, and the
            // recipe's text tells which one it was.
            ASSERT_TRUE(std::isfinite(v)) << text;
            ASSERT_LE(std::fabs(v), 1.0f) << text;
        }
    }
}

}  // namespace
}  // namespace eng
