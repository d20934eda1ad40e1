#include "platform/audio/SoundCaption.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

Vec3 Bearing(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), 0, std::cos(r)};
}

const char* Name(SoundSide s) {
    switch (s) {
        case SoundSide::Around:
            return "around";
        case SoundSide::Ahead:
            return "ahead";
        case SoundSide::Right:
            return "right";
        case SoundSide::Behind:
            return "behind";
        case SoundSide::Left:
            return "left";
    }
    return "?";
}

TEST(SoundSideTest, TheSideOfASoundFromItsBearingItsBlendAndTheSideItHad) {
    struct Case {
        float bearing;  // degrees from the view, right positive
        float blend;
        SoundSide previous, expected;
    };
    const Case cases[] = {
        {0, 1, SoundSide::Around, SoundSide::Ahead},
        {44, 1, SoundSide::Around, SoundSide::Ahead},
        {46, 1, SoundSide::Around, SoundSide::Right},
        {-46, 1, SoundSide::Around, SoundSide::Left},
        {134, 1, SoundSide::Around, SoundSide::Right},
        {136, 1, SoundSide::Around, SoundSide::Behind},
        {-136, 1, SoundSide::Around, SoundSide::Behind},
        {180, 1, SoundSide::Around, SoundSide::Behind},
        {-90, 1, SoundSide::Around, SoundSide::Left},
        // A sound on an edge keeps its side until it is well past it...
        {54, 1, SoundSide::Ahead, SoundSide::Ahead},
        {-54, 1, SoundSide::Ahead, SoundSide::Ahead},
        {144, 1, SoundSide::Right, SoundSide::Right},
        {-170, 1, SoundSide::Behind, SoundSide::Behind},
        {170, 1, SoundSide::Behind, SoundSide::Behind},
        // ...and then takes the side it is in, not the next one round.
        {56, 1, SoundSide::Ahead, SoundSide::Right},
        {146, 1, SoundSide::Right, SoundSide::Behind},
        {-100, 1, SoundSide::Right, SoundSide::Left},
        // Music and other sounds in the head have no side, whatever they had.
        {90, 0, SoundSide::Around, SoundSide::Around},
        {90, 0.4f, SoundSide::Right, SoundSide::Around},
        {90, 0.5f, SoundSide::Around, SoundSide::Right},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Name(SideOf(Bearing(c.bearing), c.blend, c.previous)), Name(c.expected))
            << "bearing " << c.bearing << ", blend " << c.blend << ", had " << Name(c.previous);
    // Straight above or below (or at the listener) a sound keeps the side it had.
    EXPECT_EQ(SideOf({0, -1, 0}, 1, SoundSide::Left), SoundSide::Left);
    EXPECT_EQ(SideOf({0, 1, 0}, 1, SoundSide::Around), SoundSide::Around);
    EXPECT_EQ(SideOf({0, 0, 0}, 1, SoundSide::Behind), SoundSide::Behind);
}

// The sides come from where the listener looks, turned level: a player looking down at the floor still
// hears a sound on the right as on the right and one in front as ahead.
TEST(SoundSideTest, CaptionedVoicesAreSeenFromTheListenersLevelView) {
    test::Harness h;
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    ASSERT_TRUE(audio.LoadLibraryText(R"({"sampleRate": 8000, "clips": {
        "plain": {"length": 2, "layers": [{"type": "noise"}]},
        "named": {"length": 2, "caption": "Caption_DoorOpens", "captionEnd": "Caption_DoorShuts",
                  "layers": [{"type": "noise"}]}}})",
                                      "clips.json"));
    ASSERT_EQ(h.Load(R"({"objects": [
        {"name": "Ears", "position": [1, 1.6, 1], "rotation": [60, 90, 0], "components": [{"type": "AudioListener"}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "named"}]},
        {"name": "Quiet", "position": [1, 0, 3], "components": [{"type": "AudioSource", "clip": "plain", "spatialBlend": 1}]},
        {"name": "Steps", "position": [1, 0, -3], "components": [
          {"type": "AudioSource", "spatialBlend": 1, "minDistance": 1, "caption": "Caption_KillerSteps"}]},
        {"name": "Door", "position": [5, 0, 1], "components": [
          {"type": "AudioSource", "clip": "named", "spatialBlend": 1, "minDistance": 2}]}]})"),
              "");
    const Transform& ears = h.Find("Ears")->transform;
    ASSERT_LT(ears.forward().y, -0.5f) << "the listener looks down";
    h.Get<AudioSource>("Music")->Play();
    h.Get<AudioSource>("Quiet")->Play();
    h.Get<AudioSource>("Steps")->PlayOneShot(audio.Find("plain"), 0.5f);
    h.Get<AudioSource>("Door")->Play();
    h.Frames(1);
    const std::vector<CaptionedVoice> voices = audio.CaptionedVoices();
    ASSERT_EQ(voices.size(), 3u) << "the uncaptioned clip on a plain source has no caption";
    auto of = [&](const std::string& object) -> const CaptionedVoice& {
        for (const CaptionedVoice& v : voices)
            if (v.source == h.Get<AudioSource>(object)) return v;
        ADD_FAILURE() << object << " has no captioned voice";
        return voices[0];
    };
    const CaptionedVoice& music = of("Music");
    EXPECT_EQ(music.caption, "Caption_DoorOpens");
    EXPECT_EQ(music.captionEnd, "Caption_DoorShuts");
    EXPECT_EQ(SideOf(music.direction, music.spatialBlend), SoundSide::Around);
    EXPECT_FLOAT_EQ(music.loudness, 1);
    // Facing +x: the steps at -z lie on the listener's own right, the door at +x in front.
    const CaptionedVoice& steps = of("Steps");
    EXPECT_EQ(steps.caption, "Caption_KillerSteps") << "the source's caption stands for its clips'";
    EXPECT_EQ(steps.captionEnd, "");
    EXPECT_GT(glm::dot(h.Find("Steps")->transform.position() - ears.position(), ears.right()), 0);
    EXPECT_EQ(SideOf(steps.direction, steps.spatialBlend), SoundSide::Right);
    const float stepsAway = glm::distance(h.Find("Steps")->transform.position(), ears.position());
    EXPECT_NEAR(steps.loudness, 0.5f / stepsAway, 1e-4f) << "distance fading times the one-shot's scale";
    const CaptionedVoice& door = of("Door");
    EXPECT_EQ(SideOf(door.direction, door.spatialBlend), SoundSide::Ahead);
    EXPECT_NEAR(glm::length(door.direction), 1, 1e-4f);
}

}  // namespace
}  // namespace eng
