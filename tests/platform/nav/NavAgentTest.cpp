/*
 * Walks one NavAgent through the house scene frame by frame and checks how it moves, turns, stops,
 * warps and copes with goals it cannot reach. SetUp edits the fixture's JSON in memory, loads it
 * into a Harness and runs one frame, so a test body starts with a usable `agent`. The tests then
 * set a destination or warp, step frames, and read position, velocity and path state back from the
 * agent.
 */
#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "platform/nav/NavMeshWorld.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// The house fixture with a plain agent, "Walker", in room B in place of the killer, and an island outside.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(test::FixturePath("nav_house.json"));
        json doc = json::parse(in);
        json kept = json::array();
        for (auto& o : doc["objects"]) {
            if (o["name"] == "Killer" || o["name"] == "Probe") continue;
            if (o.contains("components"))
                for (auto& c : o["components"]) c.erase("onDamaged");
            kept.push_back(o);
        }
        // A block with no way up: its top is walkable but cut off.
        kept.push_back(json::parse(R"({"name": "Island", "position": [9.5, 0.5, 0],
            "components": [{"type": "BoxCollider", "size": [3, 1, 3]}]})"));
        // The numbers the tests expect come from here: a top speed of 3, a gain of 10 per second,
        // and a halt 0.5 m before the goal.
        kept.push_back(json::parse(R"({"name": "Walker", "position": [5.3, 0, 0],
            "components": [{"type": "NavAgent", "speed": 3, "acceleration": 10, "stoppingDistance": 0.5}]})"));
        doc["objects"] = kept;
        // Load hands back an error text, empty on success. A fatal failure in SetUp keeps the test
        // body from running, so no test sees a null `agent`.
        ASSERT_EQ(h.Load(doc.dump()), "");
        h.Frames(1);
        agent = h.Get<NavAgent>("Walker");
        ASSERT_NE(agent, nullptr);
    }
    Vec3 Pos() const { return agent->transform().position(); }

    test::Harness h;
    NavAgent* agent = nullptr;
};

TEST_F(NavAgentTest, WalksThroughTheDoorwayAndStopsShortOfTheGoal) {
    const Vec3 goal{-1.5f, 0, 2.4f};  // behind the north half of the middle wall
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPartial());
    float last = agent->remainingDistance();
    // The straight line from (5.3, 0) to (-1.5, 2.4) is about 7.21 m, so the agent must report
    // over 7.71 m: the distance is measured along the path through the doorway.
    EXPECT_GT(last, glm::distance(Pos(), goal) + 0.5f);
    bool crossed = false, faced = false;
    // Gives up after 480 frames, 8 s at 60 frames a second; the arrived() assertion after the loop
    // tells arrival from running out of time.
    for (int i = 0; i < 8 * 60 && !agent->arrived(); ++i) {
        h.Frames(1);
        const Vec3 p = Pos();
        EXPECT_LE(glm::length(agent->velocity()), 3.0f * 1.002f);
        EXPECT_LE(agent->remainingDistance(), last + 1e-3f);
        last = agent->remainingDistance();
        // The doorway is 1.2 m wide and centred on z = 0, so near the wall the agent's centre must
        // keep at least 0.15 m from either jamb.
        if (std::abs(p.x) < 0.1f + 0.3f) {
            crossed = true;
            EXPECT_LT(std::abs(p.z), 0.6f - 0.15f) << "clear of the doorway's jambs";
        }
        const Vec3 v = agent->velocity();
        // Facing is judged only near full speed, and 0.95 allows about 18 degrees between heading
        // and travel. One such frame is enough.
        if (glm::length(v) > 2.5f && glm::dot(agent->transform().forward(), glm::normalize(v)) > 0.95f)
            faced = true;
        EXPECT_NEAR(p.y, 0, 0.15f);
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(faced) << "turns toward where it walks";
    ASSERT_TRUE(agent->arrived());
    EXPECT_NEAR(glm::distance(Vec3(Pos().x, 0, Pos().z), goal), 0.5f, 0.06f);
    h.Frames(10);
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_TRUE(agent->hasPath()) << "the path stays held after arrival";
}

TEST_F(NavAgentTest, AcceleratesFromRestAndHoldsWhenStopped) {
    ASSERT_TRUE(agent->SetDestination({1, 0, 0}));
    h.Frames(1);
    EXPECT_NEAR(glm::length(agent->velocity()), 10.0f / 60.0f, 0.01f);
    h.Frames(30);
    // Full speed takes 3 / 10 = 0.3 s, or 18 frames; after 31 frames the speed must sit at the
    // cap, with the goal still too far off for braking.
    EXPECT_NEAR(glm::length(agent->velocity()), 3.0f, 0.01f);

    agent->isStopped = true;
    const Vec3 held = Pos();
    h.Frames(30);
    // Exact equality: the agent halts at once, without sliding on while it slows down.
    EXPECT_EQ(Pos(), held);
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    agent->isStopped = false;
    // No new destination is given, so arriving proves that the path survived the stop.
    h.Seconds(4);
    EXPECT_TRUE(agent->arrived());

    // A frozen clock moves nothing.
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    h.engine->time.timeScale = 0;
    const Vec3 frozen = Pos();
    h.Frames(30);
    EXPECT_EQ(Pos(), frozen);
}

TEST_F(NavAgentTest, TurnsNoFasterThanItsAngularSpeed) {
    agent->angularSpeed = 90;
    agent->transform().SetEulerAngles({0, 0, 0});  // facing +z, the goal lies behind
    ASSERT_TRUE(agent->SetDestination({5.3f, 0, -1.2f}));
    h.Frames(30);
    const Vec3 f = agent->transform().forward();
    // 30 frames are 0.5 s, and 90 degrees a second allows 45. Yaw is 0 at +z, and as the goal lies
    // exactly behind, a turn to either side passes; the next check makes sure the agent did turn
    // at nearly its full rate.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / kPi, 0, 1e-3f + 45) << "at most 45 degrees in half a second";
    EXPECT_GT(std::abs(std::atan2(f.x, f.z) * 180 / kPi), 40);
}

TEST_F(NavAgentTest, DestinationsOffTheMesh) {
    // Above the ledge, too small to stand on: the goal settles on the floor beside it.
    ASSERT_TRUE(agent->SetDestination({4.5f, 1, -2}));
    EXPECT_FALSE(agent->pathPartial());
    EXPECT_LT(glm::distance(agent->corners().back(), Vec3(4.5f, 0, -2)), 1.3f);
    // On the island: reachable only up to the house's east wall.
    ASSERT_TRUE(agent->SetDestination({9.5f, 1, 0}));
    EXPECT_TRUE(agent->pathPartial());
    EXPECT_NEAR(agent->corners().back().y, 0, 0.15f);
    EXPECT_LT(agent->corners().back().x, 6);
    // Nowhere near the mesh.
    EXPECT_FALSE(agent->SetDestination({40, 0, 40}));
    // A refused destination also clears the path held from the call before, so the agent stays put
    // instead of walking on to the old goal.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPartial());
    EXPECT_EQ(agent->remainingDistance(), 0);
    const Vec3 before = Pos();
    h.Frames(10);
    EXPECT_EQ(Pos(), before);
}

TEST_F(NavAgentTest, WarpLandsOnTheMeshAndDropsThePath) {
    ASSERT_TRUE(agent->SetDestination({-4, 0, 0}));
    ASSERT_TRUE(agent->Warp({4.5f, 1.2f, 0.5f}));
    EXPECT_NEAR(Pos().x, 4.5f, 1e-3f);
    EXPECT_NEAR(Pos().y, 0, 0.15f);
    EXPECT_FALSE(agent->hasPath());
    // A warp that finds no mesh fails and leaves the agent where it stood.
    EXPECT_FALSE(agent->Warp({40, 0, 40}));
    EXPECT_NEAR(Pos().x, 4.5f, 1e-3f);

    agent->baseOffset = 1;
    ASSERT_TRUE(agent->Warp({4.5f, 0, 0.5f}));
    EXPECT_NEAR(Pos().y, 1, 0.15f) << "the origin stands baseOffset above the mesh";
    ASSERT_TRUE(agent->SetDestination({2.5f, 0, 0.5f}));
    // The walk must keep the offset too, not just the warp that applied it.
    h.Seconds(3);
    EXPECT_TRUE(agent->arrived());
    EXPECT_NEAR(Pos().y, 1, 0.15f);
}

TEST_F(NavAgentTest, FollowsADestinationMovedEveryFrame) {
    // A chase asks again every frame; the agent must keep walking rather than restart from rest.
    ASSERT_TRUE(agent->Warp({-3, 0, 0.3f}));
    for (int i = 0; i < 72; ++i) {
        // The goal runs ahead at 0.06 m a frame, 3.6 m/s, so an agent capped at 3 never catches
        // it. Restarting from rest on each call would hold the speed near 10 / 60 = 0.17 and cover
        // only some 0.2 m in the 72 frames.
        ASSERT_TRUE(agent->SetDestination({-2 + 0.06f * static_cast<float>(i), 0, 0}));
        h.Frames(1);
    }
    EXPECT_NEAR(glm::length(agent->velocity()), 3.0f, 0.2f);
    EXPECT_GT(Pos().x, -1.5f);
}

}  // namespace
}  // namespace eng
