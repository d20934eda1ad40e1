#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GameplayFixture.h"
#include "interactables/BasementHatch.h"
#include "interactables/BasicDoor.h"
#include "interactables/BlockedDoor.h"
#include "interactables/DirtForShoveling.h"
#include "interactables/IronBarsToSawOff.h"
#include "interactables/LockSystemWithKey.h"
#include "interactables/Screw.h"
#include "platform/nav/NavMeshWorld.h"
#include "platform/physics/Collider.h"
#include "player/PickableObjects.h"

namespace {

using gameplay_test::GameplayScene;

// The shipped house: its rooms, its usable objects and the killer's floor.
struct HouseScene : GameplayScene {
    void SetUp() override {
        h.engine->prefs.SetInt("PlaySettings_LastGameDifficulty", 2);
        h.engine->prefs.SetInt("PlaySettings_TipSystem", 1);
        std::string err;
        ASSERT_TRUE(h.engine->LoadScene(2, &err)) << err;
        h.Frames(2);
    }
    eng::Scene& scene() { return *h.engine->activeScene(); }
};

struct Room {
    const char* name;
    eng::Vec3 centre;  // on the floor
};
const Room kRooms[] = {
    {"Hall", {0, 0, 0}},     {"Storage", {6, 0, -2}},    {"Study", {5.5, 0, 1}},    {"Kitchen", {-2, 0, 6}},
    {"Bathroom", {5, 0, 6}}, {"LivingRoom", {-8, 0, 0}}, {"Bedroom", {-8, 0, 6.5}}, {"Basement", {0, -3, 6}},
};

TEST_F(HouseScene, EveryRoomHasAFloorTheKillerCanWalk) {
    auto& nav = *h.engine->Get<eng::NavMeshWorld>();
    ASSERT_TRUE(nav.hasMesh());
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        eng::GameObject* room = h.Find(std::string("House/") + r.name);
        ASSERT_NE(room, nullptr);
        int walls = 0;
        for (eng::GameObject* c : room->children())
            if (c->GetComponent<eng::BoxCollider>() && c->layer() == 0) ++walls;
        EXPECT_GE(walls, 4) << "floor and walls are static colliders on the default layer";
        eng::NavMeshHit hit;
        ASSERT_TRUE(nav.SamplePosition(r.centre, 0.5f, hit));
        EXPECT_NEAR(hit.position.y, r.centre.y, 0.2f);
    }
}

TEST_F(HouseScene, ThePlayerStartAndTheGroundFloorRoomsAreJoinedOnTheMesh) {
    // Doors and lids are left out of the bake so the killer is not shut in by what the player opens later.
    auto& nav = *h.engine->Get<eng::NavMeshWorld>();
    const eng::Vec3 start = h.Find("Player")->transform.position();
    for (const Room& r : kRooms) {
        SCOPED_TRACE(r.name);
        eng::NavPath path;
        ASSERT_TRUE(nav.FindPath(start, r.centre, path));
        // The bathroom is behind the iron bars until they are sawn; the killer keeps to the ground floor.
        if (std::string(r.name) == "Bathroom" || r.centre.y < 0) continue;
        EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
    }
}

TEST_F(HouseScene, EveryKindOfUsableObjectIsPlacedOnTheUsableLayer) {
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
                // guarded items wake later; everything else is usable from the start
                const bool guarded =
                    o->name == "PadlockKey" || o->name == "ExitKey" || o->name == "DresserDrawer";
                if (!guarded) {
                    EXPECT_EQ(o->layer(), 7) << o->name;
                }
            }
    for (const auto& k : kinds) EXPECT_GE(found[k], 1) << k;
}

TEST_F(HouseScene, EveryLockNamesAnItemThatLiesInTheHouse) {
    std::map<std::string, eng::GameObject*> required;
    for (eng::GameObject* o : scene().Objects()) {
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
    EXPECT_GE(required.size(), 7u);
    for (const auto& [lock, item] : required) {
        ASSERT_NE(item, nullptr) << lock;
        EXPECT_NE(item->GetComponent<PickableObjects>(), nullptr) << lock << " wants " << item->name;
    }
}

}  // namespace
