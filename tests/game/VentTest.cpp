/*
 * Works the vent puzzle in a test house: four screws that take a screwdriver, and a cover that
 * opens once all of them are out. A turned screw needs about four seconds to back out, and only
 * then does it raise UnscrewCount and fall, so the waits between calls decide what each test sees.
 * The tool is used up by the fourth turn, not by the fourth count. Other tests cover a vent
 * without screws and the attempts that may only bring up a tip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuzzleHouse.h"
#include "game/interactables/Screw.h"
#include "game/interactables/VentDoor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using interact_test::House;
using Sounds = std::vector<std::string>;

struct Vent : House {
    VentDoor& vent() { return get<VentDoor>("Vent"); }
    // For 1 this gives Vent/H1/Screw1. Screws sit below the cover in the hierarchy, which matters
    // once the cover moves.
    static std::string ScrewPath(int i) {
        return "Vent/H" + std::to_string(i) + "/Screw" + std::to_string(i);
    }
    void Turn(int i) { Use(ScrewPath(i).c_str()); }
};

TEST_F(Vent, ScrewSpinsBacksOutDropsAndComesToRest) {
    Carry("Screwdriver");
    const std::string path = ScrewPath(1);
    eng::GameObject& screw = *h.Find(path);
    auto& body = get<eng::Rigidbody>(path);
    EXPECT_TRUE(body.isKinematic) << "held in the cover until turned";
    Turn(1);
    // Use moves a piece to layer 8; the cover makes the same change from 7 when it opens.
    EXPECT_EQ(screw.layer(), 8);
    EXPECT_EQ(Playing(path.c_str()), Sounds{"screw_turn"});
    EXPECT_EQ(tipCounter(), 2);
    EXPECT_EQ(carried(), h.Find("Screwdriver")) << "three screws still hold the cover";

    const eng::Quat seated = screw.transform.localRotation();
    const eng::Quat turned = eng::EulerToQuat({0, 90, 360});
    h.Seconds(1.5f);
    // Measured relative to the seated rotation, so the screw's own orientation in the cover does
    // not enter into it.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(seated) * screw.transform.localRotation())), 45.0f, 1.5f)
        << "half way through the second of four even turns";
    // 3.9 s after the turn, just before the count; the next wait crosses the four-second mark.
    h.Seconds(2.4f);
    EXPECT_TRUE(body.isKinematic);
    EXPECT_EQ(vent().UnscrewCount, 0) << "counted only once it has backed out";
    const eng::Vec3 outAt = screw.transform.position();
    EXPECT_NEAR(glm::distance(outAt, h.Find("Vent/H1")->transform.TransformPoint({-0.15f, 0, 0})), 0.0f,
                0.002f)
        << "nearly out along its own axis";
    h.Seconds(0.15f);
    EXPECT_EQ(vent().UnscrewCount, 1);
    EXPECT_FALSE(body.isKinematic) << "falls out of the cover";
    EXPECT_NEAR(screw.transform.localPosition().x, -0.15f, 0.002f);
    // A quaternion and its negative are the same rotation, and a 360 degree angle produces the
    // negative one, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(screw.transform.localRotation(), turned)), 1.0f, 1e-3f) << "ends turned";

    // The drop came at about 4 s, so this is 6.95 s, just short of three seconds of falling. The
    // next wait crosses that limit.
    h.Seconds(2.9f);
    EXPECT_LT(screw.transform.position().y, outAt.y - 0.5f);
    EXPECT_TRUE(get<eng::BoxCollider>(path).enabled());
    h.Seconds(0.15f);
    EXPECT_TRUE(body.isKinematic) << "at rest 3 s after it dropped";
    EXPECT_FALSE(get<eng::BoxCollider>(path).enabled());
}

TEST_F(Vent, CoverOpensOnlyOnceTheLastScrewHasBackedOut) {
    Carry("Screwdriver");
    for (int i = 1; i <= 4; ++i) {
        Turn(i);
        // The first three screws get time to come out completely; the fourth is left one second
        // into its four.
        h.Seconds(i < 4 ? 4.1f : 1.0f);
    }
    EXPECT_EQ(vent().UnscrewCount, 3);
    // The fourth turn used up the screwdriver. Another item in hand shows later that opening the
    // cover consumes nothing.
    Carry("Junk");
    Use("Vent");
    h.Frames(1);
    EXPECT_EQ(tipShown(), "Tip_Normal_10") << "one screw is still backing out";
    EXPECT_EQ(layer("Vent"), 7);
    EXPECT_FALSE(vent().ObjectInteracted);

    h.Seconds(3.1f);
    ASSERT_EQ(vent().UnscrewCount, 4);
    const int counted = tipCounter();
    Use("Vent");
    EXPECT_EQ(layer("Vent"), 8);
    EXPECT_FALSE(get<eng::BoxCollider>("Vent").enabled());
    EXPECT_EQ(Playing("Vent"), Sounds{"vent_fall"});
    EXPECT_EQ(carried(), h.Find("Junk")) << "the cover takes no item";
    EXPECT_EQ(tipCounter(), counted) << "the cover is no progress of its own";
    h.Seconds(0.55f);
    const eng::Transform& pose = h.Find("VentOpenPose")->transform;
    EXPECT_NEAR(glm::distance(h.Find("Vent")->transform.position(), pose.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(h.Find("Vent")->transform.rotation(), pose.rotation())), 1.0f, 1e-4f);

    // The falling sound has to run out first, or the empty list below could not show that the
    // second call plays nothing.
    h.Seconds(1.5f);
    // Called directly, as the open cover's collider is off.
    vent().Interact();
    h.Frames(1);
    EXPECT_TRUE(Playing("Vent").empty()) << "an open cover does nothing more";
}

TEST_F(Vent, ScrewsThatFellOutStayWhereTheyFallAsTheCoverSwingsAway) {
    Carry("Screwdriver");
    std::vector<eng::GameObject*> screws;
    for (int i : {3, 4, 1, 2}) {  // the lower ones first, so none falls onto another
        screws.push_back(h.Find(ScrewPath(i)));
        Turn(i);
        // The turns start at 0, 0.2, 0.4 and 0.6 s, so the screws drop between about 4.0 and 4.6
        // s. The cover is used at 4.8 s and the last reading comes at 5.35 s, before the first
        // screw comes to rest at about 7 s.
        h.Seconds(0.2f);
    }
    h.Seconds(4.0f);
    ASSERT_EQ(vent().UnscrewCount, 4);
    std::vector<eng::Vec3> before;
    // World positions, because local ones would hide it if the moving cover dragged its screws
    // along.
    for (eng::GameObject* s : screws) before.push_back(s->transform.position());
    Use("Vent");
    h.Seconds(0.55f);
    for (size_t i = 0; i < screws.size(); ++i) {
        SCOPED_TRACE(screws[i]->name);
        const eng::Vec3 now = screws[i]->transform.position();
        // Nothing below them here: they only keep falling, straight down.
        EXPECT_NEAR(now.x, before[i].x, 1e-3f);
        EXPECT_NEAR(now.z, before[i].z, 1e-3f);
        EXPECT_LT(now.y, before[i].y - 0.5f);
    }
}

TEST_F(Vent, ScrewdriverIsUsedUpAtTheLastScrewHoweverQuickThePlayer) {
    // At 0.2 s all four screws are still turning when the last is used; at 4.1 s each is out
    // before the next. The tool must go at the same turn in both.
    for (const float pause : {0.2f, 4.1f}) {
        SCOPED_TRACE(pause);
        Fresh();
        LoadHouse(2);
        Carry("Screwdriver");
        for (int i = 1; i <= 3; ++i) {
            Turn(i);
            h.Seconds(pause);
            EXPECT_EQ(carried(), h.Find("Screwdriver")) << "screw " << i;
        }
        Turn(4);
        EXPECT_EQ(carried(), nullptr);
        EXPECT_FALSE(h.Find("Screwdriver")->activeSelf());
        h.Seconds(4.1f);
        EXPECT_EQ(vent().UnscrewCount, 4) << "the last screw still backs out";
    }
}

TEST_F(Vent, CoverWithoutScrewsOpensAtOnce) {
    Use("EmptyVent");
    EXPECT_EQ(layer("EmptyVent"), 8);
    // With no screws to wait for, the count is complete from the start and no tip is raised.
    EXPECT_EQ(tipShown(), "");
    h.Seconds(0.55f);
    EXPECT_NEAR(glm::distance(h.Find("EmptyVent")->transform.position(),
                              h.Find("EmptyVentOpenPose")->transform.position()),
                0.0f, 1e-4f);
}

// The cover is never a tool's to open: with the screwdriver in hand too it says what is left to do.
TEST_F(Vent, ScrewsAndALockedCoverOnlyAskForTheirTip) {
    // A null item means an empty hand.
    struct Case {
        const char* what;
        std::string object;
        const char* item;
        int tip;
    };
    const Case cases[] = {
        {"screw with the wrong item", ScrewPath(2), "Junk", 8},
        {"screw with an empty hand", ScrewPath(2), nullptr, 3},
        {"cover with every screw in", "Vent", "Screwdriver", 9},
        {"cover with an empty hand", "Vent", nullptr, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LoadHouse(2);
        if (c.item) Carry(c.item);
        Look(c.object.c_str());
        ASSERT_EQ(target(), h.Find(c.object));
        // Taken after aiming, so only the effect of the interaction is compared.
        const eng::json before = World();
        get<PlayerHandler>("Player").InteractObject();
        h.Frames(1);
        EXPECT_EQ(World(), before) << "nothing but the tip changes";
        // Comes after the comparison, since watching the tip lets game time pass.
        ExpectTipStaysSevenSeconds(c.tip);
        Look(c.object.c_str());
        EXPECT_EQ(target(), h.Find(c.object)) << "still usable";
    }
}

}  // namespace
