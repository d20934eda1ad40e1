/*
 * Drives buttons, sliders and toggles of a fixture scene and checks which operations their
 * bindings call and with what arguments. A control's event runs its bindings at once, each calls
 * an operation that BindProbe registered in Describe, and the probe writes the call down as text.
 * Take() hands over those texts and empties the list, so each expectation covers the calls since
 * the one before. The last tests cover bindings that cannot run and a binding that replaces its
 * own scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

// Operations of every parameter kind a binding can pass; each call is written down.
class BindProbe final : public eng::Component {
public:
    // One entry per call, in call order. Tests compare the whole list, so a missing, repeated or
    // reordered call fails as surely as a wrong value.
    std::vector<std::string> calls;
    void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // fmt writes the shortest form, such as 0.25 or 1, where std::to_string would give 0.250000.
    // The expected texts rely on this.
    void TakeFloat(float v) { calls.push_back(fmt::format("float {}", v)); }
    void TakeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    void TakeString(const std::string& v) { calls.push_back("string " + v); }
    // A null reference is a valid argument and is written as "null"; the check comes first because
    // Path() needs an object.
    void TakeObject(eng::Ref<eng::GameObject> o) { calls.push_back("object " + (o ? o->Path() : "null")); }
    void TakeProbe(eng::Ref<BindProbe> p) {
        calls.push_back("probe " + (p ? p->gameObject().Path() : "null"));
    }
    void TakeTwo(int a, std::string b) { calls.push_back("two " + std::to_string(a) + " " + b); }
    void Nothing() { calls.push_back("nothing"); }
    // The entry after LoadScene is written to this object's own member, so it works only as long
    // as the load does not destroy the probe during the call.
    void Reload(int scene) {
        calls.push_back("reload " + std::to_string(scene));
        engine().LoadScene(scene);
        calls.push_back("after");
    }
    static void Describe(eng::TypeInfo<BindProbe>& t) {
        // The method is a template argument, so its parameter types come from its signature and a
        // binding's arguments are converted to match them.
        t.Op<&BindProbe::TakeInt>("TakeInt")
            .Op<&BindProbe::TakeFloat>("TakeFloat")
            .Op<&BindProbe::TakeBool>("TakeBool")
            .Op<&BindProbe::TakeString>("TakeString")
            .Op<&BindProbe::TakeObject>("TakeObject")
            .Op<&BindProbe::TakeProbe>("TakeProbe")
            .Op<&BindProbe::TakeTwo>("TakeTwo")
            .Op<&BindProbe::Nothing>("Nothing")
            .Op<&BindProbe::Reload>("Reload");
    }
};
namespace {

using Calls = std::vector<std::string>;

class Bindings : public ::testing::Test {
protected:
    void SetUp() override {
        // The type has to be registered before the fixture loads, because the scene names
        // BindProbe among its components.
        eng::Registry::Get().AddComponent<BindProbe>("BindProbe");
        ASSERT_EQ(h.LoadFixture("core_bindings.json"), "");
        h.Frames(1);
        probe = h.Get<BindProbe>("Target");
        ASSERT_NE(probe, nullptr);
    }
    Calls Take() { return std::exchange(probe->calls, {}); }
    test::Harness h;
    // A plain pointer, looked up once in SetUp. Once Target's scene is replaced or Target is
    // destroyed and freed, neither this nor Take() may be used.
    BindProbe* probe = nullptr;
};

TEST_F(Bindings, AButtonCallsItsOperationWithTheFixedArgumentsOfEveryKind) {
    const std::vector<std::pair<std::string, Calls>> cases = {
        {"Int", {"int 7"}},
        {"Float", {"float 0.5"}},
        {"Bool", {"bool true"}},
        {"String", {"string open sesame"}},
        {"Object", {"object UI/Buttons/Int"}},
        {"Probe", {"probe Target"}},
        {"NullObject", {"object null"}},
        {"Two", {"two 3 x", "nothing"}},  // and the calls of one event run in order
    };
    for (auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        // The operation runs inside Press(), so its entry can be read without running a frame.
        h.Get<eng::Button>("UI/Buttons/" + button)->Press();
        EXPECT_EQ(Take(), expected);
    }
    // The null object was among the calls above, so passing null must not log an error either.
    EXPECT_FALSE(h.logs->Contains(eng::LogLevel::Error, ""));
}

TEST_F(Bindings, ASliderPassesItsValueWhenTheBindingGivesNoArguments) {
    auto* slider = h.Get<eng::Slider>("UI/Volume");
    slider->SetValue(0.25f);
    slider->SetValue(0.25f);  // no change, no call
    slider->SetValue(3);      // clamped to the range
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(Take(), (Calls{"float 0.25", "float 1"}));
    // The silent setter still changes the value; it only leaves out the call.
    EXPECT_EQ(slider->value, 0.5f);

    // Whole numbers reach an integer parameter; given arguments win over the value.
    h.Get<eng::Slider>("UI/Level")->SetValue(2.4f);
    // One change makes two calls: the binding without arguments passes 2.4 on as 2, and the one
    // with its own argument passes 99.
    EXPECT_EQ(Take(), (Calls{"int 2", "int 99"}));
}

TEST_F(Bindings, AToggleCallsOnlyWhenItsStateChanges) {
    auto* toggle = h.Get<eng::Toggle>("UI/Tips");
    ASSERT_TRUE(toggle->isOn);
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);
    // Puts the toggle back to on without a call, so that the Press() below turns it off. Without
    // this line the press would record "bool true".
    toggle->SetIsOnWithoutNotify(true);
    toggle->Press();  // true -> false
    EXPECT_EQ(Take(), (Calls{"bool false", "bool false"}));
}

TEST_F(Bindings, CallsThatCannotRunLogOneErrorEach) {
    // A value of the wrong kind for the operation.
    h.Get<eng::Slider>("UI/WrongKind")->SetValue(0.5f);
    EXPECT_EQ(h.logs->Count("argument 1: expected an integer"), 1);
    // A target destroyed after the load.
    eng::GameObject* target = h.Find("Target");
    // References to a destroyed object read null at once, so no frame is needed before the press.
    // The button belongs to UI and is not affected.
    target->scene().Destroy(target);
    // Drops the earlier error, so the count below covers this press alone.
    h.logs->Clear();
    h.Get<eng::Button>("UI/Buttons/Int")->Press();
    EXPECT_EQ(h.logs->Count("binding target 'Target' no longer exists"), 1);
}

TEST_F(Bindings, ABoundCallCanReplaceTheSceneThatHoldsIt) {
    // Called between frames, as the runner's call does: the swap still waits, so the operation's own
    // object outlives it.
    h.engine->SetScenePath(4, test::FixturePath("core_bindings_next.json"));
    // The button's fixed argument is 4, the index that was just given a path.
    h.Get<eng::Button>("UI/Buttons/Reload")->Press();
    // "after" shows that the operation ran to its end on a live probe, though it had asked for its
    // scene to be replaced.
    EXPECT_EQ(Take(), (Calls{"reload 4", "after"}));
    EXPECT_TRUE(h.engine->sceneSwapPending());
    // The waiting swap is carried out by this frame. From here on probe points into a scene that
    // is gone.
    h.Frames(1);
    EXPECT_FALSE(h.engine->sceneSwapPending());
    EXPECT_EQ(h.Find("Target"), nullptr);
    EXPECT_NE(h.Find("Next"), nullptr);

    // A load between frames after such a request supersedes it.
    ASSERT_EQ(h.LoadFixture("core_bindings.json"), "");
    h.Get<eng::Button>("UI/Buttons/Reload")->Press();
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Later"}]})"), "");
    // Had the request for scene 4 survived the direct load, this frame would have swapped in Next.
    h.Frames(1);
    EXPECT_NE(h.Find("Later"), nullptr);
    EXPECT_EQ(h.Find("Next"), nullptr);
}

}  // namespace
