#include "platform/Modules.h"

void eng::RegisterPlatform(Registry& r) {
    // The simulation stage's services run in this order: physics, held keys, texts and navigation, then
    // the devices, the ad screen and the ad network.
    RegisterPhysics(r);
    RegisterInput(r);
    RegisterLocalization(r);
    RegisterNav(r);
    RegisterDevice(r);
    RegisterAdSdk(r);
    RegisterAi(r);
    RegisterAnimation(r);
    RegisterAudio(r);
    RegisterCamera(r);
    RegisterFirstPerson(r);
    RegisterRender(r);
    RegisterLevel(r);
    RegisterUiKit(r);
}
