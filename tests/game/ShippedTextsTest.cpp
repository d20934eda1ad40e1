#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/PlayerPrefsHandler.h"
#include "platform/localization/LocalizedText.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace {

nlohmann::json Table(const std::string& lang) {
    std::ifstream in(std::string(HE_SOURCE_DIR) + "/assets/localization/" + lang + ".json");
    return nlohmann::json::parse(in)["tables"]["UI Text"];
}

// A word is two letters or more: "x3" on the hide counter or "30" on a button need no translation.
bool HasWord(const std::string& s) {
    static const std::regex word("[A-Za-z\x80-\xFF]{2,}");
    return std::regex_search(s, word);
}

// A text with blanks ("{n} of {total} keys") as a pattern its filled-in forms match.
std::regex Filled(const std::string& text) {
    std::string re;
    for (size_t i = 0; i < text.size(); ++i) {
        if (const size_t end = text.find('}', i); text[i] == '{' && end != std::string::npos) {
            re += ".+?";
            i = end;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 && !std::isalnum(c) && c != ' ') re += '\\';
        re += text[i];
    }
    return std::regex(re);
}

// What is left of a label's text once every text of the table is taken out of it, longest first, so that
// a text built from entries ("Actual: Media") leaves only its punctuation; a text with blanks goes with
// whatever fills them.
std::string Untranslated(std::string text, const nlohmann::json& table) {
    std::vector<std::string> values;
    for (const auto& [key, value] : table.items()) {
        const std::string v = value.get<std::string>();
        if (v.find('{') != std::string::npos)
            text = std::regex_replace(text, Filled(v), " ");
        else
            values.push_back(v);
    }
    std::sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    for (const auto& v : values) {
        if (v.empty()) continue;
        for (size_t at; (at = text.find(v)) != std::string::npos;) text.replace(at, v.size(), " ");
    }
    return text;
}

struct Shipped : ::testing::TestWithParam<const char*> {
    test::Harness h;
    nlohmann::json table = Table(GetParam());

    // Every label of the loaded scenes, shown or not: what it says, or will say once shown, is in the
    // player's language.
    void ExpectEveryLabelInTheTables(const char* moment) {
        SCOPED_TRACE(moment);
        int labels = 0;
        for (eng::Scene* scene : {h.engine->activeScene(), &h.engine->persistentScene()}) {
            for (eng::GameObject* o : scene->Objects()) {
                auto* label = o->GetComponent<eng::Label>();
                if (!label) continue;
                ++labels;
                auto* lt = o->GetComponent<eng::LocalizedText>();
                if (lt && !lt->entry.empty()) {
                    EXPECT_TRUE(table.contains(lt->entry)) << o->Path() << ": no entry " << lt->entry;
                    // A hidden object's binding writes its label when it is shown.
                    if (!o->activeInHierarchy()) continue;
                }
                EXPECT_FALSE(HasWord(Untranslated(label->text, table)))
                    << o->Path() << " says \"" << label->text << "\", which is not in the " << GetParam()
                    << " table";
            }
        }
        EXPECT_GT(labels, 0);
    }
};

TEST_P(Shipped, EveryLabelOfTheMenusAndTheHouseComesFromTheTables) {
    h.engine->prefs.SetString(PlayerPrefsHandler::PKEY_SETTINGS_LANGUAGE, GetParam());
    ASSERT_TRUE(h.engine->LoadScene(0));
    h.Frames(3);
    ExpectEveryLabelInTheTables("loading");
    for (int i = 0; i < 120 && h.engine->activeScene()->buildIndex() != 1; ++i) h.Frames(1);
    ASSERT_EQ(h.engine->activeScene()->buildIndex(), 1);
    h.Frames(5);
    ExpectEveryLabelInTheTables("main menu");
    ASSERT_TRUE(h.engine->LoadScene(2));
    h.Seconds(3);
    ExpectEveryLabelInTheTables("house");
}

// Chosen in the settings, the language switches every text of the menu at once (those the components write
// as well as the bound ones), is stored, and is the house's language too.
TEST_P(Shipped, TheLanguageChosenInTheSettingsSwitchesEveryTextAtOnce) {
    const std::string other = std::string(GetParam()) == "en" ? "es" : "en";
    h.engine->prefs.SetString(PlayerPrefsHandler::PKEY_SETTINGS_LANGUAGE, other);
    ASSERT_TRUE(h.engine->LoadScene(1));
    h.Frames(5);
    h.Get<eng::Button>("MenuCanvas/SettingsButton")->Press();
    h.Frames(1);
    const char* button = std::string(GetParam()) == "en" ? "LanguageEnglish" : "LanguageSpanish";
    h.Get<eng::Button>(std::string("MenuCanvas/Settings/") + button)->Press();
    h.Frames(1);
    ExpectEveryLabelInTheTables("the frame after the choice");
    EXPECT_EQ(h.engine->prefs.GetString(PlayerPrefsHandler::PKEY_SETTINGS_LANGUAGE), GetParam());
    ASSERT_TRUE(h.engine->LoadScene(2));
    h.Seconds(3);
    ExpectEveryLabelInTheTables("house");
}

INSTANTIATE_TEST_SUITE_P(Languages, Shipped, ::testing::Values("en", "es"));

TEST(ShippedTables, BothLanguagesHaveEveryEntry) {
    const auto en = Table("en"), es = Table("es");
    for (const auto& [a, b, name] : {std::tuple{&en, &es, "es"}, std::tuple{&es, &en, "en"}})
        for (const auto& [key, value] : a->items()) {
            EXPECT_TRUE(b->contains(key)) << name << " has no " << key;
            EXPECT_FALSE(value.get<std::string>().empty()) << key;
        }
}

TEST(ShippedTables, TheFireplaceTipSendsThePlayerWhereTheMatchesLie) {
    test::Harness h;
    ASSERT_TRUE(h.engine->LoadScene(2));
    auto* matches = h.Find("Matches");
    auto* bench = h.Find("Workbench");
    ASSERT_TRUE(matches && bench);
    const eng::Vec3 d = matches->transform.position() - bench->transform.position();
    ASSERT_LT(std::hypot(d.x, d.z), 1.0f) << "the matches were moved off the workbench";
    EXPECT_NE(Table("en")["Tip_Rewarded_Fireplace"].get<std::string>().find("workbench"), std::string::npos);
    EXPECT_NE(Table("es")["Tip_Rewarded_Fireplace"].get<std::string>().find("banco de trabajo"),
              std::string::npos);
}

}  // namespace
