/*
 * Plays small JSON scenes through the test harness and checks which clip an Animator is on, how
 * far it has run and when its events fire. The scene text is put together from helpers; a clip
 * event calls Mark on a probe object, which notes the mark and the game time. A test loads a
 * scene, triggers or plays a clip, steps frames of 1/60 s and compares the probe's record with the
 * clip's timeline. The cross-fade test also samples the arm model, to compare the blended pose
 * with one built by hand.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Skeleton.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

// Receives animation events so the tests can count them and see their order.
class AnimEventProbe final : public eng::Component {
public:
    std::vector<int> marks;
    std::vector<double> times;
    void Mark(int id) {
        marks.push_back(id);
        times.push_back(time().time);
    }
    static void Describe(eng::TypeInfo<AnimEventProbe>& t) { t.Op<&AnimEventProbe::Mark>("Mark"); }
};
namespace eng {
namespace {

std::string Event(float time, int mark) {
    return R"({"time": )" + std::to_string(time) +
           R"(, "invoke": [{"target": "Probe", "component": "AnimEventProbe", "call": "Mark", "args": [)" +
           std::to_string(mark) + "]}]}";
}

// A killer figure with an idle loop, a two-second kill clip ending in an event, and a looping walk.
std::string Scene(const std::string& extraObjectFields = "") {
    // Walk lists mark 3 at 0.4 s ahead of mark 2 at 0.1 s, so running in list order would give 3,
    // 2 while running in time order gives 2, 3. The extra fields go straight after the object's
    // name, so they must start with a comma.
    return R"({"name": "anim", "objects": [
      {"name": "Probe", "components": [{"type": "AnimEventProbe"}]},
      {"name": "Killer")" +
           extraObjectFields + R"(, "components": [{"type": "Animator", "defaultClip": "Idle",
        "triggers": [{"name": "Kill", "clip": "Kill"}, {"name": "Walk", "clip": "Walk"}],
        "clips": [
          {"name": "Idle", "length": 1, "loop": true},
          {"name": "Kill", "length": 2, "events": [)" +
           Event(2.0f, 1) + R"(]},
          {"name": "Walk", "length": 0.5, "loop": true, "events": [)" +
           Event(0.4f, 3) + "," + Event(0.1f, 2) + R"(]}
        ]}]}
    ]})";
}

struct AnimatorTest : ::testing::Test {
    test::Harness h;
    Animator* anim = nullptr;
    AnimEventProbe* probe = nullptr;
    // Scenes name the probe by its type string, so it has to be registered before the first load.
    void SetUp() override { eng::Registry::Get().AddComponent<AnimEventProbe>("AnimEventProbe"); }
    void LoadScene(const std::string& extra = "") {
        ASSERT_EQ(h.Load(Scene(extra)), "");
        anim = h.Get<Animator>("Killer");
        probe = h.Get<AnimEventProbe>("Probe");
        ASSERT_TRUE(anim && probe);
    }
};

TEST_F(AnimatorTest, KillTriggerRunsTheEndEventOnceWhenTheClipEnds) {
    LoadScene();
    h.Frames(1);
    EXPECT_EQ(anim->currentClipName(), "Idle");
    anim->SetTrigger("Kill");
    const double triggeredAt = h.engine->time.time;
    EXPECT_EQ(anim->currentClipName(), "Kill");

    h.Seconds(1.9f);
    EXPECT_TRUE(probe->marks.empty());
    EXPECT_NEAR(anim->normalizedTime(), 0.95f, 0.01f);
    h.Seconds(0.2f);
    ASSERT_EQ(probe->marks, std::vector<int>{1});
    EXPECT_NEAR(probe->times[0] - triggeredAt, 2.0, 1.5 / 60);
    EXPECT_TRUE(anim->finished());

    // The figure holds the last pose; the event never repeats.
    h.Seconds(3);
    EXPECT_EQ(probe->marks.size(), 1u);
    EXPECT_EQ(anim->currentClipName(), "Kill");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingClipRunsItsEventsInTimeOrderEveryCycle) {
    LoadScene();
    anim->SetTrigger("Walk");
    // Two 0.5 s cycles pass their events at 0.1, 0.4, 0.6 and 0.9 s. The extra half frame keeps
    // the run off the exact cycle boundary, and the next event, at 1.1 s, is still out of reach.
    h.Seconds(1.0f + 0.5f / 60);  // two full cycles
    EXPECT_EQ(probe->marks, (std::vector<int>{2, 3, 2, 3}));
    // A frame far longer than a cycle still runs every cycle's events.
    probe->marks.clear();
    anim->Play("Walk");
    h.Frames(1);
    // The limit is raised first, or the 1.25 s step would be cut short. That step covers two and a
    // half cycles: the events at 0.1, 0.4, 0.6, 0.9 and 1.1 s run, the one at 1.4 s does not.
    h.engine->time.maximumDeltaTime = 10;
    h.Frames(1, 1.25f);
    EXPECT_EQ(probe->marks, (std::vector<int>{2, 3, 2, 3, 2}));
}

TEST_F(AnimatorTest, PlaybackFollowsGameTimeAndSpeed) {
    struct Case {
        float timeScale, speed, seconds;
        bool fired;
    };
    // Clip time is seconds x timeScale x speed, and the event waits at 2 s: 1.1 x 2 = 2.2 reaches
    // it, 3.5 x 0.5 = 1.75 does not and 4.1 x 0.5 = 2.05 does. Scale 0 stands still, and speed -1
    // does not get to the end.
    for (const Case c : {Case{1, 1, 1.5f, false}, Case{1, 2, 1.1f, true}, Case{0, 1, 3, false},
                         Case{1, -1, 3, false}, Case{0.5f, 1, 3.5f, false}, Case{0.5f, 1, 4.1f, true}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " speed " << c.speed);
        // A fresh load per case gives a probe with no marks, so the count belongs to this case
        // alone.
        LoadScene();
        anim->speed = c.speed;
        h.engine->time.timeScale = c.timeScale;
        anim->SetTrigger("Kill");
        h.Seconds(c.seconds);
        EXPECT_EQ(probe->marks.size(), c.fired ? 1u : 0u);
    }
}

TEST_F(AnimatorTest, UnknownTriggerWarnsAndKeepsTheClip) {
    LoadScene();
    anim->SetTrigger("Walk");
    h.Frames(5);
    const float t = anim->clipTime();
    anim->SetTrigger("Dance");
    EXPECT_TRUE(h.logs->Contains(LogLevel::Warning, "no trigger 'Dance'"));
    EXPECT_EQ(anim->currentClipName(), "Walk");
    EXPECT_FLOAT_EQ(anim->clipTime(), t);
}

TEST_F(AnimatorTest, TriggerSetWhileInactiveIsTakenOnActivation) {
    LoadScene(R"(, "active": false)");
    // The trigger is kept while the object is inactive, and on activation it wins over the default
    // clip.
    anim->SetTrigger("Kill");
    EXPECT_EQ(anim->currentClipName(), "");
    h.Frames(10);
    h.Find("Killer")->SetActive(true);
    EXPECT_EQ(anim->currentClipName(), "Kill");
    h.Seconds(2.1f);
    EXPECT_EQ(probe->marks, std::vector<int>{1});

    // Reactivation starts over from the default clip.
    h.Find("Killer")->SetActive(false);
    h.Find("Killer")->SetActive(true);
    EXPECT_EQ(anim->currentClipName(), "Idle");
}

TEST_F(AnimatorTest, EventThatSwitchesClipStopsTheOldClipsLaterEvents) {
    // Both Swing events are due at 0.5 s and the switch is listed first, so mark 9 comes up after
    // the clip has already changed. Kill's own event sits at time 0, which shows whether a clip's
    // very first instant is played.
    const std::string scene = R"({"name": "anim", "objects": [
      {"name": "Probe", "components": [{"type": "AnimEventProbe"}]},
      {"name": "Killer", "components": [{"type": "Animator",
        "triggers": [{"name": "Kill", "clip": "Kill"}],
        "clips": [
          {"name": "Swing", "length": 1, "events": [
            {"time": 0.5, "invoke": [{"target": "Killer", "component": "Animator", "call": "SetTrigger",
                                      "args": ["Kill"]}]},
            )" + Event(0.5f, 9) +
                              R"(]},
          {"name": "Kill", "length": 2, "events": [)" +
                              Event(0.0f, 1) + R"(]}]}]}]})";
    ASSERT_EQ(h.Load(scene), "");
    anim = h.Get<Animator>("Killer");
    probe = h.Get<AnimEventProbe>("Probe");
    h.Frames(1);
    EXPECT_EQ(anim->currentClipName(), "");  // no default clip
    anim->Play("Swing");
    // Stops on the frame that switches, about 30 frames in. The limit of 60 is Swing's whole
    // second, so a switch that does not come fails the next check instead of looping on.
    for (int i = 0; i < 60 && anim->currentClipName() != "Kill"; ++i) h.Frames(1);
    ASSERT_EQ(anim->currentClipName(), "Kill");
    // The new clip starts from its beginning in the next frame; the Swing event after the switch never runs.
    EXPECT_TRUE(probe->marks.empty());
    EXPECT_FLOAT_EQ(anim->clipTime(), 0);
    h.Frames(1);
    EXPECT_EQ(probe->marks, std::vector<int>{1});
    h.Seconds(1);
    EXPECT_EQ(probe->marks, std::vector<int>{1});
}

// An arm whose animator cross-fades over half a second, its Bend clip looping with an event each cycle.
const char* kFadeScene = R"({"name": "fade", "objects": [
  {"name": "Probe", "components": [{"type": "AnimEventProbe"}]},
  {"name": "Arm", "components": [{"type": "Animator", "defaultClip": "Bend", "crossFade": 0.5,
    "triggers": [{"name": "Kill", "clip": "Lift"}],
    "clips": [
      {"name": "Bend", "length": 1, "loop": true, "events": [
        {"time": 0.5, "invoke": [{"target": "Probe", "component": "AnimEventProbe", "call": "Mark", "args": [1]}]}]},
      {"name": "Lift", "length": 2, "events": [
        {"time": 2, "invoke": [{"target": "Probe", "component": "AnimEventProbe", "call": "Mark", "args": [2]}]}]}
    ]}]}
]})";

TEST(AnimatorCrossFade, ACrossFadeWeighsTheOldClipOutWhileTheNewClipsEventsKeepTheirTimes) {
    Registry::Get().AddComponent<AnimEventProbe>("AnimEventProbe");
    std::string error;
    const auto m = LoadModel(test::FixturePath("models/arm.glb"), error);
    ASSERT_TRUE(m) << error;
    test::Harness h;
    ASSERT_EQ(h.Load(kFadeScene), "");
    auto* anim = h.Get<Animator>("Arm");
    ASSERT_TRUE(anim);
    // Long enough for Bend to pass its event at 0.5 s, which gives the single mark 1 expected at
    // the end.
    h.Seconds(0.75f);
    EXPECT_EQ(anim->fadingClip(), nullptr) << "the first clip cuts in";
    EXPECT_FLOAT_EQ(anim->blendWeight(), 1);

    const float bendTime = anim->clipTime();
    anim->SetTrigger("Kill");
    const double killAt = h.engine->time.time;
    EXPECT_EQ(anim->currentClipName(), "Lift");
    ASSERT_NE(anim->fadingClip(), nullptr);
    // The weight is the new clip's share: 0 at the switch, 0.25 / 0.5 = 0.5 after 15 frames, 1
    // once the fade is over.
    EXPECT_FLOAT_EQ(anim->blendWeight(), 0);
    // Half-way through the fade the pose is half the old clip's and half the new one's.
    h.Frames(15);  // set between frames, the new clip plays from the next: 0.25 s
    EXPECT_NEAR(anim->blendWeight(), 0.5f, 1e-3f);
    EXPECT_NEAR(anim->fadingClipTime(), std::fmod(bendTime + 0.25f, 1.0f), 1e-3f) << "the old clip plays on";
    ModelPose bend = RestPose(*m), lift = RestPose(*m);
    SampleClip(*m->FindClip("Bend"), anim->fadingClipTime(), bend);
    SampleClip(*m->FindClip("Lift"), anim->clipTime(), lift);
    // The blend is written into its first argument, so from here bend holds the expected pose and
    // no longer the Bend clip's own.
    BlendPose(bend, lift, anim->blendWeight());
    const ModelPose shown = PoseFor(*m, anim);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(glm::distance(shown[i].translation, bend[i].translation), 0, 1e-5f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(shown[i].rotation, bend[i].rotation)), 1, 1e-5f);
    }
    h.Seconds(0.3f);
    EXPECT_EQ(anim->fadingClip(), nullptr);
    EXPECT_FLOAT_EQ(anim->blendWeight(), 1);

    // The faded-out loop ran no more events; the new clip's end event came 2 s after the trigger, once.
    h.Seconds(2);
    const auto* p = h.Get<AnimEventProbe>("Probe");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->marks, (std::vector<int>{1, 2}));
    EXPECT_NEAR(p->times.back() - killAt, 2.0, 1.5 / 60);
}

}  // namespace
}  // namespace eng
