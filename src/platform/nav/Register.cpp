/*
 * Registers the navigation components by name and places NavMeshWorld in the Simulation stage.
 */
#include "platform/Modules.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavMeshWorld.h"

void eng::RegisterNav(Registry& r) {
    r.AddComponent<NavAgent>("NavAgent");
    r.AddComponent<NavMeshSurface>("NavMeshSurface");
    r.AddSubsystem<NavMeshWorld>(Stage::Simulation);
}
