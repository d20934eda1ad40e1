/*
 * Checks the runner's script verbs from three sides: how a bad line is refused, how a number is
 * read from a word, and whether the README lists the same verbs as the code. The first test goes
 * through the whole headless run, writing a script to disk and judging it by exit code, stderr and
 * the state dump. The other two call the runner directly, through its word readers and its verb
 * table. Nothing is shared between the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "runner/Runner.h"

namespace {

namespace fs = std::filesystem;

TEST(RunnerVerbs, AWrongLineOfAnyVerbStopsTheScriptBeforeItsFirstFrame) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("verbs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* line;
        // Searched for as a substring, so an entry may hold just the start of the message, as
        // "expected a latency" does.
        const char* says;
    } cases[] = {
        {"hold W lots", "hold needs a positive number of seconds (usage: hold KEY SECONDS)"},
        {"hold Jump 1", "unknown key 'Jump'"},
        {"net wifi", "unknown network state 'wifi'"},
        {"seed -1", "usage: seed N"},
        {"memory 0", "usage: memory MB"},
        {"resolution 1080", "usage: resolution W H"},
        {"ads latency 3s", "expected a latency from 0 to 86400 seconds"},
        {"ads latency -1", "expected a latency"},
        {"ads fill 2", "expected a fill rate from 0 to 1"},
        {"ads fill -1", "expected a fill rate"},
        {"ads fill", "usage: ads fill RATE"},
        {"ads watch half", "expected full|skip"},
        {"app sideways", "usage: app background|foreground"},
        {"appevent Sleep", "unknown notification 'Sleep'"},
        {"sounds now", "usage: sounds"},
        {"record-audio", "usage: record-audio FILE.wav"},
        {"stored", "usage: stored KEY"},
        {"place Menu 1 2", "usage: place OBJECT X Y Z [YAW]"},
        {"enable Menu Canvas maybe", "usage: enable OBJECT COMPONENT on|off"},
        {"monkey 1 many", "bad frame count 'many'"},
        {"monkey 1 99999999999", "bad frame count '99999999999' (0 to 5184000)"},
        {"reload-soak 3", "reload-soak takes the cycles"},
        {"wait-usable PlayButton 0", "wait-usable takes a control and a number of seconds"},
        {"frames 2.5", "usage: frames N"},
        {"look 1 1e40", "usage: look DX DY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path script = dir / "s.txt", dump = dir / "state.json";
        // The bad line comes third, after two good ones, so a runner that checked lines only as it
        // reached them would play a frame first. The unnamed stream closes at the end of this
        // statement, so the script is fully on disk before the run reads it.
        std::ofstream(script) << "frames 1\nexpect-not nothing\n" << c.line << "\n";
        // A dump left by an earlier case would fail the check that none was written.
        fs::remove(dump);
        app::Config o;
        o.script = script.string();
        o.sceneFile = HE_SOURCE_DIR "/tests/fixtures/core_runner.json";
        o.freshPrefs = true;
        o.quiet = true;
        o.dumpState = dump.string();
        ::testing::internal::CaptureStderr();
        const int code = app::RunHeadless(o);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find("s.txt:3: " + std::string(c.says)), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dump)) << "no frame ran, so there is no state to dump";
    }
    fs::remove_all(dir);
}

TEST(RunnerVerbs, AWordIsReadWholeAndFiniteOrNotAtAll) {
    const struct {
        const char* word;
        // An empty optional means the word must be refused. 1e40 is beyond the range of a float,
        // while twenty nines fit a float as 1e20 but overflow a long long.
        std::optional<float> number;
        std::optional<long long> integer;
    } cases[] = {
        {"3", 3.0f, 3},
        {"-2", -2.0f, -2},
        {"0.25", 0.25f, std::nullopt},
        {"1e3", 1000.0f, std::nullopt},
        {"0.5s", std::nullopt, std::nullopt},
        {"3 ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"1e40", std::nullopt, std::nullopt},
        {"99999999999999999999", 1e20f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(runner::ReadNumber(c.word), c.number);
        EXPECT_EQ(runner::ReadInteger(c.word), c.integer);
    }
}

// The README's two verb tables are what a script writer reads: every verb is there, and nothing else.
TEST(RunnerVerbs, TheReadmeNamesEveryVerbAndNoOther) {
    std::ifstream in(HE_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const auto from = readme.find("| command | effect |");
    const auto to = readme.find("Exit codes:", from);
    // Must stop the test here, since substr throws when its start is npos.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // A row's first cell holds one or more `VERB ...` spans, a span may start with "/ ".
    std::set<std::string> documented;
    std::istringstream rows(readme.substr(from, to - from));
    // Captures the leading verb and skips its arguments: `hold KEY SECONDS` yields "hold".
    const std::regex span("`([a-z][a-z-]*)[^`]*`");
    for (std::string row; std::getline(rows, row);) {
        if (row.rfind("| `", 0) != 0) continue;
        // Cuts at the first bar with a space before it, so "on|off" stays in the cell and code
        // spans in the effect column are not taken for verbs.
        const std::string cell = row.substr(0, row.find(" |", 2));
        for (std::sregex_iterator it(cell.begin(), cell.end(), span), end; it != end; ++it)
            documented.insert((*it)[1]);
    }
    std::set<std::string> known;
    for (const auto& [name, verb] : runner::Verbs()) {
        known.insert(name);
        EXPECT_FALSE(verb.usage.empty()) << name;
        EXPECT_TRUE(verb.check && verb.run) << name;
    }
    // Comparing sets fails on a missing or an extra verb, while a verb documented in several rows
    // counts once.
    EXPECT_EQ(documented, known);
}

}  // namespace
