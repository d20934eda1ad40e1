#include "game/ui/GetPremium.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

void GetPremium::OnStart() {
    // An offer of the edition the player already has is noise, and the menu has no registry to say which
    // edition this is: the build does. Without an address the button would lead nowhere.
    if (engine().options().premiumEdition || engine().options().storeURL.empty())
        gameObject().SetActive(false);
}

void GetPremium::GoToPremium() {
    if (auto* device = engine().Get<eng::Device>()) device->OpenURL(engine().options().storeURL);
}

void GetPremium::Describe(eng::TypeInfo<GetPremium>& t) {
    t.Op<&GetPremium::GoToPremium>("GoToPremium");
}
