#include <gtest/gtest.h>

#include "platform/input/Input.h"

using eng::Input;
using eng::Key;

// Key events arrive in order within a frame; the order decides what the frame sees.
TEST(Input, KeyEventsAreTakenInArrivalOrder) {
    Input in;
    in.QueueKeyDown(Key::E);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::E));
    // Released, then pressed again before the next frame: a new press, as a fast double tap is.
    in.QueueKeyUp(Key::E);
    in.QueueKeyDown(Key::E);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::E));
    EXPECT_TRUE(in.GetKey(Key::E));
    // Pressed and released within one frame: the press counts, the key is not left held.
    in.QueueKeyUp(Key::E);
    in.BeginFrame();
    in.QueueKeyDown(Key::G);
    in.QueueKeyUp(Key::G);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::G));
    EXPECT_FALSE(in.GetKey(Key::G));
    EXPECT_TRUE(in.GetKeyUp(Key::G));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::G));
}

TEST(Input, BackButtonIsEscapeAndHeldKeysFeedTheMovementAxes) {
    Input in;
    std::string error;
    ASSERT_TRUE(in.bindings.Load("assets/input/bindings.json", error)) << error;
    in.QueueKeyDown(Key::Back);
    in.QueueKeyDown(Key::W);
    in.QueueKeyDown(Key::A);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -1.0f);
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f) << "held keys keep the axis";
}

// The shipped bindings give the gamepad today's meaning; a bad file is refused whole, saying where.
TEST(Input, BindingsComeFromTheirFileAndABadOneIsRefusedWithItsPlace) {
    eng::ActionMap map;
    std::string error;
    ASSERT_TRUE(map.Load("assets/input/bindings.json", error)) << error;
    ASSERT_NE(map.PadAction("A", false), nullptr);
    EXPECT_EQ(map.PadAction("A", false)->name, "Interact");
    EXPECT_EQ(map.PadAction("A", true)->name, "Submit") << "a focused control takes A";
    EXPECT_EQ(map.PadAction("X", false)->pressesButtonShowing, (std::vector<std::string>{"crouch", "stand"}));
    EXPECT_EQ(map.PadAction("Start", false)->keys, std::vector<Key>{Key::Escape});
    EXPECT_EQ(map.PadAction("Y", false), nullptr);

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"[]", "b.json: not a JSON object"},
        {R"({"actions": {"Jump": {"keys": ["Hyper"]}}})", "action 'Jump' keys: unknown key \"Hyper\""},
        {R"({"actions": {"Jump": {"key": ["J"]}}})", "action 'Jump': unknown or malformed field 'key'"},
        {R"({"gamepad": {"A": ["Jump"]}})", "gamepad button 'A': unknown action \"Jump\""},
        {R"({"actions": {"Jump": {}}, "gamepad": {"Z": ["Jump"]}})", "gamepad button 'Z': no such button"},
        {R"({"axes": {"Vertical": {"positive": "W"}}})", "axis 'Vertical' positive: expected a list"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(map.LoadText(b.text, "b.json", error)) << b.text;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
    EXPECT_EQ(map.PadAction("A", false)->name, "Interact")
        << "a refused file leaves the bindings as they were";
}
