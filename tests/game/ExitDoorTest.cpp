/*
 * Takes the exit door from empty key slots to the game-over panel. Each slot records its own key,
 * and the door looks at its slots only when it is used; with all of them filled, that use starts
 * the ending: a camera turn, a wait and a kill animation whose event closes the play. Start has to
 * run first in each test, because it loads the scene at the wanted difficulty and waits out the
 * opening.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "game/gameplay/GameOverAnimationEventTrigger.h"
#include "game/interactables/GameEndingDoor.h"
#include "game/interactables/LockKeySlot.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/firstperson/CameraLook.h"
#include "platform/localization/LocalizedText.h"
#include "platform/uikit/UI.h"

namespace {

using gameplay_test::GameplayScene;

struct Exit : GameplayScene {
    void Start(int difficulty = 2) {
        Load(difficulty, 1, "hunt_exit.json");
        RunUntilStarted();
    }
    void Insert(char key) {
        // The letter names both objects, so 'A' puts KeyA into SlotA. No frame runs between pick
        // and insertion, and a key already in the hand is swapped out by the pick.
        const std::string k = std::string("Key") + key, s = std::string("Slot") + key;
        get<PickableObjects>(k).Interact();
        get<LockKeySlot>(s).Interact();
    }
    bool tip6() {
        return h.Find("NormalTip")->activeSelf() &&
               get<eng::LocalizedText>("NormalTip").entry == "Tip_Normal_6";
    }
    int adsAsked() {
        // A request logs one message or the other depending on whether an ad is ready, so counting
        // both makes the result independent of that.
        return h.logs->Count("Showing interstitial ad.") + h.logs->Count("Interstitial ad is not ready yet.");
    }
    // Hides the shown tip, so that a later tip6 cannot pass on an old one.
    void ClearTip() { h.Find("NormalTip")->SetActive(false); }
    GameEndingDoor& door() { return get<GameEndingDoor>("Door"); }
    float panel(const char* n) { return get<eng::Panel>(n).alpha; }
};

TEST_F(Exit, SlotsTakeOnlyTheirKeyOnce) {
    Start();
    EXPECT_FALSE(h.Find("SlotKeyA")->activeSelf()) << "hidden at start";

    get<LockKeySlot>("SlotA").Interact();
    EXPECT_TRUE(tip6()) << "empty hand";
    ClearTip();
    get<PickableObjects>("KeyB").Interact();
    get<LockKeySlot>("SlotA").Interact();
    EXPECT_EQ(get<eng::LocalizedText>("NormalTip").entry, "Tip_Normal_8") << "another key";
    EXPECT_FALSE(get<LockKeySlot>("SlotA").keyInserted);
    EXPECT_EQ(h.Find("SlotA")->layer(), 7) << "still usable";

    // KeyB is still in the hand from the refused attempt; picking KeyA replaces it before the slot
    // is used.
    Insert('A');
    EXPECT_TRUE(get<LockKeySlot>("SlotA").keyInserted);
    EXPECT_TRUE(h.Find("SlotKeyA")->activeSelf());
    EXPECT_FALSE(h.Find("KeyA")->activeSelf()) << "the key is used up";
    EXPECT_FALSE(get<PlayerItemHandler>("Player").isItemInHand);
    EXPECT_EQ(h.Find("SlotA")->layer(), 8);
}

TEST_F(Exit, KeyInsertionAsksForTheGameplayAdOnlyInGhostMode) {
    struct Case {
        int difficulty;
        char key;
        bool shown;
    };
    // Slot C stays silent at the same difficulty at which slot A asks, so the request depends on
    // the slot as well as on the level.
    const Case cases[] = {{0, 'A', true}, {0, 'C', false}, {1, 'A', false}, {3, 'A', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.difficulty << " slot " << c.key);
        Fresh();
        Start(c.difficulty);
        // The log keeps growing, so the case compares the count before and after the insertion.
        const int before = adsAsked();
        Insert(c.key);
        EXPECT_EQ(adsAsked() > before, c.shown);
    }
}

TEST_F(Exit, LockedDoorCountsSlotsAndOnlyTheDoorChecksThem) {
    Start();
    Insert('A');
    door().Interact();
    EXPECT_TRUE(tip6());
    EXPECT_EQ(door().insertedSlotCount, 1);
    EXPECT_FALSE(door().doorUnlocked);

    Insert('B');
    Insert('C');
    EXPECT_FALSE(door().doorUnlocked) << "nothing happens until the door is used";
    // The count is what the last use found and not a live number: three slots are filled and it
    // still reads 1.
    EXPECT_EQ(door().insertedSlotCount, 1);

    get<GameEndingDoor>("EmptyDoor").Interact();
    EXPECT_TRUE(get<GameEndingDoor>("EmptyDoor").doorUnlocked) << "no slots: unlocked at the first check";
}

TEST_F(Exit, UnlockedDoorEndsInTheKillAndTheGameOverPanel) {
    Start();
    Insert('A');
    Insert('B');
    Insert('C');
    h.Frames(1);
    door().Interact();
    EXPECT_TRUE(door().doorUnlocked);
    EXPECT_EQ(panel("Gameplay"), 0);
    EXPECT_TRUE(h.Find("EndingKiller")->activeSelf());
    EXPECT_FALSE(get<eng::AudioSource>("Music").sounding()) << "GameOver stops the music";
    EXPECT_FALSE(get<eng::CameraLook>("Player").enabled()) << "no look";

    auto& anim = get<eng::Animator>("EndingKiller");
    // Together with the next 0.2 s this brackets the 4 s mark: no clip at 3.9 s, the kill at 4.1
    // s.
    h.Seconds(3.9f);
    EXPECT_EQ(anim.currentClipName(), "") << "camera turn 2 s, then 2 s wait";
    h.Seconds(0.2f);
    EXPECT_EQ(anim.currentClipName(), "Kill");
    // The camera ended up facing the ending killer's face.
    const eng::Vec3 face = h.Find("EnemyFace")->transform.position();
    const eng::Vec3 cam = h.Find("PlayerCamera")->transform.position();
    EXPECT_GT(glm::dot(h.Find("PlayerCamera")->transform.forward(), glm::normalize(face - cam)), 0.999f);

    EXPECT_EQ(panel("Gameover"), 0);
    // Reaches 5.7 s after the use; the clip's event must have fired by then, within about 1.7 s of
    // the clip's start.
    h.Seconds(1.6f);
    EXPECT_EQ(panel("Gameover"), 1) << "the animation event closes the play";
    EXPECT_EQ(h.engine->prefs.GetInt("FinishedGameOneTime"), 1);
    auto& voice = get<eng::AudioSource>("EndingKiller");
    // Fatal on failure, since the next line reads the first entry.
    ASSERT_EQ(voice.oneShots().size(), 1u);
    EXPECT_EQ(voice.oneShots()[0].clip->name(), "game_over");

    // Calls the handler directly, without a clip. Because it toggles and does not set, the panel
    // stays up only if the event fires once per ending.
    get<GameOverAnimationEventTrigger>("EndingKiller").GameOverEvent();
    EXPECT_EQ(panel("Gameover"), 0) << "a second event toggles the panel away again";
}

}  // namespace
