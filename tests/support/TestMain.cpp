#include <gtest/gtest.h>

#include "game/Modules.h"

// The suites build engines from the same registrations as the game.
int main(int argc, char** argv) {
    RegisterModules();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
