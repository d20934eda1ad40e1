/*
 * Moves, retires and births an emitter's particles on the CPU. OnUpdate either empties the list,
 * when the engine's RenderSystem has particles switched off, or passes the frame's delta time to
 * Simulate. Simulate handles the living before the births, so a newborn stays at its birth point
 * until the next step. Random01 keeps its own state between calls, which makes the order of the
 * draws part of the result.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace eng {

// Zero marks the generator as unseeded, and the `| 1u` keeps the seed off zero, a state the
// xorshift steps below could not leave. Emitters on objects of the same name draw the same
// sequence.
float ParticleEmitter::Random01() {
    // A private generator: emitters must not disturb the engine's random sequence that the game draws from.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(std::hash<std::string>{}(gameObject().name)) | 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // 24 bits fit a float exactly, so the largest result is 0xFFFFFF / 0x1000000, just under 1.
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        switch (kind) {
            case ParticleKind::Fire:
                p.velocity.y += 0.6f * dt;
                break;
            case ParticleKind::Dust:
                p.velocity *= 1.0f - 0.2f * dt;
                break;
            case ParticleKind::Glint:
                break;
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // The fraction carries over between frames: at rate 20 and dt 0.016 each step adds 0.32, so
    // the fourth reaches 1.28, births one particle and keeps 0.28.
    toBirth_ += rate * dt;
    const glm::mat4 world = transform().WorldMatrix();
    while (toBirth_ >= 1) {
        toBirth_ -= 1;
        // A birth over the cap is still paid for, so no backlog builds up to burst out once there
        // is room.
        if (static_cast<int>(particles_.size()) >= maxParticles) continue;
        Particle p;
        const Vec3 local{(Random01() * 2 - 1) * area.x, (Random01() * 2 - 1) * area.y,
                         (Random01() * 2 - 1) * area.z};
        // Fixed in world space at birth: particles already in the air do not follow an object that
        // moves.
        p.position = Vec3(world * Vec4(local, 1));
        p.life = lifetime * (0.6f + 0.8f * Random01());
        p.size = size * (0.7f + 0.6f * Random01());
        switch (kind) {
            case ParticleKind::Fire:
                p.velocity = {(Random01() - 0.5f) * 0.1f, 0.25f + 0.3f * Random01(),
                              (Random01() - 0.5f) * 0.1f};
                break;
            case ParticleKind::Dust:
                // Subtracting 0.6 rather than 0.5 biases dust downwards, from -0.018 up to 0.012.
                p.velocity = {(Random01() - 0.5f) * 0.06f, (Random01() - 0.6f) * 0.03f,
                              (Random01() - 0.5f) * 0.06f};
                break;
            case ParticleKind::Glint:
                p.velocity = {0, 0.02f, 0};
                break;
        }
        particles_.push_back(p);
    }
}

void ParticleEmitter::OnUpdate() {
    if (!ParticlesEnabled(engine())) {
        particles_.clear();
        return;
    }
    Simulate(time().deltaTime);
}

void ParticleEmitter::SetParticlesEnabled(Engine& engine, bool on) {
    if (auto* rs = engine.Get<RenderSystem>()) rs->particlesEnabled = on;
}

bool ParticleEmitter::ParticlesEnabled(const Engine& engine) {
    const auto* rs = engine.Get<RenderSystem>();
    // An engine without a RenderSystem counts as on, so emitters still simulate there.
    return !rs || rs->particlesEnabled;
}

void ParticleEmitter::Describe(TypeInfo<ParticleEmitter>& t) {
    t.Field<&ParticleEmitter::kind>("kind")
        .Field<&ParticleEmitter::rate>("rate", Limits{0})
        .Field<&ParticleEmitter::lifetime>("lifetime", Limits{0, 3.4e38f, true})
        .Field<&ParticleEmitter::size>("size", Limits{0})
        .Field<&ParticleEmitter::area>("area", Limits{0})
        .Field<&ParticleEmitter::color>("color", Limits{0})
        .Field<&ParticleEmitter::maxParticles>("maxParticles", Limits{0, 100000});
}

}  // namespace eng
