/*
 * Checks the debug component that logs an object's transform once at start and again four seconds
 * later in game time. The log is filtered down to the component's own lines, so their order, level
 * and text can be compared by index. Time is moved by the harness, with no real waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GetInfoOfObjectDebug.h"
#include "support/TestSupport.h"

namespace {

using eng::LogLevel;

// Keeps only the lines this component is known to write, in log order. Other messages from the
// scene would otherwise shift the indices and counts used below.
std::vector<std::pair<LogLevel, std::string>> DebugLines(const eng::LogCapture& logs) {
    std::vector<std::pair<LogLevel, std::string>> out;
    for (auto& l : logs.Lines())
        if (l.text.find("OBJECT DEBUG") != std::string::npos || l.text == "Start" ||
            l.text == "4 Seconds Later." || l.text.rfind("Transform: ", 0) == 0)
            out.emplace_back(l.level, l.text);
    return out;
}

// Rounding comes before the sign is judged: -0.001 rounds to zero and must print as 0.00, while
// -7.256 keeps its sign and becomes -7.26.
TEST(GetInfoOfObjectDebug, VectorTextHasTwoDecimalsAndNoNegativeZero) {
    const struct {
        eng::Vec3 v;
        const char* text;
    } cases[] = {
        {{1.5f, -2.0f, 0.0f}, "(1.50, -2.00, 0.00)"},
        {{-0.001f, 3.14159f, 100.0f}, "(0.00, 3.14, 100.00)"},
        {{-0.0f, -7.256f, 0.999f}, "(0.00, -7.26, 1.00)"},
    };
    for (auto& c : cases) EXPECT_EQ(GetInfoOfObjectDebug::VectorText(c.v), c.text);
}

TEST(GetInfoOfObjectDebug, ReportsAtStartAndAgainFourSecondsLater) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_debug_info.json"), "");
    h.Frames(1);
    auto lines = DebugLines(*h.logs);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              std::make_pair(LogLevel::Warning, std::string("------------OBJECT DEBUG (Title)------------")));
    EXPECT_EQ(lines[1], std::make_pair(LogLevel::Warning, std::string("Start")));
    EXPECT_EQ(lines[2],
              std::make_pair(LogLevel::Info, std::string("Transform: (0.00, 0.00, 0.00) Rect Transform: "
                                                         "(0.00, 0.00, 0.00) Scale: (1.00, 1.00, 1.00) "
                                                         "Name: Title Status: True")));

    auto* title = h.Find("Title");
    // Moves and scales the object between the two reports, so the second one must read the
    // transform again and not repeat stored text.
    title->transform.SetLocalPosition({1.5f, -2.0f, 0.0f});
    title->transform.SetLocalScale({2.0f, 2.0f, 1.0f});
    // One frame plus 3.9 seconds is still short of four. The further 0.2 seconds crosses the
    // limit, which pins the delay from both sides.
    h.Seconds(3.9f);
    EXPECT_EQ(DebugLines(*h.logs).size(), 3u);
    h.Seconds(0.2f);
    lines = DebugLines(*h.logs);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], std::make_pair(LogLevel::Warning, std::string("4 Seconds Later.")));
    EXPECT_EQ(lines[4].second,
              "Transform: (1.50, -2.00, 0.00) Rect Transform: (1.50, -2.00, 0.00) Scale: (2.00, "
              "2.00, 1.00) Name: Title Status: True");
    // The second report ends with the banner, without the object's name, whereas the first one
    // opens with it.
    EXPECT_EQ(lines[5],
              std::make_pair(LogLevel::Warning, std::string("------------OBJECT DEBUG------------")));
}

TEST(GetInfoOfObjectDebug, FrozenGameHoldsTheSecondReport) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_debug_info.json"), "");
    h.Frames(1);
    // With a time scale of 0, ten seconds of frames add nothing to the wait. After the scale
    // returns to 1, 4.1 seconds cover the full delay however little had passed before.
    h.engine->time.timeScale = 0;
    h.Seconds(10);
    EXPECT_FALSE(h.logs->Contains("4 Seconds Later."));
    h.engine->time.timeScale = 1;
    h.Seconds(4.1f);
    EXPECT_TRUE(h.logs->Contains("4 Seconds Later."));
}

}  // namespace
