#include "game/ui/ResolutionHandler.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

void ResolutionHandler::OnCreate() {
    auto* device = engine().Get<eng::Device>();
    if (!device) return;
    defResHeight = device->screenHeight();
    defResWidth = device->screenWidth();
    if (!prefs().HasKey("screenHeight")) {
        prefs().SetInt("screenWidth", defResWidth);
        prefs().SetInt("screenHeight", defResHeight);
    }
    // Always from the stored native size, never from the size in force, so repeated loads do not shrink it.
    device->SetResolution(prefs().GetInt("screenWidth") / 4 * 3, prefs().GetInt("screenHeight") / 4 * 3,
                          true);
}

void ResolutionHandler::Describe(eng::TypeInfo<ResolutionHandler>& t) {
    t.Field<&ResolutionHandler::defResHeight>("defResHeight")
        .Field<&ResolutionHandler::defResWidth>("defResWidth");
}
