/*
 * Checks what an AudioSource plays and how loud it is mixed, by stepping the harness and reading
 * back voices, mixes, log lines and state dumps. A source has one main voice for its assigned clip
 * and a separate list of one-shots; Play restarts the former, PlayOneShot adds to the latter and
 * Stop ends both. Voices move on as frames run, whereas a mix is worked out from the current
 * settings on request, so the gain tests change a field and read the result at once. The last
 * tests feed in faulty or absent clip libraries and check the reported errors.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Registry.h"
#include "runner/Runner.h"
#include "runner/StateDump.h"
#include "support/TestSupport.h"

namespace eng {

// Silences a channel from its own creation step, as a sound manager does when the scene loads.
class AudioTestStopAtCreation final : public Component {
public:
    Ref<AudioSource> target;
    static void Describe(TypeInfo<AudioTestStopAtCreation>& t) {
        t.Field<&AudioTestStopAtCreation::target>("target");
    }

protected:
    // Depending on object order this may run before the target has started, so for the object
    // order test to hold, the stop must also cancel a play on awake that is still to come.
    void OnCreate() override { target->Stop(); }
};
namespace {

struct AudioSourceTest : ::testing::Test {
    test::Harness h;
    AudioSystem* audio = nullptr;

    void SetUp() override {
        eng::Registry::Get().AddComponent<AudioTestStopAtCreation>("AudioTestStopAtCreation");
        audio = h.engine->Get<AudioSystem>();
        ASSERT_NE(audio, nullptr);
        // The library goes first because the scene's clip fields are looked up by name as it
        // loads; an unknown name makes the load fail.
        ASSERT_TRUE(audio->LoadLibrary(test::FixturePath("audio_clips.json")));
        ASSERT_EQ(h.LoadFixture("audio_room.json"), "");
    }
    AudioSource& Src(const std::string& name) { return *h.Get<AudioSource>(name); }
    ClipRef Clip(const std::string& name) { return audio->Find(name); }
    // Finds one voice in a fresh mix, or gives null if the voice is not in it. The mix is kept in
    // a member so that the returned pointer outlives the call, but the next call replaces it: copy
    // out what is needed before calling again.
    const VoiceMix* MixOf(uint64_t id) {
        mix = audio->Mix();
        for (auto& m : mix)
            if (m.voiceId == id) return &m;
        return nullptr;
    }
    std::vector<VoiceMix> mix;
};

TEST_F(AudioSourceTest, IsPlayingFollowsTheAssignedClipOnly) {
    AudioSource& sfx = Src("SFX");  // "beep", 1 s
    EXPECT_FALSE(sfx.isPlaying());
    sfx.PlayOneShot(Clip("long"));
    h.Frames(1);
    EXPECT_FALSE(sfx.isPlaying()) << "a one-shot is not the assigned clip";
    EXPECT_EQ(sfx.oneShots().size(), 1u);

    sfx.Play();
    EXPECT_TRUE(sfx.isPlaying());
    h.Seconds(0.5f);
    sfx.Play();  // restarts the assigned clip, leaves the one-shot alone
    EXPECT_FLOAT_EQ(sfx.playbackTime(), 0);
    EXPECT_EQ(sfx.oneShots().size(), 1u);
    // The one-shot had one frame before the first Play() and 0.5 s after it, and the restart did
    // not set it back.
    EXPECT_NEAR(sfx.oneShots()[0].time, 0.5f + 1 / 60.0f, 1e-3f);
    EXPECT_EQ(sfx.clip->name(), "beep") << "one-shots never replace the assigned clip";
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndEveryOneShot) {
    AudioSource& sfx = Src("SFX");
    sfx.Play();
    sfx.PlayOneShot(Clip("shot"));
    sfx.PlayOneShot(Clip("long"), 0.5f);
    h.Frames(2);
    ASSERT_TRUE(sfx.isPlaying());
    ASSERT_EQ(sfx.oneShots().size(), 2u);
    sfx.Stop();
    EXPECT_FALSE(sfx.isPlaying());
    EXPECT_TRUE(sfx.oneShots().empty());
    h.Frames(1);
    for (AudioSource* s : audio->SoundingSources()) EXPECT_NE(s, &sfx);
}

TEST_F(AudioSourceTest, ClipsEndAfterTheirLengthUnlessTheyLoop) {
    struct Case {
        const char* clip;
        bool loop;
        float after;
        bool playing;
    };
    // beep lasts 1 s and shot 0.5 s, so the times of the unlooped cases sit just on either side of
    // the end. The looping beep is in its fourth pass at 3.5 s, and its time reads 3.5 mod 1 =
    // 0.5.
    const Case cases[] = {
        {"beep", false, 0.9f, true},
        {"beep", false, 1.1f, false},
        {"beep", true, 3.5f, true},
        {"shot", false, 0.45f, true},
    };
    for (const Case& c : cases) {
        AudioSource& sfx = Src("SFX");
        sfx.Stop();
        sfx.clip = Clip(c.clip);
        sfx.loop = c.loop;
        sfx.Play();
        h.Seconds(c.after);
        EXPECT_EQ(sfx.isPlaying(), c.playing) << c.clip << (c.loop ? " looping" : "") << " after " << c.after;
        if (c.loop) {
            EXPECT_NEAR(sfx.playbackTime(), std::fmod(c.after, 1.0f), 0.02f);
        }
    }
    // One-shots never loop, whatever the source's flag.
    AudioSource& sfx = Src("SFX");
    sfx.loop = true;
    sfx.PlayOneShot(Clip("shot"));
    h.Seconds(0.6f);
    EXPECT_TRUE(sfx.oneShots().empty());
}

TEST_F(AudioSourceTest, SwitchingLoopOffLetsTheCurrentCycleFinish) {
    AudioSource& sfx = Src("SFX");
    sfx.loop = true;
    sfx.Play();
    // 1.5 s is half-way through the second pass. With the loop flag off, that pass still runs to
    // its end: at 0.9 s it plays, at 1.1 s it is over.
    h.Seconds(1.5f);
    ASSERT_TRUE(sfx.isPlaying());
    sfx.loop = false;
    h.Seconds(0.4f);
    EXPECT_TRUE(sfx.isPlaying());
    h.Seconds(0.2f);
    EXPECT_FALSE(sfx.isPlaying());
}

TEST_F(AudioSourceTest, AudioRunsOnRealTimeWhileTheGameIsFrozen) {
    AudioSource& sfx = Src("SFX");
    sfx.Play();
    sfx.PlayOneShot(Clip("shot"));
    // Game time stands still from here, yet the voices go on. After 1.25 s in all, the 1 s beep
    // and the 0.5 s shot have ended by themselves, while Music loops.
    h.engine->time.timeScale = 0;
    h.Seconds(0.25f);
    EXPECT_NEAR(sfx.playbackTime(), 0.25f, 0.02f);
    EXPECT_NEAR(Src("Music").playbackTime(), 0.25f + 0.0f, 0.05f);
    h.Seconds(1.0f);
    EXPECT_FALSE(sfx.isPlaying()) << "a paused game does not hold its sounds";
    EXPECT_TRUE(sfx.oneShots().empty());
    EXPECT_TRUE(Src("Music").isPlaying());
}

TEST_F(AudioSourceTest, PitchScalesHowFastAVoiceRuns) {
    AudioSource& sfx = Src("SFX");
    sfx.pitch = 2;
    sfx.Play();
    // At pitch 2, 0.45 s of real time moves the voice 0.9 s into the 1 s clip, and 0.1 s more
    // takes it past the end.
    h.Seconds(0.45f);
    EXPECT_NEAR(sfx.playbackTime(), 0.9f, 0.04f);
    h.Seconds(0.1f);
    EXPECT_FALSE(sfx.isPlaying());
    sfx.pitch = 0;
    sfx.Play();
    h.Seconds(2);
    EXPECT_TRUE(sfx.isPlaying()) << "pitch 0 holds the voice";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
    AudioSource& music = Src("Music");
    EXPECT_TRUE(music.isPlaying()) << "played as the scene's objects were enabled";
    h.Seconds(0.5f);
    music.PlayOneShot(Clip("shot"));
    h.Find("Music")->SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(music.oneShots().empty()) << "deactivating an object silences its sounds";
    h.Frames(3);
    // Activation starts a new play from 0 and does not resume at the 0.5 s reached before.
    // Switching the component itself off and on stops and starts it in the same way.
    h.Find("Music")->SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.playbackTime(), 0);
    music.SetEnabled(false);
    EXPECT_FALSE(music.isPlaying());
    music.SetEnabled(true);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceWarnsAndStaysSilent) {
    AudioSource& sfx = Src("SFX");
    h.Find("SFX")->SetActive(false);
    sfx.Play();
    sfx.PlayOneShot(Clip("shot"));
    EXPECT_FALSE(sfx.sounding());
    EXPECT_EQ(h.logs->Count("AudioSource on 'SFX' is disabled"), 2);
    h.Find("SFX")->SetActive(true);
    // The object is active again here, so the only thing left to warn about is the missing clip.
    sfx.PlayOneShot(nullptr);
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning, "AudioSource on 'SFX': PlayOneShot without a clip"));
    h.logs->Clear();
    sfx.Play();
    sfx.PlayOneShot(Clip("shot"));
    EXPECT_TRUE(h.logs->Lines().empty()) << "normal plays log nothing";
}

TEST_F(AudioSourceTest, VolumeMuteAndOneShotScaleMakeTheVoiceGain) {
    AudioSource& sfx = Src("SFX");
    struct Case {
        float volume;
        bool mute;
        float scale;
        float gain;
    };
    // The gain is volume x scale held to 0..1, or 0 when muted: 0.5 x 0.5 = 0.25, while 0.5 x 4 =
    // 2 comes out as 1.
    const Case cases[] = {{0.4f, false, 1, 0.4f}, {0.5f, false, 0.5f, 0.25f}, {1.7f, false, 1, 1},
                          {-0.3f, false, 1, 0},   {0.8f, true, 1, 0},         {0.5f, false, 4, 1}};
    for (const Case& c : cases) {
        // Clears earlier one-shots, so index 0 below is the one this case plays.
        sfx.Stop();
        sfx.volume = c.volume;
        sfx.mute = c.mute;
        sfx.PlayOneShot(Clip("shot"), c.scale);
        const VoiceMix* m = MixOf(sfx.oneShots()[0].id);
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->gain, c.gain)
            << "volume " << c.volume << " mute " << c.mute << " scale " << c.scale;
    }
    // A volume change reaches voices already playing.
    sfx.mute = false;
    sfx.volume = 0.2f;
    // No frame has run, so the last case's one-shot is still there with its scale of 4: 0.2 x 4 =
    // 0.8. The scale is therefore kept as given, and only the result is cut to 1.
    EXPECT_FLOAT_EQ(MixOf(sfx.oneShots()[0].id)->gain, 0.8f);
}

TEST_F(AudioSourceTest, MasterVolumeIsTheListenersGainClamped) {
    for (auto [master, gain] :
         {std::pair{1.0f, 1.0f}, {0.3f, 0.3f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {5.0f, 1.0f}}) {
        audio->masterVolume = master;
        EXPECT_FLOAT_EQ(audio->listenerGain(), gain) << master;
    }
    // Music's own volume is 0.5. The master shows up in listenerGain() and must not be counted a
    // second time in the voices.
    audio->masterVolume = 0;
    const VoiceMix* m = MixOf(Src("Music").mainVoice()->id);
    EXPECT_FLOAT_EQ(m->gain, 0.5f) << "the master volume stays out of each voice's own gain";
}

TEST_F(AudioSourceTest, DistanceFadesA3DSoundBetweenMinAndMaxDistance) {
    AudioSource& left = Src("Left");  // min 2, max 8, heard from the listener at the origin
    left.Play();
    struct Case {
        float x, blend, gain;
    };
    // Fully 3D gain is min / distance, with the distance held between 2 and 8: 1 at 2 and nearer,
    // 2 / 4 = 0.5 at 4, and 2 / 8 = 0.25 at 8 and beyond, so it does not fade to silence. The
    // blend mixes that with the plain gain of 1: half-way at distance 4 gives (1 + 0.5) / 2 =
    // 0.75, and blend 0 ignores distance.
    const Case cases[] = {{-1, 1, 1},      {-2, 1, 1},        {-4, 1, 0.5f}, {-8, 1, 0.25f},
                          {-40, 1, 0.25f}, {-4, 0.5f, 0.75f}, {-40, 0, 1}};
    for (const Case& c : cases) {
        h.Find("Left")->transform.SetPosition({c.x, 0, 0});
        left.spatialBlend = c.blend;
        EXPECT_NEAR(MixOf(left.mainVoice()->id)->gain, c.gain, 1e-5f) << "x " << c.x << " blend " << c.blend;
    }
}

TEST_F(AudioSourceTest, DirectionIsSeenFromTheListenersHeading) {
    AudioSource& left = Src("Left");
    left.Play();
    // The direction is in the listener's own frame: -X is left and +Z is ahead. Moving or turning
    // Ears shows in the next mix without a frame in between.
    Vec3 d = MixOf(left.mainVoice()->id)->direction;
    EXPECT_NEAR(d.x, -1, 1e-4f);
    h.Find("Ears")->transform.SetRotation(EulerToQuat({0, 180, 0}));
    d = MixOf(left.mainVoice()->id)->direction;
    EXPECT_NEAR(d.x, 1, 1e-4f) << "turned round, the source is on the right";
    h.Find("Ears")->transform.SetPosition({-4, 0, -3});
    h.Find("Ears")->transform.SetRotation(EulerToQuat({0, 0, 0}));
    d = MixOf(left.mainVoice()->id)->direction;
    EXPECT_NEAR(d.z, 1, 1e-4f) << "straight ahead";
    h.Find("Ears")->SetActive(false);
    EXPECT_EQ(audio->listener(), nullptr);
}

TEST_F(AudioSourceTest, TheStateDumpShowsWhatEachSourcePlays) {
    AudioSource& sfx = Src("SFX");
    sfx.PlayOneShot(Clip("shot"));
    h.Frames(1);
    const auto state = runner::DumpState(*h.engine);
    std::map<std::string, nlohmann::json> playback;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"])
            for (auto& c : o["components"])
                if (c["type"] == "AudioSource") playback[o["path"]] = c["fields"]["playback"];
    EXPECT_EQ(playback["Music"]["playing"], true);
    EXPECT_EQ(playback["Music"]["clip"], "bed");
    EXPECT_EQ(playback["SFX"]["playing"], false);
    EXPECT_EQ(playback["SFX"]["oneShots"], nlohmann::json::array({"shot"}));
    // Left has a clip, which other tests play, but it is silent here, so no clip is named.
    EXPECT_EQ(playback["Left"]["clip"], nullptr);
}

TEST_F(AudioSourceTest, SoundsCommandListsEverySoundingSource) {
    Src("SFX").PlayOneShot(Clip("shot"));
    h.Seconds(0.25f);
    h.logs->Clear();
    // RunLine gives back the error text, so empty means success. The two sounding sources are
    // Music, started by the scene load, and SFX; Left is silent and not counted.
    EXPECT_EQ(test::RunLine(*h.engine, "sounds"), "");
    EXPECT_TRUE(h.logs->Contains("sounds: master volume 1, 2 source(s) sounding"));
    EXPECT_TRUE(h.logs->Contains("sound Music: playing 'bed' 0.25/2.00 s loop, volume 0.5"));
    EXPECT_TRUE(h.logs->Contains("sound SFX: one-shot 'shot' 0.25/0.50 s, volume 1"));
    EXPECT_NE(test::RunLine(*h.engine, "sounds x"), "");
}

TEST_F(AudioSourceTest, ScriptsCanListAndRecordTheSound) {
    const std::string wav = ::testing::TempDir() + "/audio-script.wav";
    std::vector<runner::ScriptLine> lines;
    ASSERT_EQ(runner::ParseScript(
                  "sounds\nrecord-audio " + wav + "\nframes 6\nrecord-audio stop\nrecord-audio stop\n",
                  "audio.txt", lines)
                  .text(),
              "");
    runner::Scenario run(*h.engine, 1 / 60.0f, "audio.txt");
    // The first four lines succeed, and six frames of 1/60 s make the 0.10 s recording. The fifth,
    // a second stop with nothing being recorded, is run on its own below and must fail with its
    // script line number.
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(run.Run(lines[i]).error.text(), "");
    EXPECT_TRUE(h.logs->Contains("sound Music: playing 'bed'"));
    EXPECT_TRUE(h.logs->Contains("audio: recorded 0.10 s"));
    const runner::Result stop = run.Run(lines[4]);
    EXPECT_EQ(stop.code(), 2);
    EXPECT_EQ(stop.error.text().rfind("audio.txt:5: ", 0), 0u) << stop.error;
    EXPECT_NE(stop.error.what().find("no recording to stop"), std::string::npos) << stop.error;
}

// Scene loading ---------------------------------------------------------------------------------------

struct AudioSceneTest : ::testing::Test {
    test::Harness h;
    // Loads the clips but no scene, so each test can load its own and read the error.
    void SetUp() override {
        eng::Registry::Get().AddComponent<AudioTestStopAtCreation>("AudioTestStopAtCreation");
        ASSERT_TRUE(h.engine->Get<AudioSystem>()->LoadLibrary(test::FixturePath("audio_clips.json")));
    }
};

TEST_F(AudioSceneTest, ClipFieldsLoadByNameAndRejectUnknownNames) {
    const std::string ok =
        R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "beep"}]},
                                           {"name": "B", "components": [{"type": "AudioSource", "clip": null}]}]})";
    ASSERT_EQ(h.Load(ok), "");
    EXPECT_EQ(h.Get<AudioSource>("A")->clip->name(), "beep");
    EXPECT_FLOAT_EQ(h.Get<AudioSource>("A")->clip->length(), 1.0f);
    EXPECT_EQ(h.Get<AudioSource>("B")->clip, nullptr);

    const std::string bad =
        R"({"objects": [{"name": "Door", "components": [{"type": "AudioSource", "clip": "door_craek"}]}]})";
    const std::string err = h.Load(bad);
    EXPECT_NE(err.find("unknown audio clip 'door_craek'"), std::string::npos) << err;
    EXPECT_NE(err.find("Door"), std::string::npos) << err;

    // playback reports what is sounding; a scene that tries to set it is refused, even with an
    // empty object.
    const std::string readOnly =
        R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "playback": {}}]}]})";
    EXPECT_NE(h.Load(readOnly).find("cannot be set"), std::string::npos);
}

TEST_F(AudioSceneTest, BindingsCanPlayOneShotsByClipName) {
    const std::string scene = R"({"objects": [{"name": "A", "components": [{"type": "AudioSource"}]}]})";
    ASSERT_EQ(h.Load(scene), "");
    const OpDesc* op = h.Get<AudioSource>("A")->type().FindOp("PlayOneShot");
    ASSERT_NE(op, nullptr);
    // The op needs a context to turn the clip name into a clip. No argument here names an object,
    // so the lookup that this class has to supply can return null.
    struct Ctx final : LoadContext {
        using LoadContext::LoadContext;
        GameObject* FindObject(const std::string&) override { return nullptr; }
    } ctx(h.engine.get(), "test");
    EXPECT_EQ(op->invoke(h.Get<AudioSource>("A"), {"shot", 0.5}, ctx, nullptr), "");
    ASSERT_EQ(h.Get<AudioSource>("A")->oneShots().size(), 1u);
    EXPECT_NE(
        op->invoke(h.Get<AudioSource>("A"), {"nope", 1}, ctx, nullptr).find("unknown audio clip 'nope'"),
        std::string::npos);
}

TEST_F(AudioSceneTest, AStopAtCreationWinsOverPlayOnAwakeInAnyObjectOrder) {
    // The manager comes first in one scene and last in the other.
    const std::string channel = R"({"name": "Channel", "components": [{"type": "AudioSource", "clip": "bed",
                                     "loop": true, "playOnAwake": true}]})";
    const std::string manager = R"({"name": "Manager", "components": [{"type": "AudioTestStopAtCreation",
                                     "target": "Channel"}]})";
    const std::string ambience = R"({"name": "Ambience", "components": [{"type": "AudioSource", "clip": "bed",
                                      "loop": true, "playOnAwake": true}]})";
    // If objects were created and enabled one by one, Channel listed first would start before the
    // stop, and Manager listed first would stop it too early. The outcome has to be the same for
    // both orders.
    for (const std::string& objects :
         {manager + "," + channel + "," + ambience, channel + "," + ambience + "," + manager}) {
        ASSERT_EQ(h.Load(R"({"objects": [)" + objects + "]}"), "");
        h.Frames(1);
        EXPECT_FALSE(h.Get<AudioSource>("Channel")->isPlaying());
        // Ambience has the same settings but is not the target, which shows that the stop reaches
        // only Channel.
        EXPECT_TRUE(h.Get<AudioSource>("Ambience")->isPlaying());
        // The cancel is spent: the next activation plays on awake again.
        h.Find("Channel")->SetActive(false);
        h.Find("Channel")->SetActive(true);
        EXPECT_TRUE(h.Get<AudioSource>("Channel")->isPlaying());
    }
}

TEST(AudioLibraryTest, ABadLibraryIsOneErrorNamingItsLineAndFieldAndEveryClipNameThenFails) {
    test::Harness h;
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    struct Case {
        std::string layer;  // written on line 4 of a library holding the one clip 'x'
        int line;
        const char* field;
        const char* error;
    };
    const auto library = [](const std::string& clip, const std::string& layer) {
        return "{\n\"clips\": {\n\"x\": {" + clip + "\"layers\": [\n" + layer + "\n]}}}";
    };
    // The path names the field at fault, or the layer around it when a field is unknown, does not
    // suit the layer's type or conflicts with another.
    const Case cases[] = {
        {R"({"type": "harp"})", 4, "clips.x.layers[0].type", "expected one of noise, tone, creak, grains"},
        {R"({"type": "tone", "frq": 3})", 4, "clips.x.layers[0]", "unknown field 'frq'"},
        {R"({"type": "creak", "color": "pink"})", 4, "clips.x.layers[0]",
         "a creak layer has no field 'color'"},
        {R"({"type": "tone", "freq": [1, 2], "to": 4})", 4, "clips.x.layers[0]",
         "'to' needs a single 'freq'"},
        {R"({"type": "tone", "freq": [440, 30000]})", 4, "clips.x.layers[0].freq",
         "30000 is out of range: at least 1, at most 20000"},
        {R"({"type": "noise", "env": [[0.5, 1], [0.1, 0]]})", 4, "clips.x.layers[0].env",
         "times must rise from 0"},
        {"{\"type\": \"noise\",\n\"filter\": [{\"type\": \"lowpass\", \"freq\": 300},\n{\"type\": "
         "\"lowpass\"}]}",
         6, "clips.x.layers[0].filter[1]", "a filter needs 'type' and 'freq'"},
        {R"({"type": "noise", "repeat": {"count": 3}})", 4, "clips.x.layers[0].repeat",
         "'repeat' needs 'every'"},
        {"{\"type\": \"noise\",\n\"gain\": -1}", 5, "clips.x.layers[0].gain",
         "-1 is out of range: at least 0, at most 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        h.logs->Clear();
        EXPECT_FALSE(audio.LoadLibraryText(library("\"length\": 1, ", c.layer), "clips.json"));
        ASSERT_EQ(h.logs->Lines().size(), 1u);
        EXPECT_EQ(h.logs->Lines()[0].level, LogLevel::Error);
        const std::string says =
            "audio clips: clips.json:" + std::to_string(c.line) + ": field '" + c.field + "': " + c.error;
        EXPECT_EQ(h.logs->Lines()[0].text.rfind(says, 0), 0u) << h.logs->Lines()[0].text;
        // A failed load leaves no clips behind, so the next case starts from an empty library.
        EXPECT_TRUE(audio.Clips().empty());
    }
    // What the whole clip or the file gets wrong.
    const std::pair<std::string, const char*> whole[] = {
        {"{not json", "clips.json:1: not valid JSON"},
        {library("", R"({"type": "noise"})"),
         "clips.json:3: field 'clips.x': a clip needs a 'length' in seconds"},
        {"{\"clips\": {\"x\": {\"length\": 1,\n\"layers\": []}}}",
         "clips.json:1: field 'clips.x': a clip needs a list of 'layers'"},
        {"{\"sampleRate\": 100,\n\"clips\": {}}", "clips.json:1: field 'sampleRate': 100 is out of range"},
        {library("\"length\": 1, \"caption\": 3, ", R"({"type": "noise"})"),
         "clips.json:3: field 'clips.x.caption': expected a string"},
    };
    for (const auto& [text, error] : whole) {
        h.logs->Clear();
        EXPECT_FALSE(audio.LoadLibraryText(text, "clips.json"));
        ASSERT_EQ(h.logs->Lines().size(), 1u) << text;
        EXPECT_EQ(h.logs->Lines()[0].text.rfind(std::string("audio clips: ") + error, 0), 0u)
            << h.logs->Lines()[0].text;
    }
    // The last load failed, so no clip name can be found, and the scene error adds the library as
    // the cause.
    const std::string err =
        h.Load(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "x"}]}]})");
    EXPECT_NE(err.find("unknown audio clip 'x' (the clip library did not load)"), std::string::npos) << err;
}

TEST(AudioLibraryTest, AMissingLibraryFileIsOneErrorNotACrash) {
    eng::EngineOptions o;
    o.assetsDir = ::testing::TempDir() + "/no-such-assets";
    test::Harness h(o);
    AudioSystem& audio = *h.engine->Get<AudioSystem>();
    // Both lookups give null, and the unreadable file is still logged once, not once per lookup.
    EXPECT_EQ(audio.Find("ui_click"), nullptr);
    EXPECT_EQ(audio.Find("door_open"), nullptr);
    EXPECT_EQ(h.logs->Count("cannot read the clip library"), 1);
    EXPECT_NE(audio.libraryError(), "");
}

}  // namespace
}  // namespace eng
