/*
 * Checks that what the audio model plays comes out of OpenAL as sound. In the fixture's tests
 * AudioSystem::Mix() lists the voices, OpenALOutput::Apply() turns them into channels and buffers,
 * and Render() pulls the samples, whose level is then measured for each ear. Model and output keep
 * separate clocks there: engine frames move the voices on, and Render() moves the channels. The
 * tests after the fixture let the engine drive a device itself, or record the mix to a WAV file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALOutput.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// No sound card here: OpenAL's silent driver stands in for the device, unless the caller chose one.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 0), true);

struct Levels {
    float left = 0, right = 0;
};

// The output stands beside the engine and is not attached to it, so a change to a source is heard
// at the next Hear(), without running a frame.
struct AudioOutputTest : ::testing::Test {
    test::Harness h;
    AudioSystem* audio = nullptr;
    std::unique_ptr<OpenALOutput> out;

    void SetUp() override {
        ASSERT_TRUE(kNullDriver);
        audio = h.engine->Get<AudioSystem>();
        ASSERT_TRUE(audio->LoadLibrary(test::FixturePath("audio_clips.json")));
        ASSERT_EQ(h.LoadFixture("audio_room.json"), "");
        std::string err;
        // Loopback makes samples on request instead of in real time, so these tests neither wait
        // for playback nor depend on the machine's speed.
        out = OpenALOutput::OpenLoopback(22050, err);
        ASSERT_NE(out, nullptr) << err;
    }
    AudioSource& Src(const std::string& name) { return *h.Get<AudioSource>(name); }
    // Sends the frame's mix and renders the next 50 ms, after skipping 25 ms of gain ramps.
    Levels Hear() {
        out->Apply(audio->Mix(), audio->listenerGain());
        // Interleaved stereo: 1653 frames are 551 + 1102, about 25 ms + 50 ms at 22050 Hz. The
        // second Render() writes over the start of the buffer, so the 1102 frames read below are
        // the settled ones.
        std::vector<float> buf(1653 * 2);
        out->Render(buf.data(), 551);
        out->Render(buf.data(), 1102);
        Levels l;
        for (int i = 0; i < 1102; ++i) {
            l.left += buf[2 * i] * buf[2 * i];
            l.right += buf[2 * i + 1] * buf[2 * i + 1];
        }
        l.left = std::sqrt(l.left / 1102);
        l.right = std::sqrt(l.right / 1102);
        return l;
    }
};

TEST_F(AudioOutputTest, PlaysWhatTheMixHoldsAndStopsWhatLeftIt) {
    const Levels music = Hear();  // "Music" plays on awake
    EXPECT_GT(music.left, 0.01f);
    EXPECT_EQ(out->channelCount(), 1u);
    // Stop() takes the voice out of the mix, and the next Apply() must free its channel, or the
    // loop would play on.
    Src("Music").Stop();
    const Levels quiet = Hear();
    EXPECT_LT(quiet.left + quiet.right, 1e-4f);
    EXPECT_EQ(out->channelCount(), 0u);
}

TEST_F(AudioOutputTest, MasterVolumeAndVolumeScaleTheOutput) {
    Src("Music").Stop();
    Src("SFX").Play();  // a steady tone, so any two windows compare
    // The four calls to Hear() use 300 ms of the 1 s clip, so the tone does not end within the
    // test.
    const Levels full = Hear();
    audio->masterVolume = 0.5f;
    const Levels half = Hear();
    EXPECT_NEAR(half.left / full.left, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(out->listenerGain(), 0.5f);
    audio->masterVolume = 0;
    const Levels none = Hear();
    EXPECT_LT(none.left + none.right, 1e-4f) << "master volume 0 silences everything";
    // Back to 1, so that the last ratio shows the source's own volume and nothing else.
    audio->masterVolume = 1;
    Src("SFX").volume = 0.25f;
    const Levels quarter = Hear();
    EXPECT_NEAR(quarter.left / full.left, 0.25f, 0.02f);
}

TEST_F(AudioOutputTest, ThreeDSoundsPanTowardsTheirSideAndTwoDSoundsSitInTheMiddle) {
    Src("Music").Stop();
    AudioSource& left = Src("Left");  // 4 m to the listener's left
    left.Play();
    const Levels full3d = Hear();
    EXPECT_GT(full3d.left, 2 * full3d.right);
    left.spatialBlend = 0.5f;
    const Levels half = Hear();
    EXPECT_GT(half.left, half.right);
    // The blend also changes the distance fade, which alters both ears alike; dividing left by
    // right cancels that and leaves the panning.
    EXPECT_LT(half.left / half.right, full3d.left / full3d.right) << "a partly 2D sound pans less";
    left.spatialBlend = 0;
    const Levels flat = Hear();
    EXPECT_NEAR(flat.left / flat.right, 1, 0.05f);
    const auto ch = out->Channel(left.mainVoice()->id);
    ASSERT_TRUE(ch.has_value());
    // A fully 2D voice sits at x 0 relative to the listener, so neither the source's place nor the
    // listener's can pan it.
    EXPECT_TRUE(ch->relative);
    EXPECT_FLOAT_EQ(ch->position.x, 0);
}

TEST_F(AudioOutputTest, ChannelsFollowTheirVoicesAndClipsUploadOnce) {
    AudioSource& sfx = Src("SFX");
    sfx.volume = 0.3f;
    sfx.Play();
    sfx.PlayOneShot(sfx.clip, 0.5f);
    // Three voices now play one clip: the assigned one, a one-shot at half scale and one at full
    // scale. With 'Music' that makes four channels.
    sfx.PlayOneShot(sfx.clip);
    Hear();
    EXPECT_EQ(out->channelCount(), 4u);
    EXPECT_EQ(out->bufferCount(), 2u) << "one buffer for 'bed', one shared by the three 'beep' voices";
    const auto main = out->Channel(sfx.mainVoice()->id);
    const auto shot = out->Channel(sfx.oneShots()[0].id);
    ASSERT_TRUE(main && shot);
    EXPECT_TRUE(main->playing);
    EXPECT_FALSE(main->looping);
    EXPECT_NEAR(main->gain, 0.3f, 1e-5f);
    // Volume times scale: 0.3 * 0.5 = 0.15.
    EXPECT_NEAR(shot->gain, 0.15f, 1e-5f);
    EXPECT_TRUE(out->Channel(Src("Music").mainVoice()->id)->looping);
    sfx.pitch = 1.5f;
    Hear();
    EXPECT_FLOAT_EQ(out->Channel(sfx.mainVoice()->id)->pitch, 1.5f);
}

TEST_F(AudioOutputTest, AVoiceJoiningLateStartsWhereTheModelIs) {
    // The model runs half a second before the output first sees the voice. The channel must start
    // there, not at 0; Hear() then renders 75 ms more, which gives 0.575 s.
    h.Seconds(0.5f);
    Hear();
    const auto ch = out->Channel(Src("Music").mainVoice()->id);
    ASSERT_TRUE(ch.has_value());
    EXPECT_NEAR(ch->offset, 0.5f + 0.075f, 0.03f);
}

TEST_F(AudioOutputTest, ASoundToOneSideStillReachesTheFarEar) {
    Src("Music").Stop();
    Src("Left").Play();
    struct Case {
        const char* where;
        Vec3 position;  // the listener sits at the origin facing +z
        bool leftNear;
    };
    // Left is -x. The last place is only about 7 degrees off centre (0.5 m across at 4 m), and the
    // nearer ear must still be the louder one.
    for (const Case& c :
         {Case{"left", {-4, 0, 0}, true}, Case{"right", {4, 0, 0}, false},
          Case{"behind on the left", {-3, 0, -3}, true}, Case{"just ahead", {-0.5f, 0, 4}, true}}) {
        h.Find("Left")->transform.SetPosition(c.position);
        const Levels l = Hear();
        const float nearEar = c.leftNear ? l.left : l.right, farEar = c.leftNear ? l.right : l.left;
        EXPECT_GT(nearEar, farEar) << c.where;
        EXPECT_GT(farEar, 0.2f * nearEar) << c.where << ": no ear is ever left silent (-14 dB at most)";
    }
}

TEST_F(AudioOutputTest, AClipResampledToAnotherRateLeavesNoImagesAboveItsTop) {
    // The clip's top is 22.05 kHz and the output's is 24 kHz, so the band between can hold only
    // what resampling adds. An image of f lands at 44100 - f: content from 20.2 to 21.5 kHz would
    // show up at 22.6 to 23.9 kHz, the band measured below.
    ASSERT_TRUE(audio->LoadLibraryText(
        R"({"sampleRate": 44100, "clips": {"hiss": {"length": 2, "loop": true, "layers": [{"type": "noise"}]}}})",
        "hiss.json"));
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Ears", "components": [{"type": "AudioListener"}]},
        {"name": "A", "components": [{"type": "AudioSource", "clip": "hiss", "loop": true, "playOnAwake": true}]}]})"),
              "");
    std::string err;
    auto at48 = OpenALOutput::OpenLoopback(48000, err);
    ASSERT_NE(at48, nullptr) << err;
    at48->Apply(audio->Mix(), 1);
    std::vector<float> buf(2 * 24000);
    at48->Render(buf.data(), 24000);
    // Mean power per frequency over a Hann window of the left channel: white noise up to 22.05 kHz, and
    // what an interpolating resampler mirrors beyond it.
    auto power = [&](double from, double to) {
        double sum = 0;
        int n = 0;
        for (double f = from; f < to; f += 97, ++n) {
            double re = 0, im = 0;
            for (int i = 0; i < 8192; ++i) {
                // The window fades both ends to 0, which keeps the strong band from leaking into
                // the nearly empty one. Starting at frame 4800 leaves out the first 100 ms, where
                // the gain may still be moving.
                const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / 8192.0)) * buf[2 * (4800 + i)];
                re += w * std::cos(2 * M_PI * f * i / 48000);
                im += w * std::sin(2 * M_PI * f * i / 48000);
            }
            sum += re * re + im * im;
        }
        return sum / n;
    };
    // -30 dB is a thousandth of the power in the reference band.
    EXPECT_LT(10 * std::log10(power(22600, 23900) / power(15000, 20000)), -30);
}

TEST(AudioDeviceTest, NoDeviceIsOneWarningAndSilence) {
    ASSERT_TRUE(kNullDriver);
    test::Harness h;
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    EXPECT_FALSE(audio.EnableOutput("no such sound card"));
    EXPECT_FALSE(audio.EnableOutput("no such sound card"));
    EXPECT_EQ(audio.output(), nullptr);
    EXPECT_EQ(h.logs->Count("no audio device 'no such sound card'"), 1);
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "ui_click",
                                      "playOnAwake": true, "loop": true}]}]})"),
              "");
    h.Frames(3);
    EXPECT_TRUE(h.Get<AudioSource>("A")->isPlaying()) << "the model runs on without a device";
}

TEST(AudioDeviceTest, TheDefaultDevicePlaysTheScene) {
    ASSERT_TRUE(kNullDriver);
    test::Harness h;
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    ASSERT_TRUE(audio.LoadLibrary(test::FixturePath("audio_clips.json")));
    // Enabled before the scene loads, because samples are made for an output to play; a headless
    // run leaves its clips unsynthesised.
    ASSERT_TRUE(audio.EnableOutput()) << h.logs->Lines().back().text;
    ASSERT_EQ(h.LoadFixture("audio_room.json"), "");
    EXPECT_TRUE(audio.Find("bed")->synthesised()) << "the scene's assigned clips are made as it loads";
    EXPECT_TRUE(audio.Find("long")->synthesised());
    // The rest of the library is made off the game's thread: it gets done with no frame run at all.
    const auto allMade = [&] {
        for (const ClipRef& c : audio.Clips())
            if (!c->synthesised()) return false;
        return true;
    };
    for (int i = 0; i < 500 && !allMade(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(allMade()) << "every clip synthesised in the background within 5 s";
    h.Frames(2);
    ASSERT_NE(audio.output(), nullptr);
    EXPECT_EQ(audio.output()->channelCount(), 1u);
    const auto ch = audio.output()->Channel(h.Get<AudioSource>("Music")->mainVoice()->id);
    ASSERT_TRUE(ch.has_value());
    EXPECT_TRUE(ch->playing);
    h.Get<AudioSource>("Music")->Stop();
    h.Frames(1);
    EXPECT_EQ(audio.output()->channelCount(), 0u);
    // Five frames have run by now (2 + 1 + 2). Buffers belong to clips and not to voices, so their
    // count reaches the library's size although nothing is playing.
    h.Frames(2);
    EXPECT_EQ(audio.output()->bufferCount(), audio.Clips().size()) << "handed to the device a clip a frame";
}

TEST(AudioRecordingTest, RecordsTheScenesSoundIntoAWavFile) {
    test::Harness h;
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    ASSERT_TRUE(audio.LoadLibrary(test::FixturePath("audio_clips.json")));
    ASSERT_EQ(h.LoadFixture("audio_room.json"), "");
    const std::string path = ::testing::TempDir() + "/audio-record.wav";
    ASSERT_EQ(test::RunLine(*h.engine, "record-audio " + path), "");
    // 30 frames of 1/60 s with music and 30 without make 1.00 s, and the change falls at sample
    // frame 22050.
    h.Frames(30);
    h.Get<AudioSource>("Music")->Stop();
    h.Frames(30);
    ASSERT_EQ(test::RunLine(*h.engine, "record-audio stop"), "");
    EXPECT_TRUE(h.logs->Contains("audio: recorded 1.00 s"));
    EXPECT_NE(test::RunLine(*h.engine, "record-audio stop"), "");

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then 44100 frames of two 16-bit channels, 4 bytes a frame. A mismatch ends
    // the test here because rms() indexes up to the last of them.
    ASSERT_EQ(bytes.size(), 44u + 44100u * 4u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    auto rms = [&](int from, int to) {
        double e = 0;
        for (int i = from * 2; i < to * 2; ++i) e += static_cast<double>(pcm[i]) * pcm[i];
        return std::sqrt(e / ((to - from) * 2));
    };
    // Both ranges stay about 2000 frames (45 ms) clear of the stop at 22050, so the change itself
    // is not measured.
    EXPECT_GT(rms(2000, 20000), 300) << "the music is in the first half";
    EXPECT_LT(rms(24000, 44100), 5) << "and silent after it stopped";
}

}  // namespace
}  // namespace eng
