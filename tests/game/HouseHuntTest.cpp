// The hunt after the fireplace as the player-only plays of tests/scripts meet it: how much time a player who
// makes straight for the nearest hiding place has to spare, read from the killer's own account in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "runner/Runner.h"
#include "support/TestSupport.h"

namespace {

// Plays a script of tests/scripts from launch, as the runner does, and returns the log; fails the test on a
// line that does not hold.
std::vector<eng::LogLine> PlayFromLaunch(const std::string& name) {
    const std::string file = std::string(HE_SOURCE_DIR) + "/tests/scripts/" + name;
    std::vector<runner::ScriptLine> lines;
    EXPECT_EQ(runner::LoadScript(file, lines).text(), "");
    eng::Engine e;
    e.prefs.Clear();
    eng::LogCapture log(e.log);
    runner::Scenario play(e, 1.0f / 60.0f, file);
    size_t i = 0;
    for (; i < lines.size() && runner::RunsBeforeTheFirstScene(lines[i]); ++i) (void)play.Run(lines[i]);
    eng::Error err;
    EXPECT_TRUE(e.LoadScene(0, &err)) << err;
    for (; i < lines.size(); ++i) EXPECT_EQ(play.Run(lines[i]).error.text(), "");
    return log.Lines();
}

TEST(HouseHunt, StraightFromTheReleaseToTheNearestHidingPlaceLeavesTwoSecondsToSpare) {
    const std::string lost = "Killer lost Player ";
    const std::string from = " s from a blow";
    int hides = 0;
    for (const eng::LogLine& l : PlayFromLaunch("house_release.txt")) {
        EXPECT_EQ(l.text.find("Player hurt"), std::string::npos) << l.text;
        const size_t at = l.text.find(lost), end = l.text.find(from);
        if (at == std::string::npos || end == std::string::npos) continue;
        ++hides;
        const size_t comma = l.text.rfind(", ", end);
        ASSERT_NE(comma, std::string::npos) << l.text;
        const float margin = std::stof(l.text.substr(comma + 2, end - comma - 2));
        EXPECT_GE(margin, 2.0f) << l.text;
    }
    EXPECT_EQ(hides, 1) << "the killer lost the player once, as the wardrobe shut";
}

}  // namespace
