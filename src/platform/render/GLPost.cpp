// The retro post effect, run at the internal size and scaled up over what the UI leaves uncovered.
#include "platform/render/GLRendererParts.h"

#include <cmath>

#include "platform/camera/RetroEffect.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace eng {

using namespace glr;

namespace {

// The post pass's exponent on the lit picture (1 leaves it as lit).
constexpr float kShadowLift = 0.72f;

}  // namespace

void GLRenderer::DrawPost(Engine& engine, const Rect& vp, Size2 size, const std::vector<Rect>& shown) {
    int fade = 0;
    float red = 0;
    if (const Camera* cam = Camera::Main(engine))
        if (const RetroEffect* fx = cam->gameObject().GetComponent<RetroEffect>();
            fx && fx->isActiveAndEnabled()) {
            fade = fx->appliedSubtractFade();
            red = fx->appliedRedEmphasis();
        }
    // Every screen pixel of a low-resolution pixel would come out the same, so the effect runs once per
    // low-resolution pixel and a nearest blit blows it up.
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
    glViewport(0, 0, size.width, size.height);
    Program& p = *post_;
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glUniform1i(p["u_scene"], 0);
    glUniform2f(p["u_sceneSize"], static_cast<float>(size.width), static_cast<float>(size.height));
    glUniform1f(p["u_fade"], FadeFactor(fade));
    glUniform1f(p["u_red"], red);
    glUniform1f(p["u_levels"], 32.0f);
    glUniform1f(p["u_gamma"], kShadowLift);
    glUniform1f(p["u_time"], static_cast<float>(std::fmod(engine.time.unscaledTime, 100.0)));
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Textured quads rather than a blit or a texel-fetching pass: both measured slower on the software
    // rasterisers. Only what the UI leaves uncovered is filled.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(outH_ - vp.y - vp.h), static_cast<GLsizei>(vp.w),
               static_cast<GLsizei>(vp.h));
    Program& copy = *copy_;
    glUseProgram(copy.id);
    const float sw = static_cast<float>(engine.screen.width), sh = static_cast<float>(engine.screen.height);
    glUniform2f(copy["u_screen"], sw, sh);
    glUniform1i(copy["u_texture"], 0);
    glBindTexture(GL_TEXTURE_2D, postTex_);
    std::vector<float> quads;
    quads.reserve(shown.size() * 48);
    for (const Rect& r : shown) {
        // The texture's rows run bottom up, the UI's y top down.
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        const float u0 = x0 / sw, u1 = x1 / sw, v0 = 1 - y0 / sh, v1 = 1 - y1 / sh;
        const float v[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                               {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        for (auto& e : v) quads.insert(quads.end(), {e[0], e[1], e[2], e[3], 1, 1, 1, 1});
    }
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 8));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng
