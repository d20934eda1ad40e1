/*
 * Loads scenes from JSON text through the engine and checks what gets built, what is dumped back
 * and what is said on failure. LoaderProbe holds the fields the scenes set and counts creations in
 * a static, which tells whether a refused scene ran. The Loader fixture registers both component
 * types before it loads a scene holding 'Keeper'; failure tests look for Keeper afterwards to show
 * that the old scene stayed. Texts go in through h.Load, or are written to the temp directory and
 * loaded by path or build index. Tests that count errors clear the log first, because Errors
 * collects whatever has gathered there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "runner/StateDump.h"
#include "support/TestSupport.h"

// One field of every kind the loader reads, and an operation for bindings to name.
struct LoaderRecord {
    int slot = 0;
    std::string label;
    static void Describe(eng::TypeInfo<LoaderRecord>& t) {
        t.Field<&LoaderRecord::slot>("slot").Field<&LoaderRecord::label>("label");
    }
};

class LoaderProbe final : public eng::Component {
public:
    enum class Mood { Calm, Angry };
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    eng::Vec3 offset{0};
    Mood mood = Mood::Calm;
    eng::Ref<eng::GameObject> other;
    // A scene gives an object's name here as it does for `other`, but the reference resolves to
    // the LoaderProbe on that object. "Lamp" works; "Bare" is refused because it carries no such
    // component.
    eng::Ref<LoaderProbe> peer;
    std::vector<eng::Ref<eng::GameObject>> list;
    std::vector<LoaderRecord> records;
    // Accepts one call object or a list of them. The error path shows which: 'onPing' for a single
    // object, 'onPing[0]' for the first of a list.
    eng::Binding onPing;

    // Shared by all probes in the process and never reset, so a test has to compare it with a
    // value taken earlier, not with a fixed number.
    static int& Created() {
        static int n = 0;
        return n;
    }
    // The body is empty because the signature is what matters: one int, against which the loader
    // checks the count and kind of a binding's "args".
    void Ping(int) {}
    // Defined below the class because the "mood" field needs the names HE_ENUM_NAMES gives, and
    // that macro can name LoaderProbe::Mood only once the class has been declared.
    static void Describe(eng::TypeInfo<LoaderProbe>& t);

protected:
    // Runs when the component enters the world, not when the loader builds it: the count stands
    // still while a finished asynchronous scene waits for its activation.
    void OnCreate() override { ++Created(); }
};
HE_ENUM_NAMES(LoaderProbe::Mood, "Calm", "Angry");

// These strings are the keys used in scenes, in Dump and in error paths. The name given to Op is
// what a binding's "call" looks up.
void LoaderProbe::Describe(eng::TypeInfo<LoaderProbe>& t) {
    t.Field<&LoaderProbe::count>("count")
        .Field<&LoaderProbe::speed>("speed")
        .Field<&LoaderProbe::flag>("flag")
        .Field<&LoaderProbe::text>("text")
        .Field<&LoaderProbe::offset>("offset")
        .Field<&LoaderProbe::mood>("mood")
        .Field<&LoaderProbe::other>("other")
        .Field<&LoaderProbe::peer>("peer")
        .Field<&LoaderProbe::list>("list")
        .Field<&LoaderProbe::records>("records")
        .Field<&LoaderProbe::onPing>("onPing")
        .Op<&LoaderProbe::Ping>("Ping");
}
// Follows an asynchronous load from a sequence, as a loading screen does.
class LoadWatcher final : public eng::Component {
public:
    std::vector<std::string> notes;
    // Takes the shared_ptr by value so that the coroutine's frame holds its own share and the
    // operation lives through the wait; a reference could dangle once the caller returns. A
    // finished wait adds one note, so the notes also show that it resumed just once.
    eng::Task Watch(std::shared_ptr<eng::AsyncOperation> op) {
        co_await op;
        notes.push_back(op->failed ? "failed" : "done");
    }
    static void Describe(eng::TypeInfo<LoadWatcher>&) {}
};
namespace {

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// path is returned. A second call with the same name replaces the file.
std::string WriteScene(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Objects: {"name": ..., "components": [...]}, wrapped into a scene with a plain target and a bare object.
std::string SceneWith(const std::string& objects) {
    // The two Twins make the plain name "Twin" ambiguous, while the path "Room/Twin" picks one.
    // Lamp has a probe and Bare has no components, so a reference or binding can be made to hit or
    // miss. `objects` must not be empty, or the comma before it would break the JSON.
    return R"({"name": "broken", "objects": [
        {"name": "Lamp", "components": [{"type": "LoaderProbe"}]},
        {"name": "Bare"},
        {"name": "Twin"}, {"name": "Room", "children": [{"name": "Twin"}]},
        )" +
           objects + "]}";
}

// `fields` is the inside of the component object, without braces: "count": 3 becomes {"type":
// "LoaderProbe", "count": 3}. It must not be empty, since a comma stands before it. The probe sits
// on 'Office/Desk', the place the messages have to name.
std::string Probe(const std::string& fields) {
    return R"({"name": "Office", "children": [{"name": "Desk", "components": [{"type": "LoaderProbe", )" +
           fields + "}]}]}";
}

// Services may write information lines of their own; errors are the loader's.
std::vector<std::string> Errors(const test::Harness& h) {
    std::vector<std::string> out;
    // Warnings are collected too, so a test that expects one line also shows that no warning came
    // with the error.
    for (auto& l : h.logs->Lines())
        if (l.level != eng::LogLevel::Info) out.push_back(l.text);
    return out;
}

class Loader : public ::testing::Test {
protected:
    // The types must be registered before the load, because a scene naming an unregistered type is
    // refused. A failed ASSERT here keeps the test body from running without Keeper. Build index 1
    // marks this scene, and the tests that load files by path try index 2, so a wrong switch
    // shows.
    void SetUp() override {
        eng::Registry::Get().AddComponent<LoaderProbe>("LoaderProbe");
        eng::Registry::Get().AddComponent<LoadWatcher>("LoadWatcher");
        ASSERT_EQ(h.Load(R"({"objects": [{"name": "Keeper", "components": [{"type": "LoaderProbe"}]}]})", 1),
                  "");
        h.Frames(1);
    }
    test::Harness h;
};

TEST_F(Loader, EveryBadSceneFailsWithOneMessageNamingThePlaceAndKeepsThePreviousScene) {
    struct Case {
        const char* what;
        std::string objects;
        std::vector<std::string> says;
    };
    // Probe puts its component here, so the cases built with it share this place.
    const std::string place = "object 'Office/Desk', component 'LoaderProbe'";
    // Each case breaks one thing in an otherwise good scene, and all of its `says` must occur in
    // the one message. The number 4294967296 is 2^32: cut to 32 bits it would become 0 and look
    // valid, so it must be refused as not an integer. The two broken paths fail at different
    // steps: "Room/Tiwn" finds Room and then no child, while "Rom/Twin" finds no root.
    const std::vector<Case> cases = {
        {"unknown type",
         R"({"name": "Room", "children": [{"name": "Desk", "components": [{"type": "LoaderProbee"}]}]})",
         {"object 'Room/Desk', component 'LoaderProbee'", "unknown component type 'LoaderProbee'"}},
        {"unknown field", Probe(R"("cuont": 3)"), {place, "field 'cuont'", "unknown field"}},
        {"unknown object key",
         R"({"name": "Shelf", "colour": [1, 0, 0]})",
         {"object 'Shelf'", "'colour'", "unknown object key"}},
        {"unknown object", Probe(R"("other": "Nowhere")"), {place, "field 'other'", "no object 'Nowhere'"}},
        {"unknown object in a list",
         Probe(R"("list": ["Lamp", "Ghost"])"),
         {place, "field 'list[1]'", "no object 'Ghost'"}},
        {"path through a missing child",
         Probe(R"("other": "Room/Tiwn")"),
         {place, "field 'other'", "no object 'Room/Tiwn': 'Room' has no child 'Tiwn'"}},
        {"path from a missing root",
         Probe(R"("other": "Rom/Twin")"),
         {place, "field 'other'", "no object 'Rom/Twin': no top-level object is named 'Rom'"}},
        {"ambiguous reference", Probe(R"("other": "Twin")"), {place, "field 'other'", "'Twin' is ambiguous"}},
        {"missing component",
         Probe(R"("peer": "Bare")"),
         {place, "field 'peer'", "'Bare' has no LoaderProbe"}},
        {"wrong kind", Probe(R"("count": "three")"), {place, "field 'count'", "expected an integer"}},
        {"wrong kind, too large",
         Probe(R"("count": 4294967296)"),
         {place, "field 'count'", "expected an integer"}},
        {"wrong kind in a record",
         Probe(R"("records": [{"slot": true}])"),
         {place, "field 'records[0].slot'", "expected an integer"}},
        {"unknown enum name",
         Probe(R"("mood": "Sleepy")"),
         {place, "field 'mood'", "expected one of Calm, Angry"}},
        {"unknown operation",
         Probe(R"("onPing": [{"target": "Lamp", "component": "LoaderProbe", "call": "Pong"}])"),
         {place, "field 'onPing[0]'", "no operation 'Pong'"}},
        {"unknown binding target",
         Probe(R"("onPing": {"target": "Lmap", "component": "LoaderProbe", "call": "Ping"})"),
         {place, "field 'onPing'", "no object 'Lmap'"}},
        {"binding component missing",
         Probe(R"("onPing": {"target": "Bare", "component": "LoaderProbe", "call": "Ping"})"),
         {place, "field 'onPing'", "'Bare' has no component 'LoaderProbe'"}},
        {"binding component of no type",
         Probe(R"("onPing": {"target": "Lamp", "component": "LoaderPorbe", "call": "Ping"})"),
         {place, "field 'onPing'",
          "'Lamp' has no component 'LoaderPorbe' (no component type has that name)"}},
        {"argument count",
         Probe(R"("onPing": {"target": "Lamp", "component": "LoaderProbe", "call": "Ping", "args": [1, 2]})"),
         {place, "field 'onPing'", "'Ping' takes 1 argument(s), got 2"}},
        {"argument kind",
         Probe(R"("onPing": {"target": "Lamp", "component": "LoaderProbe", "call": "Ping", "args": ["x"]})"),
         {place, "field 'onPing'", "argument 1: expected an integer"}},
        {"unknown prefab", R"({"prefab": "Lamp", "name": "L"})", {"object 'L'", "unknown prefab 'Lamp'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteScene("broken.json", SceneWith(c.objects));
        // Taken for each case because the counter keeps growing over the whole run.
        const int createdBefore = LoaderProbe::Created();
        h.logs->Clear();
        eng::Error failure;
        EXPECT_FALSE(h.engine->LoadSceneFile(path, 2, &failure));
        const std::string err = failure.text();
        // The message has to begin with the path of the file and a colon, not merely contain them.
        EXPECT_EQ(err.rfind(path + ":", 0), 0u) << err;
        for (const std::string& s : c.says) EXPECT_NE(err.find(s), std::string::npos) << err;
        const auto errors = Errors(h);
        // Has to be fatal, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(err), std::string::npos);
        // Nothing of the bad scene ran, and the old one is intact.
        EXPECT_EQ(LoaderProbe::Created(), createdBefore);
        EXPECT_EQ(h.engine->activeScene()->buildIndex(), 1);
        ASSERT_NE(h.Get<LoaderProbe>("Keeper"), nullptr);
        // Lamp is the first object of each of these scenes and is valid by itself, so its absence
        // shows that a bad scene is refused whole rather than built up to the fault.
        EXPECT_EQ(h.Find("Lamp"), nullptr);
    }
    // After all the refusals the old scene must still play, not just exist.
    h.Frames(1);
    EXPECT_TRUE(h.Get<LoaderProbe>("Keeper")->started());
}

TEST_F(Loader, FilesThatAreNotScenesFailTheSameWay) {
    // 1e390 lies beyond even a double, whose largest value is about 1.8e308, so it already fails
    // in the JSON parser. Numbers that fit a double but not a float get past the parser and are
    // refused by field.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "not valid JSON"},
        {R"({"objects": {}})", "needs an \"objects\" list"},
        {R"({"objects": [], "lights": []})", "unknown top-level key 'lights'"},
        {R"({"objects": [{"components": []}]})", "needs a \"name\""},
        {R"({"objects": [{"name": "A", "position": [1e390, 0, 0]}]})", "not valid JSON"},
    };
    for (auto& [text, says] : cases) {
        SCOPED_TRACE(text);
        h.logs->Clear();
        // h.Load returns the message of the failure, and "" when the scene loads.
        EXPECT_NE(h.Load(text).find(says), std::string::npos);
        EXPECT_EQ(Errors(h).size(), 1u);
    }
    eng::Error err;
    // A file that cannot be opened reports through the same Error object as one with bad content.
    EXPECT_FALSE(h.engine->LoadSceneFile("/nonexistent/scene.json", 2, &err));
    EXPECT_NE(err.what().find("cannot open"), std::string::npos) << err;
    EXPECT_NE(h.Find("Keeper"), nullptr);
}

TEST_F(Loader, FieldsOfEveryKindLoadAndDumpBack) {
    // Sets the probe's fields in one scene. References name objects declared before it in
    // SceneWith, and the second Twin is reached by path because its plain name would be refused.
    ASSERT_EQ(h.Load(SceneWith(Probe(R"(
        "count": 3, "speed": 2.5, "flag": true, "text": "hi", "offset": {"x": 1, "y": 2, "z": 3}, "mood": "Angry",
        "other": "Room/Twin", "peer": "Lamp", "list": ["Lamp", "Bare"], "records": [{"slot": 2, "label": "key"}],
        "onPing": [{"target": "Lamp", "component": "LoaderProbe", "call": "Ping", "args": [4]}])"))),
              "");
    auto* p = h.Get<LoaderProbe>("Office/Desk");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->text, "hi");
    EXPECT_EQ(p->offset, eng::Vec3(1, 2, 3));
    EXPECT_EQ(p->mood, LoaderProbe::Mood::Angry);
    EXPECT_EQ(p->other.get(), h.Find("Room/Twin"));
    // The text was "Lamp" as for an object, yet the reference holds that object's component.
    EXPECT_EQ(p->peer.get(), h.Get<LoaderProbe>("Lamp"));
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[1].get(), h.Find("Bare"));
    ASSERT_EQ(p->records.size(), 1u);
    EXPECT_EQ(p->records[0].label, "key");
    ASSERT_EQ(p->onPing.calls.size(), 1u);
    EXPECT_EQ(p->onPing.calls[0].target.get(), h.Find("Lamp"));

    // Dump writes the form the loader reads: enum values by name and references by path.
    // "Room/Twin" has to keep its parent, since "Twin" alone would be ambiguous when read again.
    const eng::json fields = p->type().Dump(p);
    EXPECT_EQ(fields["mood"], "Angry");
    EXPECT_EQ(fields["other"], "Room/Twin");
    EXPECT_EQ(fields["list"], eng::json::parse(R"(["Lamp", "Bare"])"));
    EXPECT_EQ(fields["records"], eng::json::parse(R"([{"slot": 2, "label": "key"}])"));
    EXPECT_EQ(fields["onPing"][0]["args"], eng::json::parse("[4]"));
}

TEST_F(Loader, PrefabsGiveDefaultsThatObjectsAndOverridesReplace) {
    // Lamp1 takes the prefab's values apart from its name and position. Lamp2 replaces the layer
    // with a plain key and one component field through "override", which is keyed by component
    // type; its "text" is not mentioned there and stays "base".
    const std::string scene = R"({"prefabs": {
        "Lamp": {"name": "Lamp", "tag": "Light", "layer": 7,
                 "components": [{"type": "LoaderProbe", "count": 1, "text": "base"}],
                 "children": [{"name": "Bulb", "components": [{"type": "LoaderProbe", "count": 9}]}]}},
      "objects": [
        {"prefab": "Lamp", "name": "Lamp1", "position": [1, 0, 0]},
        {"prefab": "Lamp", "name": "Lamp2", "layer": 8, "override": {"LoaderProbe": {"count": 5}}}]})";
    ASSERT_EQ(h.Load(scene), "");
    auto* l1 = h.Get<LoaderProbe>("Lamp1");
    auto* l2 = h.Get<LoaderProbe>("Lamp2");
    // Both pointers are followed below, so the test must stop here if either is null.
    ASSERT_TRUE(l1 && l2);
    EXPECT_EQ(l1->count, 1);
    EXPECT_EQ(l2->count, 5);
    EXPECT_EQ(l2->text, "base");
    EXPECT_EQ(h.Find("Lamp1")->tag(), "Light");
    EXPECT_EQ(h.Find("Lamp1")->layer(), 7);
    EXPECT_EQ(h.Find("Lamp2")->layer(), 8);
    EXPECT_EQ(h.Find("Lamp1")->transform.position(), eng::Vec3(1, 0, 0));
    ASSERT_NE(h.Get<LoaderProbe>("Lamp2/Bulb"), nullptr);
    EXPECT_EQ(h.Get<LoaderProbe>("Lamp2/Bulb")->count, 9);
    // Each instance gets children of its own; a shared Bulb would let a change to one lamp show in
    // the other.
    EXPECT_NE(h.Find("Lamp1/Bulb"), h.Find("Lamp2/Bulb"));

    // An override patches a component the prefab already has. It does not add one, so naming a
    // type the prefab lacks is an error.
    const std::string err = h.Load(R"({"prefabs": {"Lamp": {"name": "Lamp"}},
        "objects": [{"prefab": "Lamp", "override": {"LoaderProbe": {"count": 5}}}]})");
    EXPECT_NE(err.find("component 'LoaderProbe' that the prefab lacks"), std::string::npos) << err;
}

// Scenes that once threw out of the loader, recursed without end or wrapped numbers into valid ones.
TEST_F(Loader, MalformedScenesFailWithAMessageInsteadOfThrowingOrGrowingWithoutEnd) {
    // Six levels of ten children each: a million objects from a few lines.
    std::string blowUp = R"({"prefabs": {"L0": {"name": "Leaf"})";
    // Each level names the one below it ten times: L1 holds 10 leaves, L2 holds 100 and L6 holds
    // 1,000,000. With the objects in between that makes 1,111,111 from 60 references, far past the
    // limit of 100000.
    for (int i = 1; i <= 6; ++i) {
        blowUp += ", \"L" + std::to_string(i) + "\": {\"name\": \"N\", \"children\": [";
        for (int k = 0; k < 10; ++k)
            blowUp += (k ? ", " : "") + std::string("{\"prefab\": \"L") + std::to_string(i - 1) + "\"}";
        blowUp += "]}";
    }
    blowUp += R"(}, "objects": [{"prefab": "L6"}]})";
    // Two cases close a loop of prefabs, one directly (T holds T) and one through a second prefab
    // (U holds T, T holds U). The value 4294967296 is 2^32; wrapped to 32 bits it would be 0,
    // which is both a valid layer and the mood Calm, so a narrowing that went unnoticed would load
    // the scene.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"prefabs": {"T": 5}, "objects": [{"prefab": "T", "name": "A"}]})",
         "prefab 'T' must be an object"},
        {R"({"prefabs": {"T": [1]}, "objects": [{"prefab": "T", "name": "A"}]})",
         "prefab 'T' must be an object"},
        {R"({"prefabs": {"T": {"name": "A", "components": [{"type": "LoaderProbe"}]}},
            "objects": [{"prefab": "T", "override": {"LoaderProbe": 5}}]})",
         "\"override\" of 'LoaderProbe' must map fields to values"},
        {R"({"prefabs": {"T": {"name": "A", "components": [{"type": 3}]}},
            "objects": [{"prefab": "T", "override": {"LoaderProbe": {}}}]})",
         "a component needs a \"type\""},
        {R"({"prefabs": {"T": {"name": "A", "children": [{"prefab": "T"}]}}, "objects": [{"prefab": "T"}]})",
         "prefab 'T' contains itself"},
        {R"({"prefabs": {"T": {"name": "A", "children": [{"prefab": "U"}]},
                           "U": {"name": "B", "children": [{"name": "C"}, {"prefab": "T"}]}},
            "objects": [{"name": "Top", "children": [{"prefab": "U"}]}]})",
         "contains itself"},
        {blowUp, "the scene expands to more than 100000 objects"},
        {R"({"objects": [{"name": 5}]})", "every object needs a \"name\""},
        {R"({"objects": [{"name": "A", "layer": 4294967296}]})", "expected a layer 0-31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "mood": 4294967296}]}]})",
         "expected an integer"},
    };
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(says);
        h.logs->Clear();
        const std::string err = h.Load(text);
        EXPECT_NE(err.find(says), std::string::npos) << err;
        // A fault deep inside nested prefabs must still be logged once, not again at each level on
        // the way out.
        EXPECT_EQ(Errors(h).size(), 1u);
        EXPECT_NE(h.Find("Keeper"), nullptr);
    }
}

// Scenes that once crashed the bake or the loader: each is refused naming the field, or loads and plays a
// frame with the bad part left out.
TEST_F(Loader, OutOfRangeValuesAreRefusedAndDegenerateFloorsAreLeftOutOfTheBake) {
    // Puts `floor` beside an 8 by 8 ground under one NavMeshSurface, so that a bad floor is tried
    // together with one that can be walked on. The argument must be a whole object, as a comma
    // stands before it.
    const auto house = [](const std::string& floor) {
        return R"({"objects": [{"name": "House", "components": [{"type": "NavMeshSurface"}], "children": [
            {"name": "Ground", "scale": [8, 0.1, 8], "components": [{"type": "BoxCollider"}]}, )" +
               floor + "]}]}";
    };
    const auto one = [](const std::string& components) {
        return R"({"objects": [{"name": "A", "components": [)" + components + "]}]}";
    };
    // As many brackets close as open, so the text is valid JSON and the fault lies in the field's
    // kind, not in the syntax.
    std::string deepValue(100000, '[');
    deepValue += std::string(100000, ']');
    std::string deepObjects = R"({"objects": [)";
    // Each opener leaves its "children" list open and the second loop closes them all, giving
    // 40000 objects one inside the other where 64 levels are allowed.
    for (int i = 0; i < 40000; ++i) deepObjects += R"({"name": "N", "children": [)";
    for (int i = 0; i < 40000; ++i) deepObjects += "]}";
    deepObjects += "]}";
    struct Case {
        const char* what;
        std::string scene;
        std::string refused;  // "" when it loads
        std::string warned;   // when it loads: a warning the first frame gives
    };
    // The sizes of the numbers choose the check that answers. 1e308 fits a double but not a float,
    // whose largest value is about 3.4e38, so it is refused as no vector. 1e38 does fit a float
    // and fails on the field's range instead. The position 1e30 fits as well and fails on the
    // limit of 100000.
    const std::vector<Case> cases = {
        {"floor far away",
         house(R"({"name": "F", "position": [1e30, 0, 0], "components": [{"type": "BoxCollider"}]})"),
         "field 'position': expected a position within 100000", ""},
        {"floor scale beyond a float",
         house(R"({"name": "F", "scale": [1e308, 1, 1], "components": [{"type": "BoxCollider"}]})"),
         "field 'scale': expected a 3-component vector", ""},
        {"rotation beyond a float",
         house(R"({"name": "F", "rotation": [0, 1e308, 0], "components": [{"type": "BoxCollider"}]})"),
         "field 'rotation': expected a 3-component vector", ""},
        {"box beyond a float",
         house(R"({"name": "F", "components": [{"type": "BoxCollider", "size": [1e308, 1, 1]}]})"),
         "field 'size': expected a 3-component vector", ""},
        {"box beyond any house",
         house(R"({"name": "F", "components": [{"type": "BoxCollider", "size": [1e38, 1, 1]}]})"),
         "field 'size': 1e+38 is out of range", ""},
        {"negative box",
         house(R"({"name": "F", "components": [{"type": "BoxCollider", "size": [1, -1, 1]}]})"),
         "field 'size': -1 is out of range", ""},
        {"flat floor alone",
         R"({"objects": [{"name": "House", "components": [{"type": "NavMeshSurface"}], "children": [
             {"name": "F", "scale": [0, 0, 0], "components": [{"type": "BoxCollider"}]}]}]})",
         "", "found nothing to walk on"},
        {"flat floor beside a real one",
         house(R"({"name": "F", "scale": [0, 1, 0], "components": [{"type": "BoxCollider"}]})"), "", ""},
        {"negative light range", one(R"({"type": "Light", "range": -2})"),
         "field 'range': -2 is out of range", ""},
        {"negative light intensity", one(R"({"type": "Light", "intensity": -1})"), "field 'intensity'", ""},
        {"zero pitch", one(R"({"type": "AudioSource", "pitch": 0})"), "field 'pitch': 0 is out of range", ""},
        {"volume below zero", one(R"({"type": "AudioSource", "volume": -1})"), "field 'volume'", ""},
        {"particles that never live", one(R"({"type": "ParticleEmitter", "lifetime": 0})"),
         "field 'lifetime'", ""},
        {"negative particle rate", one(R"({"type": "ParticleEmitter", "rate": -5})"), "field 'rate'", ""},
        {"agent going backwards", one(R"({"type": "NavAgent", "speed": -1})"), "field 'speed'", ""},
        {"a deep value in a bad field", one(R"({"type": "LoaderProbe", "count": )" + deepValue + "}"),
         "expected an integer, got [[[[", ""},
        {"objects nested deep", deepObjects, "objects are nested more than 64 deep", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.logs->Clear();
        const std::string err = h.Load(c.scene);
        if (!c.refused.empty()) {
            EXPECT_NE(err.find(c.refused), std::string::npos) << err;
            // The deep value alone is 200000 characters long, so quoting it whole would flood the
            // log.
            EXPECT_LT(err.size(), 400u) << "the message quotes a bounded excerpt";
            // A refused scene leaves nothing new to play, so the frames below are for scenes that
            // load.
            continue;
        }
        ASSERT_EQ(err, "");
        // The warning about the floor comes while frames run, not from the load, so it cannot be
        // looked for earlier.
        h.Frames(2);
        if (!c.warned.empty()) {
            EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, c.warned));
        }
        EXPECT_FALSE(h.logs->Contains(eng::LogLevel::Error, ""));
    }
}

// A scene of `n` plain objects.
std::string BigScene(int n) {
    // Arrived comes first and has the one probe, so the scene holds n + 1 objects and adds 1 to
    // Created. The others each start with a comma, which keeps the list valid for n = 0 too.
    std::string s = R"({"objects": [{"name": "Arrived", "components": [{"type": "LoaderProbe"}]})";
    for (int i = 0; i < n; ++i) s += R"(, {"name": "O)" + std::to_string(i) + "\"}";
    return s + "]}";
}

TEST_F(Loader, AnAsyncLoadWaitsAtNinetyPercentForActivationThenReplacesTheSceneKeepingSurvivors) {
    eng::GameObject* keeper = h.Find("Keeper");
    // Must come before the next load, which would otherwise destroy Keeper with its scene. The
    // watcher sits on Keeper for the same reason: its coroutine has to outlive the change of
    // scene.
    h.engine->DontDestroyOnLoad(*keeper);
    auto* watcher = keeper->AddComponent<LoadWatcher>();
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Old"}]})"), "");
    // The index needs its path before LoadSceneAsync(5) can find the file. With Arrived the scene
    // has 1000 objects.
    h.engine->SetScenePath(5, WriteScene("big.json", BigScene(999)));
    const int created = LoaderProbe::Created();

    auto op = h.engine->LoadSceneAsync(5);
    // Set before a frame runs, so the load cannot activate before the test has seen it wait.
    op->allowSceneActivation = false;
    watcher->StartCoroutine(watcher->Watch(op));
    // Starts with the value before the first frame, so eight frames give nine entries.
    std::vector<float> progress{op->progress};
    for (int i = 0; i < 8; ++i) {
        h.Frames(1);
        progress.push_back(op->progress);
    }
    // Read, three slices of building, then the gate.
    EXPECT_EQ(progress, (std::vector<float>{0, 0.1f, 0.1f + 0.8f * 0.4f, 0.1f + 0.8f * 0.8f, 0.9f, 0.9f, 0.9f,
                                            0.9f, 0.9f}));
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(h.Find("Old"), nullptr);
    EXPECT_EQ(h.Find("Arrived"), nullptr);  // built but not yet part of the world
    // The new probe has been built, but its OnCreate waits for the activation.
    EXPECT_EQ(LoaderProbe::Created(), created);

    op->allowSceneActivation = true;
    // The building is done already, so one frame is enough to swap the scenes.
    h.Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(h.Find("Old"), nullptr);
    EXPECT_NE(h.Find("Arrived"), nullptr);
    EXPECT_EQ(h.engine->activeScene()->buildIndex(), 5);
    // The same pointer as before: the survivor was carried over, not built again. The count below
    // agrees, as it grows by Arrived's probe alone.
    EXPECT_EQ(h.Find("Keeper"), keeper);
    EXPECT_EQ(LoaderProbe::Created(), created + 1);
    // Gives the waiting coroutine another frame in which to resume before its note is checked.
    h.Frames(1);
    EXPECT_EQ(watcher->notes, std::vector<std::string>{"done"});
}

TEST_F(Loader, ABadAsyncLoadFailsTheOperationWithOneErrorAndKeepsTheCurrentScene) {
    h.engine->SetScenePath(6, WriteScene("bad-async.json", SceneWith(Probe(R"("count": "three")"))));
    // Keeper needs no DontDestroyOnLoad here, since the failed load has to leave its scene in
    // place.
    auto* watcher = h.Find("Keeper")->AddComponent<LoadWatcher>();
    h.logs->Clear();
    auto op = h.engine->LoadSceneAsync(6);
    watcher->StartCoroutine(watcher->Watch(op));
    // No activation gate is set, and the failure must finish the operation by itself; an operation
    // left open would keep its watcher waiting.
    h.Frames(4);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    const auto errors = Errors(h);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field 'count'"), std::string::npos);
    EXPECT_NE(h.Find("Keeper"), nullptr);
    EXPECT_EQ(watcher->notes, std::vector<std::string>{"failed"});
    // A scene the game moves to failing leaves it unable to go on: the runner and the window stop on it.
    EXPECT_NE(h.engine->haltReason().find("field 'count'"), std::string::npos) << h.engine->haltReason();

    // No path was set for index 42. The caller still gets an operation, already done and failed
    // before a frame has run, so code that waits on it needs no special case.
    auto none = h.engine->LoadSceneAsync(42);
    EXPECT_TRUE(none->isDone);
    EXPECT_TRUE(none->failed);
}

}  // namespace

// Prefabs in files beside the scene: a prefab built on another, instances that add components, patch
// fields (an object value merged key by key) and merge children by name.
TEST_F(Loader, PrefabFilesNestAndTheirInstancesAddComponentsMergeFieldsAndChildren) {
    // A prefab in this directory is called by its file name without the extension. The files are
    // written before the load that names them.
    const std::string dir = ::testing::TempDir() + "prefabs";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/Lamp.json") << R"({"name": "Lamp", "layer": 7,
        "components": [{"type": "LoaderProbe", "count": 1, "text": "base", "offset": {"x": 1, "y": 2, "z": 3}}],
        "children": [{"name": "Bulb", "components": [{"type": "LoaderProbe", "count": 9}]}]})";
    // DeskLamp is itself an instance of Lamp. Its Bulb entry matches the inherited child by name
    // and patches it, while Shade matches none and is added.
    std::ofstream(dir + "/DeskLamp.json") << R"({"prefab": "Lamp", "name": "DeskLamp",
        "override": {"LoaderProbe": {"text": "desk"}},
        "children": [{"name": "Bulb", "override": {"LoaderProbe": {"count": 4}}}, {"name": "Shade"}]})";
    // Values settle from the base outwards. For A, "count" is 1 in Lamp and 2 in the instance,
    // "text" goes from "base" to "desk" in DeskLamp, and "offset" keeps x and z from Lamp while y
    // becomes 5.
    ASSERT_EQ(h.Load(R"({"objects": [
        {"prefab": "DeskLamp", "name": "A", "position": [1, 0, 0], "components": [{"type": "LoadWatcher"}],
         "override": {"LoaderProbe": {"count": 2, "offset": {"y": 5}}}, "children": [{"name": "Bulb", "tag": "Glow"}]},
        {"prefab": "Lamp", "name": "B"},
        {"name": "Room", "children": [{"prefab": "DeskLamp"}]}]})"),
              "");
    auto* a = h.Get<LoaderProbe>("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(a->text, "desk");
    EXPECT_EQ(a->offset, eng::Vec3(1, 5, 3));
    EXPECT_EQ(h.Find("A")->layer(), 7);
    EXPECT_EQ(h.Find("A")->transform.position(), eng::Vec3(1, 0, 0));
    EXPECT_NE(h.Get<LoadWatcher>("A"), nullptr);
    // Lamp says 9 and DeskLamp says 4. A's own Bulb entry adds a tag and must not put the count
    // back.
    EXPECT_EQ(h.Get<LoaderProbe>("A/Bulb")->count, 4);
    EXPECT_EQ(h.Find("A/Bulb")->tag(), "Glow");
    EXPECT_EQ(h.Find("A")->children().size(), 2u);  // Bulb merged, not added twice
    EXPECT_NE(h.Find("A/Shade"), nullptr);
    // B is built straight on Lamp, so DeskLamp's patches and its Shade must not have leaked into
    // the shared base.
    EXPECT_EQ(h.Get<LoaderProbe>("B")->text, "base");
    EXPECT_EQ(h.Get<LoaderProbe>("B/Bulb")->count, 9);
    EXPECT_EQ(h.Find("B/Shade"), nullptr);
    // An instance without a name takes the one its prefab gives, here DeskLamp's own rather than
    // Lamp's.
    EXPECT_EQ(h.Get<LoaderProbe>("Room/DeskLamp")->text, "desk");
}

// An override that does not apply, or a broken prefab, names the file and line that say so and the field.
TEST_F(Loader, PrefabErrorsNameTheFileTheLineAndTheField) {
    const std::string dir = ::testing::TempDir() + "prefabs";
    std::filesystem::create_directories(dir);
    // Replaces a Lamp.json that another test may have left in the same directory, so the order of
    // the tests does not matter.
    std::ofstream(dir + "/Lamp.json")
        << "{\"name\": \"Lamp\",\n \"components\": [{\"type\": \"LoaderProbe\"}]}";
    std::ofstream(dir + "/Broken.json")
        << "{\"name\": \"Broken\",\n \"components\": [\n  {\"type\": \"LoaderProbe\",\n"
           "   \"count\": \"many\"}]}";
    // This prefab is its own base, which is a different loop from a prefab that holds itself as a
    // child, and it has a message of its own.
    std::ofstream(dir + "/Loop.json") << R"({"prefab": "Loop"})";
    // The path the messages must give for text passed to h.Load.
    const std::string scene = ::testing::TempDir() + "fixture-2.json";
    const std::string broken = dir + "/Broken.json";
    struct Case {
        std::string objects;  // written from the scene's third line on
        std::vector<std::string> says;
    };
    const std::vector<Case> cases = {
        {"{\"prefab\": \"Lamp\", \"name\": \"L\",\n \"override\": {\"LoaderProbe\": {\n  \"cuont\": 3}}}",
         {scene + ":5: object 'L', field 'cuont'", "names field 'cuont' that LoaderProbe does not have"}},
        {"{\"prefab\": \"Lamp\", \"name\": \"L\",\n \"override\": {\"LoadWatcher\": {}}}",
         {scene + ":4: object 'L', field 'override'", "names component 'LoadWatcher' that the prefab lacks"}},
        {"{\"prefab\": \"Broken\"}",
         {broken + ":4: object 'Broken', component 'LoaderProbe', field 'count'"}},
        {"{\"name\": \"R\", \"children\": [\n {\"prefab\": \"Lmap\"}]}",
         {scene + ":4: object 'R/'", "field 'prefab'", "unknown prefab 'Lmap'"}},
        {"{\"prefab\": \"Loop\"}", {"prefab 'Loop' is built on itself"}},
        {"{\"prefab\": \"Lamp\", \"name\": \"L\", \"override\": {\"LoaderProbe\": {\"count\": \"x\"}}}",
         {scene + ":3: object 'L', component 'LoaderProbe', field 'count'", "expected an integer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        h.logs->Clear();
        const std::string err = h.Load("{\"objects\": [\n {\"name\": \"Keeper2\"},\n" + c.objects + "]}");
        for (const std::string& s : c.says) EXPECT_NE(err.find(s), std::string::npos) << err;
        EXPECT_EQ(Errors(h).size(), 1u);
    }
}
