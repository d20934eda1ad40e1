#include "game/gameplay/CameraShake.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"

void CameraShake::PostPipelineStage(eng::VirtualCamera&, eng::CameraStage stage, eng::CameraState& state,
                                    float) {
    // The body stage settles the position; shaking later stages too would stack offsets in one frame.
    if (stage != eng::CameraStage::Body) return;
    // A negative range would make an empty interval; its size is what the designer meant.
    const float r = std::fabs(m_Range);
    auto& rng = engine().rng;
    const float x = eng::UniformFloat(rng, -r, r);
    const float y = eng::UniformFloat(rng, -r, r);
    const float z = eng::UniformFloat(rng, -r, r);
    state.positionCorrection += eng::Vec3{x, y, z};
}

void CameraShake::Describe(eng::TypeInfo<CameraShake>& t) {
    t.Field<&CameraShake::m_Range>("m_Range");
}
