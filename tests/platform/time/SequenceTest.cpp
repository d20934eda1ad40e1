#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

// Owns the sequences of a test and notes each step with the frame it ran in.
class SeqProbe final : public eng::Component {
public:
    std::vector<std::string> notes;
    void Note(const std::string& what) { notes.push_back(what + "@" + std::to_string(time().frameCount)); }
    static void Describe(eng::TypeInfo<SeqProbe>&) {}
};
namespace {

using Notes = std::vector<std::string>;
constexpr float kStep = 0.1f;

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Registry::Get().AddComponent<SeqProbe>("SeqProbe");
        ASSERT_EQ(h.Load(R"({"objects": [{"name": "P", "components": [{"type": "SeqProbe"}]},
                                         {"name": "Q", "components": [{"type": "SeqProbe"}]}]})"),
                  "");
        p = h.Get<SeqProbe>("P");
        q = h.Get<SeqProbe>("Q");
        h.Frames(1, kStep);  // frame 1; the clocks now read 0.1
    }
    void Frames(int n) { h.Frames(n, kStep); }
    test::Harness h;
    SeqProbe* p = nullptr;
    SeqProbe* q = nullptr;
};

// Notes when the coroutine frame is released, so a test sees a stopped sequence freed, not leaked.
struct FrameGuard {
    SeqProbe* p;
    ~FrameGuard() { p->notes.push_back("freed"); }
};

eng::Task Wait(SeqProbe& p, float seconds, bool realtime, std::string name) {
    p.Note(name);
    if (realtime)
        co_await eng::WaitSecondsRealtime{seconds};
    else
        co_await eng::WaitSeconds{seconds};
    p.Note(name + "-done");
}

TEST_F(Sequences, GameTimeWaitsFreezeAtTimeScaleZeroAndRealTimeWaitsDoNot) {
    p->StartCoroutine(Wait(*p, 0.5f, false, "game"));
    p->StartCoroutine(Wait(*p, 0.5f, true, "real"));
    h.engine->time.timeScale = 0;
    Frames(10);  // frames 2-11
    h.engine->time.timeScale = 1;
    Frames(10);
    EXPECT_EQ(p->notes, (Notes{"game@1", "real@1", "real-done@6", "game-done@16"}));
}

eng::Task Child(SeqProbe& p) {
    p.Note("child");
    co_await eng::NextFrame{};
    p.Note("child-after");
}

eng::Task Steps(SeqProbe& p, const bool& gate) {
    p.Note("a");
    co_await eng::NextFrame{};
    p.Note("b");
    co_await eng::WaitUntil{[&gate] { return gate; }};
    p.Note("c");
    co_await Child(p);
    p.Note("d");
    co_await eng::WaitUntil{[] { return true; }};  // already true: no frame passes
    p.Note("e");
}

TEST_F(Sequences, NextFrameWaitUntilAndNestedSequencesResumeInTheRightFrames) {
    bool gate = false;
    ASSERT_NE(p->StartCoroutine(Steps(*p, gate)), nullptr);
    Frames(3);  // frames 2-4
    gate = true;
    Frames(3);
    EXPECT_EQ(p->notes, (Notes{"a@1", "b@2", "c@5", "child@5", "child-after@6", "d@6", "e@6"}));
    EXPECT_EQ(h.engine->scheduler.Count(), 0u);
}

eng::Task Forever(SeqProbe& p, std::string name) {
    FrameGuard guard{&p};
    for (;;) {
        co_await eng::NextFrame{};
        p.Note(name);
    }
}

TEST_F(Sequences, SequencesStopWithTheirOwnersDeactivationOrDestruction) {
    p->StartCoroutine(Forever(*p, "p"));
    q->StartCoroutine(Forever(*q, "q"));
    Frames(1);  // frame 2
    p->gameObject().SetActive(false);
    EXPECT_EQ(p->notes, (Notes{"p@2", "freed"}));
    p->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(p->notes.size(), 2u);  // a stopped sequence does not come back

    // Destruction: the sequence is gone before the component's memory is.
    auto* qNotes = &q->notes;
    Notes seen;
    q->gameObject().scene().Destroy(&q->gameObject());
    seen = *qNotes;
    EXPECT_EQ(seen, (Notes{"q@2", "q@3", "freed"}));
    Frames(2);
    EXPECT_EQ(h.engine->scheduler.Count(), 0u);

    // Nothing starts on an inactive object.
    p->gameObject().SetActive(false);
    EXPECT_EQ(p->StartCoroutine(Forever(*p, "late")), nullptr);
    EXPECT_EQ(h.engine->scheduler.Count(), 0u);
}

eng::Task StopsEverythingMidway(SeqProbe& p) {
    FrameGuard guard{&p};
    p.Note("s1");
    co_await eng::NextFrame{};
    p.StopAllCoroutines();  // including this very sequence, which must finish its step safely
    p.Note("s2");
    co_await eng::NextFrame{};
    p.Note("never");
}

eng::Task StopsAtOnce(SeqProbe& p) {
    p.StopAllCoroutines();
    p.Note("x");
    co_await eng::NextFrame{};
    p.Note("never");
}

TEST_F(Sequences, StopAllCoroutinesFromInsideARunningSequenceIsSafe) {
    p->StartCoroutine(Forever(*p, "loop"));
    p->StartCoroutine(StopsEverythingMidway(*p));
    q->StartCoroutine(Forever(*q, "q"));
    Frames(3);
    // The loop resumed before the stopper in frame 2; both frames were freed after it.
    EXPECT_EQ(p->notes, (Notes{"s1@1", "loop@2", "s2@2", "freed", "freed"}));
    EXPECT_EQ(q->notes, (Notes{"q@2", "q@3", "q@4"}));

    // Stopping from the first step, which runs inside StartCoroutine.
    p->notes.clear();
    EXPECT_EQ(p->StartCoroutine(StopsAtOnce(*p)), nullptr);
    Frames(2);
    EXPECT_EQ(p->notes, Notes{"x@4"});

    // StopCoroutine stops only the one.
    p->notes.clear();
    eng::Routine* one = p->StartCoroutine(Forever(*p, "one"));
    p->StartCoroutine(Forever(*p, "two"));
    Frames(1);
    p->StopCoroutine(one);
    Frames(1);
    EXPECT_EQ(p->notes, (Notes{"one@7", "two@7", "freed", "two@8"}));
}

TEST_F(Sequences, RepeatingCallsKeepTheirRhythmAndStopOnCancelOrDestruction) {
    // Deadlines 0.15, 0.42, 0.69, 0.96 s after the call; at 0.1 s frames a wait restarted at each call
    // would slip to frame 9 for the third.
    p->InvokeRepeating([this] { p->Note("tick"); }, 0.15f, 0.27f);
    Frames(10);  // frames 2-11
    EXPECT_EQ(p->notes, (Notes{"tick@3", "tick@6", "tick@8", "tick@11"}));
    p->CancelInvoke();
    Frames(5);
    EXPECT_EQ(p->notes.size(), 4u);

    // Game time freezes them; real-time ones go on. Deactivation does not stop either.
    p->notes.clear();
    q->InvokeRepeating([this] { q->Note("real"); }, 0.1f, 0.2f, true);
    p->InvokeRepeating([this] { p->Note("game"); }, 0.1f, 0.2f);
    h.engine->time.timeScale = 0;
    p->gameObject().SetActive(false);
    Frames(4);  // frames 17-20
    EXPECT_EQ(q->notes, (Notes{"real@17", "real@19"}));
    EXPECT_EQ(p->notes, Notes{});
    h.engine->time.timeScale = 1;
    Frames(1);
    EXPECT_EQ(p->notes, Notes{"game@21"});

    // An interval of 0 calls once; destruction ends the rest.
    p->InvokeRepeating([this] { p->Note("once"); }, 0.1f, 0);
    Frames(3);
    EXPECT_EQ(std::count(p->notes.begin(), p->notes.end(), "once@22"), 1);
    EXPECT_EQ(std::count_if(p->notes.begin(), p->notes.end(), [](auto& n) { return n.starts_with("once"); }),
              1);
    q->gameObject().scene().Destroy(&q->gameObject());
    Frames(3);
    EXPECT_EQ(h.engine->scheduler.Count(), 1u);  // p's game-time repeat only
}

TEST_F(Sequences, CancelInvokeAndStopAllCoroutinesEachStopOnlyTheirOwnKindOfTheirOwnComponent) {
    p->StartCoroutine(Forever(*p, "seq"));
    p->InvokeRepeating([this] { p->Note("rep"); }, kStep, kStep);
    q->StartCoroutine(Forever(*q, "q-seq"));
    q->InvokeRepeating([this] { q->Note("q-rep"); }, kStep, kStep);
    Frames(1);  // frame 2
    p->CancelInvoke();
    Frames(1);
    EXPECT_EQ(p->notes, (Notes{"seq@2", "rep@2", "seq@3"}));

    p->notes.clear();
    p->InvokeRepeating([this] { p->Note("rep"); }, kStep, kStep);
    p->StopAllCoroutines();
    Frames(1);  // frame 4
    EXPECT_EQ(p->notes, (Notes{"freed", "rep@4"}));
    EXPECT_EQ(q->notes, (Notes{"q-seq@2", "q-rep@2", "q-seq@3", "q-rep@3", "q-seq@4", "q-rep@4"}));
}

}  // namespace

// Starts work from the hooks that run as it goes away; none of it may outlive the component.
class LastWords final : public eng::Component {
public:
    std::vector<std::string>* out = nullptr;
    static void Describe(eng::TypeInfo<LastWords>&) {}
    eng::Task Linger() {
        for (;;) {
            co_await eng::NextFrame{};
            out->push_back("lingering " + gameObject().name);
        }
    }

protected:
    void OnDisable() override { StartCoroutine(Linger()); }
    void OnDestroy() override {
        StartCoroutine(Linger());
        InvokeRepeating([this] { out->push_back("repeating " + gameObject().name); }, 0, 0.1f);
        eng::Tween::Value(
            *this, [] { return 0.0f; }, [this](float) { out->push_back("tweening " + gameObject().name); }, 1,
            1);
    }
};
namespace {

TEST_F(Sequences, WorkStartedByTheHooksOfADyingComponentDiesWithIt) {
    eng::Registry::Get().AddComponent<LastWords>("LastWords");
    std::vector<std::string> out;
    auto* whole = h.Find("P")->AddComponent<LastWords>();
    auto* alone = h.Find("Q")->AddComponent<LastWords>();
    whole->out = alone->out = &out;
    Frames(1);
    h.Find("P")->scene().Destroy(h.Find("P"));
    alone->gameObject().scene().Destroy(alone);
    Frames(3);  // the components' memory is gone after the first of these
    EXPECT_EQ(out, std::vector<std::string>{});
    EXPECT_EQ(h.engine->scheduler.Count(), 0u);
    EXPECT_EQ(h.engine->tweens.Count(), 0u);
}

}  // namespace
