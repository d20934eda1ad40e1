/*
 * Compares the device's wish with the last one applied; the starting -1 matches neither, so the
 * first Update always calls SDL.
 */
#include "platform/device/ScreenSaver.h"

#include <SDL.h>

#include "platform/device/Device.h"

namespace eng {

void ScreenSaverSync::Update(const Device* device) {
    const int awake = device && device->keepsScreenAwake() ? 1 : 0;
    if (awake == applied_) return;
    applied_ = awake;
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace eng
