#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "GameplayFixture.h"
#include "game/gameplay/GameDifficultyManager.h"
#include "game/player/PlayerHandler.h"
#include "platform/ai/KillerAgent.h"
#include "platform/nav/NavAgent.h"

namespace {

using eng::Vec3;
using gameplay_test::GameplayScene;

// The order matters: the two combat speeds must stay last, because the level test picks them out
// as indexes 6 and 7.
std::array<float, 8> Speeds(const eng::KillerAgent& a) {
    return {a.walkSpeed,
            a.runSpeed,
            a.runAnimSpeed,
            a.walkAnimSpeed,
            a.nonCombatWalkAnimSpeed,
            a.nonCombatRunAnimSpeed,
            a.combatRunAnimSpeed,
            a.combatWalkAnimSpeed};
}

struct Difficulty : GameplayScene {
    GameDifficultyManager& difficulty() { return get<GameDifficultyManager>("Difficulty"); }
    eng::KillerAgent& killer() { return get<eng::KillerAgent>("Killer"); }
    PlayerHandler& player() { return get<PlayerHandler>("Player"); }
};

TEST_F(Difficulty, StoredLevelSetsGhostModeKillerSpeedsAndHides) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        int level;
        bool ghost;
        float speed;
        int hides;
        bool warned;
    };
    // Levels outside 0 to 3 are pulled to the nearest end with a warning, so 7 plays as hard and
    // -2 as ghost.
    const Case cases[] = {
        {"no stored level", std::nullopt, 0, true, 1.0f, 0, false},
        {"ghost", 0, 0, true, 1.0f, 0, false},
        {"easy", 1, 1, false, 0.5f, 3, false},
        {"normal", 2, 2, false, 1.0f, 2, false},
        {"hard", 3, 3, false, 1.5f, 1, false},
        {"above the tables", 7, 3, false, 1.5f, 1, true},
        {"below the tables", -2, 0, true, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Load(c.stored);
        h.Frames(1);
        EXPECT_EQ(difficulty().GameDifficulty, c.level);
        EXPECT_EQ(difficulty().IsGhostMode, c.ghost);
        // The agent's own walk-animation speed is 1, so at value 1 nothing is rewritten (combat stays 1.2).
        const bool untouched = c.speed == 1.0f;
        const auto speeds = Speeds(killer());
        for (size_t i = 0; i < speeds.size(); ++i)
            EXPECT_FLOAT_EQ(speeds[i], untouched && i >= 6 ? 1.2f : c.speed) << i;
        EXPECT_EQ(player().HideCount, c.hides);
        EXPECT_EQ(h.logs->Contains(eng::LogLevel::Warning, "Case out of reach!"), c.warned);
        // Neither the counter nor the offer of more hides is ever shown in ghost mode.
        EXPECT_EQ(h.Find("HideCounter")->activeSelf(), !c.ghost);
        EXPECT_FALSE(h.Find("NoHideButton")->activeSelf());
    }
}

TEST_F(Difficulty, OnlyTheWalkAnimationSpeedIsWatched) {
    Load(3);
    h.Frames(1);
    auto& k = killer();
    // A value that no level uses, so it shows whether the speeds were rewritten.
    k.runSpeed = 9;
    difficulty().SetEnemyToDifficulty();
    EXPECT_FLOAT_EQ(k.runSpeed, 9) << "walk-animation speed still matches: nothing is rewritten";

    // A mismatch in this one speed makes the next call rewrite all eight, including the run speed
    // of 9 set above.
    k.walkAnimSpeed = 1.2f;  // the agent entering combat
    difficulty().SetEnemyToDifficulty();
    for (float v : Speeds(k)) EXPECT_FLOAT_EQ(v, 1.5f);
}

// The shipped killer at each level, timed as the player meets it: roaming the hall, then chasing the player
// from its far corner. It never runs faster than it walks, and it is no faster than a walking player (2 m/s)
// at the normal level; the easy one is clearly slower, the hard one at most a quarter faster.
TEST_F(Difficulty, TheShippedKillerRunsNoFasterThanItWalksAndOutwalksThePlayerOnlyWhenHard) {
    struct Case {
        int level;
        float atMost;
    };
    const Case cases[] = {{1, 1.2f}, {2, 2.0f}, {3, 2.5f}};
    float last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Fresh();
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", c.level);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        RunUntilStarted();
        eng::GameObject* player = h.Find("Player");
        player->SetTag("Untagged");
        manager().ReleaseKiller();
        manager().ActivateKiller();
        auto& agent = get<eng::NavAgent>("Killer");
        auto fastest = [&](float seconds, auto&& done) {
            float top = 0;
            for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
                h.Frames(1);
                top = std::max(top, glm::length(agent.velocity()));
            }
            return top;
        };
        const float roaming = fastest(12, [] { return false; });
        // Noticed a step in front of it, the player walks off across the hall at 2 m/s to the far corner.
        agent.Warp({-3, 0, -3});
        h.Find("Killer")->transform.SetRotation(eng::EulerToQuat({0, 45, 0}));
        player->transform.SetPosition({-1.5f, 1, -1.5f});
        player->SetTag("Player");
        const float chasing = fastest(8, [&] {
            const Vec3 p = player->transform.position(), corner(3, 1, 3);
            const Vec3 to = corner - p;
            if (glm::length(to) > 0.05f) player->transform.SetPosition(p + glm::normalize(to) * (2.0f / 60));
            return killer().hitCount() > 0;
        });
        EXPECT_TRUE(killer().hitCount() > 0 || killer().isChasing()) << "it did give chase";
        EXPECT_GT(roaming, 0.3f * c.atMost) << "it did roam";
        EXPECT_LE(chasing, roaming * 1.01f);
        EXPECT_LE(chasing, c.atMost * 1.01f);
        EXPECT_GT(chasing, last * 1.2f) << "each level clearly faster than the one below";
        last = chasing;
    }
}

struct HideCounter : Difficulty {
    std::string label() { return get<eng::Label>("HideCount").text; }
    bool offer() { return h.Find("NoHideButton")->activeSelf(); }
    bool counter() { return h.Find("HideCounter")->activeSelf(); }
};

TEST_F(HideCounter, LastHideSwapsTheCounterForTheOfferAndARewardSwapsBack) {
    Load(3);
    h.Frames(1);
    EXPECT_EQ(label(), "x1") << "the difficulty manager starts first in this scene";
    // Changing the field alone does not touch the display; the label and the swap follow from
    // UpdateHideCount.
    player().HideCount -= 1;
    player().UpdateHideCount();
    EXPECT_EQ(label(), "x0");
    EXPECT_TRUE(offer());
    EXPECT_FALSE(counter());

    player().GetHideCount();
    EXPECT_EQ(label(), "x5");
    EXPECT_FALSE(offer());
    EXPECT_TRUE(counter());

    player().UpdateHideCount();
    EXPECT_FALSE(offer()) << "an update never swaps back by itself, and never away while hides are left";
}

// Level 2 starts with 2 hides, so a reward that added its 5 would show 7 instead.
TEST_F(HideCounter, RewardReplacesTheCountRatherThanAdding) {
    Load(2);
    h.Frames(1);
    EXPECT_EQ(player().HideCount, 2);
    player().GetHideCount();
    EXPECT_EQ(player().HideCount, 5);
    EXPECT_EQ(label(), "x5");
}

TEST_F(HideCounter, GhostModeNeverShowsTheCounterOrTheOffer) {
    Load(0);
    h.Frames(1);
    player().UpdateHideCount();
    EXPECT_EQ(label(), "x0");
    EXPECT_FALSE(offer());
    EXPECT_FALSE(counter());
    // The reward still raises the count and the label in ghost mode; just the two HUD objects stay
    // hidden.
    player().GetHideCount();
    EXPECT_EQ(label(), "x5");
    EXPECT_FALSE(offer());
    EXPECT_FALSE(counter());
}

}  // namespace
