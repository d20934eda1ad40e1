/*
 * Uses each kind of door with the right item, a wrong one or none, then steps time through its
 * movement. An opening puts the door on layer 8, which the player's targeting passes over, while 7
 * means it can be used; many checks therefore read just the layer. Layer and carried item are
 * settled when Use returns, whereas turning and some sounds need further frames. Table tests
 * rebuild the house with Fresh and LoadHouse for each case, since an opening uses up doors and
 * items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuzzleHouse.h"
#include "game/interactables/BasementHatch.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/BlockedDoor.h"
#include "game/interactables/WardrobeDoor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using interact_test::House;
using Sounds = std::vector<std::string>;

/// Degrees between two orientations.
float AngleBetween(const eng::Quat& a, const eng::Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them: for a
    // 90 degree turn it is 0.707, acos gives 45, doubled 90. The abs is needed because q and -q
    // are the same orientation, and the min because rounding can push the value past 1, where acos
    // returns NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
// Compares orientations and not Euler triples, so different triples for the same turn still match.
float AngleTo(const eng::GameObject& o, const eng::Vec3& euler) {
    return AngleBetween(o.transform.rotation(), eng::EulerToQuat(euler));
}

using Doors = House;

TEST_F(Doors, BasicDoorOpensOnceWithItsKeyAndUsesItUp) {
    Carry("Key");
    Use("Door");
    eng::GameObject& door = *h.Find("Door");
    EXPECT_EQ(door.layer(), 8) << "inert at once";
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(h.Find("Key")->activeSelf()) << "the key leaves the world";
    EXPECT_FALSE(h.Find("DropButton")->activeSelf());
    EXPECT_EQ(tipCounter(), 2) << "the key's pick-up and the door's first use";
    EXPECT_TRUE(get<BasicDoor>("Door").ObjectInteracted);

    h.Frames(1);
    EXPECT_EQ(Playing("Door"), Sounds{"door_open"}) << "the sound starts with the turn";
    h.Seconds(2.0f);
    EXPECT_LT(AngleTo(door, {0, 90, 0}), 0.01f);
    Look("Door");
    EXPECT_EQ(target(), nullptr) << "an open door is never a target again";
    EXPECT_EQ(tipShown(), "");
    EXPECT_EQ(adsAsked(), 0) << "ShowAd is off by default";
}

TEST_F(Doors, PanelOpensItsWirelessDoorWhateverIsCarried) {
    Carry("Junk");
    Use("Panel");
    EXPECT_EQ(layer("Panel"), 8);
    EXPECT_EQ(layer("WirelessDoor"), 8);
    EXPECT_EQ(carried(), h.Find("Junk")) << "a wireless door takes no item";
    // Junk's pick-up is one, so panel and door together count as a single first use.
    EXPECT_EQ(tipCounter(), 2);
    h.Frames(1);
    EXPECT_EQ(Playing("WirelessDoor"), Sounds{"door_open"});
    h.Seconds(2.0f);
    EXPECT_LT(AngleTo(*h.Find("WirelessDoor"), {0, 135, 0}), 0.01f);
}

TEST_F(Doors, PanelOfAKeyedDoorAppliesTheDoorsRuleAndGoesInertEitherWay) {
    struct Case {
        const char* item;
        bool opens;
    };
    for (const Case c : {Case{"Junk", false}, Case{"Key", true}}) {
        SCOPED_TRACE(c.item);
        // The panel is spent after either case, so the second one needs a new house.
        Fresh();
        LoadHouse(2);
        Carry(c.item);
        Use("LockedPanel");
        h.Frames(1);
        EXPECT_EQ(layer("LockedPanel"), 8);
        // With the wrong item only the panel is spent; the door behind it stays on layer 7.
        EXPECT_EQ(layer("Door"), c.opens ? 8 : 7);
        EXPECT_EQ(tipShown(), c.opens ? "" : "Tip_Normal_8")
            << "the door's rule says the item is the wrong one";
        EXPECT_EQ(carried(), c.opens ? nullptr : h.Find(c.item));
        EXPECT_EQ(h.Find(c.item)->activeSelf(), !c.opens);
    }
}

TEST_F(Doors, WardrobeDoorSwingsBothWaysAndCannotBeUsedWhileItMoves) {
    eng::GameObject& door = *h.Find("WardrobeDoor");
    // Kept as a world orientation, because the door hangs in a turned wardrobe and shut is not
    // simply zero degrees.
    const eng::Quat shut = door.transform.rotation();
    auto& wardrobe = get<WardrobeDoor>("WardrobeDoor");

    Use("WardrobeDoor");
    h.Frames(1);
    EXPECT_EQ(door.layer(), 8);
    EXPECT_EQ(Playing("WardrobeDoor"), Sounds{"wardrobe_door"}) << "the open sound plays as it starts";
    // Half of the 1.646 s swing, less the frame already stepped. The door turns about 0.9 degrees
    // per frame, so the 1.5 degree tolerance is less than two frames.
    h.Seconds(0.823f - 1.0f / 60);
    EXPECT_NEAR(AngleBetween(door.transform.rotation(), shut), 45.0f, 1.5f)
        << "linear: half way at half time";
    Look("WardrobeDoor");
    EXPECT_EQ(target(), nullptr) << "not a target while it swings";
    // Takes the swing to 1.673 s, just past its end.
    h.Seconds(0.85f);
    EXPECT_EQ(door.layer(), 7);
    EXPECT_TRUE(wardrobe.ObjectInteracted);
    EXPECT_LT(AngleTo(door, {0, 180, 0}), 0.01f);

    h.Seconds(1.5f);  // let the open sound end
    Use("WardrobeDoor");
    h.Frames(1);
    EXPECT_EQ(door.layer(), 8);
    EXPECT_TRUE(Playing("WardrobeDoor").empty()) << "the close sound waits until it has shut";
    // Shutting is over within about a second, so it is quicker than opening.
    h.Seconds(1.0f);
    EXPECT_EQ(Playing("WardrobeDoor"), Sounds{"door_close"});
    EXPECT_EQ(door.layer(), 7);
    // The flag follows the door's position here, true when open and false when shut, unlike the
    // one-way doors where it stays set.
    EXPECT_FALSE(wardrobe.ObjectInteracted);
    EXPECT_LT(AngleBetween(door.transform.rotation(), shut), 0.01f)
        << "shut as it started, inside its turned wardrobe";
    EXPECT_EQ(tipCounter(), 0) << "a wardrobe door is no progress";
    Look("WardrobeDoor");
    EXPECT_EQ(target(), &door) << "usable again right after";
}

TEST_F(Doors, BoardedDoorBreaksOpenAndLaysItsPlanksStill) {
    Carry("Crowbar");
    Use("BoardedA");
    EXPECT_EQ(layer("BoardedA"), 8);
    // Both sounds are there without an extra frame, unlike the basic door's, which is read one
    // frame after the use.
    EXPECT_EQ(Playing("BoardedA"), Sounds{"door_open"});
    EXPECT_EQ(Playing("PlankA1"), Sounds{"board_break"});
    for (const char* plank : {"PlankA1", "PlankA2"})
        EXPECT_FALSE(get<eng::Rigidbody>(plank).isKinematic) << plank << " falls";
    const float top = h.Find("PlankA1")->transform.position().y;
    // At 1.4 s the planks are still physics objects with colliders; the next 0.2 s carry them past
    // the 1.5 s mark.
    h.Seconds(1.4f);
    EXPECT_LT(h.Find("PlankA1")->transform.position().y, top - 0.5f);
    EXPECT_TRUE(get<eng::BoxCollider>("PlankA1").enabled());
    h.Seconds(0.2f);
    for (const char* plank : {"PlankA1", "PlankA2"}) {
        // Both changes are needed: a body that lost its collider but was not kinematic would fall
        // through the floor.
        EXPECT_TRUE(get<eng::Rigidbody>(plank).isKinematic) << plank << " lies still after 1.5 s";
        EXPECT_FALSE(get<eng::BoxCollider>(plank).enabled()) << plank << " blocks nothing";
    }
    h.Seconds(0.5f);
    EXPECT_LT(AngleTo(*h.Find("BoardedA"), {0, 90, 0}), 0.01f);
    EXPECT_EQ(tipCounter(), 2);
    EXPECT_TRUE(get<BlockedDoor>("BoardedA").ObjectInteracted);
}

TEST_F(Doors, OneToolServesBoardedDoorsUntilItsCountReachesADoorsLimit) {
    struct Case {
        int limitA, limitB;
        int countAfterA;
        bool keptAfterA;
        int countAfterB;  // -1: the tool was gone before door B
    };
    // Each opening adds one to the tool's count, and the tool goes once the count is at or above
    // that door's own limit. With limits 2 and 2 it survives door A at 1 and goes at door B at 2.
    // With 1 and 3 it is gone after A, so B's higher limit does not help. A limit of 0 acts like
    // 1, because the count is already 1 when compared.
    const Case cases[] = {{2, 2, 1, true, 2}, {1, 3, 1, false, -1}, {0, 2, 1, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limits " << c.limitA << " and " << c.limitB);
        Fresh();
        LoadHouse(2);
        get<BlockedDoor>("BoardedA").ToolUseLimit = c.limitA;
        get<BlockedDoor>("BoardedB").ToolUseLimit = c.limitB;
        // Fetched inside the loop because it belongs to the house just loaded. A used-up tool is
        // deactivated and not destroyed, so its count can still be read afterwards.
        auto& tool = get<PickableObjects>("Crowbar");
        Carry("Crowbar");
        Use("BoardedA");
        EXPECT_EQ(tool.ToolUseAmount, c.countAfterA);
        EXPECT_EQ(carried() == h.Find("Crowbar"), c.keptAfterA);
        EXPECT_EQ(h.Find("Crowbar")->activeSelf(), c.keptAfterA);
        h.Frames(1);
        Use("BoardedB");
        h.Frames(1);
        if (c.countAfterB < 0) {
            EXPECT_EQ(layer("BoardedB"), 7) << "no tool, no opening";
            EXPECT_EQ(tipShown(), "Tip_Normal_5");
            // The remaining checks expect an open door B, which a missing tool rules out.
            continue;
        }
        EXPECT_EQ(tool.ToolUseAmount, c.countAfterB);
        EXPECT_EQ(layer("BoardedB"), 8);
        EXPECT_EQ(carried(), nullptr) << "the second door's limit is reached";
        EXPECT_FALSE(h.Find("Crowbar")->activeSelf());
    }
}

TEST_F(Doors, HatchStartsMovingASecondAfterItsSound) {
    Carry("HatchKey");
    eng::GameObject& hatch = *h.Find("Hatch");
    const eng::Vec3 from = hatch.transform.position();
    const eng::Transform& pose = h.Find("HatchOpenPose")->transform;
    Use("Hatch");
    EXPECT_EQ(Playing("Hatch"), Sounds{"hatch_open"});
    EXPECT_EQ(hatch.layer(), 8);
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(h.Find("HatchKey")->activeSelf());
    EXPECT_EQ(tipCounter(), 2);
    // Stops short of the 1 s delay. The next step reaches 2.0 s, which is 1 s into the 2 s slide
    // and so half way, and the last one ends at 3.05 s, just after the slide.
    h.Seconds(0.95f);
    EXPECT_EQ(hatch.transform.position(), from) << "still during the first second";
    h.Seconds(1.05f);
    EXPECT_NEAR(glm::distance(hatch.transform.position(), (from + pose.position()) * 0.5f), 0.0f, 0.02f)
        << "linear: half way after half its 2 s";
    h.Seconds(1.05f);
    EXPECT_NEAR(glm::distance(hatch.transform.position(), pose.position()), 0.0f, 1e-4f);
    EXPECT_LT(AngleBetween(hatch.transform.rotation(), pose.rotation()), 0.01f);
}

// An empty hand hears what the door takes; a wrong item, that it is the wrong one.
TEST_F(Doors, WrongOrNoItemOnlyAsksForTheDoorsTip) {
    struct Case {
        const char* door;
        const char* item;  // null: empty hand
        int tip;
    };
    // A wrong item gives tip 8 at whichever door. An empty hand gets the door's own tip: 2 where a
    // key is needed, 5 for the boards.
    const Case cases[] = {
        {"Door", "Junk", 8},      {"Door", nullptr, 2}, {"BoardedA", "Key", 8},
        {"BoardedA", nullptr, 5}, {"Hatch", "Junk", 8}, {"Hatch", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.door << " with " << (c.item ? c.item : "nothing"));
        Fresh();
        LoadHouse(0);  // ghost mode, where an ad would be asked for
        if (c.item) Carry(c.item);
        // Lets the pose tween of the pick end, so that leftover motion cannot show up as a
        // difference in the snapshot.
        h.Seconds(1.0f);
        Look(c.door);
        const eng::json before = World();
        // Called directly and not through Use, so that aiming is done before the snapshot and only
        // the interaction lies between the two.
        get<PlayerHandler>("Player").InteractObject();
        h.Frames(1);
        EXPECT_EQ(World(), before) << "nothing but the tip changes";
        EXPECT_EQ(adsAsked(), 0);
        ExpectTipStaysSevenSeconds(c.tip);
    }
}

TEST_F(Doors, GameplayAdIsAskedForAfterAnOpeningWithTheFlagInGhostMode) {
    struct Case {
        const char* door;
        const char* item;
        int showAd;  // -1: the component's own default
        int difficulty;
        int asked;
    };
    // An ad needs both the flag and difficulty 0. The rows with -1 show the defaults: off for Door
    // and Hatch, on for BoardedA, which asks at difficulty 0 but not at 3.
    const Case cases[] = {
        {"Door", "Key", -1, 0, 0},        {"Door", "Key", 1, 0, 1},
        {"Door", "Key", 1, 2, 0},         {"BoardedA", "Crowbar", -1, 0, 1},
        {"BoardedA", "Crowbar", 0, 0, 0}, {"BoardedA", "Crowbar", -1, 3, 0},
        {"Hatch", "HatchKey", -1, 0, 0},  {"Hatch", "HatchKey", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.door << " ShowAd " << c.showAd << " difficulty " << c.difficulty);
        Fresh();
        LoadHouse(c.difficulty);
        if (c.showAd >= 0) {
            const bool on = c.showAd == 1;
            // The lookup gives null for a component the object does not have, so the flag is set
            // on whichever kind of door this is.
            if (auto* d = h.Get<BasicDoor>(c.door)) d->ShowAd = on;
            if (auto* d = h.Get<BlockedDoor>(c.door)) d->ShowAd = on;
            if (auto* d = h.Get<BasementHatch>(c.door)) d->ShowAd = on;
        }
        Carry(c.item);
        // Drops what loading and picking up have logged, so that the count covers the door's use
        // alone.
        h.logs->Clear();
        Use(c.door);
        EXPECT_EQ(adsAsked(), c.asked);
        EXPECT_EQ(layer(c.door), 8);
    }
}

}  // namespace
