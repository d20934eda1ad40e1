/*
 * Plays the puzzle objects of the small test house and checks what each use changes: layers,
 * sounds, the carried item, the tip counter and the motion that follows. A test usually picks an
 * item up with Carry, aims and presses with Use, then steps time to just before and just after the
 * moment a motion should end. Use runs its frame before the press and none after it, so checks
 * straight after it see what the interaction did at once. Layer 7 marks an object the view ray
 * accepts as a target, and a spent or still guarded object sits on layer 8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuzzleHouse.h"
#include "game/interactables/DirtForShoveling.h"
#include "game/interactables/Drawer.h"
#include "game/interactables/LockSystemWithKey.h"
#include "game/interactables/MoveableObject.h"
#include "game/interactables/Valve.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using interact_test::House;
using Sounds = std::vector<std::string>;
using Puzzles = House;

TEST_F(Puzzles, DirtSinksWithItsSoundAndLosesItsColliderOnceSunk) {
    Carry("Shovel");
    Use("Dirt");
    EXPECT_EQ(layer("Dirt"), 8);
    EXPECT_TRUE(get<DirtForShoveling>("Dirt").ObjectInteracted) << "used before it has sunk";
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(h.Find("Shovel")->activeSelf());
    // One for picking up the shovel and one for the dirt.
    EXPECT_EQ(tipCounter(), 2);
    h.Frames(1);
    EXPECT_EQ(Playing("Dirt"), Sounds{"dirt_shovel"});
    // With the frame above this is about 1.47 s after the use, just short of the 1.5 s the dirt
    // takes to sink; the next 0.1 s goes past the end.
    h.Seconds(1.45f);
    EXPECT_TRUE(get<eng::BoxCollider>("Dirt").enabled());
    h.Seconds(0.1f);
    EXPECT_FLOAT_EQ(h.Find("Dirt")->transform.position().y, -0.36f);
    EXPECT_FALSE(get<eng::BoxCollider>("Dirt").enabled());
}

TEST_F(Puzzles, PadlockDropsOffWithItsSoundAndUsesTheKeyUp) {
    // A kinematic body is not moved by gravity, so clearing the flag is what lets the padlock
    // fall.
    EXPECT_TRUE(get<eng::Rigidbody>("Padlock").isKinematic) << "hangs still until opened";
    Carry("PadlockKey");
    Use("Padlock");
    EXPECT_FALSE(get<eng::Rigidbody>("Padlock").isKinematic);
    EXPECT_EQ(Playing("Padlock"), Sounds{"padlock_click"});
    EXPECT_EQ(layer("Padlock"), 8);
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(h.Find("PadlockKey")->activeSelf());
    EXPECT_EQ(tipCounter(), 2);
    EXPECT_TRUE(get<LockSystemWithKey>("Padlock").ObjectInteracted);
}

TEST_F(Puzzles, DirtAndPadlockReleaseWhatTheyGuardOnlyTogether) {
    struct Case {
        const char* first;
        const char* second;
        float gap;       // seconds between the two uses, besides picking up the second item
        float released;  // seconds after the second use at which the guarded objects become usable
    };
    // The release waits for the sinking only when the dirt comes second. In the middle case the
    // padlock opens about 0.7 s after the dirt was used (0.2 s of gap and 0.5 s in Carry), while
    // the dirt is still going down, and the guarded objects are free at once.
    const Case cases[] = {
        {"Padlock", "Dirt", 2.0f, 1.5f}, {"Dirt", "Padlock", 0.2f, 0.0f}, {"Dirt", "Padlock", 2.0f, 0.0f}};
    const auto itemFor = [](const std::string& o) { return o == "Dirt" ? "Shovel" : "PadlockKey"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " first, then after " << c.gap << " s");
        Fresh();
        LoadHouse(2);
        for (const char* guarded : {"Loot", "Cellar"}) EXPECT_EQ(layer(guarded), 8) << guarded;
        Carry(itemFor(c.first));
        Use(c.first);
        h.Seconds(c.gap);
        for (const char* guarded : {"Loot", "Cellar"})
            EXPECT_EQ(layer(guarded), 8) << "one alone frees nothing";
        Carry(itemFor(c.second));
        Use(c.second);
        h.Frames(1);
        // With the dirt second, the guarded object must still be locked one frame after the use;
        // the frame already run and the 1.5 s here end just past the sinking.
        if (c.released > 0) {
            EXPECT_EQ(layer("Loot"), 8);
            h.Seconds(c.released);
        }
        for (const char* guarded : {"Loot", "Cellar"})
            EXPECT_EQ(layer(guarded), 7) << guarded << ": whatever either of the two guards";
        Look("Loot");
        EXPECT_EQ(target(), h.Find("Loot"));
    }
}

// No frame runs between the press and the check, so a padlock with no dirt beside it frees its
// prize within the interaction itself.
TEST_F(Puzzles, PadlockWithoutDirtReleasesOnOpening) {
    EXPECT_EQ(layer("LonePrize"), 8);
    Carry("PadlockKey");
    Use("LonePadlock");
    EXPECT_EQ(layer("LonePrize"), 7);
}

TEST_F(Puzzles, IronBarsAreSawnOffWithoutCountingProgress) {
    Carry("Saw");
    Use("Bars");
    EXPECT_FALSE(h.Find("Bars/BarGrid")->activeSelf());
    EXPECT_EQ(layer("Bars"), 8);
    EXPECT_EQ(Playing("Bars"), Sounds{"bars_saw"});
    EXPECT_EQ(carried(), nullptr);
    EXPECT_FALSE(h.Find("Saw")->activeSelf());
    EXPECT_EQ(tipCounter(), 1) << "only the saw's pick-up counts";
}

TEST_F(Puzzles, ValveDrainsTheWaterAndWakesTheNextObjectOnce) {
    EXPECT_EQ(layer("DrainPlug"), 8);
    // Something unrelated is held so that the check below can show the valve leaves the hand
    // alone.
    Carry("Junk");
    Use("ValveWheel");
    EXPECT_EQ(layer("DrainPlug"), 7) << "usable from the first turn";
    EXPECT_EQ(tipCounter(), 2);
    EXPECT_EQ(Playing("ValveWheel"), Sounds{"valve_squeak"});
    EXPECT_EQ(Playing("Water"), Sounds{"water_drain"});
    EXPECT_EQ(carried(), h.Find("Junk")) << "a valve takes no item";
    h.Frames(1);
    EXPECT_EQ(layer("ValveWheel"), 0) << "no longer a target once it turns";
    // The water takes 2 s to drain: its collider is still on at about 1.97 s and off at about 2.07
    // s.
    h.Seconds(1.95f);
    EXPECT_TRUE(get<eng::BoxCollider>("Water").enabled());
    h.Seconds(0.1f);
    EXPECT_FLOAT_EQ(h.Find("Water")->transform.position().y, -1.631f);
    EXPECT_FALSE(get<eng::BoxCollider>("Water").enabled());
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(
        std::abs(glm::dot(h.Find("ValveWheel")->transform.rotation(), eng::EulerToQuat({0, -180, 180}))),
        1.0f, 1e-5f);

    // Lets the first squeak end, so the single squeak found below belongs to the second turn.
    // Interact is called directly because Use would fail on an object that is no longer a target.
    h.Seconds(4.0f);
    get<Valve>("ValveWheel").Interact();
    EXPECT_EQ(tipCounter(), 2) << "a second turn is no progress";
    EXPECT_EQ(Playing("ValveWheel"), Sounds{"valve_squeak"}) << "but it still sounds";
}

TEST_F(Puzzles, SlidingObjectMovesAsideOnceAndSilently) {
    eng::GameObject& crate = *h.Find("Crate");
    const eng::Vec3 from = crate.transform.localPosition();
    const eng::Vec3 to = get<MoveableObject>("Crate").movePos;
    Use("Crate");
    EXPECT_EQ(crate.layer(), 8);
    // The slide lasts 1 s: it is checked near its middle here and at about 1.03 s below, when it
    // has ended.
    h.Seconds(0.5f - 1.0f / 60);
    EXPECT_NEAR(glm::distance(crate.transform.localPosition(), (from + to) * 0.5f), 0.0f, 0.01f) << "linear";
    h.Seconds(0.55f);
    EXPECT_NEAR(glm::distance(crate.transform.localPosition(), to), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(crate.transform.localRotation(), eng::EulerToQuat({0, 45, 0}))), 1.0f,
                1e-5f);
    EXPECT_TRUE(Playing("Crate").empty());
    EXPECT_EQ(tipCounter(), 0);

    // Put back at its start, a crate that slid again would be away from it after a second. The
    // direct call gets past layer 8, which keeps the view ray off it.
    crate.transform.SetLocalPosition(from);
    get<MoveableObject>("Crate").Interact();
    h.Seconds(1.0f);
    EXPECT_EQ(crate.transform.localPosition(), from) << "moved once only";
}

TEST_F(Puzzles, DrawerTurnsBackFromWhereverItGotWithTheOtherSound) {
    eng::GameObject& drawer = *h.Find("Drawer");
    auto& d = get<Drawer>("Drawer");
    const float closed = drawer.transform.localPosition().z;
    EXPECT_FLOAT_EQ(d.closedPos, closed);

    Use("Drawer");
    EXPECT_TRUE(d.drawerStatus);
    EXPECT_EQ(Playing("Drawer"), Sounds{"drawer_open"});
    // Half of the 0.5 s slide.
    h.Seconds(0.25f);
    const float mid = drawer.transform.localPosition().z;
    EXPECT_NEAR(mid, (closed + d.openedPos) * 0.5f, 0.01f) << "linear";
    Use("Drawer");
    EXPECT_EQ(drawer.layer(), 7) << "usable while it slides";
    EXPECT_FALSE(d.drawerStatus);
    EXPECT_EQ(Playing("Drawer"), (Sounds{"drawer_open", "drawer_close"}));
    // Read after the press and not taken from mid, because Use ran one more frame of the opening
    // slide while aiming.
    const float turnedAt = drawer.transform.localPosition().z;
    h.Seconds(0.25f);
    // The way back also takes 0.5 s although it is shorter, so after 0.25 s the drawer is halfway
    // between the turning point and closed.
    EXPECT_NEAR(drawer.transform.localPosition().z, (turnedAt + closed) * 0.5f, 0.01f)
        << "the new slide starts where the drawer was";
    h.Seconds(0.3f);
    EXPECT_FLOAT_EQ(drawer.transform.localPosition().z, closed);
    EXPECT_EQ(tipCounter(), 0);
}

TEST_F(Puzzles, WrongOrNoItemOnlyAsksForTheTip) {
    struct Case {
        const char* object;
        const char* item;  // null: empty hand
        int tip;
    };
    const Case cases[] = {
        {"Dirt", "Junk", 8},     {"Dirt", nullptr, 2}, {"Padlock", "Shovel", 8},
        {"Padlock", nullptr, 2}, {"Bars", "Junk", 8},  {"Bars", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " with " << (c.item ? c.item : "nothing"));
        Fresh();
        LoadHouse(2);
        if (c.item) Carry(c.item);
        Look(c.object);
        // Taken after the pick-up and the aiming, so that only the press and the frame after it
        // can make a difference.
        const eng::json before = World();
        get<PlayerHandler>("Player").InteractObject();
        h.Frames(1);
        EXPECT_EQ(World(), before) << "nothing but the tip changes";
        // Comes last because it runs 8 s of play. A wrong item asks for tip 8, while an empty hand
        // gets a tip that depends on the object.
        ExpectTipStaysSevenSeconds(c.tip);
    }
}

}  // namespace
