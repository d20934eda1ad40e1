/*
 * Adds two services to the registry, both in the simulation stage.
 */
#include "platform/Modules.h"

#include "platform/device/AppEvents.h"
#include "platform/device/Device.h"

void eng::RegisterDevice(Registry& r) {
    r.AddSubsystem<AppEvents>(Stage::Simulation);
    r.AddSubsystem<Device>(Stage::Simulation);
}
