// Fire, dust and glints as camera-facing quads over the scene.
#include "platform/render/GLRendererParts.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/render/ParticleEmitter.h"

namespace eng {

using namespace glr;

namespace {

// The colour a fire particle has at a fraction of its life: a bright core that reddens and dies to soot.
Vec4 FireColor(float t) {
    // Both halves meet at warm when t is 0.4, so the colour does not jump; t = 0.2 lies midway
    // between hot and warm.
    const Vec3 hot{1.0f, 0.86f, 0.45f}, warm{1.0f, 0.38f, 0.06f}, soot{0.25f, 0.05f, 0.02f};
    const Vec3 c = t < 0.4f ? glm::mix(hot, warm, t / 0.4f) : glm::mix(warm, soot, (t - 0.4f) / 0.6f);
    return {c, (1 - t) * 0.9f};
}

}  // namespace

// Gathers the particles into two vertex lists, split by blending mode, so that each list needs a
// single draw call.
void GLRenderer::DrawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& right, const Vec3& up) {
    // Reset before the early return, so the count does not keep an old value while particles are
    // off.
    stats_.particles = 0;
    if (!ParticleEmitter::ParticlesEnabled(engine)) return;
    std::vector<float> glow, dust;
    const float t = static_cast<float>(engine.time.time);
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            if (auto* e = o->GetComponent<ParticleEmitter>(); e && e->isActiveAndEnabled())
                for (const Particle& p : e->particles()) {
                    // A particle without a positive lifetime counts as finished, which gives fire
                    // an alpha of 0.
                    const float life = p.life > 0 ? Clamp01(p.age / p.life) : 1;
                    Vec4 c{0};
                    float size = p.size;
                    switch (e->kind) {
                        case ParticleKind::Fire:
                            // An emitter colour equal to the divisor leaves the fire ramp
                            // unchanged, and others tint it. The ratio can exceed 1, hence the
                            // clamp: blue 0.6 gives 4 * 0.45 = 1.8, cut to 1.
                            c = FireColor(life) * Vec4(Vec3(e->color) / Vec3(1.0f, 0.55f, 0.15f), 1.0f);
                            c = Vec4(glm::clamp(Vec3(c), Vec3(0), Vec3(1)), c.w);
                            // Shrinks from 1.2 times the size at birth to 0.5 at the end.
                            size *= 1.2f - 0.7f * life;
                            break;
                        case ParticleKind::Dust:
                            // The sine fades dust in and out, peaking at 0.35 of the emitter's
                            // alpha in mid-life.
                            c = Vec4(Vec3(e->color), e->color.w * 0.35f * std::sin(life * kPi));
                            break;
                        case ParticleKind::Glint: {
                            // The eighth power narrows the wave to short flashes, and the x
                            // position shifts the phase so that glints in different places do not
                            // flash together.
                            const float pulse =
                                std::pow(std::max(0.0f, std::sin(t * 3 + p.position.x * 7)), 8.0f);
                            c = Vec4(Vec3(e->color), e->color.w * pulse * std::sin(life * kPi));
                            size *= 0.5f + pulse;
                            break;
                        }
                    }
                    std::vector<float>& buf = e->kind == ParticleKind::Dust ? dust : glow;
                    const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
                    for (const Vec2& k : corners)
                        buf.insert(buf.end(), {p.position.x, p.position.y, p.position.z, c.x, c.y, c.z, c.w,
                                               k.x, k.y, size});
                    ++stats_.particles;
                }
    // Leaves before any GL state is touched.
    if (glow.empty() && dust.empty()) return;
    Program& p = *particle_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p["u_viewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p["u_right"], 1, glm::value_ptr(right));
    glUniform3fv(p["u_up"], 1, glm::value_ptr(up));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnable(GL_BLEND);
    // Particles are unsorted, so writing depth would let a nearer quad hide those drawn after it.
    // Depth writes are switched back on below, as the mask also governs depth clears.
    glDepthMask(GL_FALSE);
    // Dust goes first, so it does not veil the glow added afterwards.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<float>& buf = pass == 0 ? dust : glow;
        if (buf.empty()) continue;
        // Dust veils what is behind it; flames and glints only add light.
        if (pass == 0)
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_ONE, GL_ONE);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buf.size() * sizeof(float)), buf.data(),
                     GL_STREAM_DRAW);
        // Ten floats make a vertex: position, colour, corner and size. Two particles give 120
        // floats, so 12 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(buf.size() / 10));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace eng
