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
