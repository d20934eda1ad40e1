#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

// A value for value tweens to drive.
class TweenProbe final : public eng::Component {
public:
    float amount = 0;
    static void Describe(eng::TypeInfo<TweenProbe>& t) { t.Field<&TweenProbe::amount>("amount"); }
};
namespace {

using eng::Ease;
using eng::RotateMode;
using eng::Tween;
using eng::Vec3;
using Notes = std::vector<std::string>;
constexpr float kStep = 0.25f;  // exact in binary, so loop and end boundaries fall on frames

class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Registry::Get().AddComponent<TweenProbe>("TweenProbe");
        ASSERT_EQ(h.LoadFixture("core_tweens.json"), "");
        h.Frames(1, kStep);
    }
    void Frames(int n) { h.Frames(n, kStep); }
    eng::GameObject& Obj(const std::string& name) { return *h.Find(name); }
    float Yaw(const std::string& name) { return Obj(name).transform.eulerAngles().y; }
    test::Harness h;
    Notes notes;
};

// The end values are compared exactly, since a tween's last frame relies on an eased 1 being
// precisely 1. The curve is passed for each easing but matters to Ease::Curve; the last check
// leaves it out. Out-quadratic at 0.5 gives 1 - 0.5 * 0.5 = 0.75.
TEST(TweenEase, EveryEasingStartsAtZeroAndEndsAtOne) {
    const eng::AnimationCurve curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::InOutSine,
                   Ease::OutCubic, Ease::Curve}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(eng::ApplyEase(e, 0, &curve), 0.0f);
        EXPECT_EQ(eng::ApplyEase(e, 1, &curve), 1.0f);
        EXPECT_EQ(eng::ApplyEase(e, -0.5f, &curve), 0.0f);  // clamped outside the tween
        EXPECT_EQ(eng::ApplyEase(e, 1.5f, &curve), 1.0f);
    }
    // The default is out-quadratic: ahead of linear halfway.
    EXPECT_FLOAT_EQ(eng::ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
}

// The 1.3 s duration is deliberately no multiple of the 0.25 s step: five frames reach 1.25 s and
// the sixth overshoots to 1.5 s. Exact equality then demands that the overshoot is clamped and the
// target itself is stored, without rounding left over from interpolation.
TEST_F(Tweens, MovesAndValuesLandExactlyOnTheirTargetsWhateverTheEasing) {
    const Vec3 to{0.7f, 1.9f, -3.3f};
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutCubic}) {
        SCOPED_TRACE(static_cast<int>(e));
        Obj("Box").transform.SetPosition({0.1f, 0.3f, 7.7f});
        auto* probe = h.Get<TweenProbe>("Box");
        probe->amount = 0.1f;
        Tween::Move(Obj("Box"), to, 1.3f).SetEase(e);
        Tween::Value(
            *probe, [probe] { return probe->amount; }, [probe](float v) { probe->amount = v; }, 0.7f, 1.3f)
            .SetEase(e);
        Frames(5);  // 1.25 s: not there yet
        EXPECT_NE(Obj("Box").transform.position(), to);
        Frames(1);
        EXPECT_EQ(Obj("Box").transform.position(), to);
        EXPECT_EQ(probe->amount, 0.7f);
        // A finished tween is removed by the end of its last frame, so the next easing starts with
        // none running.
        EXPECT_EQ(h.engine->tweens.Count(), 0u);
    }
}

TEST_F(Tweens, DelayThenStartThenCompleteAndTheStartValueIsTakenWhenTheDelayEnds) {
    Tween::LocalMove(Obj("Box"), {4, 0, 0}, 1)
        .SetEase(Ease::Linear)
        .Delay(0.5f)
        .OnStart([&] { notes.push_back("start@" + std::to_string(h.engine->time.frameCount)); })
        .OnComplete([&] { notes.push_back("complete@" + std::to_string(h.engine->time.frameCount)); });
    Frames(1);  // frame 2: still waiting
    EXPECT_EQ(notes, Notes{});
    Obj("Box").transform.SetLocalPosition({2, 0, 0});  // moved during the delay: the tween goes from here
    Frames(1);                                         // frame 3: the delay ends, nothing has moved yet
    EXPECT_EQ(notes, Notes{"start@3"});
    EXPECT_EQ(Obj("Box").transform.localPosition(), Vec3(2, 0, 0));
    Frames(2);
    // Two frames after the delay the tween is half done: 2 + (4 - 2) * 0.5 = 3. The start value 2
    // was set after the tween was created, so it can't have been read at creation.
    EXPECT_EQ(Obj("Box").transform.localPosition(), Vec3(3, 0, 0));
    Frames(2);
    EXPECT_EQ(notes, (Notes{"start@3", "complete@7"}));
    EXPECT_EQ(Obj("Box").transform.localPosition(), Vec3(4, 0, 0));
}

TEST_F(Tweens, LoopsRestartFromTheStartingValueAndCompleteOnce) {
    int starts = 0, completes = 0;
    Obj("Box").transform.SetLocalPosition({0, 0, 0});
    Tween::LocalMoveX(Obj("Box"), 1, 1)
        .SetEase(Ease::Linear)
        .Loops(3)
        .OnStart([&] { ++starts; })
        .OnComplete([&] { ++completes; });
    Frames(3);
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 0.75f);
    Frames(1);  // the first loop ends exactly on this frame: back at the start
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 0.0f);
    Frames(5);
    // Nine frames make 2.25 s, which is a quarter of the way into the third loop.
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 0.25f);
    Frames(3);
    // At 3.0 s the last loop ends on its target, unlike the earlier boundary, which wrapped back
    // to 0.
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    Frames(4);
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 1.0f);
}

TEST_F(Tweens, KillByTargetEndsOnlyThatTargetsTweensWithoutCompletion) {
    bool completed = false;
    Tween::LocalMoveX(Obj("Box"), 8, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tween::Scale(Obj("Box"), 2, 1);
    Tween::LocalMoveX(Obj("Door"), 8, 1).SetEase(Ease::Linear);
    Frames(2);
    // Kill returns how many tweens it ended: the move and the scale on Box, but not the one on
    // Door.
    EXPECT_EQ(Tween::Kill(Obj("Box")), 2);
    Frames(4);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 4.0f);  // stays where the kill found it
    EXPECT_EQ(Obj("Door").transform.localPosition().x, 8.0f);
    EXPECT_EQ(Tween::Kill(Obj("Box")), 0);
}

TEST_F(Tweens, TimeScaleZeroFreezesThemUnlessTheyRunOnRealTime) {
    Tween::LocalMoveX(Obj("Box"), 1, 1).SetEase(Ease::Linear);
    Tween::LocalMoveX(Obj("Door"), 1, 1).SetEase(Ease::Linear).Unscaled();
    // The scale is set after both tweens exist, so it is applied as they advance and not fixed
    // when they are created.
    h.engine->time.timeScale = 0;
    Frames(2);
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 0.0f);
    EXPECT_EQ(Obj("Door").transform.localPosition().x, 0.5f);
    h.engine->time.timeScale = 1;
    Frames(2);
    EXPECT_EQ(Obj("Box").transform.localPosition().x, 0.5f);
}

TEST_F(Tweens, ADestroyedTargetEndsItsTweensSilently) {
    int callbacks = 0;
    auto* probe = h.Get<TweenProbe>("Parent/Kid");
    Tween::LocalMoveX(Obj("Parent/Kid"), 5, 1).OnComplete([&] { ++callbacks; });
    Tween::Value(
        *probe, [probe] { return probe->amount; },
        [&callbacks, probe](float v) {
            probe->amount = v;
            ++callbacks;
        },
        5, 1)
        .OnComplete([&] { ++callbacks; });
    Frames(1);
    // The value setter has already run in the frame above, so the count is cleared to catch only
    // calls made after the destruction.
    callbacks = 0;
    eng::GameObject* parent = h.Find("Parent");
    parent->scene().Destroy(parent);  // the child and its component go with it
    // No frame has run since Destroy, so the tweens must be dropped within that call, before the
    // probe captured by the setter is freed.
    EXPECT_EQ(h.engine->tweens.Count(), 0u);
    Frames(6);
    EXPECT_EQ(callbacks, 0);

    // A tween on an object destroyed from one of its own callbacks ends without a crash.
    eng::GameObject* box = h.Find("Box");
    Tween::LocalMoveX(*box, 5, 1).OnStart([box] { box->scene().Destroy(box); }).OnComplete([&] {
        ++callbacks;
    });
    Frames(6);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(h.engine->tweens.Count(), 0u);
}

TEST_F(Tweens, CallbacksEndWithTheComponentTheyAreBoundToWhileTheTweenPlaysOn) {
    // The probe on Box moves the door and writes into itself from the callbacks, then is destroyed (and
    // freed) before they are due: they must never run.
    auto* probe = h.Get<TweenProbe>("Box");
    Tween::Move(Obj("Door"), {4, 0, 0}, 1)
        .Delay(0.5f)
        .BoundTo(*probe)
        .OnStart([probe] { probe->amount = 1; })
        .OnComplete([probe] { probe->amount = 2; });
    int freeCallbacks = 0;  // an unbound tween keeps its callbacks
    Tween::LocalMoveY(Obj("Box"), 1, 1).OnComplete([&] { ++freeCallbacks; });
    // Only the component goes; Box itself lives on, so the LocalMoveY that targets it still
    // completes.
    Obj("Box").scene().Destroy(probe);
    // Delay and move together take 1.5 s, or six frames; eight leave room for a late callback to
    // show up.
    Frames(8);
    EXPECT_EQ(Obj("Door").transform.position(), Vec3(4, 0, 0));
    EXPECT_EQ(freeCallbacks, 1);

    // A callback that destroys its own owner ends the other one without harm.
    auto* kid = h.Get<TweenProbe>("Parent/Kid");
    int completions = 0;
    Tween::Move(Obj("Door"), {0, 0, 0}, 1)
        .BoundTo(*kid)
        .OnStart([kid] { kid->gameObject().scene().Destroy(kid); })
        .OnComplete([&] { ++completions; });
    Frames(6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Obj("Door").transform.position(), Vec3(0, 0, 0));
    EXPECT_EQ(h.engine->tweens.Count(), 0u);
}

TEST_F(Tweens, RotationsTurnTheShortWayUnlessAskedToGoBeyondAFullTurn) {
    struct Case {
        float fromYaw, toYaw;
        RotateMode mode;
        float halfway;
    };
    // Halfway is the start plus half the turn. From 350 to 10 the short way is +20, so halfway is
    // 360, which is the same as 0.
    const Case cases[] = {
        {0, 350, RotateMode::Fast, 355},           // -10 the short way
        {0, 350, RotateMode::FastBeyond360, 175},  // +350 as written
        {270, 350, RotateMode::FastBeyond360, 310},
        {350, 10, RotateMode::Fast, 0},
        {0, 90, RotateMode::WorldAxisAdd, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fromYaw << " -> " << c.toYaw << " mode " << static_cast<int>(c.mode));
        eng::GameObject& door = Obj("Door");
        door.transform.SetEulerAngles({0, c.fromYaw, 0});
        Tween::Rotate(door, {0, c.toYaw, 0}, 1, c.mode).SetEase(Ease::Linear);
        Frames(2);
        // The same heading can be read as 355 or -5, so the difference is wrapped before it is
        // compared with zero.
        EXPECT_NEAR(eng::WrapAngle180(Yaw("Door") - c.halfway), 0, 0.01f);
        Frames(2);
        // WorldAxisAdd takes its angle as an amount to add to the start; the other modes take it
        // as the final heading.
        const float end = c.mode == RotateMode::WorldAxisAdd ? c.fromYaw + c.toYaw : c.toYaw;
        EXPECT_NEAR(eng::WrapAngle180(Yaw("Door") - end), 0, 0.01f);
    }
}

// The point lies straight along +x from the door, so the turn goes from yaw 0 to 90 and passes 45
// halfway. The forward vector at the end must be (1, 0, 0).
TEST_F(Tweens, LookAtTurnsTowardsThePointOverTheDuration) {
    eng::GameObject& door = Obj("Door");
    door.transform.SetPosition({1, 0, 1});
    door.transform.SetEulerAngles({0, 0, 0});
    Tween::LookAt(door, {11, 0, 1}, 1).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(Yaw("Door"), 45, 0.01f);
    Frames(2);
    const Vec3 f = door.transform.forward();
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
}

}  // namespace
