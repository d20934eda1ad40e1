/*
 * Puts up normal tips, which pop in and leave by themselves, and rewarded tips, which open a
 * panel, and reads the results back from the UI objects. A normal tip is one request followed by
 * measured waits, so its checks depend on the time passed since that request. A rewarded tip goes
 * through prepareTipAward, GetRewardedTip and CloseRewardedTip, and panel, HUD and time scale
 * carry over from one call to the next. The shipped-house test plays the puzzle forward and asks
 * for the room line after each step. The last test needs no scene: it compares the text keys with
 * the language files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "GameplayFixture.h"
#include "game/gameplay/GlobalSingleton.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/MoveableObject.h"
#include "game/interactables/Valve.h"
#include "game/interactables/VentDoor.h"
#include "game/tips/TipsManager.h"
#include "game/ui/GameSettingsHandler.h"
#include "platform/localization/LocalizedText.h"

namespace {

using gameplay_test::GameplayScene;
using gameplay_test::ShippedHouseByScript;

struct NormalTip : GameplayScene {
    void SetUp() override {
        Load(2, 1);
        RunUntilStarted();
        // The opening tip uses the same label, so it must be over before a test makes its own
        // request and starts counting time.
        h.Seconds(9);  // tip 0 of the opening has come and gone
    }
    // The 7 is the stay in seconds that the timing checks below count on.
    void Request(int index) { GlobalSingleton::Live()->GetNormalTipMessage(index, 7, 0); }
    std::string entry() { return get<eng::LocalizedText>("NormalTip").entry; }
    float scale() { return h.Find("NormalTip")->transform.localScale().x; }
    float alpha() { return get<eng::Label>("NormalTip").color.w; }
};

TEST_F(NormalTip, GrowsInStaysAndLeaves) {
    Request(2);
    EXPECT_EQ(entry(), "Tip_Normal_2") << "the text switches before any wait";
    EXPECT_EQ(get<eng::LocalizedText>("NormalTip").table, "UI Text");
    EXPECT_TRUE(h.Find("NormalTip")->activeSelf());
    // Request runs no frames, so this is the state the call itself leaves: active, but with no
    // size and no opacity.
    EXPECT_FLOAT_EQ(scale(), 0.0f);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    // Growth takes about one second and the fade lasts longer, so at 1.02 s the tip has full size
    // while its alpha is still below 1.
    h.Seconds(1.02f);
    EXPECT_NEAR(scale(), 1.0f, 1e-3f);
    EXPECT_LT(alpha(), 1.0f);
    h.Seconds(0.5f);
    EXPECT_NEAR(alpha(), 1.0f, 1e-3f);
    h.Seconds(5.4f);  // 6.92 s after the request
    EXPECT_NEAR(scale(), 1.0f, 1e-3f);
    // 1.02 + 0.5 + 5.4 + 0.6 = 7.52 s after the request, about half a second into the exit.
    h.Seconds(0.6f);
    EXPECT_LT(scale(), 1.0f) << "leaving from 7 s on";
    // At 9.12 s the exit has finished.
    h.Seconds(1.6f);
    EXPECT_NEAR(scale(), 0.0f, 1e-3f);
    EXPECT_NEAR(alpha(), 0.0f, 1e-3f);
    EXPECT_TRUE(h.Find("NormalTip")->activeSelf()) << "stays active, invisible, until the next tip";
    // The localization package fills the label from the table.
    EXPECT_EQ(get<eng::Label>("NormalTip").text.rfind("It will not give.", 0), 0u);
}

TEST_F(NormalTip, NewerTipRestartsTheGrowthAndStaysItsOwnTime) {
    Request(2);
    h.Seconds(3);
    Request(5);
    EXPECT_EQ(entry(), "Tip_Normal_5");
    // No frame has run since the second request, so the reset from full size to zero happens
    // inside the call.
    EXPECT_NEAR(scale(), 0.0f, 1e-3f) << "the earlier growth was cut and restarted";
    h.Seconds(3.5f);  // 6.5 s after the first request, 3.5 s after the second
    EXPECT_NEAR(scale(), 1.0f, 1e-3f);
    // Now 9.5 s after the first request, when that tip alone would be gone (see the 9.12 s above),
    // but only 6.5 s after the second, which is inside its stay.
    h.Seconds(3.0f);  // past the first request's exit time
    EXPECT_NEAR(scale(), 1.0f, 1e-3f) << "the earlier tip's exit does not take the newer one away";
    EXPECT_NEAR(alpha(), 1.0f, 1e-3f);
    h.Seconds(2.6f);  // 9.1 s after the second request
    EXPECT_NEAR(scale(), 0.0f, 1e-3f) << "it leaves from its own 7 s on";
    EXPECT_NEAR(alpha(), 0.0f, 1e-3f);
}

TEST_F(NormalTip, FrozenGameHoldsTheAnimationButNotTheText) {
    h.engine->time.timeScale = 0;
    Request(6);
    EXPECT_EQ(entry(), "Tip_Normal_6");
    // Two seconds would be ample for the whole growth if it ran on unscaled time.
    h.Seconds(2);
    EXPECT_FLOAT_EQ(scale(), 0.0f);
    h.engine->time.timeScale = 1;
    // The growth needs its full second from here, as the frozen two seconds counted for nothing.
    h.Seconds(1.05f);
    EXPECT_NEAR(scale(), 1.0f, 1e-3f);
}

TEST_F(NormalTip, IndexOutsideTheCatalogueShowsNothing) {
    // One index below the range and two above it. All three run in the same scene, so the entry
    // left by the opening tip has to survive every refusal.
    for (int index : {-1, 11, 40}) {
        SCOPED_TRACE(index);
        Request(index);
        EXPECT_EQ(entry(), "Tip_Normal_0");
        EXPECT_FLOAT_EQ(scale(), 0.0f);
        // The log is not cleared between rounds; the index in the message ties the warning to this
        // one.
        EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "Normal tip " + std::to_string(index)));
    }
}

struct RewardedTip : GameplayScene {
    void SetUp() override {
        Load(2, 1);
        RunUntilStarted();
    }
    TipsManager& tips() { return get<TipsManager>("Tips"); }
    // The panel counts as shown by its alpha, not by its active flag.
    bool shown(const char* panel) { return get<eng::Panel>(panel).alpha != 0.0f; }
    // Slots are numbered from 1. Besides returning the image's state, each call checks that the
    // frame around it is in the same state.
    bool slot(int i) {
        const bool image = h.Find("TipImage" + std::to_string(i))->activeSelf();
        EXPECT_EQ(h.Find("TipFrame" + std::to_string(i))->activeSelf(), image) << "frame follows its slot";
        return image;
    }
    std::string picture(int i) { return get<eng::Image>("TipImage" + std::to_string(i)).sprite.name; }
};

TEST_F(RewardedTip, ImageCountChoosesTheSlots) {
    // Slot 1 has no flag because every tip uses it. An empty picture name means that the slot must
    // be left untouched.
    struct Case {
        int id;
        bool two, three;
        const char* pictures[3];
        const char* key;
    };
    const Case cases[] = {
        {0, false, false, {"a1", "", ""}, "Tip_Rewarded_Fireplace"},
        {1, true, false, {"b1", "b2", ""}, "Tip_Rewarded_Vent"},
        {2, true, true, {"c1", "c2", "c3"}, "Tip_Rewarded_Basement"},
        {3, true, true, {"d1", "d2", "d3"}, "Tip_Rewarded_Exit"},  // a count of 0 shows three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing the names first shows which slots this tip writes. Tip 0 must fill slot 1 with
        // a1 and leave 2 and 3 empty, which a leftover name would spoil.
        for (int i = 1; i <= 3; ++i) get<eng::Image>("TipImage" + std::to_string(i)).sprite.name.clear();
        tips().prepareTipAward(c.id);
        tips().GetRewardedTip();
        EXPECT_TRUE(shown("TipsPanel"));
        EXPECT_FLOAT_EQ(timeScale(), 0.0f);
        EXPECT_EQ(get<eng::LocalizedText>("TipText").entry, c.key);
        EXPECT_TRUE(slot(1));
        EXPECT_EQ(slot(2), c.two);
        EXPECT_EQ(slot(3), c.three);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(picture(i + 1), c.pictures[i]) << "slot " << i + 1;
        // Each round has to close its panel, because asking for a tip while the panel is open
        // hides it instead of showing it.
        tips().CloseRewardedTip();
        EXPECT_FALSE(shown("TipsPanel"));
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }
}

TEST_F(RewardedTip, FirstTipWithoutAChoiceAndTheSameTipTwice) {
    // With no prepareTipAward before it, the call falls back to tip 0.
    tips().GetRewardedTip();
    EXPECT_EQ(get<eng::LocalizedText>("TipText").entry, "Tip_Rewarded_Fireplace");
    tips().CloseRewardedTip();
    tips().prepareTipAward(2);
    tips().GetRewardedTip();
    tips().CloseRewardedTip();
    // Closing does not reset the choice, so tip 2 comes up again without being prepared a second
    // time.
    tips().GetRewardedTip();
    EXPECT_EQ(get<eng::LocalizedText>("TipText").entry, "Tip_Rewarded_Basement");
}

TEST_F(RewardedTip, ShowingOverAnOpenPanelHidesItButStillUpdatesIt) {
    tips().GetRewardedTip();
    // A value that is neither the frozen 0 nor the running 1, so a write of either by the second
    // call would be noticed.
    h.engine->time.timeScale = 0.5f;
    tips().prepareTipAward(1);
    tips().GetRewardedTip();
    EXPECT_FALSE(shown("TipsPanel"));
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_EQ(get<eng::LocalizedText>("TipText").entry, "Tip_Rewarded_Vent");
    EXPECT_TRUE(slot(2));
}

TEST_F(RewardedTip, CloseTogglesTheHudBack) {
    get<GameSettingsHandler>("HUD").ToggleTipPanel(true);  // the rewarded-ad path hides the HUD first
    EXPECT_FALSE(shown("Gameplay"));
    tips().GetRewardedTip();
    tips().CloseRewardedTip();
    EXPECT_TRUE(shown("Gameplay"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // The same two calls as above now end with the HUD hidden, since closing flips its state
    // rather than setting it. Callers have to hide the HUD before the tip to get it back
    // afterwards.
    tips().GetRewardedTip();
    tips().CloseRewardedTip();  // with the HUD up, its toggle hides it
    EXPECT_FALSE(shown("Gameplay"));
}

TEST_F(RewardedTip, UnknownEntryLeavesPanelAndTimeAloneAndShortEntriesFillWhatTheyHave) {
    // An entry that does not exist is refused before the panel opens or time stops, so nothing has
    // to be closed before the next request.
    tips().prepareTipAward(9);
    tips().GetRewardedTip();
    EXPECT_FALSE(shown("TipsPanel"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "Rewarded tip 9"));

    tips().prepareTipAward(4);  // three slots, one picture
    tips().GetRewardedTip();
    EXPECT_TRUE(shown("TipsPanel"));
    EXPECT_EQ(picture(1), "e1");
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Warning, "Rewarded tip 4 has no picture for slot 2"));
}

// The rewarded tips of the shipped house, each read as the panel shows it: which room its line names.
struct TipRoomLine : ShippedHouseByScript {
    // Opens the tip, copies the room line and closes again, so that the game is running when the
    // next step is played. An inactive text gives an empty string.
    std::string line(int tip) {
        TipsManager& tips = get<TipsManager>("Systems/Tips");
        auto& hud = get<GameSettingsHandler>("HUD");
        tips.prepareTipAward(tip);
        tips.GetRewardedTip();
        eng::GameObject* text = h.Find("HUD/Tips/RoomText");
        const std::string entry = text->activeSelf() ? text->GetComponent<eng::LocalizedText>()->entry : "";
        tips.CloseRewardedTip();
        // Closing has just toggled the HUD off if it was up, so it is brought back for the steps
        // that follow.
        if (hud.Gameplay && hud.Gameplay->alpha == 0.0f) hud.ToggleCanvasGroup(hud.Gameplay, false);
        return entry;
    }
};

TEST_F(TipRoomLine, NamesTheRoomOfTheFirstStepInTheHousesOrderNotYetDone) {
    // The line depends on the progress in the house and not on which tip was awarded, so all four
    // agree.
    for (int tip : {0, 1, 2, 3})
        EXPECT_EQ(line(tip), "Tip_Room_Hall") << tip << ": the storage key on the table";
    EXPECT_TRUE(h.logs->Contains(eng::LogLevel::Info, "Rewarded tip 1: next House/Key in Hall"));

    Play("aim House/Key\nkey E\nframes 5");
    get<BasicDoor>("House/StorageDoor").Interact();
    h.Seconds(2.5f);
    EXPECT_EQ(line(1), "Tip_Step_Crate") << "the storage open: the crate, named with its room";
    // Setting the flag is enough: the line looks at whether the step is done, not at where the
    // crate stands.
    get<MoveableObject>("House/Storage/Crate").ObjectInteracted = true;
    EXPECT_EQ(line(1), "Tip_Room_Hall") << "the crate moved: the screwdriver on the table";
    Play("aim House/Screwdriver\nkey E\nframes 5");
    EXPECT_EQ(line(1), "Tip_Room_Storage") << "in the hand: the vent is next";
    // Takes the player to the living room and drops the screwdriver there. The line then names the
    // room where the tool now lies, not the one where it was first found.
    Play("place Player -8 0 0.5 0\nframes 5\nkey G\nwait 2");
    EXPECT_EQ(line(1), "Tip_Room_LivingRoom") << "put down before the vent is open: fetch it from there";

    // A step done out of turn does not move the line past the earlier one still waiting.
    get<Valve>("House/Bathroom/ValveWheel").Interact();
    h.Seconds(2.5f);
    EXPECT_EQ(line(2), "Tip_Room_LivingRoom") << "the screwdriver still comes before the valve";
    get<VentDoor>("House/Storage/Vent").ObjectInteracted = true;
    EXPECT_EQ(line(1), "Tip_Room_Storage") << "its work done, the screwdriver needs no fetching: the crowbar";
}

TEST(TipTexts, EveryTipHasItsTextInEachLanguage) {
    std::vector<std::string> keys;
    // Covers 0 to 15, which is more than the tip scene above accepts, where 11 is already refused.
    for (int i = 0; i < 16; ++i) keys.push_back("Tip_Normal_" + std::to_string(i));
    for (const char* k :
         {"Tip_Rewarded_Fireplace", "Tip_Rewarded_Vent", "Tip_Rewarded_Basement", "Tip_Rewarded_Exit"})
        keys.push_back(k);
    // and the line of every room the rewarded tips can send the player to
    std::ifstream house(std::string(HE_SOURCE_DIR) + "/scenes/gameplay.json");
    // Walks the scene file to any depth, through arrays and the values of objects alike. It is a
    // std::function because the lambda has to call itself by name.
    std::function<void(const nlohmann::json&)> rooms = [&](const nlohmann::json& j) {
        if (j.is_object() && j.value("type", "") == "HouseRoom") keys.push_back(j.at("roomKeyName"));
        if (j.is_object() && j.value("type", "") == "TipStepLine") keys.push_back(j.at("lineKeyName"));
        if (j.is_structured())
            for (const auto& v : j) rooms(v);
    };
    const size_t before = keys.size();
    rooms(nlohmann::json::parse(house));
    // Guards the walk itself: if a type name changed and nothing was collected, the loops below
    // would pass without checking those lines.
    EXPECT_EQ(keys.size() - before, 18u) << "nine rooms and nine steps named with their rooms";
    for (const char* lang : {"en", "es"}) {
        SCOPED_TRACE(lang);
        std::ifstream in(std::string(HE_SOURCE_DIR) + "/assets/localization/" + lang + ".json");
        const auto doc = nlohmann::json::parse(in);
        const auto& table = doc["tables"]["UI Text"];
        for (const auto& k : keys) {
            // Has to be an ASSERT, since indexing a const json object with a key it lacks is
            // undefined.
            ASSERT_TRUE(table.contains(k)) << k;
            EXPECT_FALSE(table[k].get<std::string>().empty()) << k;
        }
    }
}

}  // namespace
