/*
 * Runs one ScreenSaverSync through a series of sleep timeouts on SDL's video subsystem and checks
 * after each that SDL's screensaver switch and keepingAwake() are opposites. The steps share the
 * sync, so each starts from the state the one before it left, and a repeated timeout must change
 * nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device/Device.h"
#include "platform/device/ScreenSaver.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

TEST(RenderScreenSaver, TheSleepTimeoutDecidesWhetherTheScreenMaySleep) {
    // The last argument, 0, keeps a driver already chosen in the environment; the variable has to
    // be set before SDL_InitSubSystem, which picks the driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    test::Harness h;
    Device* device = h.engine->Get<Device>();
    ASSERT_NE(device, nullptr);
    ScreenSaverSync sync;
    struct Step {
        int timeout;
        bool screensaver;
    };
    // SDL starts with the screensaver suspended; the system's own setting must give it back.
    const Step steps[] = {
        {Device::SystemSetting, true}, {Device::NeverSleep, false}, {30, true},
        {Device::NeverSleep, false},   {Device::NeverSleep, false}, {Device::SystemSetting, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.timeout);
        device->sleepTimeout = s.timeout;
        sync.Update(device);
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, s.screensaver);
        EXPECT_EQ(sync.keepingAwake(), !s.screensaver);
    }
    sync.Update(nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "without a device the system decides";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng
