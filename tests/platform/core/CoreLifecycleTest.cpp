/*
 * Checks when the engine creates, enables, starts, updates, disables, destroys and frees
 * components, and how scene loads fit into a frame. LifeProbe writes each hook into one journal
 * shared by all probes, and Take() reads it out and empties it, so an expectation lists exactly
 * what happened since the last one. Spawner makes objects from its own teardown hooks to test the
 * awkward cases. The fixture registers both types before it loads the scene that names them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "support/TestSupport.h"

// Records every hook into one journal, as "label.hook", so a test reads the order across objects.
class LifeProbe final : public eng::Component {
public:
    // Entries use the label as it is when the hook runs. A probe added from code gets its label
    // after AddComponent returns, so its first entries are ".create" and ".enable".
    std::string label;
    std::string loadOnUpdate;  // a scene file this probe loads from its first update
    bool deactivateSelfOnCreate = false;

    // "free" marks the release of the memory, apart from the "destroy" hook, which comes earlier
    // and may not come at all.
    ~LifeProbe() override { Note("free"); }
    static std::vector<std::string>& Journal() {
        // A function-local static outlives every harness, so probes can still write while their
        // engine is being torn down. The price is that entries last from one test to the next
        // until they are cleared.
        static std::vector<std::string> j;
        return j;
    }
    void Note(const std::string& hook) const { Journal().push_back(label + "." + hook); }
    static void Describe(eng::TypeInfo<LifeProbe>& t) {
        t.Field<&LifeProbe::label>("label")
            .Field<&LifeProbe::loadOnUpdate>("loadOnUpdate")
            .Field<&LifeProbe::deactivateSelfOnCreate>("deactivateSelfOnCreate");
    }

protected:
    void OnCreate() override {
        Note("create");
        // Runs in the middle of the object's creation, before this probe is enabled and before
        // later components of the object are created.
        if (deactivateSelfOnCreate) gameObject().SetActive(false);
    }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        Note("update");
        if (!loadOnUpdate.empty()) {
            // Empties the member before the load is requested, so one path leads to one load and
            // not to another on each later update.
            const std::string path = std::exchange(loadOnUpdate, {});
            engine().LoadSceneFile(path, 3);
            Note("after-load");  // the hook's own object must still be here
        }
    }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};
// Makes objects from the hooks that run as it goes away, and can ask for a scene then too.
class Spawner final : public eng::Component {
public:
    std::string loadOnDestroy;
    static void Describe(eng::TypeInfo<Spawner>& t) { t.Field<&Spawner::loadOnDestroy>("loadOnDestroy"); }

protected:
    // The null parent makes Orphan a root object, so it does not go down with the object that is
    // being destroyed.
    void OnDisable() override { Spawn("Orphan", nullptr); }
    void OnDestroy() override {
        // Late becomes a child of the object that is already being destroyed, and so has to share
        // its fate.
        Spawn("Late", &gameObject());
        if (!loadOnDestroy.empty()) engine().LoadSceneFile(loadOnDestroy, 3);
    }

private:
    void Spawn(const std::string& name, eng::GameObject* parent) {
        // The object goes into the spawner's own scene, which may be the one that is being
        // unloaded. Its create hook runs before the label is set on the next line.
        auto* probe = gameObject().scene().CreateObject(name, parent)->AddComponent<LifeProbe>();
        probe->label = name;
    }
};
namespace {

using Journal = std::vector<std::string>;

// The journal entries since the last call, optionally keeping only some hooks.
Journal Take(const std::vector<std::string>& hooks = {}) {
    Journal out;
    for (auto& e : LifeProbe::Journal()) {
        // The hook is the text after the first dot, so a label must not contain a dot.
        const std::string hook = e.substr(e.find('.') + 1);
        if (hooks.empty() || std::find(hooks.begin(), hooks.end(), hook) != hooks.end()) out.push_back(e);
    }
    // Clears everything, including the entries the filter left out; a filtered call cannot be
    // followed by another that asks for the rest.
    LifeProbe::Journal().clear();
    return out;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Registry::Get().AddComponent<LifeProbe>("LifeProbe");
        eng::Registry::Get().AddComponent<Spawner>("Spawner");
        // Needed although TearDown clears too: the harness is destroyed after TearDown, and the
        // probes of the previous test write their last entries then.
        LifeProbe::Journal().clear();
        ASSERT_EQ(h.LoadFixture("core_lifecycle.json"), "");
    }
    void TearDown() override { LifeProbe::Journal().clear(); }
    LifeProbe* Probe(const std::string& object) { return h.Get<LifeProbe>(object); }
    test::Harness h;
};

TEST_F(Lifecycle, SceneLoadCreatesEverythingBeforeEnablingAndStartsOnceBeforeTheFirstUpdate) {
    // A disabled component is still created; an inactive object is not.
    EXPECT_EQ(Take(), (Journal{"A1.create", "A2.create", "C.create", "D.create", "A1.enable", "A2.enable",
                               "C.enable"}));
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"A1.start", "A2.start", "C.start", "A1.update", "A2.update", "C.update",
                               "A1.late", "A2.late", "C.late"}));
    h.Frames(2);
    const Journal later = Take();
    EXPECT_EQ(std::count_if(later.begin(), later.end(), [](auto& e) { return e.ends_with(".start"); }), 0);
    // Two frames with three enabled probes give six updates. D is disabled and S is inactive, so
    // neither adds to the count.
    EXPECT_EQ(std::count_if(later.begin(), later.end(), [](auto& e) { return e.ends_with(".update"); }), 6);
}

TEST_F(Lifecycle, AnObjectInactiveAtLoadIsCreatedAtItsFirstActivationOnly) {
    h.Frames(1);
    Take();
    eng::GameObject* sleeper = h.Find("Sleeper");
    sleeper->SetActive(true);
    // Creation and enabling happen inside SetActive; the start waits for the next frame.
    EXPECT_EQ(Take(), (Journal{"S.create", "S.enable"}));
    h.Frames(1);
    EXPECT_EQ(Take({"start", "update"}),
              (Journal{"S.start", "A1.update", "A2.update", "C.update", "S.update"}));
    sleeper->SetActive(false);
    sleeper->SetActive(true);
    h.Frames(1);
    // Switching off and on again within one frame still runs both hooks, but neither create nor
    // start comes a second time.
    EXPECT_EQ(Take({"create", "enable", "disable", "start"}), (Journal{"S.disable", "S.enable"}));
}

TEST_F(Lifecycle, EnableAndDisableFollowTheComponentFlagAndTheHierarchy) {
    h.Frames(1);
    Take();
    LifeProbe* d = Probe("Off");
    d->SetEnabled(true);
    d->SetEnabled(true);
    // The second call changes nothing, so it runs no hook.
    EXPECT_EQ(Take(), Journal{"D.enable"});
    h.Frames(1);
    // D was created at load but starts in the first frame after it is first enabled.
    EXPECT_EQ(Take({"start"}), Journal{"D.start"});
    d->SetEnabled(false);
    EXPECT_EQ(Take(), Journal{"D.disable"});
    h.Frames(1);
    EXPECT_EQ(Take({"update"}), (Journal{"A1.update", "A2.update", "C.update"}));

    // Deactivating a parent disables its children's components; their own flags are untouched.
    h.Find("A")->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"A1.disable", "A2.disable", "C.disable"}));
    EXPECT_TRUE(h.Find("A/Child")->activeSelf());
    EXPECT_FALSE(h.Find("A/Child")->activeInHierarchy());
    // The child is already disabled through its parent, so this adds no entry. It does change the
    // child's own flag, which is why C stays off when A comes back.
    h.Find("A/Child")->SetActive(false);
    h.Find("A")->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"A1.enable", "A2.enable"}));
    h.Frames(1);
    EXPECT_EQ(Take({"start"}), Journal{});  // each started once already
}

TEST_F(Lifecycle, ACreationStepThatDeactivatesItsObjectLeavesTheRestForTheNextActivation) {
    Take();
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Shy", "components": [
        {"type": "LifeProbe", "label": "P", "deactivateSelfOnCreate": true},
        {"type": "LifeProbe", "label": "Q"}]}]})"),
              "");
    // The deactivation cuts the activation short: P is not enabled and Q is not even created. The
    // filter leaves out the teardown of the fixture's scene, which this load replaced.
    EXPECT_EQ(Take({"create", "enable", "start"}), Journal{"P.create"});
    h.Frames(1);
    EXPECT_EQ(Take({"start", "update"}), Journal{});
    h.Find("Shy")->SetActive(true);
    // Activation picks up where it stopped. P's creation is not repeated, so it does not switch
    // its object off again, and Q gets both of its hooks.
    EXPECT_EQ(Take(), (Journal{"P.enable", "Q.create", "Q.enable"}));
}

TEST_F(Lifecycle, DestroyedObjectsReadNullAtOnceAndAreFreedAtTheEndOfTheFrame) {
    h.Frames(1);
    Take();
    eng::GameObject* a = h.Find("A");
    // The references are taken before the destruction because they, unlike the plain pointer a,
    // can tell afterwards that their object is gone.
    eng::Ref<eng::GameObject> aRef(a), childRef(h.Find("A/Child"));
    eng::Ref<LifeProbe> probeRef(Probe("A"));
    a->scene().Destroy(a);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(h.Find("A"), nullptr);
    // The child's component goes before the parent's own, and each component gets its disable and
    // destroy together before the next one is touched.
    EXPECT_EQ(Take(),
              (Journal{"C.disable", "C.destroy", "A1.disable", "A1.destroy", "A2.disable", "A2.destroy"}));
    h.Frames(1);
    // No update reaches the dead; the memory goes at the frame's end.
    Journal freed = Take({"update", "free"});
    // Sorted because the order in which memory is released within the frame is not part of what is
    // checked.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (Journal{"A1.free", "A2.free", "C.free"}));

    // A single component goes the same way and leaves its object alone.
    LifeProbe* d = Probe("Off");
    d->gameObject().scene().Destroy(d);
    EXPECT_EQ(Take(), Journal{"D.destroy"});  // never enabled, so no disable
    EXPECT_EQ(h.Get<LifeProbe>("Off"), nullptr);
    h.Frames(1);
    EXPECT_EQ(Take({"free"}), Journal{"D.free"});
    EXPECT_NE(h.Find("Off"), nullptr);
}

TEST_F(Lifecycle, ADestroyedObjectThatNeverRanGetsNoDestroyHook) {
    eng::GameObject* sleeper = h.Find("Sleeper");
    Take();
    sleeper->scene().Destroy(sleeper);
    h.Frames(1);
    // Destroy pairs with create: S was never created, so only its memory is released.
    EXPECT_EQ(Take({"create", "destroy", "free"}), Journal{"S.free"});
}

TEST_F(Lifecycle, SurvivorsKeepRunningAcrossSceneLoadsAndTheRestIsDestroyed) {
    h.Frames(1);
    eng::GameObject* child = h.Find("A/Child");
    // Tells whether the child is still alive before the code below uses the plain pointer again.
    eng::Ref<eng::GameObject> kept(child);
    h.engine->DontDestroyOnLoad(*child);  // the whole root goes
    Take();
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "B", "components": [{"type": "LifeProbe", "label": "B"}]}]})"),
              "");
    ASSERT_TRUE(kept);
    EXPECT_EQ(h.Find("A/Child"), child);
    // Surviving means being moved: the child now belongs to the persistent scene, which a load
    // does not empty.
    EXPECT_EQ(&child->scene(), &h.engine->persistentScene());
    const Journal gone = Take({"destroy"});
    EXPECT_EQ(gone, Journal{"D.destroy"});  // the sleeper never ran, so it gets no destroy hook
    h.Frames(1);
    // B alone still needs a start, and it comes before any update. The survivors then update ahead
    // of the newly loaded scene.
    EXPECT_EQ(Take({"start", "update"}),
              (Journal{"B.start", "A1.update", "A2.update", "C.update", "B.update"}));
    // And again: survivors are not started twice.
    ASSERT_EQ(h.Load(R"({"objects": []})"), "");
    h.Frames(1);
    EXPECT_EQ(Take({"start", "destroy", "update"}),
              (Journal{"B.destroy", "A1.update", "A2.update", "C.update"}));
}

TEST_F(Lifecycle, ComponentsAddedAtRunTimeRunTheSameHooks) {
    h.Frames(1);
    Take();
    auto* added = h.Find("A")->AddComponent<LifeProbe>();
    added->label = "N";  // set before the first frame: only the creation ran with an empty label
    EXPECT_EQ(Take(), (Journal{".create", ".enable"}));
    h.Frames(1);
    // N updates after the other components of A but before A's child C, so its place follows the
    // hierarchy and not the time it was added.
    EXPECT_EQ(Take({"start", "update"}),
              (Journal{"N.start", "A1.update", "A2.update", "N.update", "C.update"}));

    // Added to an inactive object: waits for the activation.
    auto* waiting = h.Find("Sleeper")->AddComponent<LifeProbe>();
    waiting->label = "W";
    EXPECT_EQ(Take(), Journal{});
    h.Find("Sleeper")->SetActive(true);
    // Components of one object are created and enabled one at a time: S gets both hooks before W
    // gets its first.
    EXPECT_EQ(Take(), (Journal{"S.create", "S.enable", "W.create", "W.enable"}));
}

TEST_F(Lifecycle, ASceneLoadedFromAHookReplacesTheOldOneAtTheEndOfThatFrame) {
    h.Frames(1);
    // The path is read in the probe's next update, so the load is asked for in the middle of the
    // following frame.
    Probe("A")->loadOnUpdate = test::FixturePath("core_lifecycle_next.json");
    Take();
    h.Frames(1);
    const Journal j = Take({"update", "after-load", "late", "destroy", "create"});
    // The rest of the frame runs on the old scene; the swap comes last.
    EXPECT_EQ(j, (Journal{"A1.update", "A1.after-load", "A2.update", "C.update", "A1.late", "A2.late",
                          "C.late", "C.destroy", "A1.destroy", "A2.destroy", "D.destroy", "Next.create"}));
    // 3 is the index the probe passed along with the path.
    EXPECT_EQ(h.engine->activeScene()->buildIndex(), 3);
    EXPECT_NE(h.Find("Next"), nullptr);
    EXPECT_EQ(h.Find("A"), nullptr);
}

TEST_F(Lifecycle, AFrameRunsStartsUpdatesSequencesTweensAndLateUpdatesInThatOrder) {
    // AddComponent takes the type itself, so this local type works without being registered under
    // a name.
    struct Order final : eng::Component {
        void OnStart() override {
            LifeProbe::Journal().push_back("o.start");
            StartCoroutine(Tick());
            eng::Tween::Value(
                *this, [] { return 0.0f; }, [](float) { LifeProbe::Journal().push_back("o.tween"); }, 1, 10);
        }
        eng::Task Tick() {
            for (;;) {
                // The wait comes before the entry, so the first frame has no "o.sequence"; it
                // shows up from the second frame on.
                co_await eng::NextFrame{};
                LifeProbe::Journal().push_back("o.sequence");
            }
        }
        void OnUpdate() override { LifeProbe::Journal().push_back("o.update"); }
        void OnLateUpdate() override { LifeProbe::Journal().push_back("o.late"); }
    };
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "O"}]})"), "");
    h.Find("O")->AddComponent<Order>();
    Take();
    h.Frames(1);
    // The tween already runs in the frame that made it, unlike the sequence, which is still
    // waiting for the next one.
    EXPECT_EQ(Take(), (Journal{"o.start", "o.update", "o.tween", "o.late"}));
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"o.update", "o.sequence", "o.tween", "o.late"}));
}

TEST_F(Lifecycle, EachHookRunsEveryFrameForTheComponentsWhoseTypeHasIt) {
    struct UpdateOnly final : eng::Component {
        void OnUpdate() override { LifeProbe::Journal().push_back("u.update"); }
    };
    struct LateOnly final : eng::Component {
        void OnLateUpdate() override { LifeProbe::Journal().push_back("l.late"); }
    };
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "O"}, {"name": "P"}]})"), "");
    // LateOnly is added first and to the earlier object, yet its entry comes second below: the
    // whole update pass runs before the late pass.
    auto* late = h.Find("O")->AddComponent<LateOnly>();
    h.Find("P")->AddComponent<UpdateOnly>();
    Take();
    for (int frame = 0; frame < 3; ++frame) {
        h.Frames(1);
        EXPECT_EQ(Take(), (Journal{"u.update", "l.late"})) << "frame " << frame;
    }
    // Switched off and on again, it takes its hook back.
    late->SetEnabled(false);
    h.Frames(1);
    EXPECT_EQ(Take(), Journal{"u.update"});
    late->SetEnabled(true);
    h.Frames(2);
    EXPECT_EQ(Take(), (Journal{"u.update", "l.late", "u.update", "l.late"}));
}

}  // namespace

namespace {

TEST_F(Lifecycle, AChildParentedAcrossScenesLivesAndDiesWithItsParentsScene) {
    h.Frames(1);
    eng::GameObject* keeper = h.Find("Off");
    h.engine->DontDestroyOnLoad(*keeper);
    eng::GameObject* child = h.Find("A/Child");
    // Taking a parent from another scene moves the child into that scene, out of the one the load
    // below empties.
    child->SetParent(keeper);
    // The parent decides here as well: the call goes to the active scene, but the new object ends
    // up in the keeper's.
    eng::GameObject* made = h.engine->activeScene()->CreateObject("Made", keeper);
    EXPECT_EQ(&child->scene(), &h.engine->persistentScene());
    EXPECT_EQ(&made->scene(), &h.engine->persistentScene());
    ASSERT_EQ(h.Load(R"({"objects": []})"), "");
    EXPECT_EQ(h.Find("Off/Child"), child);
    EXPECT_EQ(h.Find("Off/Made"), made);
    h.Frames(1);
    Take();
    keeper->scene().Destroy(keeper);
    h.Frames(1);
    Journal freed = Take({"free"});
    std::sort(freed.begin(), freed.end());
    // D belongs to Off and C to the child. Made has no probe, so it leaves no entry.
    EXPECT_EQ(freed, (Journal{"C.free", "D.free"}));

    // A destroyed parent takes no children.
    ASSERT_EQ(h.LoadFixture("core_lifecycle.json"), "");
    eng::GameObject* a = h.Find("A");
    a->scene().Destroy(a);
    // The memory behind a lasts until the end of the frame, so the pointer can still be passed.
    // The call must leave Off without a parent; otherwise Off would be lost along with A.
    h.Find("Off")->SetParent(a);
    h.Frames(1);
    EXPECT_EQ(h.Find("Off")->parent(), nullptr);
}

}  // namespace

namespace {

TEST_F(Lifecycle, ObjectsMadeByDestroyHooksGoWithTheirParentOrTheirScene) {
    h.Frames(1);
    eng::GameObject* a = h.Find("A");
    a->AddComponent<Spawner>();
    // Both of the spawner's hooks run inside this call, so Orphan and Late already exist, or are
    // already doomed, when it returns.
    a->scene().Destroy(a);
    // The child made under the dying object went with it; the new root stays.
    EXPECT_EQ(h.Find("A/Late"), nullptr);
    ASSERT_NE(h.Find("Orphan"), nullptr);
    Take();
    h.Frames(1);
    Journal freed = Take({"free"});
    std::sort(freed.begin(), freed.end());
    // Late is freed together with A's own probes. Orphan is missing from the list because it lives
    // on as a root.
    EXPECT_EQ(freed, (Journal{"A1.free", "A2.free", "C.free", "Late.free"}));

    h.Find("Off")->AddComponent<Spawner>();
    ASSERT_EQ(h.Load(R"({"objects": []})"), "");
    const Journal j = Take({"destroy"});
    for (const char* made : {"Orphan.destroy", "Late.destroy"})
        EXPECT_NE(std::find(j.begin(), j.end(), made), j.end()) << made;
    // The scene that is active after the load must hold nothing, so objects made during the
    // unloading may not slip into it.
    EXPECT_EQ(h.engine->activeScene()->ObjectCount(), 0u);
}

TEST(LifecycleShutdown, ASceneAskedForWhileTheEngineShutsDownIsNeverActivated) {
    eng::Registry::Get().AddComponent<Spawner>("Spawner");
    eng::Registry::Get().AddComponent<LifeProbe>("LifeProbe");
    {
        // The inner block ends the harness's life before the journal is read. The spawner's
        // destroy hook, and with it the request for a scene, runs during that shutdown.
        test::Harness h;
        ASSERT_EQ(
            h.Load(R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "loadOnDestroy": ")" +
                   test::FixturePath("core_lifecycle_next.json") + R"("}]}]})"),
            "");
        h.Frames(1);
        // Leaves only what the shutdown writes to be counted below.
        LifeProbe::Journal().clear();
    }
    EXPECT_EQ(std::count(LifeProbe::Journal().begin(), LifeProbe::Journal().end(), "Next.create"), 0);
    LifeProbe::Journal().clear();
}

}  // namespace
