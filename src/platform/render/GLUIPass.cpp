// The UI, the screen layers above it and the developer overlay, in one batch from the UI atlas.
#include "platform/render/GLRendererParts.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/UIDraw.h"

namespace eng {

using namespace glr;

// The overlay's commands are appended last, and DrawUI keeps the order of the list, so they end up
// on top of everything else.
std::vector<UIDrawCmd> GLRenderer::UIList(Engine& engine) {
    std::vector<UIDrawCmd> cmds = BuildScreenDrawList(engine, focused_);
    if (overlay_) {
        const std::vector<UIDrawCmd> dev = overlay_->Build(engine);
        cmds.insert(cmds.end(), dev.begin(), dev.end());
    }
    return cmds;
}

void GLRenderer::DrawUI(Engine& engine, const Rect& vp, const std::vector<UIDrawCmd>& cmds) {
    if (cmds.empty()) return;
    // The rectangle is measured from the top of the window but GL counts from the bottom. With
    // outH_ at 1080, a rectangle at y 100 and 900 high starts at 80.
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(outH_ - vp.y - vp.h), static_cast<GLsizei>(vp.w),
               static_cast<GLsizei>(vp.h));
    Program& p = *ui_;
    glUseProgram(p.id);
    // Command rectangles are in the engine's screen units; the viewport stretches them to the real
    // output size.
    glUniform2f(p["u_screen"], static_cast<float>(engine.screen.width),
                static_cast<float>(engine.screen.height));
    glUniform1i(p["u_texture"], 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Everything samples the one atlas, so the whole UI goes out as one batch in the order it is drawn.
    std::vector<float> batch;
    // A quad is 6 vertices of 8 floats: position, UV and colour. Text needs a quad for each glyph
    // and pass, so this is only a first estimate.
    batch.reserve(cmds.size() * 48);
    auto quad = [&](const Rect& r, Vec2 uv0, Vec2 uv1, Vec4 c) {
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        const float v[6][4] = {{x0, y0, uv0.x, uv0.y}, {x1, y0, uv1.x, uv0.y}, {x1, y1, uv1.x, uv1.y},
                               {x0, y0, uv0.x, uv0.y}, {x1, y1, uv1.x, uv1.y}, {x0, y1, uv0.x, uv1.y}};
        for (auto& e : v) batch.insert(batch.end(), {e[0], e[1], e[2], e[3], c.x, c.y, c.z, c.w});
    };
    const Vec4 white = IconUV("");
    // Both corners of a plain rectangle use the middle of the cell, so filtering cannot pull in a
    // neighbouring picture.
    const Vec2 whiteUV{(white.x + white.z) / 2, (white.y + white.w) / 2};
    // Glyph UVs are relative to the font's own rows, which begin at the atlas's top, v = 0. If the
    // font filled half the atlas height, a v of 0.8 would become 0.4.
    constexpr float kFontV = static_cast<float>(kFontRows) / kUIAtlasHeight;
    for (const UIDrawCmd& c : cmds) {
        switch (c.kind) {
            case UIDrawCmd::Kind::Rect:
                quad(c.rect, whiteUV, whiteUV, c.color);
                break;
            case UIDrawCmd::Kind::Image: {
                const Vec4 uv = IconUV(c.icon);
                quad(c.rect, {uv.x, uv.y}, {uv.z, uv.w}, c.color);
                break;
            }
            case UIDrawCmd::Kind::Text:
                if (!hasFont_) break;
                // A soft shadow keeps pale text legible over the bright highlights of the scene.
                for (int pass = 0; pass < 2; ++pass) {
                    // The offset is 6% of the font size but at least 1: size 12 gives 1, size 40
                    // gives 2.4. The whole shadow goes in before the text, so it cannot darken a
                    // neighbouring glyph.
                    const float off = pass == 0 ? std::max(1.0f, c.fontSize * 0.06f) : 0;
                    const Vec4 col = pass == 0 ? Vec4(0, 0, 0, c.color.w * 0.7f) : c.color;
                    for (const GlyphQuad& g : font_.Layout(c.text, c.rect, c.fontSize, c.align))
                        quad({g.screen.x + off, g.screen.y + off, g.screen.w, g.screen.h},
                             {g.uv0.x, g.uv0.y * kFontV}, {g.uv1.x, g.uv1.y * kFontV}, col);
                }
                break;
        }
    }
    stats_.uiBatches = batch.empty() ? 0 : 1;
    if (!batch.empty()) {
        glBindTexture(GL_TEXTURE_2D, uiAtlas_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(),
                     GL_STREAM_DRAW);
        // Eight floats make one vertex, so this must change together with the layout in quad.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size() / 8));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace eng
