/*
 * Drives PrefStore against real files in a private temporary folder and checks both what the store
 * reports and what is left on disk. The usual path is to set values, Flush, then Load the same
 * path through a second PrefStore, so that agreement has to come from the file and not from
 * memory. The fixture owns the folder and the Log, and a LogCapture made before the calls under
 * test counts and inspects the lines they produce. Table rows that load damaged or unusable files
 * share one path and its .damaged neighbour, so each row resets both first. The last test changes
 * process-wide environment variables and puts them back at its end.
 */
#include "platform/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <variant>

namespace eng {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are on disk, so results can be compared with the exact text
// written. A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The parent folder must already exist, and the stream closes on
// return, so the next reader sees the full text.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Looks at the path itself without following links, so a link that leads nowhere still counts as
// existing. The error code turns a failing lookup, such as one for an overlong name, into false
// instead of an exception.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The argument is pasted in unquoted, so it must already be JSON text: Wrap("[]") gives a valid
// document whose prefs member has the wrong type.
std::string Wrap(const std::string& prefs) {
    return R"({"version": 1, "prefs": )" + prefs + "}";
}

class PrefStoreTest : public ::testing::Test {
protected:
    // create_directory returns false when the folder is already there, so the loop draws new
    // random digits until this process has made the folder itself. Two runs at once therefore
    // never share files.
    void SetUp() override {
        std::random_device rd;
        do {
            dir_ = fs::temp_directory_path() / fmt::format("house-escape-prefs-{}-{:08x}", ::getpid(), rd());
        } while (!fs::create_directory(dir_));
    }
    // One test takes write permission away from "locked", and entries in such a folder cannot be
    // deleted, so the permission comes back before the removal. The error code absorbs the failure
    // in tests that have no such folder.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }

    // GoogleTest builds a new fixture object for each test, so neither files nor log lines carry
    // over from one test to the next.
    fs::path dir_;
    Log log_;
};

// Saves one value of each awkward kind, checks the JSON on disk, then loads it into a fresh store
// and compares every key again.
TEST_F(PrefStoreTest, EveryTypeRoundTripsThroughTheFileExactly) {
    using Value = std::variant<int, float, std::string>;
    // The alternative held by the variant selects the setter when writing and the getter when
    // reading back.
    struct Entry {
        std::string key;
        Value value;
    };
    // The floats sit where a short decimal form would lose bits, and the ints at both ends of
    // their range. The three spellings of "sensitivity" hold three different types, so a store
    // that ignored case would overwrite two of them and fail.
    const std::vector<Entry> entries = {
        {"volume", 0.4f},        {"third", 1.0f / 3.0f},
        {"negZero", -0.0f},      {"denormal", std::numeric_limits<float>::denorm_min()},
        {"largest", FLT_MAX},    {"lowest", -FLT_MAX},
        {"maxInt", INT_MAX},     {"minInt", INT_MIN},
        {"deaths", -7},          {"name", "Ünïcödé 幽霊 👻"},
        {"empty", ""},           {"escapes", "quote \" backslash \\ newline \n tab \t nul-free"},
        {"Sensitivity", 2},      {"sensitivity", 0.75f},
        {"SENSITIVITY", "high"}, {"部屋", 5},
    };
    // A missing parent folder must be created.
    const std::string path = PathIn("nested/deeper/prefs.json");

    PrefStore writer(path);
    ASSERT_TRUE(writer.Load(&log_));  // absent file
    for (const auto& e : entries) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // decay_t strips the const and the reference from the type of v; without it none
                // of the three comparisons would match and nothing would be stored.
                if constexpr (std::is_same_v<T, int>) writer.SetInt(e.key, v);
                if constexpr (std::is_same_v<T, float>) writer.SetFloat(e.key, v);
                if constexpr (std::is_same_v<T, std::string>) writer.SetString(e.key, v);
            },
            e.value);
    }
    ASSERT_TRUE(writer.Dirty());
    ASSERT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.Dirty());
    EXPECT_FALSE(Exists(path + ".tmp"));

    // Parsing the file directly pins down the format on disk. A writer and a reader that shared
    // the same mistake would still agree with each other.
    const json file = json::parse(ReadText(path));
    EXPECT_EQ(file["version"], 1);
    EXPECT_EQ(file["prefs"], writer.ToJson());
    EXPECT_EQ(file["prefs"]["maxInt"], (json{{"type", "int"}, {"value", 2147483647}}));
    EXPECT_EQ(file["prefs"]["SENSITIVITY"], (json{{"type", "string"}, {"value", "high"}}));
    EXPECT_EQ(file["prefs"]["sensitivity"]["type"], "float");
    EXPECT_TRUE(file["prefs"]["sensitivity"]["value"].is_number());

    LogCapture capture(log_);
    PrefStore reader(path);
    ASSERT_TRUE(reader.Load(&log_));
    EXPECT_TRUE(capture.Lines().empty());
    // Load fills the store without marking it dirty, otherwise every start would lead to a
    // needless save.
    EXPECT_FALSE(reader.Dirty());
    EXPECT_EQ(reader.ToJson(), writer.ToJson());
    for (const auto& e : entries) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(reader.HasKey(e.key));
        if (const int* i = std::get_if<int>(&e.value)) {
            EXPECT_EQ(reader.GetInt(e.key), *i);
        } else if (const float* f = std::get_if<float>(&e.value)) {
            // Compares bits because -0.0f == 0.0f is true: a lost sign would pass an ordinary
            // comparison, while 0x80000000 and 0 differ.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(reader.GetFloat(e.key)), std::bit_cast<std::uint32_t>(*f));
        } else {
            EXPECT_EQ(reader.GetString(e.key), std::get<std::string>(e.value));
        }
    }
}

// Getters do not convert: the int 5 read as a float gives 0, the same as a missing key, and only
// HasKey tells the two apart. The store has no path and is neither loaded nor flushed, so the test
// stays in memory.
TEST_F(PrefStoreTest, AbsentKeysAndOtherTypesReadAsZero) {
    PrefStore store;
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "text");
    store.SetString("retyped", "was an int");
    store.SetInt("retyped", 9);

    struct Case {
        std::string key;
        bool has;
        int i;
        float f;
        std::string s;
    };
    // "retyped" was a string before it became an int, and its string value must be gone. "INT"
    // differs from "int" by case alone, and the empty key is a permitted query that finds nothing.
    const Case cases[] = {
        {"int", true, 5, 0.0f, ""},     {"float", true, 0, 2.5f, ""},    {"string", true, 0, 0.0f, "text"},
        {"retyped", true, 9, 0.0f, ""}, {"missing", false, 0, 0.0f, ""}, {"INT", false, 0, 0.0f, ""},
        {"", false, 0, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key), c.i);
        EXPECT_EQ(store.GetFloat(c.key), c.f);
        EXPECT_EQ(store.GetString(c.key), c.s);
    }
}

// Checks Dirty after each kind of change. The steps run in order on one store, so each depends on
// the value the step before it left.
TEST_F(PrefStoreTest, OnlyRealChangesNeedAWrite) {
    const std::string path = PathIn("prefs.json");
    PrefStore store(path);
    LogCapture capture(log_);
    // The setters and Flush take no Log, so the one handed over here is where their messages
    // arrive.
    ASSERT_TRUE(store.Load(&log_));
    ASSERT_FALSE(store.Dirty());

    struct Step {
        const char* what;
        std::function<void(PrefStore&)> apply;
        // The answer expected from Dirty straight after apply, before the Flush that resets it.
        bool dirties;
    };
    // -0.0 equals 0.0 as a number but has other bits, and int 0 equals it but has another type, so
    // both must be written. A new path also makes the store dirty, with its contents unchanged,
    // because the file there does not hold them yet.
    const Step steps[] = {
        {"new key", [](PrefStore& s) { s.SetFloat("v", 0.0f); }, true},
        {"same value", [](PrefStore& s) { s.SetFloat("v", 0.0f); }, false},
        {"0.0 to -0.0", [](PrefStore& s) { s.SetFloat("v", -0.0f); }, true},
        {"same number, new type", [](PrefStore& s) { s.SetInt("v", 0); }, true},
        {"new int", [](PrefStore& s) { s.SetInt("v", 7); }, true},
        {"NaN is refused",
         [](PrefStore& s) {
             // JSON has no number for NaN or infinity. The refused call must leave the earlier int
             // 7 in place with its type, and must not ask for a save.
             s.SetFloat("v", std::numeric_limits<float>::quiet_NaN());
             EXPECT_EQ(s.GetInt("v"), 7);
         },
         false},
        {"infinity is refused",
         [](PrefStore& s) {
             s.SetFloat("v", -std::numeric_limits<float>::infinity());
             EXPECT_EQ(s.GetInt("v"), 7);
         },
         false},
        {"clear", [](PrefStore& s) { s.Clear(); }, true},
        {"new path", [&](PrefStore& s) { s.SetPath(PathIn("moved/prefs.json")); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(store);
        EXPECT_EQ(store.Dirty(), step.dirties);
        // Flush also has to return true when nothing is waiting to be written, as after "same
        // value".
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.Dirty());
    }
    // One message for the NaN and one for the infinity.
    EXPECT_EQ(capture.Count("cannot be saved"), 2);
    // Clear was flushed before the path changed, so the old file is already empty of entries, and
    // moving on does not delete it.
    EXPECT_EQ(json::parse(ReadText(path))["prefs"], json::object());
    EXPECT_EQ(json::parse(ReadText(PathIn("moved/prefs.json")))["prefs"], json::object());
}

// The outcome depends on how much of the file is usable. A file that makes no sense as a whole is
// moved aside, one with a bad entry is copied aside and stays, and an intact one is left alone
// without a word in the log.
TEST_F(PrefStoreTest, LoadSetsAsideOnlyDamagedFiles) {
    const std::string path = PathIn("prefs.json");
    const std::string aside = path + ".damaged";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each row breaks a different layer, from the syntax down to the type of prefs. Version 2 is
    // refused although its prefs are well formed, so it is not read as if it were version 1.
    const Case damaged[] = {
        {"truncated", R"({"version": 1, "prefs": {"a": {"type": "int", )"},
        {"empty file", ""},
        {"top level is an array", "[1, 2]"},
        {"no version", R"({"prefs": {}})"},
        {"unknown version", R"({"version": 2, "prefs": {}})"},
        {"no prefs", R"({"version": 1})"},
        {"prefs is an array", Wrap("[]")},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        // With an older file already in place, the row also shows that the newest damaged file
        // replaces it.
        WriteText(aside, "older damaged file");
        WriteText(path, c.text);
        LogCapture capture(log_);
        PrefStore store(path);
        // Set before Load, so the empty result below proves that even a failed Load discards what
        // the store held.
        store.SetInt("stale", 1);

        // Starts as true so that an exception, which would skip the assignment, also fails the
        // check for false.
        bool loaded = true;
        EXPECT_NO_THROW(loaded = store.Load(&log_));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(store.ToJson(), json::object());
        EXPECT_FALSE(Exists(path));
        EXPECT_EQ(ReadText(aside), c.text);

        ASSERT_EQ(capture.Lines().size(), 1u);
        const LogLine& line = capture.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        // The name of the set-aside file begins with the original path, so a search for that path
        // would match inside it. Cutting the longer name out first means a second hit has to be
        // the path on its own.
        std::string text = line.text;
        ASSERT_NE(text.find(aside), std::string::npos) << text;
        text.erase(text.find(aside), aside.size());
        EXPECT_NE(text.find(path), std::string::npos) << line.text;

        // The next save starts a fresh, readable file.
        store.SetInt("after", 2);
        ASSERT_TRUE(store.Flush());
        PrefStore again(path);
        EXPECT_TRUE(again.Load(nullptr));
        EXPECT_EQ(again.GetInt("after"), 2);
    }

    // One bad entry costs only itself: the others load, the file as it was is copied aside first.
    const json good = {{"music", {{"type", "float"}, {"value", 0.25}}},
                       {"name", {{"type", "string"}, {"value", "Ana"}}}};
    // The limits are missed by one: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1. 1e39
    // fits a double but lies above FLT_MAX, about 3.4e38, so it has to be checked against the
    // narrower type.
    const Case badEntries[] = {
        {"entry is a bare value", R"({"a": 3})"},
        {"entry without type", R"({"a": {"value": 3}})"},
        {"entry without value", R"({"a": {"type": "int"}})"},
        {"unknown type", R"({"a": {"type": "bool", "value": true}})"},
        {"int holding a string", R"({"a": {"type": "int", "value": "1"}})"},
        {"int holding a fraction", R"({"a": {"type": "int", "value": 1.5}})"},
        {"int above range", R"({"a": {"type": "int", "value": 2147483648}})"},
        {"int below range", R"({"a": {"type": "int", "value": -2147483649}})"},
        {"float holding a string", R"({"a": {"type": "float", "value": "0.5"}})"},
        {"float beyond range", R"({"a": {"type": "float", "value": 1e39}})"},
        {"string holding a number", R"({"a": {"type": "string", "value": 7}})"},
        {"string holding null", R"({"a": {"type": "string", "value": null}})"},
    };
    for (const auto& c : badEntries) {
        SCOPED_TRACE(c.what);
        json prefs = json::parse(c.text);
        // Joins the bad "a" with two good entries. The store must then equal good exactly, so "a"
        // has to be dropped and its neighbours kept.
        prefs.update(good);
        const std::string text = Wrap(prefs.dump());
        WriteText(aside, "older damaged file");
        WriteText(path, text);
        LogCapture capture(log_);
        PrefStore store(path);
        EXPECT_FALSE(store.Load(&log_));
        // The full text is safe in the copy, so the store may still write to this path, unlike a
        // store that could not set the file aside.
        EXPECT_FALSE(store.Protected());
        EXPECT_EQ(store.ToJson(), good);
        // Load does not rewrite the file; the bad entry stays on disk until the next Flush.
        EXPECT_EQ(ReadText(path), text);
        EXPECT_EQ(ReadText(aside), text);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
        // Searches for the key with its quotes, since a bare letter a would turn up in almost any
        // message.
        EXPECT_NE(capture.Lines()[0].text.find("\"a\""), std::string::npos) << capture.Lines()[0].text;
        EXPECT_NE(capture.Lines()[0].text.find(aside), std::string::npos) << capture.Lines()[0].text;

        store.SetInt("after", 2);
        ASSERT_TRUE(store.Flush());
        PrefStore again(path);
        // The save wrote only the entries that had loaded, so the same path now loads without
        // complaint.
        EXPECT_TRUE(again.Load(nullptr));
        EXPECT_EQ(again.GetString("name"), "Ana");
        EXPECT_EQ(again.GetInt("after"), 2);
    }

    struct Intact {
        const char* what;
        std::optional<std::string> text;  // nullopt: no file
        json expected;
    };
    const Intact intact[] = {
        {"absent file", std::nullopt, json::object()},
        {"empty prefs", Wrap("{}"), json::object()},
        {"unknown top-level members",
         R"({"savedBy": "1.4", "version": 1, "prefs": {"a": {"type": "int", "value": 3}}, "x": [null]})",
         {{"a", {{"type", "int"}, {"value", 3}}}}},
        {"float written as an integer",
         Wrap(R"({"a": {"type": "float", "value": 2}})"),
         {{"a", {{"type", "float"}, {"value", 2.0}}}}},
        {"int at the bottom of its range",
         Wrap(R"({"a": {"type": "int", "value": -2147483648}})"),
         {{"a", {{"type", "int"}, {"value", INT_MIN}}}}},
    };
    for (const auto& c : intact) {
        SCOPED_TRACE(c.what);
        // Clears what the loops above or the previous row left. fs::remove returns false for a
        // missing file and does not throw.
        fs::remove(path);
        fs::remove(aside);
        if (c.text) WriteText(path, *c.text);
        LogCapture capture(log_);
        PrefStore store(path);
        EXPECT_TRUE(store.Load(&log_));
        EXPECT_EQ(store.ToJson(), c.expected);
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_FALSE(Exists(aside));
        // Loading must not create a file where there was none.
        EXPECT_EQ(Exists(path), c.text.has_value());
    }
}

// A save goes to a .tmp neighbour first and is then renamed over the real file, so a half-written
// .tmp must be neither read nor reported, and must not hinder the next save.
TEST_F(PrefStoreTest, InterruptedWriteLeavesTheOldFileReadable) {
    const std::string path = PathIn("prefs.json");
    {
        PrefStore first(path);
        first.SetInt("deaths", 3);
        first.SetString("room", "attic");
        ASSERT_TRUE(first.Flush());
    }
    // What a crash between writing the temporary file and renaming it leaves behind.
    WriteText(path + ".tmp", R"({"version": 1, "prefs": {"deaths": {"type": "in)");

    LogCapture capture(log_);
    PrefStore store(path);
    ASSERT_TRUE(store.Load(&log_));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(store.GetInt("deaths"), 3);
    EXPECT_EQ(store.GetString("room"), "attic");
    EXPECT_FALSE(Exists(path + ".damaged"));

    store.SetInt("deaths", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(Exists(path + ".tmp"));
    PrefStore reread(path);
    ASSERT_TRUE(reread.Load(nullptr));
    EXPECT_EQ(reread.GetInt("deaths"), 4);
    EXPECT_EQ(reread.GetString("room"), "attic");
}

// Each row makes saving impossible in another way and expects false, one or more Error lines
// naming the path, and no stray files.
TEST_F(PrefStoreTest, FlushFailsWithoutThrowingWhenThePathIsUnwritable) {
    WriteText(PathIn("blocker"), "a file where a folder should be");
    fs::create_directory(PathIn("folder"));
    fs::create_directory(PathIn("locked"));
    // Read and execute without write: names in the folder can be looked up, but no file can be
    // created there.
    fs::permissions(PathIn("locked"), fs::perms::owner_read | fs::perms::owner_exec);

    struct Case {
        const char* what;
        std::string path;
        bool needsPermissions;  // root writes through permission bits
    };
    // A file cannot be renamed over a folder, and 300 letters exceed the 255 bytes that common
    // Linux file systems allow for a name.
    const Case cases[] = {
        {"parent is a file", PathIn("blocker/prefs.json"), false},
        {"parent of a missing folder is a file", PathIn("blocker/sub/prefs.json"), false},
        {"path is a folder", PathIn("folder"), false},
        {"name too long", PathIn(std::string(300, 'n')), false},
        {"read-only folder", PathIn("locked/prefs.json"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPermissions && ::geteuid() == 0) continue;
        LogCapture capture(log_);
        PrefStore store(c.path);
        // Called for the Log it hands to the store; its result is not what this test is about.
        store.Load(&log_);
        store.SetInt("x", 1);

        bool flushed = true;
        EXPECT_NO_THROW(flushed = store.Flush());
        EXPECT_FALSE(flushed);
        EXPECT_TRUE(store.Dirty());
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.path));
        EXPECT_FALSE(Exists(c.path + ".tmp"));
        EXPECT_FALSE(Exists(c.path + ".damaged"));

        // Still dirty, so the data reaches a usable path later.
        store.SetPath(PathIn("fallback.json"));
        ASSERT_TRUE(store.Flush());
        PrefStore reread(PathIn("fallback.json"));
        ASSERT_TRUE(reread.Load(nullptr));
        EXPECT_EQ(reread.GetInt("x"), 1);
        // Removed so that the next row cannot pass by reading this row's save.
        fs::remove(PathIn("fallback.json"));
    }
    EXPECT_TRUE(fs::is_directory(PathIn("folder")));
}

// When Load can neither use a file nor set it aside, the store becomes Protected, and Flush
// refuses that path so that the user's only copy is not overwritten.
TEST_F(PrefStoreTest, FilesItCannotUseAreLeftAsTheyAre) {
    const std::string path = PathIn("prefs.json");
    const std::string valid = Wrap(R"({"music": {"type": "float", "value": 0.25}})");
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: this machine cannot make the case
        // Called after the refused saves, to see that the same kind of object or the same text is
        // still at the path.
        std::function<bool()> intact;
    };
    // The returned lambda outlives this call, and text may refer to a temporary, so it is copied
    // in; path lives as long as the test and can stay a reference.
    auto isRegularWith = [&](const std::string& text) {
        return [&, text] { return fs::is_regular_file(fs::symlink_status(path)) && ReadText(path) == text; };
    };
    // The string alone is as long as the limit, so the JSON around it pushes the file over. It is
    // otherwise valid, which leaves size as the only reason to refuse it.
    const std::string big =
        Wrap(R"({"s": {"type": "string", "value": ")" + std::string(PrefStore::kMaxFileBytes, 'x') + "\"}}");
    const Case cases[] = {
        {"a link loop",
         [&] {
             // The link points at itself, so following it fails, while the link can still be
             // inspected.
             fs::create_symlink(path, path);
             return true;
         },
         [&] { return fs::is_symlink(fs::symlink_status(path)); }},
        {"a folder", [&] { return fs::create_directory(path); },
         [&] { return fs::is_directory(fs::symlink_status(path)); }},
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0644) == 0; },
         [&] { return fs::is_fifo(fs::symlink_status(path)); }},
        {"a device", [&] { return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; },
         [&] { return fs::is_character_file(fs::symlink_status(path)); }},
        {"a file over the size limit",
         [&] {
             WriteText(path, big);
             return true;
         },
         isRegularWith(big)},
        {"an unreadable file",
         [&] {
             WriteText(path, valid);
             fs::permissions(path, fs::perms::none);
             return ::geteuid() != 0;  // root reads through permission bits
         },
         isRegularWith(valid)},
        {"a damaged file that cannot be set aside",
         [&] {
             WriteText(path, "{not json");
             // A folder that is not empty occupies the .damaged name, so a file cannot be renamed
             // over it.
             fs::create_directories(path + ".damaged/full");
             return true;
         },
         isRegularWith("{not json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Gets rid of what the previous row left, whatever kind of object it was. Errors go to ec
        // because some are expected, such as changing the permissions of a link that leads back to
        // itself.
        if (fs::exists(fs::symlink_status(path))) fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
        fs::remove_all(path + ".damaged", ec);
        if (!c.make()) continue;

        LogCapture capture(log_);
        PrefStore store(path);
        EXPECT_FALSE(store.Load(&log_));  // and it returned at once: a FIFO would have blocked here
        EXPECT_TRUE(store.Protected());
        EXPECT_EQ(store.ToJson(), json::object());
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].text.find(path), std::string::npos);
        EXPECT_NE(capture.Lines()[0].text.find("left untouched"), std::string::npos)
            << capture.Lines()[0].text;

        store.SetInt("x", 1);
        EXPECT_FALSE(store.Flush());
        // now skips the waiting time between attempts but not the protection. Both refusals have
        // the same reason, hence the single report below.
        EXPECT_FALSE(store.Flush(/*now=*/true));
        EXPECT_EQ(capture.Count("cannot write prefs file"), 1);
        EXPECT_TRUE(c.intact());
        EXPECT_FALSE(Exists(path + ".tmp"));

        // Naming another file lets the settings be saved there.
        store.SetPath(PathIn("elsewhere.json"));
        // Protection belongs to the path, not to the settings, so it ends when another path is
        // named.
        EXPECT_TRUE(store.Flush());
        fs::remove(PathIn("elsewhere.json"));
    }
}

// Flush can be called every frame, so after a failure it lets a number of calls pass before it
// tries the disk again, and it logs a reason only when it is new.
TEST_F(PrefStoreTest, FailedSavesBackOffAndAreReportedOncePerReason) {
    const std::string blocker = PathIn("blocker");
    WriteText(blocker, "a file where a folder should be");
    LogCapture capture(log_);
    PrefStore store(PathIn("blocker/prefs.json"));
    store.Load(&log_);
    store.SetInt("x", 1);

    // A call a frame for ten seconds: one report.
    for (int frame = 0; frame < 600; ++frame) EXPECT_FALSE(store.Flush());
    EXPECT_EQ(capture.Count("cannot write prefs file"), 1);

    // Another reason is reported again; once the way is clear the save goes through within the back-off.
    fs::remove(blocker);
    fs::create_directory(blocker);
    // The parent is now a proper folder, but another folder sits at the file's own path, so the
    // save fails for a different reason.
    fs::create_directory(PathIn("blocker/prefs.json"));
    // Tries at once; an ordinary call might still be waiting and would not meet the new obstacle.
    store.Flush(/*now=*/true);
    EXPECT_EQ(capture.Count("cannot write prefs file"), 2);
    fs::remove(PathIn("blocker/prefs.json"));
    // Counts the refused calls. The loop may go one past kMaxBackOff, so a save that never
    // succeeds ends with a count that fails the check below instead of looping forever.
    int calls = 0;
    while (!store.Flush() && calls < PrefStore::kMaxBackOff + 1) ++calls;
    EXPECT_LE(calls, PrefStore::kMaxBackOff);
    EXPECT_FALSE(store.Dirty());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "saved"));
}

TEST_F(PrefStoreTest, DefaultPathPrefersXdgDataHomeThenHome) {
    // An optional keeps an unset variable apart from an empty one. The value is copied because a
    // later setenv may invalidate the pointer from getenv.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // Null removes the variable, while an empty string sets it to empty; the table needs both.
    auto set = [](const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };

    // The folder is made where it is missing, so the homes are temporary folders.
    const std::string data = PathIn("data"), home = PathIn("home");
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // A trailing slash must not be doubled. An empty or relative XDG_DATA_HOME is passed over in
    // favour of HOME, and with neither usable the result is a bare file name in the working
    // directory.
    const Case cases[] = {
        {data, home, data + "/house-escape/prefs.json"},
        {data + "/", home, data + "/house-escape/prefs.json"},
        {std::nullopt, home, home + "/.local/share/house-escape/prefs.json"},
        {"", home, home + "/.local/share/house-escape/prefs.json"},
        {"relative", home, home + "/.local/share/house-escape/prefs.json"},
        {std::nullopt, std::nullopt, "house-escape-prefs.json"},
        {"", "", "house-escape-prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            fmt::format("XDG_DATA_HOME={} HOME={}", c.xdg.value_or("(unset)"), c.home.value_or("(unset)")));
        set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        set("HOME", c.home ? c.home->c_str() : nullptr);
        const std::string path = PrefStore::DefaultPath();
        EXPECT_EQ(path, c.expected);
        // The bare name has no parent folder to look for.
        if (c.expected != "house-escape-prefs.json") {
            EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
        }
        // A relative value is left in place for whatever else reads it.
        if (c.xdg) {
            EXPECT_STREQ(std::getenv("XDG_DATA_HOME"), c.xdg->c_str());
        }
    }
    // The checks in the loop are all EXPECT, which do not leave the test on failure, so a failed
    // row still reaches this restore.
    for (const auto& s : saved) set(s.name, s.value ? s.value->c_str() : nullptr);
}

}  // namespace
}  // namespace eng
