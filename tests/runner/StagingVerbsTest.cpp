/*
 * Plays single enable and place lines on a live engine and checks both the effect and the exact
 * error text. Command joins the words into a script line, and test::RunLine returns an empty
 * string on success or the runner's message without file and line. The good lines run first, and
 * the refused ones must then leave the lamp where it was put.
 */
#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

std::string Command(Engine& e, const std::string& verb, const std::vector<std::string>& args) {
    std::string line = verb;
    for (const std::string& a : args) line += " " + a;
    return test::RunLine(e, line);
}

TEST(StagingVerbs, EnableAndPlaceStageAMomentAndSayWhatIsWrong) {
    test::Harness h;
    // Two objects share the name Twin at different depths, which makes the bare name ambiguous for
    // the place case below.
    ASSERT_EQ(h.Load(R"({"objects": [{"name": "Lamp", "components": [{"type": "Light"}]},
        {"name": "Twin"}, {"name": "Room", "children": [{"name": "Twin"}]}]})"),
              "");
    EXPECT_EQ(Command(*h.engine, "enable", {"Lamp", "Light", "off"}), "");
    EXPECT_FALSE(h.Get<Light>("Lamp")->enabled());
    EXPECT_EQ(Command(*h.engine, "enable", {"Lamp", "Light", "on"}), "");
    EXPECT_TRUE(h.Get<Light>("Lamp")->enabled());

    EXPECT_EQ(Command(*h.engine, "place", {"Lamp", "1", "2", "-3", "90"}), "");
    EXPECT_NEAR(glm::distance(h.Find("Lamp")->transform.position(), Vec3(1, 2, -3)), 0, 1e-5f);
    EXPECT_NEAR(h.Find("Lamp")->transform.eulerAngles().y, 90, 1e-3f);

    // Each row holds the verb, its arguments and the full message. "3m" and "nan" show that a
    // coordinate must be a whole, finite number.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"enable", "Lamp", "Light"}, "usage: enable OBJECT COMPONENT on|off"},
        {{"enable", "Lamp", "Light", "maybe"}, "usage: enable OBJECT COMPONENT on|off"},
        {{"enable", "Lamp", "Camera", "on"}, "object 'Lamp' has no component 'Camera'"},
        {{"enable", "Nobody", "Light", "on"}, "no object 'Nobody'"},
        {{"place", "Twin", "0", "0", "0"}, "object name 'Twin' is ambiguous: several objects have that name"},
        {{"place", "Lamp", "1", "2"}, "usage: place OBJECT X Y Z [YAW]"},
        {{"place", "Lamp", "1", "2", "3m"}, "usage: place OBJECT X Y Z [YAW]"},
        {{"place", "Lamp", "1", "nan", "3"}, "usage: place OBJECT X Y Z [YAW]"},
    };
    for (const auto& [args, error] : bad) {
        // The first word is the verb, which Command takes separately.
        std::vector<std::string> rest(args.begin() + 1, args.end());
        EXPECT_EQ(Command(*h.engine, args[0], rest), error) << args[0] << " " << rest.size();
    }
    EXPECT_NEAR(glm::distance(h.Find("Lamp")->transform.position(), Vec3(1, 2, -3)), 0, 1e-5f)
        << "a refused command changes nothing";
}

}  // namespace
}  // namespace eng
