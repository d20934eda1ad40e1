// What the shipped house sounds like, measured from WAV recordings of the game's own mix: a player's walk
// from the menu through the house, and the killer's idle sound beside the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "WavMeasure.h"
#include "app/Session.h"
#include "game/gameplay/AISoundEventManager.h"
#include "platform/ai/KillerAgent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavAgent.h"
#include "runner/Runner.h"
#include "support/TestSupport.h"

namespace {

// No sound card here: OpenAL's silent driver stands in for the device (recording needs none).
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

// A new player's first moments, from the main menu's play button once the launch's ad has gone, with nothing
// but a player's inputs. The recording starts as the house loads; the comments give its clock. Each walk
// leaves the hall's length free.
constexpr const char* kWalk = R"(pref int PlaySettings_TipSystem 1
player-only
wait 3
click PlayButton
frames 1
click StartButton
record-audio {wav}
# 0-8: the house loads and the opening fade plays
wait 8
# 8-11: the key from the table, then the storage door
look -263 100
wait 0.4
key E
wait 0.4
look 433 -25
wait 0.4
key E
wait 1.8
look -170 -75
wait 0.3
# 11.4-14.4: a walk up the hall; 14.6-14.9 about turn; 14.9-17.9 back
hold W 3
wait 3.2
look 900 0
wait 0.3
hold W 3
wait 3.2
# 17.9-20.4: standing
wait 2.5
record-audio stop
)";

struct Segment {
    const char* what;
    double from, to;
};
// The walks on the recording's clock, a little inside their ends. A walk is 2 m/s, a footfall every 0.8 m.
const Segment kWalking[] = {{"walking up the hall", 11.7, 14.3}, {"walking back", 15.2, 17.8}};

std::string RecordWalk(const std::string& name) {
    const std::string wavPath = ::testing::TempDir() + "/" + name + ".wav";
    const std::string scriptPath = ::testing::TempDir() + "/" + name + ".txt";
    std::string script = kWalk;
    script.replace(script.find("{wav}"), 5, wavPath);
    std::ofstream(scriptPath) << script;
    app::Config o;
    o.script = scriptPath;
    o.quiet = true;
    EXPECT_EQ(app::RunHeadless(o), 0);
    return wavPath;
}

struct HouseSound : ::testing::Test {
    static wav::Recording walk;
    static void SetUpTestSuite() {
        ASSERT_TRUE(kNullDriver);
        ASSERT_EQ(wav::Read(RecordWalk("house-walk"), walk), "");
    }
};
wav::Recording HouseSound::walk;

TEST_F(HouseSound, TheHouseIsNeverSilentFromItsFirstFrame) {
    ASSERT_GT(walk.seconds(), 20.3);
    EXPECT_LT(wav::LongestQuiet(walk, 0, walk.seconds(), -60), 0.5) << "a stretch of digital silence";
    // The bed alone, before anything else sounds: quiet enough to hear the house, loud enough to be there.
    for (int ch : {0, 1}) {
        const double bed = wav::Db(wav::Rms(walk, 1, 8, ch));
        EXPECT_GT(bed, -48) << "channel " << ch;
        EXPECT_LT(bed, -24) << "channel " << ch;
        for (double w : wav::WindowRms(walk, 0.5, walk.seconds(), 0.5, ch))
            EXPECT_GT(wav::Db(w), -50) << "channel " << ch << ": a half second the bed does not fill";
    }
}

TEST_F(HouseSound, FootstepsFallAtAWalkingCadenceAndNotWhileStanding) {
    for (const Segment& s : kWalking) {
        const std::vector<double> on = wav::Onsets(walk, s.from, s.to);
        ASSERT_GE(on.size(), 3u) << s.what;
        std::vector<double> gaps;
        for (size_t i = 1; i < on.size(); ++i) gaps.push_back(on[i] - on[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        const double median = gaps[gaps.size() / 2];
        EXPECT_NEAR(median, 0.4, 0.08) << s.what;
        const double expected = (s.to - s.from) / median;
        EXPECT_GE(static_cast<double>(on.size()), expected - 2) << s.what << ": steps missing";
    }
    EXPECT_LE(wav::Onsets(walk, 18.3, 20.3).size(), 1u) << "standing still, the feet are quiet";
    // A step stands out of the bed: the loudest 10 ms of the walk against the bed alone.
    double loudest = 0;
    for (double w : wav::WindowRms(walk, 11.7, 14.3, 0.01)) loudest = std::max(loudest, w);
    EXPECT_GT(wav::Db(loudest), wav::Db(wav::Rms(walk, 1, 8)) + 10);
}

TEST_F(HouseSound, TheTopOctaveIsTheSoundsOwnNotAMirrorOfTheOneBelow) {
    const std::vector<double> spectrum = wav::Spectrum(walk, 0, walk.seconds());
    // Images of a sound made at 22.05 kHz mirror its spectrum about 11.025 kHz, ripple for ripple.
    EXPECT_LT(wav::MirrorCorrelation(spectrum, walk.sampleRate, 11025, 500, 9000), 0.3);
    // And the top octave has the sounds' own air: clips made at 22.05 kHz leave it empty (80 dB down)
    // once the images are filtered out.
    const double top = wav::BandPower(spectrum, walk.sampleRate, 11025, 20000);
    const double all = wav::BandPower(spectrum, walk.sampleRate, 0, 22050);
    EXPECT_GT(10 * std::log10(top / all), -50);
}

// The shipped house in-process, for what a short walk cannot reach.
struct HouseSoundScene : ::testing::Test {
    test::Harness h;
    void SetUp() override {
        ASSERT_TRUE(kNullDriver);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        h.Seconds(8);  // past the opening fade
    }
    wav::Recording Record(float seconds) {
        auto& audio = *h.engine->Get<eng::AudioSystem>();
        const std::string path = ::testing::TempDir() + "/house-scene.wav";
        EXPECT_EQ(audio.StartRecording(path), "");
        h.Seconds(seconds);
        audio.StopRecording();
        wav::Recording r;
        EXPECT_EQ(wav::Read(path, r), "");
        return r;
    }
};

TEST_F(HouseSoundScene, TheKillersIdleBesideThePlayerReachesBothEars) {
    eng::GameObject& killer = *h.Find("Killer");
    killer.SetActive(true);
    killer.GetComponent<eng::KillerAgent>()->SetEnabled(false);  // held where it is put
    killer.GetComponent<eng::NavAgent>()->SetEnabled(false);
    h.Get<AISoundEventManager>("Systems/Sound")->StopAllMusic();  // the killer alone
    const eng::Vec3 player = h.Find("Player")->transform.position();
    for (float side : {-1.0f, 1.0f}) {
        killer.transform.SetPosition(player + eng::Vec3(3 * side, 0, 0));  // straight to one side
        h.Frames(2);
        const wav::Recording r = Record(1);
        const double left = wav::Db(wav::Rms(r, 0.2, 1, 0)), right = wav::Db(wav::Rms(r, 0.2, 1, 1));
        const double nearEar = side < 0 ? left : right, farEar = side < 0 ? right : left;
        EXPECT_GT(nearEar, farEar + 6) << "side " << side << ": it is heard from its side";
        EXPECT_GT(farEar, nearEar - 15) << "side " << side << ": and the far ear still hears it";
        EXPECT_GT(farEar, -50) << "side " << side;
    }
}

TEST_F(HouseSoundScene, EveryChannelStartsWithAClipOfItsOwn) {
    // Leaving a hiding place starts the three channels with their own clips.
    h.Get<AISoundEventManager>("Systems/Sound")->MusicEventPlay(4);
    h.Frames(2);
    EXPECT_EQ(h.logs->Count("without a clip"), 0);
    for (const char* channel : {"Systems/Sound/Music", "Systems/Sound/Ambience", "Systems/Sound/SFX"})
        EXPECT_TRUE(h.Get<eng::AudioSource>(channel)->isPlaying()) << channel;
    const wav::Recording r = Record(2);
    EXPECT_GT(wav::Db(wav::Rms(r, 0, 2)), -40) << "music, ambience and the killer far off together";
}

}  // namespace
