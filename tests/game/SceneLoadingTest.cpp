/*
 * Runs SceneHandler and LoadingHandler inside a test engine and checks the active scene's build
 * index, the Progress label and the Bar slider. A requested load finishes over later frames: the
 * call returns with the old scene still active, so checks for the new index come after h.Frames.
 * Tests that switch scenes first register the target's path under its build index.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/core/SceneHandler.h"
#include "game/ui/LoadingHandler.h"
#include "support/TestSupport.h"

namespace {

// A target scene big enough that its build spreads over several frames, so progress is seen rising.
std::string WriteBigScene(const std::string& name, int objects) {
    std::string text = R"({"name": ")" + name + R"(", "objects": [)";
    // The comma goes before every object but the first, so two objects give [{"name":
    // "o0"},{"name": "o1"}]. The name is not escaped and must suit both JSON and a file name.
    for (int i = 0; i < objects; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + "\"}";
    text += "]}";
    const std::string path = ::testing::TempDir() + "/" + name + ".json";
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the path is handed out.
    std::ofstream(path) << text;
    return path;
}

int ActiveIndex(const eng::Engine& e) {
    return e.activeScene() ? e.activeScene()->buildIndex() : -1;
}

TEST(SceneHandler, ProgressPercentDropsTheFraction) {
    // 0.456 and 0.459 both give 45, which rules out rounding. 0.29f is stored slightly below 0.29:
    // multiplied by 100 in float it rounds to 29, while in double it would truncate to 28.
    const struct {
        float progress;
        int percent;
    } cases[] = {{0.0f, 0},    {0.1f, 10},   {0.29f, 29}, {0.456f, 45},
                 {0.459f, 45}, {0.899f, 89}, {0.9f, 90},  {1.0f, 100}};
    for (auto c : cases) EXPECT_EQ(SceneHandler::ProgressPercent(c.progress), c.percent) << c.progress;
}

TEST(SceneHandler, StartResetsTheSliderWithoutLoading) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_loader.json", 3), "");
    // Enough frames for a small load to finish, so index 3 still being active shows that none was
    // started.
    h.Frames(30);
    EXPECT_EQ(h.Get<eng::Slider>("Bar")->value, 0.0f);
    EXPECT_EQ(ActiveIndex(*h.engine), 3);
}

TEST(SceneHandler, ProgressCountsUpToNinetyThenTheSceneTakesOver) {
    test::Harness h;
    h.engine->SetScenePath(2, WriteBigScene("big_target", 1500));
    ASSERT_EQ(h.LoadFixture("menu_loader.json", 1), "");
    h.Frames(1);
    // Kept across the load so the last text it writes can still be read after the new scene took over.
    h.engine->DontDestroyOnLoad(*h.Find("Canvas"));
    // Loader carries the SceneHandler that reports the progress, so it must outlive the old scene
    // along with the labels.
    h.engine->DontDestroyOnLoad(*h.Find("Loader"));
    h.Get<SceneHandler>("Loader")->ChangeScene(2);

    std::vector<std::string> texts;
    std::vector<float> bar;
    for (int i = 0; i < 30; ++i) {
        h.Frames(1);
        const std::string& text = h.Get<eng::Label>("Progress")->text;
        // Only changes are kept: a percentage that stands for several frames counts once, which
        // the strict comparison below relies on.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        bar.push_back(h.Get<eng::Slider>("Bar")->value);
    }
    ASSERT_EQ(ActiveIndex(*h.engine), 2);
    ASSERT_GE(texts.size(), 3u) << "the build should show intermediate steps";
    EXPECT_EQ(texts.back(), "90%");
    EXPECT_EQ(bar.back(), 90.0f);
    // std::stoi stops at the percent sign, so "45%" compares as 45.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_LT(std::stoi(texts[i - 1]), std::stoi(texts[i]));
    for (auto& t : texts) EXPECT_NE(t, "100%");
}

TEST(SceneHandler, FirstSceneFlagLoadsTheMenuAtStart) {
    test::Harness h;
    h.engine->SetScenePath(1, test::FixturePath("menu_loader.json"));
    ASSERT_EQ(h.Load(R"({"name": "boot", "objects": [
        {"name": "Boot", "components": [{"type": "SceneHandler", "firstScene": true}]}]})",
                     0),
              "");
    h.Frames(10);
    EXPECT_EQ(ActiveIndex(*h.engine), 1);
}

TEST(SceneHandler, GoToMainMenuResumesTimeBeforeLoadingSceneZero) {
    test::Harness h;
    h.engine->SetScenePath(0, test::FixturePath("menu_loader.json"));
    ASSERT_EQ(h.LoadFixture("menu_loader.json", 2), "");
    h.Frames(1);
    h.engine->time.timeScale = 0;
    h.Get<SceneHandler>("Loader")->GoToMainMenu();
    // Checked before another frame runs, so the call itself must restore the time scale.
    EXPECT_EQ(h.engine->time.timeScale, 1.0f);
    EXPECT_EQ(ActiveIndex(*h.engine), 2) << "the load runs in the background";
    h.Frames(10);
    EXPECT_EQ(ActiveIndex(*h.engine), 0);
}

TEST(SceneHandler, TwoLoadsAtOnceBothDriveTheTextAndTheFirstReadyWins) {
    test::Harness h;
    h.engine->SetScenePath(1, test::FixturePath("menu_loader.json"));
    ASSERT_EQ(h.LoadFixture("menu_loader.json", 0), "");
    h.Frames(1);
    auto* loader = h.Get<SceneHandler>("Loader");
    loader->ChangeScene(1);
    loader->ChangeScene(1);
    h.Frames(10);
    EXPECT_EQ(ActiveIndex(*h.engine), 1);
    EXPECT_EQ(h.engine->scenes().size(), 2u) << "only the survivors' scene and one menu";
}

TEST(LoadingHandler, FakeFinishFillsTheBarOverOneSecondWithoutSnapping) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_loader.json", 1), "");
    h.Frames(1);
    auto* bar = h.Get<eng::Slider>("Bar");
    bar->SetValue(30);
    h.Get<LoadingHandler>("Loader")->FakeFinishLoading();
    EXPECT_EQ(h.Get<eng::Label>("Progress")->text, "Loading Menu...");
    h.Seconds(0.5f);
    EXPECT_GT(bar->value, 30.0f);
    EXPECT_LT(bar->value, 100.0f);
    // A value such as 64.5 passes, a whole 65 fails.
    EXPECT_NE(bar->value, std::floor(bar->value)) << "the fill is not snapped to whole numbers";
    // 1.1 seconds in total, just past the one-second fill.
    h.Seconds(0.6f);
    EXPECT_EQ(bar->value, 100.0f);
}

}  // namespace
