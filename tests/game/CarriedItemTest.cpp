/*
 * Picks items up through their own Interact and drops, swaps or consumes them through the player's
 * item handler, then reads the result back from the scene. ExpectCarried and ExpectDropped hold
 * the whole state of an item in the hand and of one in the world, so a test has to name only the
 * item. Use ends with a single frame, which leaves the pose tween of a fresh pick still running; a
 * test that needs the item at rest steps more time itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using gameplay_test::GameplayScene;

struct CarriedItem : GameplayScene {
    void SetUp() override {
        Load(2, 0, "game_interaction.json");
        // Turns the view straight down. The up vector is +Z because (0, 1, 0) would be parallel to
        // that direction and leave the roll undefined.
        h.Find("PlayerCamera")
            ->transform.SetRotation(eng::LookRotation(eng::Vec3(0, -1, 0), eng::Vec3(0, 0, 1)));
        h.Frames(1);
    }
    PlayerItemHandler& hand() { return get<PlayerItemHandler>("Player"); }
    // Calls Interact on the item directly, so the item does not have to be in view or within
    // reach.
    void Use(const char* item) {
        get<PickableObjects>(item).Interact();
        h.Frames(1);
    }
    // Lists the one-shots still held by the source, oldest first. Ended ones are gone: after a
    // pick, half a second and a drop, the list is just "drop".
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& v : get<eng::AudioSource>("Player").oneShots()) out.push_back(v.clip->name());
        return out;
    }
    void ExpectCarried(const char* item) {
        eng::GameObject* o = h.Find(item);
        EXPECT_TRUE(hand().isItemInHand);
        EXPECT_EQ(hand().ItemInHand.get(), o);
        EXPECT_EQ(o->parent(), h.Find("Hand"));
        EXPECT_EQ(o->layer(), 8);
        // A kinematic body with its collider off follows the hand; otherwise gravity and contacts
        // would work against the parenting.
        EXPECT_TRUE(o->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_FALSE(o->GetComponent<eng::Collider>()->enabled());
        EXPECT_TRUE(h.Find("DropButton")->activeSelf());
    }
    void ExpectDropped(const char* item) {
        eng::GameObject* o = h.Find(item);
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_EQ(o->layer(), 7);
        EXPECT_FALSE(o->GetComponent<eng::Rigidbody>()->isKinematic);
        EXPECT_TRUE(o->GetComponent<eng::Collider>()->enabled());
    }
};

TEST_F(CarriedItem, ItemsRestKinematicUntilFirstDropped) {
    auto& key = get<PickableObjects>("SpareKey");
    EXPECT_TRUE(key._rigidbody->isKinematic);
    EXPECT_EQ(key._rigidbody->collisionDetection, eng::CollisionDetection::Continuous);
    EXPECT_FLOAT_EQ(key._rigidbody->mass, 20.0f);
    // The drop test expects the scale to return to this 2.0, so the two values have to change
    // together.
    EXPECT_EQ(key.defaultScale, eng::Vec3(2.0f));
    EXPECT_FALSE(h.Find("DropButton")->activeSelf());
}

TEST_F(CarriedItem, PickTakesThePoseOfItsReferenceWithThePickSound) {
    Use("SpareKey");
    ExpectCarried("SpareKey");
    EXPECT_EQ(sounds(), std::vector<std::string>{"pick_up"});
    eng::Transform& t = h.Find("SpareKey")->transform;
    // Only one frame has passed, so a tweened scale would still be between 2.0 and 0.5. Position
    // and rotation do tween and get 0.35 s to arrive.
    EXPECT_EQ(t.localScale(), eng::Vec3(0.5f)) << "the scale jumps";
    h.Seconds(0.35f);
    const eng::Transform& pose = h.Find("KeyPose")->transform;
    EXPECT_NEAR(glm::distance(t.localPosition(), pose.localPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(t.localEulerAngles(), pose.localEulerAngles()), 0.0f, 1e-2f);
    EXPECT_EQ(GlobalSingleton::Live()->tipCounter, 1);
}

TEST_F(CarriedItem, DropPutsItBackAtTheDropPointAsAPhysicsObject) {
    Use("SpareKey");
    // Long enough for the pick-up sound to end, so that the list after the drop has one entry.
    h.Seconds(0.5f);
    get<eng::Button>("DropButton").Press();
    ExpectDropped("SpareKey");
    EXPECT_FALSE(hand().isItemInHand);
    EXPECT_EQ(hand().ItemInHand.get(), nullptr);
    EXPECT_FALSE(h.Find("DropButton")->activeSelf());
    EXPECT_EQ(sounds(), std::vector<std::string>{"drop"});
    eng::GameObject& key = *h.Find("SpareKey");
    // No frame has run since the press, so physics has not yet moved the item off the drop point.
    EXPECT_NEAR(glm::distance(key.transform.position(), h.Find("DropPoint")->transform.position()), 0.0f,
                1e-4f);

    h.Frames(1);
    EXPECT_GT(key.GetComponent<eng::Rigidbody>()->velocity.z, 0.0f) << "pushed along the player's forward";
    h.Seconds(1.05f);
    EXPECT_NEAR(key.transform.localScale().x, 2.0f, 1e-4f) << "the start scale is back within 1 s";
}

TEST_F(CarriedItem, DroppingRightAfterPickingLeavesTheItemWhereItWasDropped) {
    Use("SpareKey");
    // The pick's tween has had one frame when the drop comes. The 0.4 s that follow outlast it, so
    // a tween that survived would have pulled the item away by then. Height is not compared
    // because the item may fall.
    hand().DropItemInHand();
    h.Seconds(0.4f);
    const eng::Vec3 at = h.Find("SpareKey")->transform.position();
    const eng::Vec3 drop = h.Find("DropPoint")->transform.position();
    EXPECT_NEAR(at.x, drop.x, 0.01f);
    EXPECT_NEAR(at.z, drop.z, 0.01f) << "a pose tween of the hand must not carry on in world space";
}

TEST_F(CarriedItem, PickingAnotherDropsTheFirstWithBothSoundsAndCountsOnlyFirstPickUps) {
    Use("SpareKey");
    Use("KeyA");
    ExpectCarried("KeyA");
    ExpectDropped("SpareKey");
    const auto played = sounds();  // the first pick-up may still sound
    // Fatal on failure, because end() - 2 on a shorter list would be undefined.
    ASSERT_GE(played.size(), 2u);
    // Compares just the tail: with the first sound still playing the list is pick_up, drop,
    // pick_up. The order shows that the old item leaves before the new one is taken.
    EXPECT_EQ((std::vector<std::string>(played.end() - 2, played.end())),
              (std::vector<std::string>{"drop", "pick_up"}));
    Use("SpareKey");
    ExpectCarried("SpareKey");
    // SpareKey counts 1, KeyA makes it 2, and SpareKey again adds nothing.
    EXPECT_EQ(GlobalSingleton::Live()->tipCounter, 2) << "picking a dropped item again is not a first use";
}

TEST_F(CarriedItem, GKeyDropsOnlyOnceControlIsHandedOver) {
    Use("SpareKey");
    Press(eng::Key::G);
    EXPECT_TRUE(hand().isItemInHand) << "still in the opening fade";
    RunUntilStarted();
    Press(eng::Key::G);
    EXPECT_FALSE(hand().isItemInHand);
}

TEST_F(CarriedItem, ConsumingTakesTheItemOutOfTheWorld) {
    // With false the item ends inactive; with true it stays active and lands in the world as a
    // normal drop would. Both cases share one scene, so each needs its own item.
    struct Case {
        const char* item;
        bool disableItem;
        bool stillInWorld;
    };
    for (const Case c : {Case{"SpareKey", false, false}, Case{"KeyA", true, true}}) {
        SCOPED_TRACE(c.disableItem);
        Use(c.item);
        hand().EndThePickableInTheHand(c.disableItem);
        EXPECT_FALSE(hand().isItemInHand);
        EXPECT_FALSE(h.Find("DropButton")->activeSelf());
        EXPECT_EQ(h.Find(c.item)->activeSelf(), c.stillInWorld);
        if (c.stillInWorld) ExpectDropped(c.item);
    }
}

TEST_F(CarriedItem, EmptyHandDropsNothingAndEndingOnlyHidesTheButton) {
    hand().DropItemInHand();
    h.Frames(1);
    EXPECT_TRUE(sounds().empty());
    // With an empty hand the button is already hidden, so it is shown first; otherwise the check
    // would pass even if the call did nothing.
    h.Find("DropButton")->SetActive(true);
    hand().EndThePickableInTheHand(false);
    EXPECT_FALSE(h.Find("DropButton")->activeSelf());
}

}  // namespace
