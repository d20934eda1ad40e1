/*
 * Tests the headless runner, which plays a script of commands against a scene and reports through
 * its exit code: 0 for success, 1 for a run that failed, 2 for a bad command line, script or first
 * scene. A probe component in the test scene writes what happens to it into the engine's log, and
 * the scripts' expect lines look for that text there. The fixture makes a temporary folder for
 * scripts, preferences and dumps, and runs the app in this process with stderr captured. Some
 * tests call RunHeadless with a filled-in Config, others go through Main with command line
 * arguments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/App.h"
#include "app/Session.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "runner/Runner.h"

// Writes what the runner made happen into the log, where scripts can expect it.
class RunnerProbe final : public eng::Component {
public:
    void Say(const std::string& text) { log().Info(text); }
    void SetVolume(float v) { log().Info(fmt::format("volume {}", v)); }
    void SetTips(bool on) { log().Info(on ? "tips on" : "tips off"); }
    void Add(int a, int b) { log().Info(fmt::format("sum {}", a + b)); }
    void Quit() { engine().RequestQuit(); }
    // Only asks for the scene; a number that does not exist shows up later as a failure of the
    // run, which the halted case below relies on.
    void MoveTo(int scene) { engine().LoadSceneAsync(scene); }
    // Logs the main camera's direction with two decimals. Taking the absolute value of z keeps a
    // tiny negative number from printing as "-0.00", which the script's expected "0.00" would not
    // match.
    void ReportAim() {
        const eng::Vec3 f = eng::Camera::Main(engine())->transform().forward();
        log().Info(fmt::format("aim {:.2f} {:.2f} {:.2f}", f.x, f.y, std::abs(f.z)));
    }
    // The names given here are what scripts use, as in `call Probe RunnerProbe Add 2 3`; renaming
    // one breaks the scripts that call it.
    static void Describe(eng::TypeInfo<RunnerProbe>& t) {
        t.Op<&RunnerProbe::Say>("Say")
            .Op<&RunnerProbe::SetVolume>("SetVolume")
            .Op<&RunnerProbe::SetTips>("SetTips")
            .Op<&RunnerProbe::Add>("Add")
            .Op<&RunnerProbe::ReportAim>("ReportAim")
            .Op<&RunnerProbe::Quit>("Quit")
            .Op<&RunnerProbe::MoveTo>("MoveTo");
    }

protected:
    // Logs preferences as the scene comes up, so a script can tell whether its `pref` lines took
    // effect before the first scene was created.
    void OnCreate() override {
        log().Info(fmt::format("difficulty {}", prefs().GetInt("difficulty")));
        log().Info("greeting " + prefs().GetString("greeting"));
    }
    void OnUpdate() override {
        if (input().GetKeyDown(eng::Key::E)) log().Info("key E");
    }
};
namespace {

namespace fs = std::filesystem;
using eng::json;

// The exit code of one run together with all it wrote to stderr.
struct Outcome {
    int code;
    std::string err;
};

// Scripts name files relative to the source folder, as CTest runs them.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Registry::Get().AddComponent<RunnerProbe>("RunnerProbe");
        previous_ = fs::current_path();
        fs::current_path(HE_SOURCE_DIR);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::path(::testing::TempDir()) / ("runner-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // Leaves the source folder first, then deletes the temporary one with whatever the test put in
    // it.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    std::string Temp(const std::string& name) const { return (dir_ / name).string(); }
    // Writes to the same file each time, so a script has to be run before the next one is made.
    // The stream is a temporary that closes at the end of its statement, which puts the text on
    // disk before the path is returned.
    std::string Script(const std::string& text) const {
        const std::string path = Temp("script.txt");
        std::ofstream(path) << text;
        return path;
    }
    // The settings the tests start from: the test scene, fresh preferences in the temporary folder
    // and quiet output. Tests change single fields from here.
    app::Config Options(const std::string& script) const {
        app::Config o;
        o.script = script;
        o.sceneFile = "tests/fixtures/core_runner.json";
        o.prefs = Temp("prefs.json");
        o.freshPrefs = true;
        o.quiet = true;
        return o;
    }
    // Runs the app in this process. GoogleTest allows one stderr capture at a time, so the capture
    // is ended here before the caller can start another run.
    static Outcome Run(const app::Config& o) {
        ::testing::internal::CaptureStderr();
        const int code = app::RunHeadless(o);
        return {code, ::testing::internal::GetCapturedStderr()};
    }
    static json ReadJson(const std::string& path) {
        std::ifstream in(path);
        return json::parse(in);  // throws, failing the test, when the file is not valid JSON
    }

private:
    fs::path previous_, dir_;
};

TEST_F(Runner, AScriptUsingEveryCommandRunsToItsEndWithExitCodeZero) {
    const std::string dump = Temp("state.json");
    const std::string script = R"(# preferences before the first frame are what the first scene reads
pref int difficulty 3
pref string greeting hello  there
pref string s tea
expect difficulty 3
expect greeting hello  there
frames 1
click Menu/Start
frames 1
expect started
set Menu/Volume 0.5
expect volume 0.5
set Menu/Tips off
expect tips off
key E
frames 1
expect key E
aim Target
call Probe RunnerProbe ReportAim
expect aim 0.71 0.71 0.00
call Probe RunnerProbe Add 2 3
expect sum 5
expect-not sum 6
pref int difficulty 1
dump )" + dump + "\n";
    const Outcome r = Run(Options(Script(script)));
    // Failed expect lines inside the script surface here as code 1, with the runner's message as
    // the explanation.
    ASSERT_EQ(r.code, 0) << r.err;

    const json state = ReadJson(dump);
    // The script holds three `frames 1` lines and the other commands add no frames, so the dump
    // shows frame 3 and 3 / 60 s.
    EXPECT_EQ(state["frame"], 3);
    EXPECT_NEAR(state["time"].get<double>(), 3.0 / 60, 1e-6);
    EXPECT_EQ(state["timeScale"], 1.0);
    // The dump shows the preference as it is when written: the script set 3 at first and 1 just
    // before dumping.
    EXPECT_EQ(state["prefs"]["difficulty"], (json{{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(state["prefs"]["greeting"]["value"], "hello  there");
    EXPECT_EQ(state["prefs"]["s"]["value"], "tea");
    // Stays null if no object has the path, and the assertion below then prints the whole state
    // instead of failing on a missing key.
    json start;
    for (auto& scene : state["scenes"])
        for (auto& o : scene["objects"])
            if (o["path"] == "Menu/Start") start = o;
    ASSERT_TRUE(start.is_object()) << state.dump(1);
    for (const char* key : {"active", "activeInHierarchy", "tag", "layer", "position", "rotation", "scale"})
        EXPECT_TRUE(start.contains(key)) << key;
    EXPECT_EQ(start["position"].size(), 3u);
    ASSERT_EQ(start["components"].size(), 2u);
    EXPECT_EQ(start["components"][1]["type"], "Button");
    EXPECT_EQ(start["components"][1]["enabled"], true);
    EXPECT_EQ(start["components"][1]["fields"]["onClick"][0]["call"], "Say");
}

TEST_F(Runner, TheStateDumpStaysValidJsonWhateverTheTextItHolds) {
    // The bytes ff and fe are not valid UTF-8. By default nlohmann's dump throws on such text, so
    // writing the state has to deal with them.
    app::Config o = Options(Script("pref string odd caf\xc3\xa9 \xff\xfe\nframes 2\n"));
    o.dumpState = Temp("end.json");
    ASSERT_EQ(Run(o).code, 0);
    const json state = ReadJson(o.dumpState);
    EXPECT_EQ(state["frame"], 2);
    // Checks only the valid start of the text and leaves open what stands in for the two bad
    // bytes. rfind with position 0 returns 0 only when the string begins with the prefix.
    EXPECT_EQ(state["prefs"]["odd"]["value"].get<std::string>().rfind("caf\xc3\xa9 ", 0), 0u);
}

TEST_F(Runner, FailingLinesExitWithOneAndBadScriptsOrScenesWithTwoNamingTheLine) {
    struct Case {
        std::string script;
        int code;
        std::vector<std::string> says;
    };
    // Lines that cannot be understood, and scenes that a script names but cannot load, give 2;
    // checks and lookups that fail while playing give 1. The number after the file name is the
    // script line, and all fragments of a row must appear in stderr.
    const std::vector<Case> cases = {
        {"unknown_verb.txt", 2, {"unknown_verb.txt:3: unknown command 'jump'"}},
        {"bad_arguments.txt", 2, {"bad_arguments.txt:2: usage: wait SECONDS"}},
        {"wait_too_long.txt", 2, {"wait_too_long.txt:2: usage: wait SECONDS (0 to 86400)"}},
        {"pref_out_of_range.txt", 2, {"pref_out_of_range.txt:2: pref int needs a 32-bit integer"}},
        {"bad_scene.txt", 2, {"bad_scene.txt:2: scene tests/fixtures/core_runner_broken.json", "'Lantern'"}},
        {"failing_expect.txt",
         1,
         {"failing_expect.txt:3: expected a log line containing \"the house is on fire\""}},
        {"failing_expect_not.txt",
         1,
         {"failing_expect_not.txt:3: did not expect a log line containing \"greeting\""}},
        {"missing_object.txt", 1, {"missing_object.txt:3: no object 'Nowhere'"}},
        {"expect_after_quit.txt",
         1,
         {"expect_after_quit.txt:4: expected a log line containing \"still running\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome r = Run(Options("tests/scripts/bad/" + c.script));
        EXPECT_EQ(r.code, c.code);
        for (auto& s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
    }
    // A verb tells a bad line (2, with its usage) from a check of the game that failed (1).
    runner::Verbs()["probe-check"] = {"probe-check holds|breaks",
                                      [](const runner::Args& a, std::string& why) {
                                          // The first function judges the arguments when the line
                                          // is read. On refusal it fills `why`, which the runner
                                          // prints before the usage: "one word (usage: probe-check
                                          // holds|breaks)".
                                          if (a.size() == 1 && a.OneOf(0, {"holds", "breaks"})) return true;
                                          why = "one word";
                                          return false;
                                      },
                                      [](runner::Play&, const runner::Args& a) {
                                          // The second function plays the line. Its failure
                                          // message is printed without the usage, since the line
                                          // itself was well formed.
                                          return a[0] == "breaks" ? runner::Result::Failed("the probe broke")
                                                                  : runner::Result::Ok();
                                      }};
    for (const auto& [line, code, says] : std::vector<std::tuple<std::string, int, std::string>>{
             {"probe-check holds", 0, ""},
             {"probe-check breaks", 1, ":2: the probe broke"},
             {"probe-check", 2, ":2: one word (usage: probe-check holds|breaks)"},
         }) {
        SCOPED_TRACE(line);
        // The leading `frames 1` puts the tested line second, to match the ":2:" in the messages.
        const Outcome r = Run(Options(Script("frames 1\n" + line + "\n")));
        EXPECT_EQ(r.code, code);
        // For the passing row the expected text is empty, which find locates at 0 in any string,
        // so only the code is tested there.
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        if (code == 1) {
            EXPECT_EQ(r.err.find("usage"), std::string::npos) << r.err;
        }
    }
    // The verb table outlives the test, so the entry is removed to keep it from later tests in the
    // same process.
    runner::Verbs().erase("probe-check");

    // The first scene itself, and a script that is not there.
    app::Config o = Options("");
    o.sceneFile = "tests/fixtures/core_runner_broken.json";
    EXPECT_EQ(Run(o).code, 2);
    EXPECT_EQ(Run(Options(Temp("absent.txt"))).code, 2);
    // Only regular files are read: a folder is no empty script, and /dev/zero is not read for ever.
    for (const std::string& path : {Temp(""), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const Outcome script = Run(Options(path));
        EXPECT_EQ(script.code, 2);
        EXPECT_NE(script.err.find("not a regular file"), std::string::npos) << script.err;
        // The same path is now tried as the first scene, which must be refused in the same way as
        // the script.
        o.sceneFile = path;
        const Outcome scene = Run(o);
        EXPECT_EQ(scene.code, 2);
        EXPECT_NE(scene.err.find("not a regular file"), std::string::npos) << scene.err;
    }

    // A scene the game itself moves to that cannot load ends the run as failed, whatever comes after.
    const Outcome halted = Run(Options(Script("frames 1\ncall Probe RunnerProbe MoveTo 9\nframes 3\n")));
    EXPECT_EQ(halted.code, 1);
    EXPECT_NE(halted.err.find(":2: the game cannot go on: scene load failed: no scene number 9"),
              std::string::npos)
        << halted.err;
}

TEST_F(Runner, TheShippedScriptsAndTheCommandLinePassTheirOptionsThrough) {
    EXPECT_EQ(Run(Options("tests/scripts/runner_verbs.txt")).code, 0);

    // Calls Main as a shell would, with the program name first. The name is inserted before the
    // pointers are taken, because inserting moves the strings; `args` is a copy that lives until
    // the call returns. Stderr is captured just to keep it out of the test output.
    auto main = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "house-escape");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        const int code = app::Main(static_cast<int>(argv.size()), argv.data(), false);
        ::testing::internal::GetCapturedStderr();
        return code;
    };
    // Covers unknown options, missing and empty values, numbers with trailing text, fractions
    // where a whole number is needed, and values out of range. A parser that stops at the first
    // odd character would accept "5x" as 5.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--bogus"},
             {"--script"},
             {"--scene", "5x"},
             {"--scene", "-1"},
             {"--dt", "0"},
             {"--dt", "fast"},
             {"--seconds", "1s"},
             {"--seconds", "-2"},
             {"--seconds", "1e18"},
             {"--scene", ""},
             {"--frames", "5x"},
             {"--frames", "1.9"},
             {"--bench-frames", "0"},
             {"--size", "1280x720junk"},
             {"--size", "x720"},
         }) {
        SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
        EXPECT_EQ(main(bad), 2);
    }
    // Asking for the usage is not a mistake: it is printed where it was asked for, and nothing runs, even
    // with a script that would fail.
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        ::testing::internal::CaptureStdout();
        // The script named here gives 1 when it is run, as checked further down, so a 0 shows that
        // it was not.
        EXPECT_EQ(main({help, "--headless", "--script", "tests/scripts/bad/failing_expect.txt"}), 0);
        EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::StartsWith("usage: house-escape"));
    }
    // Ends with `--script` so that `with` only has to append the path.
    const std::vector<std::string> run = {"--headless",
                                          "--quiet",
                                          "--fresh-prefs",
                                          "--prefs",
                                          Temp("p.json"),
                                          "--scene",
                                          "tests/fixtures/core_runner.json",
                                          "--script"};
    auto with = [&](const std::string& script) {
        auto v = run;
        v.push_back(script);
        return v;
    };
    EXPECT_EQ(main(with("tests/scripts/bad/failing_expect.txt")), 1);
    // Expect looks for the text anywhere in a log line, and the probe logs "greeting" whatever the
    // preference holds, even when it was never set.
    EXPECT_EQ(main(with(Script("frames 1\nexpect greeting\n"))), 0);
    // What the store says while the engine is built reaches the script's log, before the first frame.
    {
        const std::string prefs = Temp("bad_entry.json");
        // The entry claims to be an int but holds a string, so the store drops it and says so in
        // the log.
        std::ofstream(prefs) << R"({"version": 1, "prefs": {"tips": {"type": "int", "value": "1"}}})";
        auto v = with(Script("expect dropped \"tips\"\nframes 1\n"));
        // Without this the run would start from fresh preferences and the bad entry would not be
        // read.
        v.erase(std::find(v.begin(), v.end(), "--fresh-prefs"));
        // Looks up `--prefs` again after the erase, which has shifted the elements, and replaces
        // the value that follows it.
        v[std::find(v.begin(), v.end(), "--prefs") - v.begin() + 1] = prefs;
        EXPECT_EQ(main(v), 0);
    }
    // A state dump that cannot be written fails the run.
    for (const std::string& dump : {Temp("missing/folder/state.json"), Temp("")}) {
        auto v = with(Script("frames 1\n"));
        // One path lies in a folder that does not exist, the other is itself a folder. The script
        // succeeds in both runs, so the 1 comes from the dump.
        v.insert(v.end(), {"--dump-state", dump});
        EXPECT_EQ(main(v), 1) << dump;
    }

    // Without --prefs a headless run keeps its preferences in memory and leaves the player's store alone.
    const std::string home = Temp("home");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text that getenv pointed to. After that `oldXdg` is
    // only tested for null, which tells an unset variable from an empty one.
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    EXPECT_EQ(main({"--headless", "--quiet", "--fresh-prefs", "--scene", "tests/fixtures/core_runner.json",
                    "--script", Script("pref int difficulty 2\nframes 2\n")}),
              0);
    // Has to come before the variable is put back; afterwards the default path could be the
    // player's real store, which may well exist.
    EXPECT_FALSE(std::filesystem::exists(eng::PrefStore::DefaultPath()));
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
