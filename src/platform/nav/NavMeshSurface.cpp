#include "platform/nav/NavMeshSurface.h"

namespace eng {

NavBuildSettings NavMeshSurface::Settings() const {
    return NavBuildSettings{agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight};
}

void NavMeshSurface::Describe(TypeInfo<NavMeshSurface>& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("cellHeight", &NavMeshSurface::cellHeight)
        .Field("excludeLayers", &NavMeshSurface::excludeLayers);
}

HE_REGISTER_COMPONENT(NavMeshSurface)

}  // namespace eng
