#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/localization/LocalizedText.h"
#include "runner/StateDump.h"

namespace interact_test {

/// The small house of usable objects around the player: every kind of door, the vent, the puzzles and two
/// papers, each in its own direction from the player's eye, with the items to use on them kept out of view.
struct House : gameplay_test::GameplayScene {
    void SetUp() override { LoadHouse(2); }

    void LoadHouse(int difficulty) {
        Load(difficulty, 1, "interact_house.json");
        h.Frames(1);
    }

    /// Turns the view ray to an object's centre (nullptr: straight down, at nothing) and runs one frame.
    void Look(const char* object) {
        eng::GameObject& cam = *h.Find("PlayerCamera");
        const eng::Vec3 dir =
            object ? h.Find(object)->transform.position() - cam.transform.position() : eng::Vec3(0, -1, 0);
        const bool vertical = std::abs(dir.y) > 0.99f * glm::length(dir);
        cam.transform.SetRotation(
            eng::LookRotation(glm::normalize(dir), vertical ? eng::Vec3(0, 0, 1) : eng::Vec3(0, 1, 0)));
        h.Frames(1);
    }
    /// The object the view ray accepted as the target this frame, or null.
    eng::GameObject* target() {
        auto* c = get<PlayerHandler>("Player").interactableObject.component();
        return c ? &c->gameObject() : nullptr;
    }
    /// Looks at `object`, which must be a target, and presses interact; no frame runs after the press.
    void Use(const char* object) {
        Look(object);
        ASSERT_EQ(target(), h.Find(object)) << object << " should be the target";
        get<PlayerHandler>("Player").InteractObject();
    }
    /// Picks an item up and lets its pick-up sound end, so that later sounds stand alone.
    void Carry(const char* item) {
        get<PickableObjects>(item).Interact();
        h.Seconds(0.5f);
    }
    eng::GameObject* carried() { return get<PlayerItemHandler>("Player").ItemInHand.get(); }
    int tipCounter() { return GlobalSingleton::Live()->tipCounter; }
    int layer(const char* object) { return h.Find(object)->layer(); }

    /// Clip names sounding now as one-shots on the object's audio source.
    std::vector<std::string> Playing(const char* object) {
        std::vector<std::string> out;
        for (const auto& v : get<eng::AudioSource>(object).oneShots()) out.push_back(v.clip->name());
        return out;
    }
    /// Times the gameplay interstitial was asked for (shown or not yet loaded).
    int adsAsked() {
        return h.logs->Count("Showing interstitial ad.") + h.logs->Count("Interstitial ad is not ready yet.");
    }

    /// The normal tip on screen: its entry, or "" when none was asked for.
    std::string tipShown() {
        if (!h.Find("NormalTip")->activeSelf()) return "";
        return get<eng::LocalizedText>("NormalTip").entry;
    }
    /// Normal tip `index` was asked for this frame with a 7 s stay and no delay: it is fully in after its
    /// 1 s growth, still in just before 7 s, and gone 1 s after that. Runs 8 s of play.
    void ExpectTipStaysSevenSeconds(int index) {
        EXPECT_EQ(tipShown(), "Tip_Normal_" + std::to_string(index));
        eng::Transform& line = h.Find("NormalTip")->transform;
        h.Seconds(1.05f);
        EXPECT_FLOAT_EQ(line.localScale().x, 1.0f) << "no delay before the tip grows in";
        h.Seconds(5.8f);
        EXPECT_FLOAT_EQ(line.localScale().x, 1.0f) << "still shown just before 7 s";
        h.Seconds(1.2f);
        EXPECT_FLOAT_EQ(line.localScale().x, 0.0f) << "gone a second after its 7 s";
    }

    /// Everything a use could change: every object's placement, layer, activity and fields, except the tip
    /// line and the ad unit, which live on their own clocks.
    eng::json World() {
        eng::json out = eng::json::array();
        const eng::json dump = runner::DumpState(*h.engine);
        for (auto& scene : dump["scenes"])
            for (auto& o : scene["objects"]) {
                const std::string path = o["path"];
                if (path == "Tips" || path == "HUD/NormalTip" || path == "GameplayAd") continue;
                out.push_back(o);
            }
        return out;
    }
};

}  // namespace interact_test
