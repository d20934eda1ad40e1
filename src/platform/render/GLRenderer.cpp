// The renderer's life and its frame: the passes in order, and reading the picture back.
#include "platform/render/GLRendererParts.h"

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Model.h"
#include "platform/render/Shaders.h"
#include "platform/render/UIDraw.h"

namespace eng {

using namespace glr;

namespace {

// The info log lands in a fixed 2048-byte buffer, so a longer one is cut off but still terminated.
// GL never hands out 0 as a shader name, which leaves 0 free to mean failure; `error` is only
// written then.
GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with the reason in `error` and every shader made on the
// way deleted.
GLuint Link(const std::string& vs, const std::string& fs, std::string& error) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it together with the program, so nobody
    // has to keep the two names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

GLRenderer::GLRenderer() = default;

// The Program members delete their GL programs in their own destructors, which run after this
// body, so the context has to stay current until the whole object is gone.
GLRenderer::~GLRenderer() {
    // The prefetch goes first, while recipes_ and props_, which its thread reads, are still whole.
    prefetch_.reset();
    for (auto& [k, g] : gpuModels_) {
        for (auto& mesh : g->meshes)
            for (auto& part : mesh) {
                glDeleteVertexArrays(1, &part.mesh.vao);
                glDeleteBuffers(1, &part.mesh.vbo);
                glDeleteBuffers(1, &part.mesh.ebo);
            }
        for (GLuint t : g->textures)
            if (t) glDeleteTextures(1, &t);
    }
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    // A key whose recipe was missing holds white_, so that name can come up several times here and
    // once more below. GL ignores names that are already deleted, and 0 as well, which is what the
    // members hold if Init failed early.
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t);
    const GLuint own[] = {white_, uiAtlas_, colorTex_, postTex_};
    glDeleteTextures(4, own);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (postFbo_) glDeleteFramebuffers(1, &postFbo_);
    const GLuint vaos[] = {particleVao_, uiVao_, postVao_};
    glDeleteVertexArrays(3, vaos);
    const GLuint vbos[] = {particleVbo_, uiVbo_};
    glDeleteBuffers(2, vbos);
}

bool GLRenderer::Init(const std::string& assetsDir, bool gles, std::string& error) {
    gles_ = gles;
    // Each entry refers to the member it fills, so the loop below can store the linked program
    // straight into it. The skinned pass shares the scene's fragment shader, and the copy pass
    // shares the UI's vertex shader.
    struct Pass {
        std::unique_ptr<Program>& program;
        std::string vs, fs;
        const char* name;
    } passes[] = {
        {scene_, SceneVertexShader(gles), SceneFragmentShader(gles), "scene"},
        {skinned_, SceneVertexShader(gles, true), SceneFragmentShader(gles), "skinned"},
        {particle_, ParticleVertexShader(gles), ParticleFragmentShader(gles), "particle"},
        {post_, PostVertexShader(gles), PostFragmentShader(gles), "post"},
        {ui_, UIVertexShader(gles), UIFragmentShader(gles), "ui"},
        {copy_, UIVertexShader(gles), CopyFragmentShader(gles), "copy"},
    };
    // Stops at the first program that fails. Those linked before it stay in their members and are
    // freed with the renderer; nothing after the loop has been created then.
    for (Pass& p : passes) {
        std::string err;
        const GLuint id = Link(p.vs, p.fs, err);
        if (!id) {
            error = std::string(p.name) + " " + err;
            return false;
        }
        p.program = std::make_unique<Program>();
        p.program->id = id;
    }
    // One white texel, which Texture() returns for an empty recipe name and for one it cannot
    // find.
    Pixels white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white_ = Upload(white, true, false);
    recipes_.LoadFolder(assetsDir + "/textures", nullptr);
    props_.LoadFolder(assetsDir + "/props", nullptr);
    models_ = std::make_unique<ModelCache>(assetsDir);
    // The UI atlas: the glyphs on top as white with their coverage for alpha (what the text colour
    // multiplies), then rows of icon slots, the first of them white for plain rectangles.
    Pixels atlas;
    atlas.width = kUIAtlasWidth;
    atlas.height = kUIAtlasHeight;
    // Starts fully transparent, so slots without an icon yet, and the glyph rows when no font
    // loads, show nothing.
    atlas.rgba.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
    // A missing font is not an error: hasFont_ stays false and Init still succeeds.
    if (const std::string path = Font::DefaultPath(); !path.empty() && font_.Load(path)) {
        hasFont_ = true;
        const Pixels& glyphs = font_.atlas();
        // Clipped to the smaller of both pictures, since the font's atlas may differ in size. Each
        // side steps by its own width, and the coverage is read from the first channel of the
        // glyph texel.
        for (int y = 0; y < std::min(glyphs.height, kFontRows); ++y)
            for (int x = 0; x < std::min(glyphs.width, atlas.width); ++x) {
                uint8_t* d = &atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = glyphs.rgba[(static_cast<size_t>(y) * glyphs.width + x) * 4];
            }
    }
    // Slot 0 is white including its border: columns 0 to 65 of rows 1024 to 1089. IconUV gives it
    // for an empty icon name and when the slots run out.
    for (int y = 0; y < kSlot; ++y)
        for (int x = 0; x < kSlot; ++x)
            std::fill_n(&atlas.rgba[(static_cast<size_t>(kFontRows + y) * atlas.width + x) * 4], 4,
                        uint8_t{255});
    uiAtlas_ = Upload(atlas, false, false);

    // Has no attributes: DrawPost draws three vertices without a buffer, but a core context still
    // demands a bound vertex array.
    glGenVertexArrays(1, &postVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    // An attribute pointer remembers the buffer bound when it is set, so the buffer is bound
    // first. It has no storage yet; refilling the same buffer name later keeps these pointers
    // valid.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei pstride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, pstride, reinterpret_cast<void*>(7 * sizeof(float)));
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Eight floats a vertex: position at 0, texture coordinates at 2, colour at 4. DrawPost fills
    // this buffer too and divides its float count by 8, so a change of layout has to reach it as
    // well.
    const GLsizei ustride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ustride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ustride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// At least 1 x 1, so that a window reported as 0 x 0 gives no empty viewport and no division by
// zero. No GL call is made here; the new size counts from the next frame.
void GLRenderer::SetOutputSize(int width, int height) {
    outW_ = std::max(1, width);
    outH_ = std::max(1, height);
}

void GLRenderer::RenderFrame(Engine& engine) {
    const Device* device = engine.Get<Device>();
    const float scale = device ? device->quality().resolutionScale : 1.0f;
    // The resolution a quality chooses is a share of the window; the scene is drawn that much coarser,
    // so Medium and High (one quality level apart only in resolution) differ in the window too.
    const float share =
        outH_ > 0
            ? std::clamp(static_cast<float>(engine.screen.height) / static_cast<float>(outH_), 0.0f, 1.0f)
            : 1.0f;
    // With a 720-high screen in a 1440-high window the share is 720 / 1440 = 0.5. In a 600-high
    // window it would be 1.2 and is held at 1, so a small window never raises the resolution.
    const Size2 size = InternalResolution(engine.screen.width, engine.screen.height, scale * share);
    stats_.internal = size;
    // Runs even when the picture turns out to be covered, so the uploads go on behind a
    // full-screen banner.
    PrefetchTextures(engine);
    const std::vector<UIDrawCmd> cmds = UIList(engine);
    // The pixels under an opaque banner or a full-screen ad are never shown: the picture is not scaled up
    // there, and not drawn at all when nothing of it shows.
    std::vector<Rect> covers;
    // The UI list is built before the scene is drawn because its opaque rectangles decide how much
    // of the scene is needed.
    for (const UIDrawCmd& c : cmds)
        if (IsOpaque(c)) covers.push_back(c.rect);
    const std::vector<Rect> shown = Uncovered(
        {0, 0, static_cast<float>(engine.screen.width), static_cast<float>(engine.screen.height)}, covers);
    // Empty when the covers fill the screen. The counters are then zeroed, or they would still
    // show the last drawn frame.
    if (!shown.empty())
        DrawScene(engine, size);
    else
        stats_.drawCalls = stats_.lights = stats_.particles = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // `vp` counts y from the top of the window; DrawPost turns it over for GL, which counts from
    // the bottom.
    const Rect vp = LetterboxViewport(outW_, outH_, engine.screen.width, engine.screen.height);
    // The picture covers the window unless it is letterboxed; only then are there bars to clear.
    if (vp.x > 0 || vp.y > 0 || vp.w < outW_ || vp.h < outH_) {
        glViewport(0, 0, outW_, outH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The UI comes after the post effect, so it lies on top and is not altered by it. It draws the
    // same list the covers came from, so what was left out is what gets covered.
    if (!shown.empty()) DrawPost(engine, vp, size, shown);
    DrawUI(engine, vp, cmds);
}

void GLRenderer::Finish() {
    glFinish();
}

// On a double-buffered surface the content is undefined after a swap, so read between RenderFrame
// and the swap. Leaves framebuffer 0 bound.
Pixels GLRenderer::ReadPixels() const {
    Pixels px;
    px.width = outW_;
    px.height = outH_;
    px.rgba.resize(static_cast<size_t>(outW_) * outH_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The vector holds rows of exactly outW_ * 4 bytes. With an alignment of 8, GL would pad the
    // rows of an odd width and write past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    const size_t row = static_cast<size_t>(outW_) * 4;
    // GL delivers the bottom row first, so rows are swapped from both ends. Of 5 rows, 0 and 4
    // then 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < outH_ / 2; ++y)
        std::swap_ranges(px.rgba.begin() + static_cast<long>(y * row),
                         px.rgba.begin() + static_cast<long>((y + 1) * row),
                         px.rgba.begin() + static_cast<long>((outH_ - 1 - y) * row));
    return px;
}

}  // namespace eng
