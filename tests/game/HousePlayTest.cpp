// The shipped house as a player meets it: its stairs under the real controller and held keys, what the view
// ray finds where the player can stand, and the HUD's own buttons, pressed as a finger presses them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/core/IInteractable.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/Fireplace.h"
#include "game/player/ObjectHighlighter.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/physics/CharacterController.h"
#include "platform/uikit/UI.h"
#include "runner/Runner.h"

namespace {

using eng::Vec3;
using gameplay_test::ShippedHouseByScript;

struct HousePlay : ShippedHouseByScript {
    eng::GameObject& player() { return *h.Find("Player"); }
    eng::GameObject& camera() { return *h.Find("Player/PlayerCamera"); }
    Vec3 feet() { return player().transform.position(); }

    /// Puts the player's feet at a spot, facing a heading with the view level, and lets the controller
    /// settle there; the spot must be one a player can stand on: not pushed away, on the ground.
    void StandAt(Vec3 spot, float yaw) {
        player().transform.SetPosition(spot);
        player().transform.SetRotation(eng::EulerToQuat({0, yaw, 0}));
        camera().transform.SetLocalRotation(eng::Quat(1, 0, 0, 0));
        h.Frames(10);
        EXPECT_LT(glm::distance(feet(), spot), 0.01f) << "the player does not fit at the spot";
        EXPECT_TRUE(get<eng::CharacterController>("Player").isGrounded()) << "nothing to stand on";
    }
    /// Turns the body and the view towards a point, as a player's drag would, and runs a frame.
    void LookAt(Vec3 p) {
        const Vec3 d = p - camera().transform.position();
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = glm::degrees(-std::asin(d.y / glm::length(d)));
        player().transform.SetRotation(eng::EulerToQuat({0, yaw, 0}));
        camera().transform.SetLocalRotation(eng::EulerToQuat({pitch, 0, 0}));
        h.Frames(1);
    }
    eng::GameObject* target() {
        auto* c = get<PlayerHandler>("Player").interactableObject.component();
        return c ? &c->gameObject() : nullptr;
    }
    std::string targetName() { return target() ? target()->Path() : "nothing"; }
    eng::GameObject* carried() { return get<PlayerItemHandler>("Player").ItemInHand.get(); }
    /// Uses an object the way its own use goes, whoever stands where (staging, not a player's reach).
    void Use(const std::string& object) {
        InteractableRef use = InteractableRef::On(*h.Find(object));
        ASSERT_TRUE(use) << object;
        use->Interact();
        h.Frames(1);
    }
};

TEST_F(HousePlay, TheCellarStairsTakeThePlayerDownAndBackUpOnEveryLane) {
    Use("House/Study/Desk/DeskDrawer/HatchKey");
    Use("House/Kitchen/CellarHatch");
    h.Seconds(4);
    // Short goes with a stop between, as someone unsure of the dark walks: each one takes the player on,
    // wherever on the stairs it starts, until `beyond` (x, the stairs running west) is passed.
    auto inShortGoes = [&](float heading, float beyond) {
        for (int go = 0; go < 30 && (feet().x - beyond) * heading < 0; ++go) {
            const Vec3 from = feet();
            Play("hold W 0.2\nwait 0.4");
            EXPECT_GT((feet().x - from.x) * heading, 0.3f) << "stuck at x " << from.x << ", y " << from.y;
        }
    };
    // The stairs run down westwards between their side wall (z 8.4) and the north wall (z 9.9).
    for (float lane : {8.72f, 9.15f, 9.58f}) {
        SCOPED_TRACE("lane z " + std::to_string(lane));
        StandAt({2.4f, 0, lane}, -90);
        Play("hold W 4\nwait 4.2");
        EXPECT_LT(feet().x, -1.7f) << "off the foot of the stairs";
        EXPECT_NEAR(feet().y, -3.0f, 0.05f) << "on the basement floor";
        Play("look 900 0\nframes 10");  // half a turn: facing up the stairs
        Play("hold W 4\nwait 4.2");
        EXPECT_GT(feet().x, 2.1f) << "off the top of the stairs";
        EXPECT_NEAR(feet().y, 0.0f, 0.05f) << "on the kitchen floor";

        Play("look 900 0\nframes 10");
        inShortGoes(-1, -1.7f);
        EXPECT_NEAR(feet().y, -3.0f, 0.05f) << "on the basement floor, in short goes";
        Play("look 900 0\nframes 10");
        inShortGoes(1, 2.1f);
        EXPECT_NEAR(feet().y, 0.0f, 0.05f) << "on the kitchen floor, in short goes";
    }
}

// Each item is the first thing the view ray meets from a spot in front of where it lies, and only once its
// place is open: a wardrobe's door, a drawer, the vent's cover.
TEST_F(HousePlay, EachItemIsInViewFromWhereThePlayerStandsOnceItsPlaceIsOpen) {
    // Out of the way of the vent, its screws out; the dresser's drawer wakes with the killer.
    Use("House/Storage/Crate");
    Use("House/Screwdriver");
    for (int i = 1; i <= 4; ++i)
        Use("House/Storage/Vent/H" + std::to_string(i) + "/Screw" + std::to_string(i));
    get<GameManager>("Systems/GameManager").ReleaseKiller();
    h.Seconds(4.5f);

    struct Case {
        const char* item;
        const char* place;  // opened before the item can be seen
        Vec3 spot;          // feet
        float yaw;
    };
    const Case cases[] = {
        {"House/Bedroom/LeftWardrobe/Saw", "House/Bedroom/LeftWardrobe/Door", {-10.4f, 0, 5.8f}, -90},
        {"House/Bedroom/RightWardrobe/BrassKey", "House/Bedroom/RightWardrobe/Door", {-10.5f, 0, 8.2f}, -90},
        {"House/Study/Desk/DeskDrawer/HatchKey", "House/Study/Desk/DeskDrawer", {7.0f, 0, 1.9f}, 0},
        {"House/Dresser/DresserDrawer/IronKey", "House/Dresser/DresserDrawer", {-2.6f, 0, 2.0f}, -90},
        {"House/Storage/Duct/Crowbar", "House/Storage/Vent", {6.6f, 0, -1.0f}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        eng::GameObject& item = *h.Find(c.item);
        StandAt(c.spot, c.yaw);
        LookAt(item.transform.position());
        EXPECT_NE(target(), &item) << "seen before " << c.place << " is open";
        Use(c.place);
        h.Seconds(3);
        StandAt(c.spot, c.yaw);
        LookAt(item.transform.position());
        EXPECT_EQ(target(), &item) << "the view ray meets " << targetName();
        Press(eng::Key::E);
        EXPECT_EQ(carried(), &item);
    }
}

// The storage vent's screws back out into the room, drop onto its floor and lie there, also when the cover
// is opened before the last of them has settled.
TEST_F(HousePlay, VentScrewsLieOnTheStorageFloorOnceTheCoverIsOpen) {
    Use("House/Storage/Crate");
    Use("House/Screwdriver");
    std::vector<eng::GameObject*> screws;
    for (int i = 1; i <= 4; ++i) {
        const std::string path = "House/Storage/Vent/H" + std::to_string(i) + "/Screw" + std::to_string(i);
        screws.push_back(h.Find(path));
        Use(path);
    }
    h.Seconds(4.5f);
    Use("House/Storage/Vent");
    h.Seconds(4);
    const eng::Vec3 lo = h.Find("House/Storage/Floor")->transform.TransformPoint({-0.5f, 0.5f, -0.5f});
    const eng::Vec3 hi = h.Find("House/Storage/Floor")->transform.TransformPoint({0.5f, 0.5f, 0.5f});
    for (eng::GameObject* s : screws) {
        SCOPED_TRACE(s->name);
        const eng::Vec3 p = s->transform.position();
        EXPECT_GT(p.x, lo.x);
        EXPECT_LT(p.x, hi.x - 0.1f) << "clear of the wall the vent is in";
        EXPECT_GT(p.z, lo.z);
        EXPECT_LT(p.z, hi.z);
        EXPECT_NEAR(p.y, hi.y, 0.1f) << "on the floor";
    }
}

TEST_F(HousePlay, WhateverLightsUpGoesDarkWhenTheViewLeavesIt) {
    std::vector<ObjectHighlighter*> all;
    for (eng::GameObject* o : h.engine->activeScene()->Objects())
        if (auto* l = o->GetComponent<ObjectHighlighter>()) all.push_back(l);
    ASSERT_GE(all.size(), 40u);
    StandAt({0, 0, 0}, 0);
    LookAt({0, 5, 0});  // the hall's ceiling: nothing to use
    for (ObjectHighlighter* l : all) l->ToggleUnlit(true);
    h.Frames(1);
    for (ObjectHighlighter* l : all) EXPECT_FALSE(l->unlit) << l->gameObject().Path() << " stays lit";
}

TEST_F(HousePlay, TheStudyDoorOpensOnlyFromTheBedroomPanel) {
    eng::GameObject& door = *h.Find("House/Study/StudyDoor");
    StandAt({2.6f, 0, 2.0f}, 90);  // in the hall, before the door
    LookAt(door.transform.position() + Vec3(0, 1.2f, 0.45f));
    EXPECT_EQ(target(), nullptr) << "the door is not the player's to use";
    Press(eng::Key::E);
    h.Seconds(2.5f);
    EXPECT_FALSE(get<BasicDoor>("House/Study/StudyDoor").ObjectInteracted);

    StandAt({-4.8f, 0, 8.0f}, 90);
    LookAt(h.Find("House/Bedroom/WallPanel")->transform.position());
    EXPECT_EQ(targetName(), "House/Bedroom/WallPanel");
    Press(eng::Key::E);
    h.Seconds(2.5f);
    EXPECT_TRUE(get<BasicDoor>("House/Study/StudyDoor").ObjectInteracted);
    EXPECT_EQ(door.layer(), 8);
}

TEST_F(HousePlay, TheCinematicBordersFadeInFromNothing) {
    Use("House/Basement/Matches");
    Use("House/LivingRoom/Fireplace");
    auto alpha = [&](const char* bar) { return get<eng::Image>(bar).color.w; };
    for (const char* bar : {"HUD/Cinematic/TopBar", "HUD/Cinematic/BottomBar"}) {
        SCOPED_TRACE(bar);
        EXPECT_LT(alpha(bar), 0.05f) << "just lit: not there yet";
    }
    h.Seconds(1.5f);
    for (const char* bar : {"HUD/Cinematic/TopBar", "HUD/Cinematic/BottomBar"}) {
        EXPECT_GT(alpha(bar), 0.3f) << bar;
        EXPECT_LT(alpha(bar), 0.95f) << bar << " half way";
    }
    h.Seconds(1.6f);
    for (const char* bar : {"HUD/Cinematic/TopBar", "HUD/Cinematic/BottomBar"})
        EXPECT_FLOAT_EQ(alpha(bar), 1.0f) << bar;
}

TEST_F(HousePlay, TheCrouchButtonCrouchesAndStandsAndShowsWhich) {
    auto& move = get<eng::FirstPersonController>("Player");
    auto& picture = get<eng::Image>("HUD/Gameplay/CrouchButton");
    const float standingEye = camera().transform.position().y;
    EXPECT_EQ(picture.sprite.name, "icon_stand");

    Play("tap HUD/Gameplay/CrouchButton\nwait 1");
    EXPECT_TRUE(move.crouched());
    EXPECT_LT(camera().transform.position().y, standingEye - 0.5f) << "the view goes down";
    EXPECT_EQ(picture.sprite.name, "icon_crouch");

    Play("tap HUD/Gameplay/CrouchButton\nwait 1");
    EXPECT_FALSE(move.crouched());
    EXPECT_NEAR(camera().transform.position().y, standingEye, 0.01f);
    EXPECT_EQ(picture.sprite.name, "icon_stand");
}

}  // namespace
