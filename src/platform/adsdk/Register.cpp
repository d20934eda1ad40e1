/*
 * Registers the ad screen, then the ad network, in the simulation stage.
 */
#include "platform/Modules.h"

#include "platform/adsdk/AdScreen.h"
#include "platform/adsdk/Ads.h"

void eng::RegisterAdSdk(Registry& r) {
    r.AddSubsystem<ads::AdScreen>(Stage::Simulation);
    r.AddSubsystem<ads::AdsSdk>(Stage::Simulation);
}
