#include "gameplay/CameraShake.h"

#include <cmath>
#include <random>

#include "platform/core/Engine.h"

void CameraShake::PostPipelineStage(eng::VirtualCamera&, eng::CameraStage stage, eng::CameraState& state,
                                    float) {
    // The body stage settles the position; shaking later stages too would stack offsets in one frame.
    if (stage != eng::CameraStage::Body) return;
    // A negative range would make an invalid distribution; the top is nudged so +range itself can be drawn.
    const float r = std::fabs(m_Range);
    std::uniform_real_distribution<float> d(-r, std::nextafter(r, r + 1.0f));
    auto& rng = engine().rng;
    const float x = d(rng);
    const float y = d(rng);
    const float z = d(rng);
    state.positionCorrection += eng::Vec3{x, y, z};
}

void CameraShake::Describe(eng::TypeInfo<CameraShake>& t) {
    t.Field<&CameraShake::m_Range>("m_Range");
}

HE_REGISTER_COMPONENT(CameraShake)
