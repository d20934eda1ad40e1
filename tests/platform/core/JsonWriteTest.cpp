// The layout scenes, prefabs and state dumps are written in, and the shipped house kept in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/JsonWrite.h"

namespace {

using Ordered = nlohmann::ordered_json;

TEST(JsonWrite, NumberListsStayOnOneLineAndShortThingsFitOnOne) {
    const std::string longName(100, 'x'), name(95, 'y');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"position": [1, 2.5, -3]})", R"({"position": [1, 2.5, -3]})"},
        // A long list of numbers is still one line; the object around it is not.
        {R"({"curve": [0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 1.125, 1.25, 1.375, 1.5, 1.625, 1.75, 1.875, 2.0, 2.125]})",
         "{\n \"curve\": [0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 1.125, 1.25, 1.375, 1.5, 1.625, "
         "1.75, "
         "1.875, 2.0, 2.125]\n}"},
        {R"({"name": "Lamp", "components": [{"type": "Light", "color": [1, 0.8, 0.5]}], "children": [], "x": {}})",
         R"({"name": "Lamp", "components": [{"type": "Light", "color": [1, 0.8, 0.5]}], "children": [], "x": {}})"},
        {"{\"name\": \"" + longName + "\", \"tag\": \"t\", \"kids\": [{\"name\": \"a\"}]}",
         "{\n \"name\": \"" + longName + "\",\n \"tag\": \"t\",\n \"kids\": [{\"name\": \"a\"}]\n}"},
        {"[{\"name\": \"" + name + "\"}, [1, 2]]", "[\n {\"name\": \"" + name + "\"},\n [1, 2]\n]"},
    };
    for (const auto& [in, want] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(eng::WriteJson(Ordered::parse(in)), want);
    }
    // Text that is not UTF-8 is written, not thrown over.
    EXPECT_EQ(eng::WriteJson(nlohmann::json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

// tools/scene_format.py writes the same layout; a file edited by hand is put back with it.
TEST(JsonWrite, TheShippedScenesAndTheirPrefabsAreKeptInTheLayout) {
    std::vector<std::string> files;
    for (const char* dir : {"scenes", "scenes/prefabs"})
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path().string());
    ASSERT_GT(files.size(), 5u);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(eng::WriteJson(Ordered::parse(text.str())) + "\n" == text.str())
            << f << " is not in the scene layout: tools/scene_format.py " << f << " rewrites it";
    }
}

}  // namespace
