/*
 * Loads the house scene and checks it as built, by finding objects by path, calling the same
 * Interact methods that play uses and reading the result from navigation, cameras, panels, sounds
 * and logs. Two tables feed several tests: kRooms gives room names and floor points, and kWays
 * gives the locked ways with what opens them. SetUp loads the scene before a test body starts;
 * tests about play in progress then call RunUntilStarted, and those about a hunting killer call
 * ReleaseKiller and, for the chase, ActivateKiller after it. The game advances through h.Frames
 * and h.Seconds, so waits within a test add up, and many checks depend on that running total.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "GameplayFixture.h"
#include "game/ads/Banner.h"
#include "game/gameplay/AISoundEventManager.h"
#include "game/gameplay/CameraShake.h"
#include "game/gameplay/PlayerDamageHandler.h"
#include "game/gameplay/SoundObjectHandler.h"
#include "game/interactables/BasementHatch.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/BlockedDoor.h"
#include "game/interactables/DirtForShoveling.h"
#include "game/interactables/Fireplace.h"
#include "game/interactables/GameEndingDoor.h"
#include "game/interactables/IronBarsToSawOff.h"
#include "game/interactables/LockKeySlot.h"
#include "game/interactables/LockSystemWithKey.h"
#include "game/interactables/Screw.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "game/tips/HouseRoom.h"
#include "game/ui/GameSettingsHandler.h"
#include "platform/adsdk/Ads.h"
#include "platform/ai/KillerAgent.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Binding.h"
#include "platform/core/Layers.h"
#include "platform/localization/LocalizedText.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshWorld.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace {

using gameplay_test::GameplayScene;

// The shipped house: its rooms, its usable objects and the killer's floor.
struct HouseScene : GameplayScene {
    // Both preferences are written before LoadScene, so anything that reads them while the scene
    // wakes gets these values. A failed load is a fatal failure, and gtest then skips the test
    // body, which would otherwise look up objects in a scene that is not there.
    void SetUp() override {
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 1);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        h.Frames(2);
    }
    // Dereferences the active scene without a check, so it may be called only once a load has
    // succeeded.
    eng::Scene& scene() { return *h.engine->activeScene(); }
    /// Opens a way the way a player does, carrying its item, and lets it finish opening.
    template <class W>
    bool Open(const W& w) {
        // Tests the first character of the path: the empty string of the wall panel's row gives
        // zero, so nothing is picked up for it.
        if (*w.item) get<PickableObjects>(w.item).Interact();
        h.Frames(1);
        // The component and the method are named by strings, so one function can use a door, a
        // panel, bars or a hatch without knowing the type. True means that the call was delivered,
        // not that the way is open; callers that care ask the navigation afterwards.
        eng::BoundCall use;
        use.target = h.Find(w.object);
        use.component = w.op;
        use.call = "Interact";
        if (!use.Invoke(*h.engine)) return false;
        // Callers test paths or open the next way as soon as this returns, so the opening motion
        // has to be over by then.
        h.Seconds(3.5f);
        return true;
    }
};

struct Room {
    const char* name;
    eng::Vec3 centre;  // on the floor
};
// Each name is appended to "House/" to find the room's object, so it must match the scene exactly.
// The basement's floor lies at y = -3, below the other rooms.
const Room kRooms[] = {
    {"Hall", {0, 0, 0}},       {"Storage", {6, 0, -2}},  {"Study", {5.5, 0, 1}},
    {"Kitchen", {-2, 0, 6}},   {"Bathroom", {5, 0, 6}},  {"LivingRoom", {-8, 0, 0}},
    {"Bedroom", {-8, 0, 6.5}}, {"Basement", {0, -3, 6}}, {"Porch", {-10.25, 0, -5.5}},
};

TEST_F(HouseScene, EveryRoomHasAFloorTheKillerCanWalk) {
    auto& nav = *h.engine->Get<eng::NavMeshWorld>();
    ASSERT_TRUE(nav.hasMesh());
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        eng::GameObject* room = h.Find(std::string("House/") + r.name);
        ASSERT_NE(room, nullptr);
        int walls = 0;
        // Looks at direct children only; a collider deeper in the room, such as one on a piece of
        // furniture's part, does not help to reach four.
        for (eng::GameObject* c : room->children())
            if (c->GetComponent<eng::BoxCollider>() && c->layer() == 0) ++walls;
        EXPECT_GE(walls, 4) << "floor and walls are static colliders on the default layer";
        // The search radius of 0.5 would accept a point up to half a metre too high or too low, so
        // the height is checked again more tightly: for the basement the hit must lie between -3.2
        // and -2.8.
        eng::NavMeshHit hit;
        ASSERT_TRUE(nav.SamplePosition(r.centre, 0.5f, hit));
        EXPECT_NEAR(hit.position.y, r.centre.y, 0.2f);
    }
}

// A tip that sends the player "to the bathroom" has to mean one room the player can tell from the rooms
// next to it: walls of its own, a lamp of another colour and a landmark that stands in no other room.
TEST_F(HouseScene, EachRoomIsToldFromItsNeighboursByItsWallsItsLampAndItsLandmark) {
    // What one room shows the player, gathered in the first loop so that the second can compare
    // rooms in pairs.
    struct Look {
        std::string name;
        const HouseRoom* room = nullptr;
        std::set<std::string> walls;
        eng::Vec3 lamp{0};
        std::string landmark;
    };
    // Counted over the whole house before the first room is examined, because the room loop
    // already asks whether a landmark's shape occurs once.
    std::map<std::string, int> shapes;  // every renderer's shape in the house, counted
    std::function<void(eng::GameObject&)> count = [&](eng::GameObject& o) {
        if (auto* r = o.GetComponent<eng::MeshRenderer>()) ++shapes[r->shape];
        for (eng::GameObject* c : o.children()) count(*c);
    };
    count(*h.Find("House"));
    std::vector<Look> looks;
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        eng::GameObject* o = h.Find(std::string("House/") + r.name);
        Look l;
        l.name = r.name;
        l.room = o ? o->GetComponent<HouseRoom>() : nullptr;
        // Covers a missing room object as well as a missing component, since both leave the
        // pointer null; the lines below dereference both.
        ASSERT_NE(l.room, nullptr);
        // The point is lifted one metre off the floor, so it tests the inside of the box and not
        // its bottom face.
        EXPECT_TRUE(l.room->Contains(r.centre + eng::Vec3(0, 1, 0)));
        // Lights are ranked by intensity times range: 2 at range 5 scores 10 and beats 1 at range
        // 8. Starting from zero means that a light with no output is never taken, and a tie keeps
        // the one found first. Inactive branches are skipped whole, so an unlit flame cannot win.
        float reach = 0;  // the room's own lamp: the light that reaches furthest, not a candle
        std::function<void(eng::GameObject&)> visit = [&](eng::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            if (auto* light = g.GetComponent<eng::Light>();
                light && light->intensity * light->range > reach) {
                reach = light->intensity * light->range;
                l.lamp = light->color;
            }
            for (eng::GameObject* c : g.children()) visit(*c);
        };
        visit(*o);
        // The name prefix alone would also match the bedroom's WallPanel, a thing to use and not a
        // wall, hence the layer test. The set keeps distinct textures, so four walls of one
        // texture give size 1 and a single odd wall gives 2.
        for (eng::GameObject* c : o->children())
            if (auto* mr = c->GetComponent<eng::MeshRenderer>(); mr && mr->enabled() &&
                                                                 c->name.rfind("Wall", 0) == 0 &&
                                                                 c->layer() != eng::layers::kInteractable)
                l.walls.insert(mr->material->texture);
        EXPECT_GT(reach, 0.0f) << "a lamp";
        EXPECT_EQ(l.walls.size(), 1u) << "one surface on every wall";
        eng::GameObject* mark = l.room->landmark.get();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(l.room->Contains(mark->transform.position()));
        ASSERT_NE(mark->GetComponent<eng::MeshRenderer>(), nullptr);
        EXPECT_NE(mark->GetComponent<eng::BoxCollider>(), nullptr) << "walked round, not through";
        l.landmark = mark->GetComponent<eng::MeshRenderer>()->shape;
        // The count includes the landmark itself, so 1 means that no other renderer under House
        // has this shape.
        EXPECT_EQ(shapes[l.landmark], 1) << l.landmark << " stands in one room only";
        looks.push_back(l);
    }
    // Neighbours: rooms whose boxes meet face to face, as the kitchen meets the hall and the basement.
    auto touch = [](const HouseRoom& a, const HouseRoom& b) {
        int faces = 0, wide = 0;
        for (int i = 0; i < 3; ++i) {
            const float overlap = std::min(a.areaMax[i], b.areaMax[i]) - std::max(a.areaMin[i], b.areaMin[i]);
            if (overlap < -1e-3f) return false;
            faces += overlap < 1e-3f;
            // Half a metre is the least shared stretch that counts, so rooms that barely graze at
            // a corner are not neighbours.
            wide += overlap > 0.5f;
        }
        return faces == 1 && wide == 2;
    };
    int pairs = 0;
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            if (!touch(*looks[i].room, *looks[j].room)) continue;
            SCOPED_TRACE(looks[i].name + " and " + looks[j].name);
            ++pairs;
            EXPECT_NE(looks[i].walls, looks[j].walls);
            // The largest difference in one channel decides, not the sum. (1, 0.8, 0.6) against
            // (0.9, 0.8, 0.4) gives 0.2 and passes; a shift of 0.1 in all three channels fails.
            const eng::Vec3 d = glm::abs(looks[i].lamp - looks[j].lamp);
            EXPECT_GT(std::max({d.x, d.y, d.z}), 0.15f) << "lamps of other colours";
        }
    // Nine rooms make 36 pairs, and the loop silently skips those that do not touch. The exact
    // count catches a room box that has moved away from its neighbour, which would otherwise just
    // drop that pair's checks. A change to the house's plan has to change this number.
    EXPECT_EQ(pairs, 11) << "the house's plan: every doorway, the hatch and the shared walls";
}

// The landmarks are left out of the killer's navigation, so that its ways through the house stay those of
// the bare rooms; each stands with its back to a wall and reaches little further into the room than the
// margin the killer keeps from walls, or the killer would walk through it.
TEST_F(HouseScene, EveryLandmarkStandsAgainstAWall) {
    struct Flat {
        eng::Vec3 lo, hi;
    };
    auto flat = [](const eng::BoxCollider& c) {  // the world box round a collider turned about the vertical
        const eng::Transform& t = c.transform();
        // The absolute value keeps the half size positive under a mirrored, negative scale.
        const eng::Vec3 half = glm::abs(c.size * t.lossyScale()) * 0.5f;
        const eng::Vec3 centre = t.position() + t.rotation() * (c.center * t.lossyScale());
        eng::Vec3 reach(0);
        // Rotates each half axis on its own and adds up the absolute results, which gives the half
        // size of the upright box round the turned one. Half sizes (1, 1, 0.25) turned by 90
        // degrees about y become (0.25, 1, 1); at 45 degrees x and z both become about 0.88.
        for (int i = 0; i < 3; ++i) {
            eng::Vec3 a(0);
            a[i] = half[i];
            reach += glm::abs(t.rotation() * a);
        }
        return Flat{centre - reach, centre + reach};
    };
    std::vector<Flat> walls;
    // Walls are gathered from the whole house and not per room, so a landmark may stand against a
    // wall that belongs to the room next door.
    std::function<void(eng::GameObject&)> collect = [&](eng::GameObject& o) {
        if (auto* c = o.GetComponent<eng::BoxCollider>(); c && o.name.rfind("Wall", 0) == 0 && o.layer() == 0)
            walls.push_back(flat(*c));
        for (eng::GameObject* ch : o.children()) collect(*ch);
    };
    collect(*h.Find("House"));
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        const HouseRoom* room = h.Find(std::string("House/") + r.name)->GetComponent<HouseRoom>();
        // The landmark is dereferenced just below, so a room without one has to end the test here.
        ASSERT_TRUE(room && room->landmark);
        const eng::GameObject& mark = *room->landmark;
        EXPECT_EQ(mark.layer(), eng::layers::kNavIgnored);
        const Flat m = flat(*mark.GetComponent<eng::BoxCollider>());
        // The huge start value doubles as the mark for "no wall found": it fails the limit below,
        // and the message tells the two failures apart by it.
        float depth = 1e9f;  // how far it stands out from the wall its back is against
        for (const Flat& w : walls)
            for (int axis : {0, 2}) {
                // Gives the other horizontal axis: 2 for 0 and 0 for 2. The landmark must share at
                // least 0.2 m with the wall along that axis and in height; without this, a distant
                // wall that merely lies in the same plane would pass for its back.
                const int along = 2 - axis;
                if (std::min(m.hi[along], w.hi[along]) - std::max(m.lo[along], w.lo[along]) < 0.2f) continue;
                if (std::min(m.hi.y, w.hi.y) - std::max(m.lo.y, w.lo.y) < 0.2f) continue;
                // its back a few centimetres off the wall's face at most, or sunk a little into it
                auto backed = [](float gap) { return gap > -0.1f && gap < 0.06f; };
                // Handles a wall on the landmark's low side; the next line mirrors it for the high
                // side. With the wall's face at 2.0 and the landmark from 2.03 to 2.6, the gap is
                // 0.03 and the depth 0.6. Depth runs from the wall's face, so the gap counts
                // towards it, and in a corner the smaller of the two depths is kept.
                if (backed(m.lo[axis] - w.hi[axis])) depth = std::min(depth, m.hi[axis] - w.hi[axis]);
                if (backed(w.lo[axis] - m.hi[axis])) depth = std::min(depth, w.lo[axis] - m.lo[axis]);
            }
        EXPECT_LE(depth, 0.72f) << mark.name
                                << (depth > 1e8f ? " has its back to no wall" : " stands out too far");
    }
}

// A path that was found but is not Complete counts as unreachable, so a route that ends at a shut
// door gives false.
bool Reachable(eng::NavMeshWorld& nav, eng::Vec3 from, eng::Vec3 to) {
    eng::NavPath path;
    return nav.FindPath(from, to, path) && path.status == eng::NavPathStatus::Complete;
}

// One locked way: what to carry, what to use, and a floor point in the room that the use opens up.
struct Way {
    const char* item;  // carried for the use ("" for none)
    const char* object;
    const char* op;
    eng::Vec3 behind;
};
// The rows are opened in this order and stay open, so at each row's turn its room must still be
// cut off with all earlier ways open. The points behind repeat room centres from kRooms; moving a
// room means changing both tables.
const Way kWays[] = {
    {"House/Key", "House/StorageDoor", "BasicDoor", {6, 0, -2}},
    {"", "House/Bedroom/WallPanel", "WirelessDoorPanel", {5.5f, 0, 1}},
    {"House/Storage/Duct/Crowbar", "House/LivingRoom/BedroomDoor", "BlockedDoor", {-8, 0, 6.5f}},
    {"House/Bedroom/LeftWardrobe/Saw", "House/Kitchen/Bars", "IronBarsToSawOff", {5, 0, 6}},
    {"House/Study/Desk/DeskDrawer/HatchKey", "House/Kitchen/CellarHatch", "BasementHatch", {0, -3, 6}},
};

TEST_F(HouseScene, TheKillerFollowsOnlyWhereThePlayerHasOpenedAWay) {
    auto& nav = *h.engine->Get<eng::NavMeshWorld>();
    const eng::Vec3 start = h.Find("Player")->transform.position();
    // These four rooms are open from the start; with the five behind kWays they make up all nine
    // in kRooms.
    for (const char* open : {"Hall", "Kitchen", "LivingRoom", "Porch"}) {
        SCOPED_TRACE(open);
        // The result is dereferenced at once, so a name in this list must exist in kRooms. The
        // std::string makes the comparison go by text and not by pointer.
        const Room& r = *std::find_if(std::begin(kRooms), std::end(kRooms),
                                      [&](const Room& x) { return std::string(x.name) == open; });
        EXPECT_TRUE(Reachable(nav, start, r.centre));
    }
    // Each way in, opened the way a player opens it; the room behind is joined only afterwards.
    for (const Way& w : kWays) {
        SCOPED_TRACE(w.object);
        // Has to come before Open: without it, a room that was never closed off would pass the
        // second check just as well.
        EXPECT_FALSE(Reachable(nav, start, w.behind)) << "shut before it is opened";
        ASSERT_TRUE(Open(w));
        EXPECT_TRUE(Reachable(nav, start, w.behind)) << "joined once open";
    }
}

TEST_F(HouseScene, TheKillerWalksEveryLegOfTheOpenedHouseToItsEnd) {
    // The legs cross the whole house, so all five ways must be open first, or the partial-path
    // check below would stop the test.
    for (const Way& w : kWays) ASSERT_TRUE(Open(w));
    manager().ReleaseKiller();  // it holds its place: the legs below are walked on its agent alone
    auto& agent = get<eng::NavAgent>("Killer");
    std::vector<std::pair<eng::Vec3, eng::Vec3>> legs;
    // Both directions of each pair are walked, 9 × 8 = 72 legs. Comparing addresses works because
    // both loops refer to elements of the same array.
    for (const Room& a : kRooms)
        for (const Room& b : kRooms)
            if (&a != &b) legs.emplace_back(a.centre, b.centre);
    // Along the basement's north side to the foot of the stairs, round the corner and up: where a walk once
    // stuck for good.
    legs.emplace_back(eng::Vec3(2.26f, -3, 7.66f), eng::Vec3(2.63f, 0, -2.84f));
    {
        auto& nav = *h.engine->Get<eng::NavMeshWorld>();
        eng::Vec3 a(0, 0, 0);
        // Adds up to 300 random legs, each starting where the last one ended; a failed draw is
        // skipped and leaves the start as it was. The huge radius lets a leg lead to any part of
        // the house.
        for (int i = 0; i < 300; ++i) {
            eng::Vec3 b;
            if (!nav.RandomReachablePoint(a, 1e6f, b)) continue;
            legs.emplace_back(a, b);
            a = b;
        }
    }
    for (const auto& [from, to] : legs) {
        SCOPED_TRACE(testing::Message() << "(" << from.x << ", " << from.y << ", " << from.z << ") to ("
                                        << to.x << ", " << to.y << ", " << to.z << ")");
        // Warping to the start keeps the legs independent: one that gets stuck is reported by the
        // EXPECT below and does not spoil the next.
        ASSERT_TRUE(agent.Warp(from));
        ASSERT_TRUE(agent.SetDestination(to));
        ASSERT_FALSE(agent.pathPartial());
        // Read before the agent has moved, so the distance is that of the whole leg. 12 m at 3 m/s
        // may take 4 × 1.2 + 1 = 5.8 s; the fixed second gives short legs time to start and turn.
        const float limit = agent.remainingDistance() / agent.speed * 1.2f + 1.0f;
        float t = 0;
        // Counts each frame as a sixtieth of a second, so the limit is fair only while h.Frames
        // steps by that much.
        for (; t < limit && !agent.arrived(); t += 1.0f / 60) h.Frames(1);
        EXPECT_TRUE(agent.arrived()) << agent.remainingDistance() << " m left after " << t << " s";
    }
}

TEST_F(HouseScene, EveryKindOfUsableObjectIsPlacedOnTheUsableLayer) {
    // Matched against the component's type name as text, so renaming a class means renaming it
    // here.
    const std::set<std::string> kinds = {"BasicDoor",
                                         "WirelessDoorPanel",
                                         "WardrobeDoor",
                                         "BlockedDoor",
                                         "BasementHatch",
                                         "VentDoor",
                                         "Screw",
                                         "DirtForShoveling",
                                         "LockSystemWithKey",
                                         "IronBarsToSawOff",
                                         "Valve",
                                         "MoveableObject",
                                         "Drawer",
                                         "Paper",
                                         "PickableObjects"};
    std::map<std::string, int> found;
    for (eng::GameObject* o : scene().Objects())
        for (const auto& c : o->components())
            if (kinds.count(c->type().name)) {
                ++found[c->type().name];
                // guarded items wake later, and the study door is the bedroom panel's to open; everything
                // else is usable from the start
                const bool guarded = o->name == "PadlockKey" || o->name == "ExitKey" ||
                                     o->name == "DresserDrawer" || o->name == "StudyDoor";
                if (!guarded) {
                    EXPECT_EQ(o->layer(), 7) << o->name;
                }
            }
    // Indexing the map creates a zero for a kind that was never met, so a missing kind fails here
    // under its own name.
    for (const auto& k : kinds) EXPECT_GE(found[k], 1) << k;
    EXPECT_GE(found["Paper"], 3) << "three notes to read";
}

TEST_F(HouseScene, EveryLockNamesAnItemThatLiesInTheHouse) {
    // Keyed by the lock's object name, so the size below counts distinct names and not components.
    // A null item is stored too, which lets the last loop report the lock it belongs to.
    std::map<std::string, eng::GameObject*> required;
    for (eng::GameObject* o : scene().Objects()) {
        // A wireless door is opened by its panel and needs no item, so it is left out.
        if (auto* c = o->GetComponent<BasicDoor>(); c && !c->wirelessDoor)
            required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<BlockedDoor>()) required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<BasementHatch>()) required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<Screw>()) required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<DirtForShoveling>())
            required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<LockSystemWithKey>())
            required[o->name] = c->requiredPickableObject.get();
        if (auto* c = o->GetComponent<IronBarsToSawOff>())
            required[o->name] = c->requiredPickableObject.get();
    }
    // Keeps the loop below from passing on an empty or thin map.
    EXPECT_GE(required.size(), 7u);
    for (const auto& [lock, item] : required) {
        ASSERT_NE(item, nullptr) << lock;
        EXPECT_NE(item->GetComponent<PickableObjects>(), nullptr) << lock << " wants " << item->name;
    }
}

// Null counts as inactive, so the result of h.Find can be passed straight in.
bool Active(eng::GameObject* o) {
    return o && o->activeInHierarchy();
}

// Searches the source's one-shot voices by clip name and ignores the source's own clip. It tells
// that the sound was played this way, not how many times.
bool PlaysOnce(eng::AudioSource& s, const std::string& clip) {
    for (const auto& v : s.oneShots())
        if (v.clip && v.clip->name() == clip) return true;
    return false;
}

TEST_F(HouseScene, TheFireplaceWantsTheMatchesFromTheBasementAndLetsTheKillerOutThroughThePorchDoor) {
    RunUntilStarted();
    auto& fire = get<Fireplace>("House/LivingRoom/Fireplace");
    ASSERT_NE(fire.requiredPickableObject.get(), nullptr) << "an empty hand must not light it";
    EXPECT_EQ(fire.requiredPickableObject->name, "Matches");
    EXPECT_EQ(h.Find("House/LivingRoom/Fireplace")->layer(), 7);
    EXPECT_FALSE(Active(h.Find("House/LivingRoom/Fireplace/Fire")));
    EXPECT_FALSE(Active(h.Find("House/LivingRoom/Candle1/Flame")));
    EXPECT_TRUE(Active(h.Find("House/LivingRoom/Candle1"))) << "only the flame waits for the cinematic";
    EXPECT_FALSE(Active(h.Find("House/LivingRoom/Fireplace/CineCam")));
    EXPECT_FALSE(Active(h.Find("Killer")));

    // Tried with an empty hand first: the refusal must show the tip and leave the fireplace
    // usable, which the second Interact then proves.
    fire.Interact();
    EXPECT_FALSE(fire.ObjectInteracted) << "empty hand";
    EXPECT_EQ(get<eng::LocalizedText>("HUD/NormalTip").entry, "Tip_Normal_1");
    get<PickableObjects>("House/Basement/Matches").Interact();
    h.Frames(1);
    fire.Interact();
    ASSERT_TRUE(fire.ObjectInteracted);
    EXPECT_TRUE(Active(fire.cameraMain.get()));
    EXPECT_FALSE(Active(h.Find("Player/PlayerCamera")));
    EXPECT_FALSE(Active(h.Find("House/Basement/Matches"))) << "used up";
    EXPECT_EQ(get<eng::Panel>("HUD/Cinematic").alpha, 1);

    // Distance from the cinematic camera to a named marker; under a millimetre counts as standing
    // on it.
    auto camAt = [&](const char* marker) {
        return glm::distance(fire.cameraMain->transform.position(), h.Find(marker)->transform.position());
    };
    // Times run from the successful Interact. Each stop is sampled slightly after it is due, and
    // the second candle is checked dark here so that its lighting at the next stop is known to be
    // new.
    h.Seconds(7.05f);
    EXPECT_LT(camAt("House/LivingRoom/CinePos1"), 1e-3f);
    EXPECT_TRUE(Active(h.Find("House/LivingRoom/Candle1/Flame")));
    EXPECT_FALSE(Active(h.Find("House/LivingRoom/Candle2/Flame")));
    h.Seconds(5.0f);  // 12.05 s
    EXPECT_LT(camAt("House/LivingRoom/CinePos2"), 1e-3f);
    EXPECT_TRUE(Active(h.Find("House/LivingRoom/Candle2/Flame")));
    // Stops at 19.95 s and then at 20.15 s, so the killer must appear within that fifth of a
    // second.
    h.Seconds(7.9f);  // 19.95 s
    EXPECT_FALSE(Active(h.Find("Killer")));
    h.Seconds(0.2f);  // 20.15 s
    EXPECT_LT(camAt("House/LivingRoom/CineDoorPos"), 1e-3f);
    EXPECT_TRUE(Active(h.Find("Killer")));
    // The killer is visible but has to hold its place until the cinematic hands the view back; it
    // starts wandering by 26.05 s.
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::Stay);
    h.Seconds(5.9f);  // 26.05 s
    EXPECT_EQ(get<eng::KillerAgent>("Killer").wanderMode, eng::WanderMode::DynamicWandering);
    EXPECT_TRUE(Active(h.Find("Player/PlayerCamera")));
    EXPECT_EQ(get<eng::Panel>("HUD/Gameplay").alpha, 1);
    EXPECT_EQ(h.Find("Player")->tag(), "Player");
    // The porch door is not in the bake: the killer walks out into the house.
    EXPECT_TRUE(Reachable(*h.engine->Get<eng::NavMeshWorld>(), h.Find("Killer")->transform.position(),
                          h.Find("Player")->transform.position()));
    // Brings the total to 30.15 s, by which time the door has finished its swing.
    h.Seconds(4.1f);
    EXPECT_NEAR(h.Find("House/LivingRoom/KillerDoor")->transform.eulerAngles().y, 120, 1e-2f);
}

TEST_F(HouseScene, TheFrontDoorHasThreeSlotsEachForADifferentKeyOfTheHouse) {
    auto& door = get<GameEndingDoor>("House/Hall/ExitDoor");
    ASSERT_EQ(door.lockKeys.size(), 3u);
    // A set of pointers, so two slots that ask for the same key leave fewer than three entries.
    std::set<eng::GameObject*> keys;
    for (const auto& slot : door.lockKeys) {
        ASSERT_NE(slot.get(), nullptr);
        eng::GameObject* key = slot->requiredKey.get();
        ASSERT_NE(key, nullptr) << slot->gameObject().name;
        EXPECT_NE(key->GetComponent<PickableObjects>(), nullptr) << key->name;
        keys.insert(key);
        EXPECT_FALSE(Active(slot->keyObject.get())) << "hidden until the key goes in";
    }
    EXPECT_EQ(keys.size(), 3u);
    // The third key is behind the drawer that only the killer's release makes usable.
    EXPECT_EQ(door.lockKeys[2]->requiredKey->parent()->name, "DresserDrawer");
    // Layer 0 and not the usable layer 7, so the drawer cannot be opened yet and the third key
    // stays out of reach.
    EXPECT_EQ(h.Find("House/Dresser/DresserDrawer")->layer(), 0);
}

TEST_F(HouseScene, TheDeathAndEndingViewsShakeThePlayerCameraOnlyOnceTheirKillerIsOut) {
    RunUntilStarted();
    struct View {
        const char* figure;
        const char* view;
        const char* face;
    };
    // The view and the face are children of the figure, so switching the figure on or off does the
    // same to its camera.
    for (const View& v : {View{"FakeKiller", "FakeKiller/DeathView", "FakeKiller/FakeFace"},
                          View{"EndingKiller", "EndingKiller/EndingView", "EndingKiller/Face"}}) {
        SCOPED_TRACE(v.view);
        auto& vcam = get<eng::VirtualCamera>(v.view);
        auto& shake = get<CameraShake>(v.view);
        EXPECT_EQ(vcam.outputCamera.get(), h.Find("Player/PlayerCamera"));
        EXPECT_EQ(vcam.lookAt.get(), h.Find(v.face));
        EXPECT_FALSE(vcam.isLive()) << "asleep with its figure";
        eng::GameObject* cam = h.Find("Player/PlayerCamera");
        // Taken before the figure wakes, as the fixed point from which the shake is measured.
        const eng::Vec3 origin = h.Find("Player/ViewOrigin")->transform.position();
        h.Find(v.figure)->SetActive(true);
        h.Frames(1);
        EXPECT_TRUE(vcam.isLive());
        const eng::Vec3 first = cam->transform.position();
        h.Frames(1);
        const eng::Vec3 second = cam->transform.position();
        EXPECT_NE(first, second) << "a fresh offset every frame";
        // The range holds for each axis separately, so the full offset may be longer than m_Range.
        // The small extra allows for rounding.
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(second[i] - origin[i]), shake.m_Range + 1e-4f);
        // Both views drive the same player camera, so the first must be asleep again before the
        // second is tried.
        h.Find(v.figure)->SetActive(false);
        h.Frames(1);
    }
}

TEST_F(HouseScene, OnlyTheEditionWithAdsEverCreatesTheBanner) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium ? "premium" : "with ads");
        eng::EngineOptions o;
        o.premiumEdition = premium;
        // The edition is an engine option, so each round starts over with Fresh and has to load
        // the scene again, replacing what SetUp prepared.
        Fresh(o);
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        h.Frames(3);
        auto* sdk = h.engine->Get<eng::ads::AdsSdk>();
        // The ads SDK is expected in the premium edition too; what must be absent there is the
        // banner.
        ASSERT_NE(sdk, nullptr);
        EXPECT_EQ(sdk->banners().size(), premium ? 0u : 1u);
        EXPECT_EQ(h.logs->Count("Creating banner view"), premium ? 0 : 1);
        EXPECT_EQ(Active(h.Find("Ads/BannerHolder/Banner")), !premium);
    }
}

// The fireplace cinematic, the death scene and the kill at the exit are watched, not played: neither the
// HUD nor the banner over them, and the banner back once they are over.
TEST_F(HouseScene, NoHudAndNoBannerOverTheCinematicAndTheKills) {
    // Both kinds of time count from the start and not from each other, and during must be in
    // rising order, because the loop waits for the differences.
    struct Staging {
        const char* what;
        std::function<void(HouseScene&)> start;
        std::vector<float> during;  // seconds after the start
        float over;                 // seconds after the start
        const char* panelAfter;     // shown once it is over
    };
    const Staging stagings[] = {
        {"the fireplace cinematic",
         [](HouseScene& t) {
             t.get<PickableObjects>("House/Basement/Matches").Interact();
             t.h.Frames(1);
             t.get<Fireplace>("House/LivingRoom/Fireplace").Interact();
         },
         {0.5f, 13, 25.8f},
         26.2f,
         "HUD/Gameplay"},
        {"the death scene",
         [](HouseScene& t) {
             // Health is set to zero first, so that the handler finds a dead player when the event
             // reaches it.
             t.get<eng::PlayerHealth>("Player").currentHealth = 0;
             t.get<PlayerDamageHandler>("Player").PlayerDamageEvent();
         },
         {0.1f, 1.5f, 3.5f, 4.9f},
         5.2f,
         "HUD/Gameover"},
        {"the kill at the exit",
         [](HouseScene& t) {
             // Puts the player in front of the exit door, turned by 180 degrees, and lets two
             // frames pass before the door is used. The slots are marked as filled directly, so no
             // keys have to be collected.
             t.h.Find("Player")->transform.SetPosition({0, 0, -3.2f});
             t.h.Find("Player")->transform.SetEulerAngles({0, 180, 0});
             t.h.Frames(2);
             for (int slot = 1; slot <= 3; ++slot)
                 t.get<LockKeySlot>("House/Hall/ExitDoor/KeySlot" + std::to_string(slot)).keyInserted = true;
             t.get<GameEndingDoor>("House/Hall/ExitDoor").Interact();
         },
         {0.5f, 2.5f, 5.5f},
         8.0f,
         "HUD/Gameover"},
    };
    for (const Staging& s : stagings) {
        SCOPED_TRACE(s.what);
        // Each staging leaves the game in a different end state, so each begins with a new engine
        // and a new load. The banner has to be looked up after this point, as it belongs to the
        // new engine.
        Fresh();
        SetUp();
        RunUntilStarted();
        h.Seconds(1.0f);
        auto* sdk = h.engine->Get<eng::ads::AdsSdk>();
        ASSERT_EQ(sdk->banners().size(), 1u);
        const auto& banner = sdk->banners()[0];
        ASSERT_TRUE(banner->visible()) << "a banner over the play before";
        const float full = static_cast<float>(h.engine->screen.height);
        s.start(*this);
        float at = 0;
        for (float t : s.during) {
            // Turns times since the start into steps: for the fireplace 0.5, 12.5 and 12.8 s, then
            // 0.4 s more to reach 26.2.
            h.Seconds(t - at);
            at = t;
            SCOPED_TRACE(t);
            EXPECT_EQ(get<eng::Panel>("HUD/Gameplay").alpha, 0);
            EXPECT_FALSE(banner->visible());
            // A safe area as high as the screen means that no strip is kept free for the banner.
            EXPECT_EQ(eng::SafeArea(*h.engine).h, full) << "nothing laid out round a hidden banner";
        }
        h.Seconds(s.over - at);
        EXPECT_EQ(get<eng::Panel>(s.panelAfter).alpha, 1);
        EXPECT_TRUE(banner->visible()) << "the banner comes back after";
    }
}

TEST_F(HouseScene, EveryAudioSourceIsInOneVolumeGroupTheReleasedKillersToo) {
    RunUntilStarted();
    // The killer is released first so that its sources are in place when the scene is searched.
    manager().ReleaseKiller();
    h.Frames(1);
    auto& volumes = get<SoundObjectHandler>("Systems/Volumes");
    std::map<const eng::AudioSource*, int> groups;
    // Counts how often each source is listed across the three groups. A source in two groups ends
    // at 2, and one in none gets 0 when it is looked up below; both fail the check for 1.
    for (const auto* list : {&volumes.MusicSources, &volumes.SFXSources, &volumes.AmbienceSources})
        for (const auto& s : *list) ++groups[s.get()];
    EXPECT_EQ(groups.count(nullptr), 0u) << "every entry names a source";
    int sources = 0;
    for (eng::GameObject* o : scene().Objects())
        for (eng::AudioSource* s : o->GetComponents<eng::AudioSource>()) {
            ++sources;
            EXPECT_EQ(groups[s], 1) << o->Path();
        }
    // Shows that the loop really met the house's sources, since it would also pass on an empty
    // scene.
    EXPECT_GT(sources, 30);
    EXPECT_EQ(get<eng::AudioSource>("Systems/Sound/Music").volume,
              h.engine->prefs.GetFloat("Settings_Music"));
}

TEST_F(HouseScene, TheKillersChaseDetectionAndHitsReachTheMusicAndThePlayer) {
    RunUntilStarted();
    manager().ReleaseKiller();
    manager().ActivateKiller();
    auto& killer = get<eng::KillerAgent>("Killer");
    // Face the player across the hall.
    get<eng::NavAgent>("Killer").Warp({2.6f, 0, 1.5f});
    h.Find("Killer")->transform.SetRotation(eng::EulerToQuat({0, 180, 0}));
    h.Frames(2);
    ASSERT_EQ(killer.target(), h.Find("Player"));
    // The sting has two variants, and either one will do.
    EXPECT_TRUE(PlaysOnce(get<eng::AudioSource>("Systems/Sound/SFX"), "detect_sting") ||
                PlaysOnce(get<eng::AudioSource>("Systems/Sound/SFX"), "detect_sting_2"))
        << "detection: event 2";
    // Waits at most 120 frames, two seconds at 60 a second, and stops as soon as the chase begins;
    // the wait for a hit below works the same way with 600.
    for (int i = 0; i < 120 && !killer.isChasing(); ++i) h.Frames(1);
    ASSERT_TRUE(killer.isChasing());
    EXPECT_TRUE(PlaysOnce(get<eng::AudioSource>("Systems/Sound/Music"), "music_chase") ||
                PlaysOnce(get<eng::AudioSource>("Systems/Sound/Music"), "music_chase_2"))
        << "chase: event 1";
    for (int i = 0; i < 600 && killer.hitCount() == 0; ++i) h.Frames(1);
    // The loop stops at the first hit, so exactly one is expected and the health below is down by
    // one damage. The logged 66 fits a damage of 34: 100 - 34 = 66.
    ASSERT_EQ(killer.hitCount(), 1);
    EXPECT_TRUE(PlaysOnce(get<eng::AudioSource>("Killer"), "hit_thud")) << "HitSoundEffect";
    EXPECT_EQ(get<eng::PlayerHealth>("Player").currentHealth, 100 - killer.damage);
    EXPECT_TRUE(get<PlayerDamageHandler>("Player").isHurt) << "onDamaged reached PlayerDamageEvent";
    EXPECT_TRUE(h.logs->Contains("Player hurt, health 66"));
}

TEST_F(HouseScene, BothKillClipsEndOnTheGameOverPanel) {
    for (const char* figure : {"FakeKiller", "EndingKiller"}) {
        SCOPED_TRACE(figure);
        // The first clip leaves the game-over panel showing, so the second figure needs a new
        // engine and scene to start from a hidden one.
        Fresh();
        eng::Error err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        RunUntilStarted();
        // The figure has to be awake before its animator is given the trigger.
        h.Find(figure)->SetActive(true);
        get<eng::Animator>(figure).SetTrigger("Kill");
        // The panel must still be hidden at 2.9 s and fully shown at 3.1 s, which ties it to the
        // end of the clip and not to its start.
        h.Seconds(2.9f);
        EXPECT_EQ(get<eng::Panel>("HUD/Gameover").alpha, 0);
        h.Seconds(0.2f);
        EXPECT_EQ(get<eng::Panel>("HUD/Gameover").alpha, 1);
        EXPECT_EQ(h.engine->prefs.GetInt("FinishedGameOneTime"), 1);
        EXPECT_TRUE(PlaysOnce(get<eng::AudioSource>(figure), "kill_sting"));
    }
}

}  // namespace
