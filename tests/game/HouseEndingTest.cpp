#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/gameplay/GameManager.h"
#include "game/interactables/GameEndingDoor.h"
#include "game/interactables/LockKeySlot.h"
#include "platform/animation/Animator.h"
#include "support/TestSupport.h"

namespace {

eng::Vec3 Flat(eng::Vec3 v) {
    v.y = 0;
    return glm::length(v) > 0 ? glm::normalize(v) : v;
}

// The shipped house's way out: every slot filled, the door used from where a player stands in front of it.
// The ending killer must be there to see and in reach, not side-on beside the door swinging at the air.
TEST(HouseEnding, TheEndingKillerFacesTheTurnedViewAndItsKillReachesIt) {
    const struct {
        const char* from;
        float x, z, yaw;
    } stands[] = {{"straight in front", -0.0f, -3.2f, 180.0f},
                  {"off to the left", -0.8f, -3.1f, 160.0f},
                  {"off to the right", 0.7f, -3.3f, 200.0f}};
    for (const auto& s : stands) {
        SCOPED_TRACE(s.from);
        test::Harness h;
        ASSERT_TRUE(h.engine->LoadScene(2));
        auto* manager = h.Get<GameManager>("Systems/GameManager");
        ASSERT_NE(manager, nullptr);
        for (int i = 0; i < 900 && !manager->gameStarted; ++i) h.Frames(1);
        ASSERT_TRUE(manager->gameStarted);
        eng::GameObject* player = h.Find("Player");
        player->transform.SetPosition({s.x, 0, s.z});
        player->transform.SetEulerAngles({0, s.yaw, 0});
        h.Frames(2);
        for (int slot = 1; slot <= 3; ++slot)
            h.Get<LockKeySlot>("House/Hall/ExitDoor/KeySlot" + std::to_string(slot))->keyInserted = true;
        h.Get<GameEndingDoor>("House/Hall/ExitDoor")->Interact();
        h.Seconds(4.3f);  // the view's turn, the wait, and the kill begun

        eng::GameObject* killer = h.Find("EndingKiller");
        ASSERT_TRUE(killer->activeInHierarchy());
        ASSERT_EQ(h.Get<eng::Animator>("EndingKiller")->currentClipName(), "Kill");
        const eng::Transform& view = h.Find("Player/PlayerCamera")->transform;
        const eng::Vec3 eye = view.position();
        const eng::Vec3 face = h.Find("EndingKiller/Face")->transform.position();
        EXPECT_GT(glm::dot(view.forward(), glm::normalize(face - eye)), 0.98f) << "the view is on its face";
        EXPECT_GT(glm::dot(Flat(killer->transform.forward()), Flat(eye - killer->transform.position())),
                  0.98f)
            << "it faces the player, not the side";
        const float apart = glm::length(eng::Vec3(eye.x, 0, eye.z) - eng::Vec3(face.x, 0, face.z));
        // Its arms reach about a metre ahead of it in the kill.
        EXPECT_LT(apart, 1.0f) << "its reach ends short of the view";
        EXPECT_GT(apart, 0.6f) << "it stands inside the player's face";
    }
}

}  // namespace
