#pragma once
#include "platform/engine/Registry.h"

namespace eng {

// Each engine module adds its component types and services.
void RegisterAdSdk(Registry& r);
void RegisterAi(Registry& r);
void RegisterAnimation(Registry& r);
void RegisterAudio(Registry& r);
void RegisterCamera(Registry& r);
void RegisterDevice(Registry& r);
void RegisterFirstPerson(Registry& r);
void RegisterInput(Registry& r);
void RegisterLevel(Registry& r);
void RegisterLocalization(Registry& r);
void RegisterNav(Registry& r);
void RegisterPhysics(Registry& r);
void RegisterRender(Registry& r);
void RegisterUiKit(Registry& r);

/// Every engine module, in the order their services of one stage run.
void RegisterPlatform(Registry& r);

}  // namespace eng
