/*
 * Runs the localization service inside a test engine, against a small English, Spanish and French
 * asset set written to the temp directory. The fixture builds the engine, stores a language
 * preference, then loads a scene of labels, and the tests step frames by hand because the tables
 * become ready only once frames run. Until then a lookup returns its key. Later tests switch
 * language and watch the bound labels change at once. The last test leaves the sample aside and
 * holds the project's own language files against the English one.
 */
#include "platform/localization/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Registry.h"
#include "platform/localization/LocalizedText.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

// Waits in a timed sequence for the localization tables, as a menu's loading panel does.
class LocalizationWaiter final : public eng::Component {
public:
    // Stays -1 until the wait ends, so a coroutine that never resumed cannot pass for one that
    // resumed in frame 0.
    long resumedAtFrame = -1;
    static void Describe(eng::TypeInfo<LocalizationWaiter>&) {}

protected:
    void OnCreate() override { StartCoroutine(Wait()); }

private:
    eng::Task Wait() {
        auto op = engine().Get<eng::Localization>()->InitializationOperation();
        // The predicate holds its own copy of the handle, since it is called again in later frames
        // while the coroutine is suspended.
        co_await eng::WaitUntil{[op] { return op->isDone; }};
        resumedAtFrame = time().frameCount;
    }
};
namespace eng {
namespace {

namespace fs = std::filesystem;

// Opening the stream truncates an older file, and its destructor closes it on return, so the text
// is on disk before an engine reads it.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream out(p);
    out << text;
}

// Gives the same directory on each call. A test that calls Make again rewrites identical files,
// and create_directories accepts a directory that already exists.
fs::path SampleAssets() {
    const fs::path dir = fs::path(::testing::TempDir()) / "loc-assets";
    fs::create_directories(dir / "localization");
    Write(dir / "localization" / "en.json", R"({"language": "English", "tables": {
        "UI Text": {"Play": "Play", "Quit": "Quit", "OnlyEnglish": "Only English"},
        "Other": {"Hello": "Hello"}}})");
    // Spanish lacks "OnlyEnglish" and the whole "Other" table, which gives the fallback test both
    // kinds of gap.
    Write(dir / "localization" / "es.json",
          R"({"language": "Español", "tables": {"UI Text": {"Play": "Jugar", "Quit": "Salir"}}})");
    // Cut off in the middle of an object, so parsing fails although the file exists and its
    // language is still listed.
    Write(dir / "localization" / "fr.json", "{\"tables\": {\"UI Text\": {\"Play\": ");
    return dir;
}

// One object per situation: a visible label, an inactive one, a text without an entry, a text
// without a Label beside it, and the waiter. No entry names a table, so the lookups rely on the
// default one, "UI Text".
const char* kLabelledMenu = R"({"name": "menu", "objects": [
  {"name": "PlayLabel", "components": [{"type": "Label", "text": "..."}, {"type": "LocalizedText", "entry": "Play"}]},
  {"name": "QuitLabel", "active": false,
   "components": [{"type": "Label", "text": "..."}, {"type": "LocalizedText", "entry": "Quit"}]},
  {"name": "Title", "components": [{"type": "Label", "text": "HOUSE"}, {"type": "LocalizedText"}]},
  {"name": "Bare", "components": [{"type": "LocalizedText", "entry": "Play"}]},
  {"name": "Waiter", "components": [{"type": "LocalizationWaiter"}]}
]})";

struct LocalizationTest : ::testing::Test {
    std::unique_ptr<test::Harness> h;
    // Belongs to the engine inside h, so it must be fetched again whenever Make replaces the
    // harness.
    Localization* loc = nullptr;
    // SetUp has already called this once with the defaults. A test that calls it again gets a new
    // engine and must fetch its object pointers anew.
    void Make(const std::string& languagePref = "en", const std::string& scene = kLabelledMenu) {
        EngineOptions o;
        o.assetsDir = SampleAssets().string();
        h = std::make_unique<test::Harness>(o);
        // Must come before the scene loads, because the waiter starts the initialization during
        // loading and the language is chosen from this value. An empty argument writes no
        // preference.
        if (!languagePref.empty()) h->engine->prefs.SetString(Localization::kLanguagePref, languagePref);
        loc = h->engine->Get<Localization>();
        ASSERT_EQ(h->Load(scene), "");
    }
    std::string Text(const std::string& obj) { return h->Get<Label>(obj)->text; }
    void SetUp() override {
        // The menu scene names this type, so it has to be registered before Make loads it.
        eng::Registry::Get().AddComponent<LocalizationWaiter>("LocalizationWaiter");
        Make();
    }
};

TEST_F(LocalizationTest, InitialisationCompletesAFrameAfterItStartsAndRefreshesLabels) {
    // The waiter asked for the operation while the scene was created, so it completes in the first frame.
    auto op = loc->InitializationOperation();
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Text("PlayLabel"), "...");
    EXPECT_EQ(loc->GetString("UI Text", "OnlyEnglish"), "OnlyEnglish");  // the key, not yet the text
    int completions = 0;
    op->OnCompleted([&] { ++completions; });

    h->Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Text("PlayLabel"), "Play");
    EXPECT_EQ(Text("Title"), "HOUSE");  // no entry: the label keeps its own text
    // The waiter resumes in the very frame that completes the operation, not one later.
    EXPECT_EQ(h->Get<LocalizationWaiter>("Waiter")->resumedAtFrame, 1);

    op->OnCompleted([&] { ++completions; });  // already done: at once
    h->Frames(3);
    // One call from each registration: the first callback did not run again during the three extra
    // frames.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(h->logs->Count("has no Label"), 1);
}

TEST_F(LocalizationTest, InitialisationStartsByItselfInTheFirstFrame) {
    // Nobody asks for the operation here.
    Make("en", R"({"name": "plain", "objects": [{"name": "PlayLabel",
        "components": [{"type": "Label"}, {"type": "LocalizedText", "entry": "Quit"}]}]})");
    // With no waiter in the scene this frame only starts the loading, and the next one finishes
    // it.
    h->Frames(1);
    EXPECT_FALSE(loc->ready());
    h->Frames(1);
    EXPECT_TRUE(loc->ready());
    EXPECT_EQ(Text("PlayLabel"), "Quit");
}

TEST_F(LocalizationTest, LookupFallsBackToEnglishThenTheKeyWarningOncePerKey) {
    h->Frames(1);
    ASSERT_TRUE(loc->SetLanguage("es"));
    struct Case {
        // A null warning means that the lookup must stay silent.
        const char *table, *entry, *text, *warning;
    };
    const Case cases[] = {
        {"UI Text", "Play", "Jugar", nullptr},
        {"UI Text", "OnlyEnglish", "Only English",
         "no 'es' text for 'OnlyEnglish' in table 'UI Text', using English"},
        {"UI Text", "Nope", "Nope", "no entry 'Nope' in table 'UI Text'"},
        {"Other", "Hello", "Hello", "no 'es' text for 'Hello' in table 'Other'"},
        {"Missing", "Play", "Play", "no entry 'Play' in table 'Missing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        h->logs->Clear();
        // Three lookups of one key must give the same text each time but log a single warning.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(loc->GetString(c.table, c.entry), c.text);
        int warnings = 0;
        for (auto& l : h->logs->Lines()) warnings += l.level == LogLevel::Warning;
        EXPECT_EQ(warnings, c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(h->logs->Contains(LogLevel::Warning, c.warning));
        }
    }
    // In English the same missing key is its own case, warned once again.
    h->logs->Clear();
    loc->SetLanguage("en");
    loc->GetString("UI Text", "Nope");
    loc->GetString("UI Text", "Nope");
    EXPECT_EQ(h->logs->Count("no entry 'Nope'"), 1);
}

TEST_F(LocalizationTest, SwitchingLanguageRefreshesEveryBoundLabel) {
    h->Frames(1);
    auto* play = h->Get<LocalizedText>("PlayLabel");
    EXPECT_TRUE(loc->SetLanguage("es"));
    EXPECT_EQ(Text("PlayLabel"), "Jugar");
    EXPECT_EQ(Text("QuitLabel"), "...");  // inactive: refreshed when it shows
    h->Find("QuitLabel")->SetActive(true);
    EXPECT_EQ(Text("QuitLabel"), "Salir");

    play->SetEntry("Quit");
    EXPECT_EQ(Text("PlayLabel"), "Salir");
    // Spanish has no "Other" table, so this "Hello" is the English text.
    play->SetReference("Other", "Hello");
    EXPECT_EQ(Text("PlayLabel"), "Hello");

    EXPECT_FALSE(loc->SetLanguage("de"));
    EXPECT_TRUE(h->logs->Contains(LogLevel::Warning, "no language 'de'"));
    EXPECT_EQ(loc->language(), "es");

    // A text switched off misses the change and catches up when it is back.
    h->Find("QuitLabel")->SetActive(false);
    loc->SetLanguage("en");
    EXPECT_EQ(Text("QuitLabel"), "Salir");
    h->Find("QuitLabel")->SetActive(true);
    EXPECT_EQ(Text("QuitLabel"), "Quit");
}

TEST_F(LocalizationTest, DamagedLanguageFileFallsBackToEnglish) {
    h->Frames(1);
    // Switching succeeds because the language is listed. The unreadable tables then count as
    // empty, and "Play" comes from English.
    EXPECT_TRUE(loc->SetLanguage("fr"));
    EXPECT_TRUE(h->logs->Contains(LogLevel::Error, "cannot read the string tables of 'fr'"));
    EXPECT_EQ(Text("PlayLabel"), "Play");
}

TEST_F(LocalizationTest, LanguageComesFromThePreferenceThenTheLocale) {
    Make("es");
    h->Frames(1);
    EXPECT_EQ(loc->language(), "es");
    EXPECT_EQ(Text("PlayLabel"), "Jugar");
    EXPECT_EQ(loc->availableLanguages(), (std::vector<std::string>{"en", "es", "fr"}));

    const std::vector<std::string> av{"en", "es"};
    struct Case {
        std::string pref;
        std::vector<std::string> locales;
        std::string chosen;
    };
    // The preference wins if it is available, then the locales in order, then English. For "es_MX"
    // the region is dropped and "es" matches before "en_US" is tried; "C.UTF-8" and "POSIX" match
    // nothing and are passed over.
    const Case cases[] = {
        {"es", {"en_US.UTF-8"}, "es"},
        {"de", {"es_ES.UTF-8", "en_GB"}, "es"},
        {"", {"", "es_MX", "en_US"}, "es"},
        {"", {"C.UTF-8", "POSIX", "es"}, "es"},
        {"", {"de_DE.UTF-8"}, "en"},
        {"", {}, "en"},
        {"ES", {}, "es"},
        {"es-419", {}, "es"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localization::ChooseLanguage(c.pref, c.locales, av), c.chosen) << c.pref;
}

TEST(LocalizationAssets, EveryLanguageTranslatesEveryEnglishEntry) {
    const fs::path dir = fs::path(HE_SOURCE_DIR) / "assets" / "localization";
    auto read = [&](const std::string& code) {
        std::ifstream in(dir / (code + ".json"));
        // With exceptions off, a missing or malformed file yields a discarded value, which the
        // assertions below turn into a readable failure.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json en = read("en");
    ASSERT_FALSE(en.is_discarded());
    ASSERT_TRUE(en["tables"].contains("UI Text"));
    // Counted so that a directory holding English alone fails instead of passing with nothing
    // compared.
    int languages = 0;
    for (auto& file : fs::directory_iterator(dir)) {
        const std::string code = file.path().stem().string();
        if (file.path().extension() != ".json" || code == "en") continue;
        ++languages;
        const nlohmann::json other = read(code);
        ASSERT_FALSE(other.is_discarded()) << code;
        for (auto& [table, entries] : en["tables"].items())
            for (auto& [key, text] : entries.items()) {
                // Asserted before indexing, because operator[] on a const json needs the key to
                // exist. The contains test below guards the entry in the same way.
                ASSERT_TRUE(other["tables"].contains(table)) << code << " " << table;
                const auto& theirs = other["tables"][table];
                EXPECT_TRUE(theirs.contains(key) && theirs[key].is_string())
                    << code << " lacks " << table << "/" << key;
            }
    }
    EXPECT_GE(languages, 1);
}

}  // namespace
}  // namespace eng
