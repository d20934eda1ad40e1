/*
 * Reads JSON text into described structs with ReadData and checks either the filled values or the
 * start of the error. Part and Kit name their keys and bounds in a static Describe, and Part adds
 * a check across two of its members. Kit holds Parts in a map of lists, so an error path has to
 * spell out key, index and member, as in 'sets.a[1].seed'.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/DataFile.h"

namespace eng {
namespace {

enum class Shape { Box, Ball };

}  // namespace
}  // namespace eng

// Names stand in the order of the enumerators, so "ball" reads as Shape::Ball. A bad name is
// answered with this same list.
HE_ENUM_NAMES(eng::Shape, "box", "ball");

namespace eng {
namespace {

// A small data file of the kinds the shipped ones use: named records, optional values, a value or a list,
// and a check of what one key cannot say alone.
struct Part {
    Shape shape = Shape::Box;
    std::optional<int> seed;
    OneOrMore<float> sizes{{1}};
    float low = 0, high = 1;
    static void Describe(TypeInfo<Part>& t) {
        // Bounds on a value or a list hold for each element: in [1, 20] the 20 is refused, under
        // the path of the key without an index.
        t.Field<&Part::shape>("shape")
            .Field<&Part::seed>("seed", {0, 100})
            .Field<&Part::sizes>("size", {0.1f, 10})
            .Field<&Part::low>("low")
            .Field<&Part::high>("high")
            .Check<&Part::Check>();
    }
    // Compares the filled members, not the JSON, so a key left out counts with its default. Equal
    // ends pass. Fail is given no key, and the path stops at the record: 'sets.a[1]'.
    void Check(const json&, LoadContext& c) {
        if (low > high) c.Fail("'low' lies above 'high'");
    }
};

struct Kit {
    int version = 1;
    std::map<std::string, std::vector<Part>> sets;
    static void Describe(TypeInfo<Kit>& t) {
        t.Field<&Kit::version>("version", {1, 3}).Field<&Kit::sets>("sets");
    }
};

TEST(DataFile, AGoodFileFillsEveryKind) {
    Kit kit;
    const Error e = ReadData(R"({"version": 2, "sets": {
        "a": [{"shape": "ball", "seed": 7, "size": 2}, {"size": [0.5, 3], "low": 0.2}],
        "b": []}})",
                             "kit.json", kit);
    ASSERT_TRUE(e.ok()) << e.text();
    EXPECT_EQ(kit.version, 2);
    ASSERT_EQ(kit.sets.size(), 2u);
    const std::vector<Part>& a = kit.sets["a"];
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].shape, Shape::Ball);
    EXPECT_EQ(a[0].seed, 7);
    EXPECT_EQ(a[0].sizes.values, std::vector<float>{2});
    EXPECT_FALSE(a[1].seed.has_value());
    // The extra parentheses keep the comma of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(a[1].sizes.values, (std::vector<float>{0.5f, 3}));
    EXPECT_FLOAT_EQ(a[1].low, 0.2f);
    EXPECT_TRUE(kit.sets["b"].empty());
}

TEST(DataFile, EveryBadValueNamesTheFileTheLineAndTheField) {
    // Each names the line its value at fault stands on.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"sets": {"a": [{},
            {"shape": "cone"}]}})",
         "kit.json:2: field 'sets.a[1].shape': expected one of box, ball, got \"cone\""},
        {R"({"sets": {"a": [{},
            {"seed": 101}]}})",
         "kit.json:2: field 'sets.a[1].seed': 101 is out of range: at least 0, at most 100"},
        {R"({"sets": {"a": [{},
            {"size": [1, 20]}]}})",
         "kit.json:2: field 'sets.a[1].size': 20 is out of range: at least 0.1, at most 10"},
        {R"({"sets": {"a": [{},
            {"size": []}]}})",
         "kit.json:2: field 'sets.a[1].size': expected a value or a list of values, got []"},
        {R"({"sets": {"a": [{},
            {"low": 2, "high": 1}]}})",
         "kit.json:2: field 'sets.a[1]': 'low' lies above 'high'"},
        {R"({"sets": {"a": [{},
            {"colour": 1}]}})",
         "kit.json:2: field 'sets.a[1]': unknown field 'colour'"},
        {R"({"sets": {
            "a": {"shape": "box"}}})",
         "kit.json:2: field 'sets.a': expected a list, got {\"shape\": \"box\"}"},
        {R"({"sets": {},

            "version": 9})",
         "kit.json:3: field 'version': 9 is out of range: at least 1, at most 3"},
        {R"({"sets": {},
            "version": 2,
            ])",
         "kit.json:3: not valid JSON: "},
        {R"([1, 2])", "kit.json:1: expected a record object, got [1, 2]"},
    };
    for (const auto& [text, says] : cases) {
        Kit kit;
        const Error e = ReadData(text, "kit.json", kit);
        // rfind from position 0 can match at the start alone, so this is a prefix test; the
        // parser's own words may follow 'not valid JSON: '.
        EXPECT_EQ(e.text().rfind(says, 0), 0u) << e.text();
    }
}

}  // namespace
}  // namespace eng
