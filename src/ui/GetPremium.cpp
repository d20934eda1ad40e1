/*
 * Hands the store address fixed at build time to the device layer; without a device subsystem the
 * call does nothing.
 */
#include "ui/GetPremium.h"

#include "BuildSettings.h"
#include "platform/device/Device.h"

void GetPremium::GoToPremium() {
    if (auto* device = engine().Get<eng::Device>()) device->OpenURL(HE_STORE_URL);
}

void GetPremium::Describe(eng::TypeInfo<GetPremium>& t) {
    t.Op<&GetPremium::GoToPremium>("GoToPremium");
}

HE_REGISTER_COMPONENT(GetPremium)
