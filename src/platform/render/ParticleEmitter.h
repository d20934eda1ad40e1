#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

enum class ParticleKind { Fire, Dust, Glint };

struct Particle {
    Vec3 position{0};  // world
    Vec3 velocity{0};
    float age = 0;
    float life = 1;
    float size = 0.05f;
};

/// Flames over a fire or candle, dust in the air, the glint on a pickable item. Runs on game time (a paused
/// game freezes it) and draws nothing while particles are switched off for the engine.
class ParticleEmitter final : public Component {
public:
    ParticleKind kind = ParticleKind::Fire;
    /// Particles born per second.
    float rate = 20;
    /// Seconds each particle lives.
    float lifetime = 1;
    float size = 0.06f;
    /// Half extents of the box (in the object's space) where particles are born.
    Vec3 area{0.1f, 0.02f, 0.1f};
    Vec4 color{1.0f, 0.55f, 0.15f, 1};
    int maxParticles = 96;

    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances the particles by `dt` seconds: ages and moves them, drops the dead, births at `rate`.
    void Simulate(float dt);

    /// The graphics setting: while off, no emitter of `engine` simulates or draws.
    static void SetParticlesEnabled(Engine& engine, bool on);
    static bool ParticlesEnabled(const Engine& engine);

    static void Describe(TypeInfo<ParticleEmitter>& t);

protected:
    void OnUpdate() override;
    void OnDisable() override { particles_.clear(); }

private:
    float Random01();
    std::vector<Particle> particles_;
    float toBirth_ = 0;
    uint32_t rng_ = 0;
};

}  // namespace eng

HE_ENUM_NAMES(eng::ParticleKind, "Fire", "Dust", "Glint");
