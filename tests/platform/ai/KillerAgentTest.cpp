/*
 * Plays the killer's senses, chase, blows, search, sound and animation in a small two-room house
 * and checks them against its own settings. Each House loads the scene afresh, places the player
 * and leaves the killer in its waiting mode until Hunt sets it roaming. Tests then teleport or
 * retag the player, step frames through RunUntil, and read the killer's state along with the times
 * and health values that a probe component recorded from the notifications. Edits to the scene
 * data happen before the load, while other settings are changed on the live components.
 */
#include "platform/ai/KillerAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "platform/ai/PlayerHealth.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshWorld.h"
#include "support/TestSupport.h"

namespace eng {

/// Records when the killer's and the health's notifications arrive (the house fixture binds them here).
class KillerProbe final : public Component {
public:
    // Game times in seconds, one entry per notification, so the sizes count events and the
    // differences measure delays.
    std::vector<double> detected, chaseStarted, hits, lost;
    std::vector<int> healthAfterHit;
    // Makes Hit deactivate the killer from inside the killer's own notification, while its attack
    // is still being handled.
    bool takeKillerAwayOnHit = false;

    void Detected() { detected.push_back(time().time); }
    void ChaseStarted() { chaseStarted.push_back(time().time); }
    void Hit() {
        hits.push_back(time().time);
        if (takeKillerAwayOnHit) engine().FindObject("Killer")->SetActive(false);
    }
    void Lost() { lost.push_back(time().time); }
    void Damaged(int health) { healthAfterHit.push_back(health); }

    // The scene data binds notifications to these operations by name, so renaming one here breaks
    // its binding in the fixture.
    static void Describe(TypeInfo<KillerProbe>& t) {
        t.Op<&KillerProbe::Detected>("Detected")
            .Op<&KillerProbe::ChaseStarted>("ChaseStarted")
            .Op<&KillerProbe::Hit>("Hit")
            .Op<&KillerProbe::Lost>("Lost")
            .Op<&KillerProbe::Damaged>("Damaged");
    }
};
namespace {

// Length of one step at 60 frames a second; it turns seconds into frame counts, and most timing
// checks allow about one of these.
constexpr float kFrame = 1.0f / 60.0f;
// 3 m west of the killer's start at x 4.5 and on the same z, so straight ahead of it.
const Vec3 kInFront{1.5f, 1, 0.5f};
const Vec3 kBehindTheWall{-2, 1, 2.4f};  // in room A, screened by the north half of the middle wall

// Leaves out height, because the player is placed at y 1 while the killer stands at y 0.
float FlatDistance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

// The KillerAgent entry of the killer's object in scene data.
json& Fields(json& killer) {
    // Returns a reference into the document, so an assignment through it changes the scene that
    // gets loaded.
    for (auto& c : killer["components"])
        if (c["type"] == "KillerAgent") return c;
    // Stops a test whose fixture has no such component, instead of letting it run with its edit
    // lost.
    throw std::runtime_error("no KillerAgent");
}

// The seed decides the killer's wandering, so a test that gives the same one gets the same walk.
EngineOptions Options(unsigned seed) {
    EngineOptions o;
    o.seed = seed;
    return o;
}

// The house fixture: room A west of the middle wall, room B east of it, a doorway between at z -0.6..0.6.
// The killer stands in room B at (4.5, 0, 0.5) facing west; the player is put 3 m in front of it. The
// untagged decoy is taken away unless a test wants it.
// `edit` may change the killer's object in the scene data before the load.
struct House {
    explicit House(unsigned seed = 1, const std::function<void(json&)>& edit = {}) : h(Options(seed)) {
        // Before the load, because the scene data refers to the probe's type by name.
        eng::Registry::Get().AddComponent<KillerProbe>("KillerProbe");
        std::ifstream in(test::FixturePath("nav_house.json"));
        json doc = json::parse(in);
        if (edit)
            for (auto& o : doc["objects"])
                if (o["name"] == "Killer") edit(o);
        EXPECT_EQ(h.Load(doc.dump()), "");
        h.Find("Decoy")->SetActive(false);
        // The killer is not hunting yet, so this frame neither detects the player nor uses up its
        // first roaming update.
        h.Frames(1);
        killer = h.Get<KillerAgent>("Killer");
        agent = h.Get<NavAgent>("Killer");
        probe = h.Get<KillerProbe>("Probe");
        player = h.Find("Player");
        health = h.Get<PlayerHealth>("Player");
        PlayerTo(kInFront);
    }
    // Ends the waiting mode, in which even a player right in front is ignored. Set the player's
    // place and tag first where the first update matters.
    void Hunt() { killer->SetWanderMode(WanderMode::DynamicWandering); }
    Vec3 KillerAt() const { return killer->transform().position(); }
    // A jump, not a walk: the player is never seen at points in between.
    void PlayerTo(Vec3 p) { player->transform.SetPosition(p); }
    // Runs frames until `done` or `seconds` pass; false on time out.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested once before each frame, so predicates may also count or move
        // things per frame. The cast drops a part frame, so the limit can fall one frame short.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            h.Frames(1);
        }
        // Catches a condition that was met only in the last frame.
        return done();
    }

    // Declared first because it holds the scene; the pointers below are borrowed from it and are
    // good only while their objects exist.
    test::Harness h;
    KillerAgent* killer = nullptr;
    NavAgent* agent = nullptr;
    KillerProbe* probe = nullptr;
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;
};

TEST(KillerAgentTest, DetectsOnlyPlayersItCanSeeOrHear) {
    struct Case {
        const char* what;
        Vec3 killer, player;
        const char* tag;
        float viewDistance;
        bool detected;
    };
    const Vec3 home{4.5f, 0, 0.5f};
    // Distances from home decide the cases: (1, 0.5) is 3.5 m off against a view of 3, (5.8, -2.5)
    // is about 3.3 m off and unheard, and (5.5, 1.5) about 1.4 m off and heard. The line to (-4.5,
    // 0) crosses x 0 at z 0.25, inside the doorway's 0.6.
    const Case cases[] = {
        {"in view, the untagged decoy beside it", home, kInFront, "Player", 12, true},
        {"in view but untagged", home, kInFront, "Untagged", 12, false},
        {"behind the wall", home, kBehindTheWall, "Player", 12, false},
        {"through the doorway, across room A", home, {-4.5f, 1, 0}, "Player", 12, true},
        {"beyond the view distance", home, {1, 1, 0.5f}, "Player", 3, false},
        {"behind its back, out of earshot", home, {5.8f, 1, -2.5f}, "Player", 12, false},
        {"behind its back, within earshot", home, {5.5f, 1, 1.5f}, "Player", 12, true},
    };
    for (const Case& c : cases) {
        House house;
        // Present in each case, so taking the untagged decoy for a player would fail the
        // comparison with the player.
        house.h.Find("Decoy")->SetActive(true);
        house.killer->transform().SetPosition(c.killer);
        house.killer->viewDistance = c.viewDistance;
        house.PlayerTo(c.player);
        house.player->SetTag(c.tag);
        house.Hunt();
        // One frame is enough to detect but not to start the chase, so the state is still Alerted.
        house.h.Frames(1);
        EXPECT_EQ(house.killer->target() == house.player, c.detected) << c.what;
        EXPECT_EQ(house.probe->detected.size(), c.detected ? 1u : 0u) << c.what;
        EXPECT_EQ(house.killer->state() == KillerState::Alerted, c.detected) << c.what;
    }
}

TEST(KillerAgentTest, NoticesOnlyCloseByButKeepsWhatItHuntsInSightFarOff) {
    // With hearing off, sight alone can give it a target, so the 2 m notice distance is what the
    // test measures.
    House house(1, [](json& k) {
        Fields(k)["noticeDistance"] = 2;
        Fields(k)["hearingRadius"] = 0;
    });
    house.Hunt();
    house.h.Frames(1);
    EXPECT_EQ(house.killer->target(), nullptr) << "3 m off, in front: too far to notice";
    // 1.5 m from the killer at x 4.5, now within the 2 m notice distance.
    house.PlayerTo({3, 1, 0.5f});
    house.h.Frames(1);
    ASSERT_EQ(house.killer->target(), house.player) << "1.5 m off";
    // Across room A through the doorway, 8 m off: out of noticing range, still in view.
    house.PlayerTo({-4.5f, 1, 0});
    house.h.Seconds(1);
    EXPECT_EQ(house.killer->target(), house.player);
    EXPECT_TRUE(house.probe->lost.empty());
    EXPECT_LT(FlatDistance(house.agent->destination(), {-4.5f, 0, 0}), 0.5f) << "it follows the player";
}

TEST(KillerAgentTest, LetOutToRoamItGoesForTheNearestPlayerWhereverItIs) {
    struct Case {
        const char* what;
        bool huntWhenLetOut;
        const char* tag;
        bool hunted;
    };
    const Case cases[] = {
        {"hunting when let out", true, "Player", true},
        {"roaming when let out", false, "Player", false},
        {"hunting, nobody tagged", true, "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        House house(1, [&](json& k) { Fields(k)["huntWhenLetOut"] = c.huntWhenLetOut; });
        // Neither sense reaches here, so a target can only come from the look it takes when let
        // out.
        house.PlayerTo(kBehindTheWall);  // neither seen nor heard
        house.player->SetTag(c.tag);
        house.Hunt();
        house.h.Frames(2);
        EXPECT_EQ(house.killer->target() == house.player, c.hunted);
        // Only the first roaming update looks: tagged later, the player is not hunted through the wall.
        house.player->SetTag("Player");
        house.h.Frames(2);
        EXPECT_EQ(house.killer->target() == house.player, c.hunted);
    }
}

TEST(KillerAgentTest, HoldsStillInStayAndRoamsTheReachableHouseWhenWandering) {
    House still;
    still.player->SetTag("Untagged");
    const Vec3 start = still.KillerAt();
    still.PlayerTo({3.5f, 1, 0.5f});  // even under its nose: Stay does not hunt
    // Tagged only after it has been moved to 1 m in front, so the killer has every cause to react
    // except its mode.
    still.player->SetTag("Player");
    still.h.Seconds(3);
    EXPECT_EQ(still.KillerAt(), start);
    EXPECT_EQ(still.killer->target(), nullptr);

    // Walks 40 s with nobody to hunt and returns the end position, which serves as a fingerprint
    // of the whole route.
    auto roam = [](unsigned seed) {
        House house(seed);
        house.player->SetTag("Untagged");
        house.Hunt();
        auto* nav = house.h.engine->Get<NavMeshWorld>();
        int legs = 0;
        float walked = 0;
        // Read before the first frame, so entering Wandering from here counts as the first leg.
        KillerState was = house.killer->state();
        Vec3 last = house.KillerAt();
        for (int i = 0; i < 40 * 60; ++i) {
            house.h.Frames(1);
            const Vec3 p = house.KillerAt();
            walked += glm::distance(p, last);
            last = p;
            // Counts entries into Wandering and not frames spent in it, so four legs mean that it
            // stopped and set out again.
            if (house.killer->state() == KillerState::Wandering && was != KillerState::Wandering) ++legs;
            was = house.killer->state();
            NavMeshHit hit;
            EXPECT_TRUE(nav->SamplePosition(p, 0.2f, hit)) << "off the mesh at " << p.x << ", " << p.z;
            EXPECT_LE(glm::length(house.agent->velocity()), house.killer->baseWalkSpeed * 1.01f);
        }
        EXPECT_GE(legs, 4);
        EXPECT_GT(walked, 15.0f);
        return last;
    };
    const Vec3 a = roam(11);
    // Exact equality is intended: one seed must repeat the route to the last bit, not merely come
    // close.
    EXPECT_EQ(a, roam(11)) << "the same seed walks the same way";
    EXPECT_NE(a, roam(12));
}

TEST(KillerAgentTest, ChasesAroundTheWallThroughTheDoorway) {
    House house(1, [](json& k) { Fields(k)["hearingRadius"] = 30; });  // it hears the player all the way
    house.Hunt();
    house.h.Frames(1);
    ASSERT_EQ(house.killer->target(), house.player);
    // The target is already set but the reaction time is still running, so the entire chase has to
    // go round the wall.
    house.PlayerTo(kBehindTheWall);  // slips into room A before the killer moves

    bool throughDoor = false;
    ASSERT_TRUE(house.RunUntil(
        [&] {
            const Vec3 p = house.KillerAt();
            // Within 0.4 m of x 0, where the rooms meet, it must keep |z| under 0.45, inside the
            // doorway's half width of 0.6. Walking through the wall elsewhere would break this.
            if (std::abs(p.x) < 0.1f + 0.3f) {
                throughDoor = true;
                EXPECT_LT(std::abs(p.z), 0.6f - 0.15f);
            }
            return !house.probe->hits.empty();
        },
        10));
    EXPECT_TRUE(throughDoor);
    // Checked at the end of the frame of the first blow, so the blow was struck within range and
    // not from across the wall.
    EXPECT_LE(FlatDistance(house.KillerAt(), house.player->transform.position()), house.killer->attackRange);
    ASSERT_EQ(house.probe->chaseStarted.size(), 1u);
    // The chase waits out the reaction time after detection; the slack is one frame, as
    // notifications fall on frame boundaries.
    EXPECT_NEAR(house.probe->chaseStarted[0] - house.probe->detected[0], house.killer->reactionTime,
                kFrame * 1.01);
    EXPECT_TRUE(house.probe->lost.empty()) << "heard through the wall";
}

TEST(KillerAgentTest, OutOfSightItGoesWhereItLastSawThePlayerAndSearchesThere) {
    struct Case {
        const char* what;
        Vec3 then;  // where the player goes on, once behind the wall
        bool kept;
    };
    const Case cases[] = {
        {"stays behind the wall", kBehindTheWall, false},
        {"steps out behind its back", {5.8f, 1, -2.5f}, false},
        {"steps out in front of it, across the doorway", {-4.5f, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        House house;
        house.Hunt();
        ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 2));
        house.PlayerTo(kBehindTheWall);
        // Long enough for sight to break, leaving the spot in front of the killer as the last
        // place it saw the player.
        house.h.Seconds(0.3f);
        house.PlayerTo(c.then);
        const double gone = house.h.engine->time.time;
        bool throughDoor = false;
        // The result is ignored on purpose: when the target is kept, running out of time is the
        // expected end.
        house.RunUntil(
            [&] {
                throughDoor |= std::abs(house.KillerAt().x) < 0.4f;
                return !house.probe->lost.empty();
            },
            house.killer->loseTargetSeconds + 1);
        EXPECT_EQ(house.probe->lost.empty(), c.kept);
        if (c.kept) {
            EXPECT_EQ(house.killer->target(), house.player);
            continue;
        }
        // It gave up where it last saw the player, not by running out of time, and never went after the
        // player's true place.
        EXPECT_FALSE(throughDoor);
        // Stopping distance plus 5 cm around the last seen spot: it arrived there before giving
        // up.
        EXPECT_LE(FlatDistance(house.KillerAt(), kInFront), house.agent->stoppingDistance + 0.05f);
        // At least half a second before the lose timer would end, so arriving at the empty spot is
        // what ended the chase.
        EXPECT_LT(house.probe->lost[0] - gone, house.killer->loseTargetSeconds - 0.5);
        EXPECT_EQ(house.killer->state(), KillerState::Searching);

        // The search holds it there for searchSeconds, then it roams again.
        house.player->SetTag("Untagged");
        // Read after the loss was noticed, so the search may already have run for a frame; the
        // check below still asks for the full searchSeconds.
        const double lost = house.h.engine->time.time;
        ASSERT_TRUE(house.RunUntil([&] { return house.killer->state() != KillerState::Searching; },
                                   house.killer->searchSeconds + 4));
        EXPECT_GE(house.h.engine->time.time - lost, house.killer->searchSeconds);
        EXPECT_TRUE(house.h.logs->Contains("Killer gave up its search"));
    }
}

TEST(KillerAgentTest, HitsAtItsCooldownUntilThePlayerIsDead) {
    House house;
    house.Hunt();
    ASSERT_TRUE(house.RunUntil([&] { return house.probe->hits.size() == 3; }, 8));
    // Two cooldowns fitted into the 8 s above, so one lasts under 4 s and a fourth blow would fall
    // within this wait.
    house.h.Seconds(4);
    EXPECT_EQ(house.probe->hits.size(), 3u) << "no blows on a dead player";
    EXPECT_EQ(house.killer->hitCount(), 3);
    EXPECT_NEAR(house.probe->hits[1] - house.probe->hits[0], house.killer->attackCooldown, kFrame * 1.01);
    EXPECT_NEAR(house.probe->hits[2] - house.probe->hits[1], house.killer->attackCooldown, kFrame * 1.01);
    // A lower bound only, since the killer may also have to walk into range before it strikes.
    EXPECT_GE(house.probe->hits[0] - house.probe->chaseStarted[0], house.killer->attackWindup);
    // 100 - 34 - 34 leaves 32; the third blow is below the game's threshold of 10 and clamps at 0.
    EXPECT_EQ(house.probe->healthAfterHit, (std::vector<int>{66, 32, 0}));
    EXPECT_EQ(house.health->currentHealth, 0);
    // Detected and chasing once for all three blows: recovering from a blow does not start the
    // hunt over.
    EXPECT_EQ(house.probe->detected.size(), 1u);
    EXPECT_EQ(house.probe->chaseStarted.size(), 1u);
}

TEST(KillerAgentTest, TheBlowLandsEvenWhenTheHitTakesTheKillerAway) {
    House house;
    // Set before the hunt so that the first blow already takes the killer out of the scene.
    house.probe->takeKillerAwayOnHit = true;
    house.Hunt();
    ASSERT_TRUE(house.RunUntil([&] { return !house.probe->hits.empty(); }, 6));
    house.h.Seconds(3);
    EXPECT_FALSE(house.killer->gameObject().activeSelf());
    // 100 - 34 leaves 66: the damage arrives although the hit notification deactivated its sender,
    // and no second blow follows.
    EXPECT_EQ(house.probe->healthAfterHit, (std::vector<int>{66}));
    EXPECT_TRUE(house.probe->lost.empty()) << "leaving the scene is no lost chase";
}

TEST(KillerAgentTest, ChaseIsDeadlyInTheOpenAndEscapedByHiding) {
    House house;
    house.Hunt();
    // The player flees round room B at walking pace (2 m/s).
    const Vec3 loop[] = {{1, 1, -0.8f}, {5.5f, 1, -0.8f}, {5.5f, 1, 0.9f}, {1, 1, 0.9f}};
    int leg = 0;
    // Moves the player 2/60 = 0.033 m per call. That is less than the 0.05 m at which a corner
    // counts as reached, so no corner is stepped over. RunUntil calls it once a frame, which makes
    // the pace 2 m/s.
    auto flee = [&] {
        Vec3 p = house.player->transform.position();
        const Vec3 to = loop[leg % 4] - p;
        if (glm::length(to) < 0.05f)
            ++leg;
        else
            house.PlayerTo(p + to * std::min(1.0f, 2.0f * kFrame / glm::length(to)));
    };
    ASSERT_TRUE(house.RunUntil(
        [&] {
            flee();
            return !house.probe->hits.empty();
        },
        8));

    // Hiding, as the game does it: untagged, then the target cleared.
    house.player->SetTag("Untagged");
    // After the untagging, so that nothing it could find again is left when the target is dropped.
    house.killer->ClearTarget(false);
    const size_t hits = house.probe->hits.size();
    house.h.Seconds(6);
    EXPECT_EQ(house.probe->hits.size(), hits);
    // Hiding is told as a single loss; the untagging and the clearing do not each report one.
    EXPECT_EQ(house.probe->lost.size(), 1u);
    EXPECT_EQ(house.killer->target(), nullptr);
    EXPECT_EQ(house.probe->detected.size(), 1u);
}

TEST(KillerAgentTest, LosesItsTarget) {
    {
        SCOPED_TRACE("untagged mid-chase: dropped at once, the chase speed with it");
        House house;
        house.Hunt();
        ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 2));
        // The agent's speed is checked one frame after the chase begins, to let the killer pass it
        // on.
        house.h.Frames(1);
        EXPECT_FLOAT_EQ(house.agent->speed, house.killer->baseRunSpeed * house.killer->runSpeed);
        house.player->SetTag("Untagged");
        house.h.Frames(1);
        EXPECT_EQ(house.killer->target(), nullptr);
        EXPECT_EQ(house.probe->lost.size(), 1u);
        // The target goes in the first frame after the untagging; the walking speed is looked for
        // one frame later.
        house.h.Frames(1);
        EXPECT_FLOAT_EQ(house.agent->speed, house.killer->baseWalkSpeed * house.killer->walkSpeed);
    }
    {
        SCOPED_TRACE("destroyed or deactivated mid-chase: dropped, and told");
        for (bool destroy : {true, false}) {
            House house;
            house.Hunt();
            ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 2));
            // A destroyed player's pointer must not be used again, so the checks below read only
            // the killer and the probe.
            if (destroy)
                house.player->scene().Destroy(house.player);
            else
                house.player->SetActive(false);
            house.h.Frames(2);
            EXPECT_EQ(house.killer->target(), nullptr);
            EXPECT_EQ(house.probe->lost.size(), 1u);
            EXPECT_FALSE(house.killer->isChasing());
        }
    }
    {
        SCOPED_TRACE("cleared without redetection: blind for redetectDelay, then sees again");
        // Hearing covers the house, so once cleared it would find the player at once if
        // redetectDelay did not hold it back.
        House house(1, [](json& k) { Fields(k)["hearingRadius"] = 30; });
        house.Hunt();
        ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 2));
        house.killer->ClearTarget(false);
        const double cleared = house.h.engine->time.time;
        EXPECT_EQ(house.killer->target(), nullptr);
        // No frame has run since ClearTarget, so the loss is notified from within the call.
        EXPECT_EQ(house.probe->lost.size(), 1u);
        ASSERT_TRUE(house.RunUntil([&] { return house.probe->detected.size() == 2; }, 5));
        EXPECT_NEAR(house.probe->detected[1] - cleared, house.killer->redetectDelay, kFrame * 1.01);
    }
    {
        SCOPED_TRACE("cleared with redetection: found again in the next frame");
        House house(1, [](json& k) { Fields(k)["hearingRadius"] = 30; });
        house.Hunt();
        ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 2));
        house.killer->ClearTarget(true);
        house.h.Frames(1);
        EXPECT_EQ(house.probe->detected.size(), 2u);
        EXPECT_EQ(house.killer->target(), house.player);
    }
    {
        SCOPED_TRACE("out of sight for loseTargetSeconds: dropped, and its last known place searched");
        House house;
        // Standing still, it never reaches the last seen place, which leaves the timer as the only
        // way to lose the player.
        house.agent->isStopped = true;  // it cannot go round the wall
        house.Hunt();
        house.h.Frames(1);
        ASSERT_EQ(house.killer->target(), house.player);
        house.PlayerTo(kBehindTheWall);
        const double hidden = house.h.engine->time.time;
        ASSERT_TRUE(
            house.RunUntil([&] { return !house.probe->lost.empty(); }, house.killer->loseTargetSeconds + 1));
        // Two frames of slack: one for noticing that the player is out of sight, one for the timer
        // to end on a frame.
        EXPECT_NEAR(house.probe->lost[0] - hidden, house.killer->loseTargetSeconds, 2 * kFrame * 1.01);
        EXPECT_EQ(house.killer->state(), KillerState::Searching);
        // Compared with height included: the destination is the player's last seen position
        // itself, 1 m up, and not the true place behind the wall.
        EXPECT_NEAR(glm::distance(house.agent->destination(), kInFront), 0, 0.01f);
    }
}

TEST(KillerAgentTest, SpeedsAndAnimationRatesFollowItsSettingsAndCombat) {
    House house;
    house.player->SetTag("Untagged");
    house.killer->walkSpeed = 0.5f;
    house.Hunt();
    house.h.Frames(2);
    EXPECT_FLOAT_EQ(house.agent->speed, house.killer->baseWalkSpeed * 0.5f);
    EXPECT_FLOAT_EQ(house.killer->walkAnimSpeed, house.killer->nonCombatWalkAnimSpeed);

    house.killer->runSpeed = 1.5f;
    // Two frames of roaming may have moved and turned it, so it is put back at its start facing
    // west, with the wander path dropped, to have the player in view.
    house.killer->transform().SetPosition({4.5f, 0, 0.5f});
    house.killer->transform().SetEulerAngles({0, -90, 0});
    house.agent->ResetPath();
    house.player->SetTag("Player");
    ASSERT_TRUE(house.RunUntil([&] { return house.killer->isChasing(); }, 3));
    house.h.Frames(1);
    EXPECT_FLOAT_EQ(house.agent->speed, house.killer->baseRunSpeed * 1.5f);
    // Entering combat switches the killer's own playback rates: a difficulty that reads walkAnimSpeed sees
    // it.
    EXPECT_FLOAT_EQ(house.killer->walkAnimSpeed, house.killer->combatWalkAnimSpeed);
    EXPECT_FLOAT_EQ(house.killer->runAnimSpeed, house.killer->combatRunAnimSpeed);
    EXPECT_FLOAT_EQ(house.killer->currentAnimSpeed(), house.killer->runAnimSpeed);
    EXPECT_GT(house.killer->baseRunSpeed * house.killer->runSpeed, 2.0f) << "outruns a walking player";

    // The playback rates are read with no frame in between, so leaving combat must switch them
    // back inside ClearTarget.
    house.killer->ClearTarget(true);
    house.player->SetTag("Untagged");
    EXPECT_FLOAT_EQ(house.killer->walkAnimSpeed, house.killer->nonCombatWalkAnimSpeed);
    EXPECT_FLOAT_EQ(house.killer->runAnimSpeed, house.killer->nonCombatRunAnimSpeed);
}

TEST(KillerAgentTest, FootstepsPlayOnItsOwnSourceWhileItWalks) {
    House house(3, [](json& k) { Fields(k)["footstepClip"] = "ui_click"; });
    auto sources = house.killer->gameObject().GetComponents<AudioSource>();
    // The fixture's killer has no source of its own, as the silent house below shows; setting a
    // footstep clip is what adds this one.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(house.killer->footstepSource.get(), sources[0]);
    house.player->SetTag("Untagged");
    house.Hunt();
    int steps = 0, stillSteps = 0;
    // A voice can stay in the list for several frames. Ids grow, so comparing with the last one
    // counts each step once.
    uint64_t lastId = 0;
    float walked = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        house.h.Frames(1);
        const float v = glm::length(house.agent->velocity());
        walked += v * kFrame;
        for (auto& voice : sources[0]->oneShots())
            if (voice.id > lastId) {
                lastId = voice.id;
                ++steps;
                if (v < 0.05f) ++stillSteps;
            }
    }
    // One step per stride walked; a stride cut short by a pause is not sounded.
    EXPECT_LE(steps, walked / house.killer->strideLength + 1);
    // Pauses cut strides short, so fewer steps than distance over stride length are allowed, but
    // not below 70 % of it.
    EXPECT_GE(steps, 0.7f * walked / house.killer->strideLength);
    EXPECT_GT(steps, 5);
    EXPECT_EQ(stillSteps, 0);

    // Without a clip no source is created.
    House silent;
    EXPECT_TRUE(silent.killer->gameObject().GetComponents<AudioSource>().empty());
}

TEST(KillerAgentTest, AnAnimatorOnItsObjectPlaysItsPaceAtItsRate) {
    House house(5, [](json& k) {
        // Clips are matched by name, so these names must stay as the killer asks for them. Attack
        // does not loop, unlike the other three.
        k["components"].push_back(json::parse(R"({"type": "Animator", "clips": [
            {"name": "Idle", "length": 2, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
            {"name": "Run", "length": 0.6, "loop": true}, {"name": "Attack", "length": 0.5}]})"));
        Fields(k)["combatRunAnimSpeed"] = 1.4;
    });
    auto* anim = house.killer->gameObject().GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentClipName(), "Idle");
    house.Hunt();
    bool ran = false, struck = false;
    ASSERT_TRUE(house.RunUntil(
        [&] {
            if (anim->currentClipName() == "Run") {
                ran = true;
                // Any time Run is showing, the killer is in combat, so it has to play at the
                // edited combat rate.
                EXPECT_FLOAT_EQ(anim->speed, 1.4f);
            }
            if (anim->currentClipName() == "Attack") struck = true;
            return house.probe->hits.size() == 2;
        },
        6));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(struck);

    house.player->SetTag("Untagged");
    // Walk returns only after the target is dropped and any search has ended, hence the long
    // limit.
    ASSERT_TRUE(house.RunUntil([&] { return anim->currentClipName() == "Walk"; }, 8));
    EXPECT_FLOAT_EQ(anim->speed, house.killer->walkAnimSpeed);
    EXPECT_FLOAT_EQ(anim->speed, house.killer->nonCombatWalkAnimSpeed);
}

// The attack clip's blow, 0.4 s into it, is shown as the damage lands, at the rate the chase plays clips.
TEST(KillerAgentTest, TheAttackClipStartsSoThatItsBlowMeetsTheDamage) {
    House house(5, [](json& k) {
        k["components"].push_back(json::parse(R"({"type": "Animator", "clips": [
            {"name": "Idle", "length": 2, "loop": true}, {"name": "Run", "length": 0.6, "loop": true},
            {"name": "Attack", "length": 0.9}]})"));
        // At a rate of 1.6 the clip reaches 0.4 s after 0.4 / 1.6 = 0.25 s. With a windup of 1 s,
        // the clip therefore has to start late, about 0.25 s before the damage, and not along with
        // the windup.
        Fields(k)["attackBlowTime"] = 0.4;
        Fields(k)["attackWindup"] = 1.0;
        Fields(k)["combatRunAnimSpeed"] = 1.6;
    });
    auto* anim = house.killer->gameObject().GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    house.Hunt();
    // Its size also tells how many hits have been sampled, so each one is read once, right after
    // the frame it landed in. The -1 stands for another clip playing and fails the check below.
    std::vector<float> atHit;
    ASSERT_TRUE(house.RunUntil(
        [&] {
            if (house.probe->hits.size() > atHit.size())
                atHit.push_back(anim->currentClipName() == "Attack" ? anim->clipTime() : -1);
            return atHit.size() == 2;
        },
        8));
    // Allows two and a half frames of clip time: 2.5 / 60 × 1.6 is about 0.067 s.
    for (float t : atHit) EXPECT_NEAR(t, 0.4f, 2.5f / 60 * 1.6f) << "the clip's time as the blow lands";
}

TEST(PlayerHealthTest, DamageClampsAtZeroAndNotifiesOncePerHit) {
    House house;
    auto* hp = house.health;
    EXPECT_EQ(hp->currentHealth, 100);
    hp->Damage(30);
    hp->Damage(0);
    hp->Damage(-5);
    hp->Damage(500);
    hp->Damage(1);
    // Five calls give four entries or fewer by rule: 30 leaves 70, 0 still notifies with 70, -5 is
    // ignored, 500 clamps to 0, and 1 on a dead player is not told.
    EXPECT_EQ(house.probe->healthAfterHit, (std::vector<int>{70, 70, 0, 0}));
    EXPECT_EQ(hp->currentHealth, 0);
    EXPECT_TRUE(hp->isDead());
    EXPECT_TRUE(house.h.logs->Contains(LogLevel::Warning, "ignored a negative damage of -5"));
}

}  // namespace
}  // namespace eng
