/*
 * Turns the component's public fields into the settings a navmesh bake takes, and registers those
 * fields by name. excludeLayers is registered too but is not part of the settings: NavMeshWorld
 * reads it from the component.
 */
#include "platform/nav/NavMeshSurface.h"

namespace eng {

NavBuildSettings NavMeshSurface::Settings() const {
    return NavBuildSettings{agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight};
}

void NavMeshSurface::Describe(TypeInfo<NavMeshSurface>& t) {
    t.Field<&NavMeshSurface::agentRadius>("agentRadius")
        .Field<&NavMeshSurface::agentHeight>("agentHeight")
        .Field<&NavMeshSurface::agentMaxClimb>("agentMaxClimb")
        .Field<&NavMeshSurface::agentMaxSlope>("agentMaxSlope")
        .Field<&NavMeshSurface::cellSize>("cellSize")
        .Field<&NavMeshSurface::cellHeight>("cellHeight")
        .Field<&NavMeshSurface::excludeLayers>("excludeLayers");
}

}  // namespace eng
