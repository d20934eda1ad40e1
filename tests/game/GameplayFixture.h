#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/GameManager.h"
#include "platform/engine/Engine.h"
#include "runner/Runner.h"
#include "support/TestSupport.h"

namespace gameplay_test {

/// The small gameplay fixture scene with a chosen stored difficulty and tips switch (nullopt: key absent).
struct GameplayScene : ::testing::Test {
    test::Harness h;

    /// A new engine for the next case of a table; the old one goes first, its registry with it.
    void Fresh(eng::EngineOptions options = {}) {
        h.logs.reset();
        h.engine.reset();
        h.engine = std::make_unique<eng::Engine>(std::move(options));
        h.logs = std::make_unique<eng::LogCapture>(h.engine->log);
    }

    void Load(std::optional<int> difficulty = 2, std::optional<int> tips = 1,
              const std::string& fixture = "game_spine.json") {
        if (difficulty) h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", *difficulty);
        if (tips) h.engine->prefs.SetInt("PlaySettings_TipSystem", *tips);
        ASSERT_EQ(h.LoadFixture(fixture), "");
    }
    /// Runs the opening fade until control is handed over; fails after 10 s of play.
    void RunUntilStarted() {
        for (int i = 0; i < 600 && !manager().gameStarted; ++i) h.Frames(1);
        ASSERT_TRUE(manager().gameStarted);
    }
    /// The key is down in one frame and up in the next.
    void Press(eng::Key k) {
        h.engine->input.QueueKeyDown(k);
        h.Frames(1);
        h.engine->input.QueueKeyUp(k);
        h.Frames(1);
    }
    GameManager& manager() { return *h.Get<GameManager>("GameManager"); }
    template <class T>
    T& get(const std::string& object) {
        T* c = h.Get<T>(object);
        EXPECT_NE(c, nullptr) << object;
        return *c;
    }
    float timeScale() const { return h.engine->time.timeScale; }
};

/// The shipped house at the normal difficulty, handed over to the player, with runner lines to play on it.
struct ShippedHouseByScript : GameplayScene {
    std::unique_ptr<runner::Scenario> scenario;

    void SetUp() override {
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 1);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        scenario = std::make_unique<runner::Scenario>(*h.engine, 1.0f / 60.0f, "test");
        RunUntilStarted();
    }
    void TearDown() override { scenario.reset(); }

    /// Plays script lines; each must run.
    void Play(const std::string& text) {
        std::vector<runner::ScriptLine> lines;
        ASSERT_EQ(runner::ParseScript(text, "test", lines).text(), "");
        for (const auto& l : lines) ASSERT_EQ(scenario->Run(l).error.text(), "");
    }
};

}  // namespace gameplay_test
