/*
 * Checks what the hunt's sound manager, the killer's sound handler and the camera shake leave
 * behind after each call, on a fixture scene loaded fresh for every test. Audio state is turned
 * into short strings, so one comparison covers both the assigned clip and the one-shots layered
 * over it. The sound tests let one frame pass before they act, since the starting state is only
 * asserted after it. Camera tests either call the pipeline stage directly with a hand-made state
 * or let frames run and read the virtual camera's own state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/gameplay/AISFXHandler.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/CameraShake.h"
#include "platform/ai/KillerAgent.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/nav/NavAgent.h"
#include "support/TestSupport.h"

namespace {

// "assigned+[oneShot,...]"; "-" when the assigned clip is silent.
std::string Channel(const eng::AudioSource& s) {
    // An assigned voice playing clip a with one-shots b and c on top gives "a+[b,c]", and a silent
    // source gives "-+[]". One-shots keep the order in which the source lists them.
    std::string out = s.mainVoice() ? s.mainVoice()->clip->name() : "-";
    out += "+[";
    for (size_t i = 0; i < s.oneShots().size(); ++i) out += (i ? "," : "") + s.oneShots()[i].clip->name();
    return out + "]";
}

struct HuntAudio : ::testing::Test {
    test::Harness h;
    void SetUp() override { ASSERT_EQ(h.LoadFixture("hunt_audio.json"), ""); }
    AISoundEventManager& sound() { return *h.Get<AISoundEventManager>("Sound"); }
    std::string music() { return Channel(*h.Get<eng::AudioSource>("Music")); }
    std::string ambience() { return Channel(*h.Get<eng::AudioSource>("Ambience")); }
    std::string sfx() { return Channel(*h.Get<eng::AudioSource>("SFX")); }
    eng::AudioSource& idle() { return *h.Get<eng::AudioSource>("KillerIdle"); }
};

TEST_F(HuntAudio, CreationSilencesMusicAndEffectsButKeepsAmbience) {
    h.Frames(1);
    EXPECT_EQ(music(), "-+[]");
    EXPECT_EQ(ambience(), "ambience_calm+[]");
    EXPECT_EQ(sfx(), "-+[]");
}

// Every case starts from the same busy state, with all three channels playing. A channel that an
// event should silence or leave alone is therefore told apart from one that was never playing.
TEST_F(HuntAudio, EachEventLeavesTheChannelsInItsState) {
    struct Case {
        const char* what;
        std::function<void(AISoundEventManager&)> act;
        // Sets hold the accepted outcomes: two entries where the event picks a clip at random, one
        // where the result is fixed.
        std::set<std::string> music, ambience, sfx;
    };
    // The returned lambda copies n, because the outer call has already ended when the case runs.
    auto event = [](int n) { return [n](AISoundEventManager& s) { s.MusicEventPlay(n); }; };
    const std::string tense = "music_tense+[]", calm = "ambience_calm+[]", crackle = "fire_crackle+[]";
    const std::set<std::string> layered = {"music_tense+[music_hide]"};
    const std::set<std::string> rainOnCalm = {"ambience_calm+[ambience_rain]"};
    const Case cases[] = {
        {"1 chase", event(1), {"-+[music_chase]", "-+[music_chase_2]"}, {calm}, {crackle}},
        {"2 detection", event(2), {tense}, {calm}, {"-+[detect_sting]", "-+[detect_sting_2]"}},
        {"3 hidden from the chase", event(3), {"-+[]"}, {"-+[ambience_rain]"}, {"-+[chase_lost]"}},
        // The one-shots go first, then every channel restarts its own clip on top of them.
        {"4 out of hiding", event(4), layered, rainOnCalm, {crackle}},
        {"5 cinematic", event(5), {"-+[music_release]"}, {"-+[]"}, {"-+[]"}},
        {"6 hide", event(6), {tense}, {calm}, {"-+[hide_enter]"}},
        {"7 unhide", event(7), {tense}, {calm}, {"-+[hide_exit]"}},
        {"0 default", event(0), layered, rainOnCalm, {crackle}},
        {"-1 default", event(-1), layered, rainOnCalm, {crackle}},
        {"8 default", event(8), layered, rainOnCalm, {crackle}},
        {"stop all", [](AISoundEventManager& s) { s.StopAllMusic(); }, {"-+[]"}, {"-+[]"}, {"-+[]"}},
        {"fire", [](AISoundEventManager& s) { s.PlayFireSFX(); }, {tense}, {calm}, {"-+[fire_ignite]"}},
        {"door", [](AISoundEventManager& s) { s.PlayDoorOpenSound(); }, {tense}, {calm}, {"-+[door_open]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene is loaded again for each case, so one-shots or stopped channels from the case
        // before cannot leak into this one.
        ASSERT_EQ(h.LoadFixture("hunt_audio.json"), "");
        h.Frames(1);
        sound().ButcherReleased();
        // Guards the starting point: if the release did not bring up all three loops, the
        // expectations below would mean nothing, so the test stops here.
        ASSERT_EQ(music() + ambience() + sfx(), tense + calm + crackle);
        c.act(sound());
        EXPECT_TRUE(c.music.count(music())) << music();
        EXPECT_TRUE(c.ambience.count(ambience())) << ambience();
        EXPECT_TRUE(c.sfx.count(sfx())) << sfx();
    }
}

// Event 1 changes the music and event 2 the effects, and neither disturbs the other's pick here,
// so one pass of the loop samples both lists.
TEST_F(HuntAudio, RandomPicksReachEveryClipAndRepeatsAreAllowed) {
    h.Frames(1);
    std::set<std::string> chase, detect;
    bool repeated = false;
    std::string last;
    for (int i = 0; i < 64; ++i) {
        sound().MusicEventPlay(1);
        sound().MusicEventPlay(2);
        // The comparison must come before last is overwritten. On the first pass last is still
        // empty and cannot match, so a repeat needs two passes in a row with the same chase clip.
        repeated = repeated || music() == last;
        last = music();
        chase.insert(music());
        detect.insert(sfx());
    }
    EXPECT_EQ(chase, (std::set<std::string>{"-+[music_chase]", "-+[music_chase_2]"}));
    EXPECT_EQ(detect, (std::set<std::string>{"-+[detect_sting]", "-+[detect_sting_2]"}));
    EXPECT_TRUE(repeated);
}

TEST_F(HuntAudio, EmptyListsWarnAndPlayNothingAfterTheStop) {
    h.Frames(1);
    sound().FollowMusic.clear();
    sound().DetectSFXs.clear();
    // Starts the tense music and the crackle after the lists are emptied. The silence expected
    // below then proves that events 1 and 2 stop their channel before they find nothing to pick,
    // while ambience plays on.
    sound().ButcherReleased();
    sound().MusicEventPlay(1);
    sound().MusicEventPlay(2);
    EXPECT_EQ(music(), "-+[]");
    EXPECT_EQ(sfx(), "-+[]");
    EXPECT_EQ(ambience(), "ambience_calm+[]");
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "FollowMusic is empty"));
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "DetectSFXs is empty"));
}

TEST_F(HuntAudio, KillerStartsItsWeaponHoldsStoppingDistanceAndRestartsTheIdleLoop) {
    h.Frames(1);
    // Activation alone must produce the start sound, so it is checked before any frame runs. The
    // idle loop needs the frame that follows.
    h.Find("Killer")->SetActive(true);
    EXPECT_EQ(Channel(idle()), "-+[killer_start]") << "start sound on activation, idle loop not yet";
    h.Frames(1);
    EXPECT_EQ(Channel(idle()), "killer_idle+[killer_start]") << "idle loop joins under the start sound";
    EXPECT_TRUE(idle().loop);
    EXPECT_FLOAT_EQ(h.Get<eng::NavAgent>("Killer")->stoppingDistance, 1.25f);

    // Stop clears the loop and the start sound together. After one frame only the loop is back, so
    // the per-frame upkeep restarts the idle clip without replaying the start sound. The stopping
    // distance is spoiled at the same time to show that it is rewritten each frame, not just once
    // on activation.
    idle().Stop();
    h.Get<eng::NavAgent>("Killer")->stoppingDistance = 2;
    h.Frames(1);
    EXPECT_EQ(Channel(idle()), "killer_idle+[]");
    EXPECT_FLOAT_EQ(h.Get<eng::NavAgent>("Killer")->stoppingDistance, 1.25f);

    h.Find("Killer")->SetActive(false);
    h.Frames(1);
    h.Find("Killer")->SetActive(true);
    // Cuts the text at '+' so only the one-shots are compared. Whether the idle loop is already
    // assigned at this moment is left open.
    EXPECT_EQ(Channel(idle()).substr(Channel(idle()).find('+')), "+[killer_start]")
        << "every release starts again";
}

TEST_F(HuntAudio, HitSoundAndEveryFrameReimposeTheDifficultySpeed) {
    h.Frames(1);
    h.Find("Killer")->SetActive(true);
    h.Frames(1);
    auto& agent = *h.Get<eng::KillerAgent>("Killer");
    // No stored level: ghost level 0, whose speed is 1.
    agent.walkAnimSpeed = agent.walkSpeed = 4;
    // No frame runs between spoiling the speed and checking it, so the reset from 4 to 1 comes
    // from the hit call itself.
    h.Get<AISFXHandler>("Killer")->HitSoundEffect();
    EXPECT_FLOAT_EQ(agent.walkSpeed, 1);
    EXPECT_EQ(Channel(*h.Get<eng::AudioSource>("KillerHit")), "-+[hit_thud]");

    // The second half has no hit: a single frame must bring the run speed from 4 back to 1.
    agent.walkAnimSpeed = agent.runSpeed = 4;
    h.Frames(1);
    EXPECT_FLOAT_EQ(agent.runSpeed, 1);
}

TEST_F(HuntAudio, ShakeOffsetsOnlyTheBodyStageWithinTheRange) {
    h.Frames(1);
    auto& shake = *h.Get<CameraShake>("Rig");
    auto& vcam = *h.Get<eng::VirtualCamera>("Rig");
    // Each of these stages must leave a zero correction exactly zero, otherwise the shake would be
    // applied more than once per frame.
    for (auto stage : {eng::CameraStage::Aim, eng::CameraStage::Noise, eng::CameraStage::Finalize}) {
        eng::CameraState s;
        shake.PostPipelineStage(vcam, stage, s, 1.0f / 60);
        EXPECT_EQ(s.positionCorrection, eng::Vec3(0.0f));
    }
    shake.m_Range = 0.2f;
    std::set<float> xs;
    for (int i = 0; i < 200; ++i) {
        eng::CameraState s;
        // Starting from 1 instead of 0 shows that the offset is added to the existing correction.
        // With a range of 0.2 each axis must land between 0.8 and 1.2, and the 1e-6 only absorbs
        // float rounding.
        s.positionCorrection = {1, 1, 1};
        shake.PostPipelineStage(vcam, eng::CameraStage::Body, s, 1.0f / 60);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(s.positionCorrection[a], 0.8f - 1e-6f);
            EXPECT_LE(s.positionCorrection[a], 1.2f + 1e-6f);
        }
        xs.insert(s.positionCorrection.x);
    }
    // Of 200 draws more than 150 must differ, which leaves room for chance collisions but fails if
    // an offset is reused.
    EXPECT_GT(xs.size(), 150u) << "a fresh offset every call";
}

TEST_F(HuntAudio, ShakeMovesTheCameraEveryFrameWithoutDrifting) {
    h.Frames(2);
    auto& vcam = *h.Get<eng::VirtualCamera>("Rig");
    const eng::Vec3 first = vcam.state().positionCorrection;
    float maxAbs = 0;
    for (int i = 0; i < 60; ++i) {
        h.Frames(1);
        const eng::Vec3 c = vcam.state().positionCorrection;
        for (int a = 0; a < 3; ++a) maxAbs = std::max(maxAbs, std::abs(c[a]));
    }
    EXPECT_NE(vcam.state().positionCorrection, first);
    // The largest value on any axis over 60 frames must stay within 0.5. Offsets carried over from
    // frame to frame would wander and could pass that bound.
    EXPECT_LE(maxAbs, 0.5f + 1e-6f) << "offsets are drawn fresh, not summed over frames";
}

}  // namespace
