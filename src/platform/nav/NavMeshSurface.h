#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

namespace eng {

/// Marks a scene as walkable (it is baked even with no agent in it) and sets how it is baked. The first one
/// found in the scene counts.
class NavMeshSurface final : public Component {
public:
    float agentRadius = 0.35f;
    float agentHeight = 1.9f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.05f;
    /// Colliders on these layers are left out of the bake (things that move out of the way, say).
    LayerMask excludeLayers{0};

    NavBuildSettings Settings() const;
    static void Describe(TypeInfo<NavMeshSurface>& t);
};

}  // namespace eng
