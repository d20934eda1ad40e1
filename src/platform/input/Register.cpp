/*
 * Registers the timed key holds as a subsystem of the simulation stage.
 */
#include "platform/Modules.h"

#include "platform/input/KeyHold.h"

void eng::RegisterInput(Registry& r) {
    r.AddSubsystem<KeyHold>(Stage::Simulation);
}
