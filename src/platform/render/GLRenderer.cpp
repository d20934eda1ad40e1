#include "platform/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/Skeleton.h"
#include "platform/camera/RetroEffect.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Culling.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Figure.h"
#include "platform/render/Icons.h"
#include "platform/render/Light.h"
#include "platform/render/MeshGen.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/TexturePrefetch.h"
#include "platform/render/UIDraw.h"

namespace eng {

struct GLRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    bool worldUV = false;
    bool twoSided = false;
};

struct GLRenderer::Program {
    GLuint id = 0;
    std::map<std::string, GLint> locations;
    GLint operator[](const std::string& name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name.c_str());
    }
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

struct GLRenderer::Draw {
    const GpuMesh* mesh;
    glm::mat4 model;
    Bounds bounds;
    Vec3 uvScale;
    Vec4 color;
    Vec3 emissive;
    GLuint texture;
    float tiling;
    bool unlit;
    int joints = -1;           // this frame's joint list of a skinned part; -1: not skinned
    glm::mat4 lightBox{0.0f};  // the unit cube through it holds the part, for its lights; zero: `model`
};

struct GLRenderer::GpuModel {
    struct Part {
        GpuMesh mesh;
        int material = -1;
        Vec3 boundsMin{0}, boundsMax{0};
    };
    std::vector<std::vector<Part>> meshes;
    std::vector<GLuint> textures;  // one per image; 0 where it did not decode
    std::shared_ptr<const Model> model;
};

struct GLRenderer::LightData {
    Vec4 position;   // xyz, range
    Vec4 direction;  // xyz, cos of the half cone or -2
    Vec3 color;
    float rank;
};

namespace {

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

GLuint Upload(const Pixels& px, bool nearest, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    }
    const GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

Vec3 ColumnLengths(const glm::mat4& m) {
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool IsPrimitive(const std::string& s) {
    return s == "box" || s == "plane" || s == "cylinder" || s == "sphere";
}

// The colour a fire particle has at a fraction of its life: a bright core that reddens and dies to soot.
Vec4 FireColor(float t) {
    const Vec3 hot{1.0f, 0.86f, 0.45f}, warm{1.0f, 0.38f, 0.06f}, soot{0.25f, 0.05f, 0.02f};
    const Vec3 c = t < 0.4f ? glm::mix(hot, warm, t / 0.4f) : glm::mix(warm, soot, (t - 0.4f) / 0.6f);
    return {c, (1 - t) * 0.9f};
}

// The post pass's exponent on the lit picture (1 leaves it as lit).
constexpr float kShadowLift = 0.72f;

// The UI atlas: the font's 1024 rows, then rows of icon slots (an icon and its border).
constexpr int kUIAtlasWidth = 1024, kFontRows = 1024, kIcon = 64, kSlot = kIcon + 2,
              kSlotsPerRow = kUIAtlasWidth / kSlot, kSlotRows = 3,
              kUIAtlasHeight = kFontRows + kSlotRows * kSlot;

}  // namespace

GLRenderer::GLRenderer() = default;

GLRenderer::~GLRenderer() {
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
    atlas.rgba.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
    if (const std::string path = Font::DefaultPath(); !path.empty() && font_.Load(path)) {
        hasFont_ = true;
        const Pixels& glyphs = font_.atlas();
        for (int y = 0; y < std::min(glyphs.height, kFontRows); ++y)
            for (int x = 0; x < std::min(glyphs.width, atlas.width); ++x) {
                uint8_t* d = &atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = glyphs.rgba[(static_cast<size_t>(y) * glyphs.width + x) * 4];
            }
    }
    for (int y = 0; y < kSlot; ++y)
        for (int x = 0; x < kSlot; ++x)
            std::fill_n(&atlas.rgba[(static_cast<size_t>(kFontRows + y) * atlas.width + x) * 4], 4,
                        uint8_t{255});
    uiAtlas_ = Upload(atlas, false, false);

    glGenVertexArrays(1, &postVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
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

void GLRenderer::SetOutputSize(int width, int height) {
    outW_ = std::max(1, width);
    outH_ = std::max(1, height);
}

const GLRenderer::GpuMesh& GLRenderer::Mesh(const std::string& primitive) {
    auto it = meshes_.find(primitive);
    if (it != meshes_.end()) return *it->second;
    MeshData data = primitive == "plane"      ? MakePlane(4)
                    : primitive == "cylinder" ? MakeCylinder(12)
                    : primitive == "sphere"   ? MakeSphere(6, 10)
                                              : MakeBox();
    auto m = std::make_unique<GpuMesh>();
    m->worldUV = data.worldUV;
    m->twoSided = primitive == "plane";
    m->count = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m->vao);
    glGenBuffers(1, &m->vbo);
    glGenBuffers(1, &m->ebo);
    glBindVertexArray(m->vao);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    return *(meshes_[primitive] = std::move(m));
}

namespace {
// Which object asked for a missing asset, so the scene that names it can be found.
std::string Asker(const MeshRenderer& r) {
    return "'" + r.gameObject().Path() + "' in scene '" + r.gameObject().scene().name() + "'" +
           (IsPrimitive(r.shape) || r.shape == "figure" ? "" : " (shape '" + r.shape + "')");
}
}  // namespace

unsigned GLRenderer::Texture(const std::string& recipe, int seed, Log& log, const MeshRenderer* asker) {
    if (recipe.empty()) return white_;
    const std::string key = recipe + "#" + std::to_string(seed);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    const TextureRecipe* r = recipes_.Find(recipe);
    if (!r) {
        if (!warned_[recipe])
            log.Warning("MeshRenderer: no texture recipe '" + recipe + "' (assets/textures/" + recipe +
                        ".json), asked for by " + (asker ? Asker(*asker) : std::string("the renderer")));
        warned_[recipe] = true;
        return textures_[key] = white_;
    }
    Pixels px;
    if (!prefetch_ || !prefetch_->Take({recipe, seed}, px)) px = GenerateTexture(*r, seed);
    return textures_[key] = Upload(px, true, true);
}

void GLRenderer::PrefetchTextures(Engine& engine) {
    if (!prefetch_) {
        // Every texture the shipped scenes name, painted while the loading screen and the menu are up.
        std::vector<TextureKey> keys;
        for (int i = 0; i < 32; ++i) {
            const std::string path = engine.ScenePath(i);
            if (path.empty()) continue;
            for (TextureKey& k : TexturesOfSceneFile(path, props_, recipes_)) keys.push_back(std::move(k));
        }
        prefetch_ = std::make_unique<TexturePrefetch>();
        prefetch_->Start(std::move(keys), recipes_);
    }
    // A few uploads a frame, so that none of these frames stalls.
    TextureKey k;
    Pixels px;
    for (int n = 0; n < 4 && prefetch_->TakeReady(k, px); ++n) {
        const std::string key = k.first + "#" + std::to_string(k.second);
        if (!textures_.count(key)) textures_[key] = Upload(px, true, true);
    }
}

Vec4 GLRenderer::IconUV(const std::string& icon) {
    const auto slotUV = [](int slot) {
        const int x = (slot % kSlotsPerRow) * kSlot + 1, y = kFontRows + (slot / kSlotsPerRow) * kSlot + 1;
        return Vec4(static_cast<float>(x) / kUIAtlasWidth, static_cast<float>(y) / kUIAtlasHeight,
                    static_cast<float>(x + kIcon) / kUIAtlasWidth,
                    static_cast<float>(y + kIcon) / kUIAtlasHeight);
    };
    if (icon.empty()) return slotUV(0);
    if (auto it = icons_.find(icon); it != icons_.end()) return it->second;
    const int slot = static_cast<int>(icons_.size()) + 1;
    if (slot >= kSlotsPerRow * kSlotRows) return icons_[icon] = slotUV(0);
    // A one-texel border copied from the icon's edge keeps filtering from bleeding in its neighbours.
    const Pixels px = GenerateIcon(icon, kIcon);
    std::vector<uint8_t> padded(static_cast<size_t>(kSlot) * kSlot * 4);
    for (int y = 0; y < kSlot; ++y)
        for (int x = 0; x < kSlot; ++x) {
            const int sx = std::clamp(x - 1, 0, kIcon - 1), sy = std::clamp(y - 1, 0, kIcon - 1);
            std::copy_n(&px.rgba[(static_cast<size_t>(sy) * kIcon + sx) * 4], 4,
                        &padded[(static_cast<size_t>(y) * kSlot + x) * 4]);
        }
    glBindTexture(GL_TEXTURE_2D, uiAtlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, (slot % kSlotsPerRow) * kSlot,
                    kFontRows + (slot / kSlotsPerRow) * kSlot, kSlot, kSlot, GL_RGBA, GL_UNSIGNED_BYTE,
                    padded.data());
    return icons_[icon] = slotUV(slot);
}

namespace {

void SizeColorTexture(GLuint tex, Size2 size, bool gles) {
    glBindTexture(GL_TEXTURE_2D, tex);
    // On desktop GL in the window's own byte order: Mesa's software rasteriser then copies the texels of
    // the upscale as they are (about a sixth off a 2560 x 1440 frame). GLES 3 has no such format.
#ifdef GL_BGRA
    if (!gles) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
    } else
#endif
    {
        (void)gles;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

void GLRenderer::EnsureTarget(Size2 size) {
    if (fbo_ && size.width == target_.width && size.height == target_.height) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
        glGenFramebuffers(1, &postFbo_);
        glGenTextures(1, &postTex_);
    }
    target_ = size;
    SizeColorTexture(colorTex_, size, gles_);
    SizeColorTexture(postTex_, size, gles_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postTex_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::CollectDraws(Engine& engine, MeshRenderer& r, std::vector<Draw>& out) {
    const Material& mat = *r.material;
    const glm::mat4 world = r.transform().WorldMatrix();
    const bool unlit = mat.Unlit() || !r.receiveLight;
    auto add = [&](const std::string& prim, const glm::mat4& local, Vec4 color, const std::string& tex,
                   int seed, Vec3 emissive) {
        const glm::mat4 m = world * local;
        out.push_back({&Mesh(prim), m, Bounds::OfUnitCube(m), ColumnLengths(m), color, emissive,
                       Texture(tex, seed, engine.log, &r), mat.tiling, unlit});
    };
    if (IsPrimitive(r.shape)) {
        add(r.shape, glm::mat4(1), mat.color, mat.texture, mat.seed, mat.emissive);
        return;
    }
    if (r.shape == "figure") {
        for (const FigurePart& p : BuildFigure(figures_.PoseOf(engine, r))) {
            switch (p.role) {
                case FigurePartRole::Body:
                    add(p.shape, p.local, mat.color, mat.texture, mat.seed, mat.emissive);
                    break;
                case FigurePartRole::Skin:
                    add(p.shape, p.local, {0.62f, 0.58f, 0.52f, 1}, "", 0, Vec3(0));
                    break;
                case FigurePartRole::Eye:
                    add(p.shape, p.local, {0.05f, 0, 0, 1}, "", 0, {0.55f, 0.04f, 0.02f});
                    break;
            }
        }
        return;
    }
    if (const PropDef* prop = props_.Find(r.shape)) {
        for (const PropPart& p : prop->parts) {
            Vec4 c = p.color.value_or(mat.color);
            c = Vec4(Vec3(c) * p.shade, c.w);
            add(p.shape, p.local, c, p.texture.value_or(mat.texture), p.seed.value_or(mat.seed),
                p.emissive.value_or(mat.emissive));
        }
        return;
    }
    if (!warned_["shape:" + r.shape])
        engine.log.Warning("MeshRenderer: unknown shape '" + r.shape +
                           "' (no primitive, figure or prop recipe "
                           "assets/props/" +
                           r.shape + ".json), asked for by " + Asker(r) + ", drawn as a box");
    warned_["shape:" + r.shape] = true;
    add("box", glm::mat4(1), mat.color, mat.texture, mat.seed, mat.emissive);
}

const GLRenderer::GpuModel& GLRenderer::UploadModel(const std::shared_ptr<const Model>& model) {
    auto& slot = gpuModels_[model.get()];
    if (slot) return *slot;
    slot = std::make_unique<GpuModel>();
    GpuModel& g = *slot;
    g.model = model;
    for (const Pixels& px : model->images) g.textures.push_back(px.width > 0 ? Upload(px, true, true) : 0);
    for (const auto& mesh : model->meshes) {
        auto& parts = g.meshes.emplace_back();
        for (const ModelPrimitive& prim : mesh) {
            GpuModel::Part& part = parts.emplace_back();
            part.material = prim.material;
            part.boundsMin = prim.boundsMin;
            part.boundsMax = prim.boundsMax;
            GpuMesh& m = part.mesh;
            m.count = static_cast<GLsizei>(prim.indices.size());
            m.twoSided =
                prim.material >= 0 && model->materials[static_cast<size_t>(prim.material)].doubleSided;
            glGenVertexArrays(1, &m.vao);
            glGenBuffers(1, &m.vbo);
            glGenBuffers(1, &m.ebo);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(prim.vertices.size() * sizeof(ModelVertex)),
                         prim.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(prim.indices.size() * sizeof(uint32_t)), prim.indices.data(),
                         GL_STATIC_DRAW);
            const struct {
                GLuint location;
                GLint size;
                size_t offset;
            } attrs[] = {{0, 3, offsetof(ModelVertex, position)},
                         {1, 3, offsetof(ModelVertex, normal)},
                         {2, 2, offsetof(ModelVertex, uv)},
                         {3, 4, offsetof(ModelVertex, joints)},
                         {4, 4, offsetof(ModelVertex, weights)}};
            for (const auto& a : attrs) {
                glEnableVertexAttribArray(a.location);
                glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                                      reinterpret_cast<void*>(a.offset));
            }
        }
    }
    glBindVertexArray(0);
    return g;
}

void GLRenderer::CollectModelDraws(Engine& engine, ModelRenderer& r, std::vector<Draw>& out) {
    std::string error;
    const std::shared_ptr<const Model> model = models_ ? models_->Get(r.model, error) : nullptr;
    if (!model) {
        if (!warned_["model:" + r.model])
            engine.log.Warning("ModelRenderer: cannot draw '" + r.gameObject().Path() + "' in scene '" +
                               r.gameObject().scene().name() + "': " + error);
        warned_["model:" + r.model] = true;
        return;
    }
    const GpuModel& g = UploadModel(model);
    const glm::mat4 world = r.transform().WorldMatrix();
    const Animator* anim = r.gameObject().GetComponent<Animator>();
    if (anim && !anim->isActiveAndEnabled()) anim = nullptr;
    const std::vector<glm::mat4> nodes = NodeMatrices(*model, PoseFor(*model, anim));
    const bool unlit = !r.receiveLight;
    for (size_t n = 0; n < model->nodes.size(); ++n) {
        const ModelNode& node = model->nodes[n];
        if (node.mesh < 0 || nodes.empty()) continue;
        // A skinned mesh goes where its joints take it; its own node's placement does not count.
        int palette = -1;
        if (node.skin >= 0) {
            palette = static_cast<int>(palettes_.size());
            palettes_.push_back(JointMatrices(*model, node.skin, nodes));
        }
        const glm::mat4 m = palette >= 0 ? world : world * nodes[n];
        for (const GpuModel::Part& part : g.meshes[static_cast<size_t>(node.mesh)]) {
            Vec4 color = r.color;
            Vec3 emissive(0);
            GLuint tex = white_;
            if (part.material >= 0) {
                const ModelMaterial& mat = model->materials[static_cast<size_t>(part.material)];
                color *= mat.baseColor;
                emissive = mat.emissive;
                if (mat.image >= 0 && g.textures[static_cast<size_t>(mat.image)])
                    tex = g.textures[static_cast<size_t>(mat.image)];
            }
            // A posed skin reaches beyond its bind pose: a raised arm, a lunge.
            const float margin = palette >= 0 ? 0.35f : 0.0f;
            const Vec3 lo = part.boundsMin - margin, hi = part.boundsMax + margin;
            const glm::mat4 box = m * glm::translate(glm::mat4(1), (lo + hi) * 0.5f) *
                                  glm::scale(glm::mat4(1), glm::max(hi - lo, 1e-3f));
            out.push_back({&part.mesh, m, Bounds::OfUnitCube(box), Vec3(1), color, emissive, tex, 1.0f, unlit,
                           palette, box});
        }
    }
}

void GLRenderer::DrawScene(Engine& engine, Size2 size) {
    EnsureTarget(size);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size.width, size.height);
    const Camera* cam = Camera::Main(engine);
    const RenderSettings* settings = engine.Get<RenderSettings>();
    const bool fog = settings && settings->fogEnabled;
    Vec3 clear = cam ? Vec3(cam->backgroundColor) : Vec3(0);
    if (fog) clear = Vec3(settings->fogColor);
    glClearColor(clear.x, clear.y, clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;

    const Transform& ct = cam->transform();
    const Vec3 eye = ct.position();
    // The engine looks down +Z with +X to the right; GL's eye space looks down -Z, hence the mirror (and
    // the clockwise front faces below).
    const glm::mat4 view = glm::scale(glm::mat4(1), Vec3(1, 1, -1)) *
                           glm::inverse(glm::translate(glm::mat4(1), eye) * glm::mat4_cast(ct.rotation()));
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam->fieldOfView, 5.0f, 170.0f)), aspect,
                         std::max(cam->nearClip, 0.001f), std::max(cam->farClip, cam->nearClip + 0.01f));
    const glm::mat4 viewProj = proj * view;

    // Lights: the ones that reach nearest to the eye win the few slots.
    std::vector<LightData> lights;
    const double now = engine.time.time;
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            for (Light* l : o->GetComponents<Light>()) {
                if (!l->isActiveAndEnabled() || l->range <= 0) continue;
                const Vec3 p = o->transform.position();
                const float rank = glm::length(p - eye) - l->range;
                const float cosHalf = l->kind == LightType::Spot
                                          ? std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) / 2))
                                          : -2.0f;
                lights.push_back({Vec4(p, l->range), Vec4(o->transform.forward(), cosHalf),
                                  l->color * l->IntensityAt(now), rank});
            }
    std::sort(lights.begin(), lights.end(), [](auto& a, auto& b) { return a.rank < b.rank; });
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);

    std::vector<Draw> draws;
    palettes_.clear();
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects()) {
            if (auto* r = o->GetComponent<MeshRenderer>(); r && r->isActiveAndEnabled())
                CollectDraws(engine, *r, draws);
            if (auto* m = o->GetComponent<ModelRenderer>(); m && m->isActiveAndEnabled())
                CollectModelDraws(engine, *m, draws);
        }
    figures_.ForgetUnposed(engine.time.frameCount);
    // The software rasteriser pays for every part sent and every pixel shaded: parts out of view stay
    // home, and near ones go first so that the depth test spares the lighting of what they hide.
    const Frustum frustum(viewProj);
    std::erase_if(draws, [&](const Draw& d) { return !frustum.Sees(d.bounds); });
    const Vec3 ahead = ct.forward();
    std::sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) {
        return glm::dot(a.bounds.center - eye, ahead) < glm::dot(b.bounds.center - eye, ahead);
    });
    std::vector<LightReach> reach;
    for (const LightData& l : lights)
        reach.push_back({Vec3(l.position), l.position.w, std::max({l.color.x, l.color.y, l.color.z})});

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // The skinned parts use the scene's program with the joints added; each gets the frame's uniforms the
    // first time it is bound.
    bool frameSet[2] = {false, false};
    GLint uModel = -1, uNormal = -1, uUvScale = -1, uWorldUV = -1, uTiling = -1, uColor = -1, uEmissive = -1,
          uUnlit = -1, uLightCount = -1, uLightPos = -1, uLightDir = -1, uLightColor = -1, uJoints = -1;
    int bound = -1;
    auto bind = [&](int skinned) {
        if (bound == skinned) return;
        bound = skinned;
        Program& p = skinned ? *skinned_ : *scene_;
        glUseProgram(p.id);
        if (!frameSet[skinned]) {
            frameSet[skinned] = true;
            glUniformMatrix4fv(p["u_viewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform2f(p["u_snapGrid"], size.width * 0.5f, size.height * 0.5f);
            glUniform3f(p["u_ambient"], 0.045f, 0.045f, 0.055f);
            glUniform3fv(p["u_cameraPos"], 1, glm::value_ptr(eye));
            glUniform4f(p["u_fog"], clear.x, clear.y, clear.z,
                        fog ? std::max(settings->fogDensity, 0.0f) : 0.0f);
            glUniform1i(p["u_texture"], 0);
        }
        uModel = p["u_model"], uNormal = p["u_normalMatrix"], uUvScale = p["u_uvScale"],
        uWorldUV = p["u_worldUV"], uTiling = p["u_tiling"], uColor = p["u_color"],
        uEmissive = p["u_emissive"], uUnlit = p["u_unlit"], uLightCount = p["u_lightCount"],
        uLightPos = p["u_lightPos[0]"], uLightDir = p["u_lightDir[0]"], uLightColor = p["u_lightColor[0]"],
        uJoints = skinned ? p["u_joints[0]"] : -1;
    };
    bind(0);
    // Each part gets only the brightest few of the lights that reach it, packed at the front of the arrays:
    // the shader then walks a short list with plain indices.
    Vec4 partPos[kLightsPerPart], partDir[kLightsPerPart];
    Vec3 partColor[kLightsPerPart];
    // State changes cost the software rasteriser a revalidation: made only when a part needs another.
    int culling = -1;
    for (const Draw& d : draws) {
        bind(d.joints >= 0 ? 1 : 0);
        if (d.joints >= 0 && !palettes_[static_cast<size_t>(d.joints)].empty()) {
            const auto& joints = palettes_[static_cast<size_t>(d.joints)];
            glUniformMatrix4fv(uJoints, static_cast<GLsizei>(joints.size()), GL_FALSE,
                               glm::value_ptr(joints[0]));
        }
        if (culling != (d.mesh->twoSided ? 0 : 1)) {
            culling = d.mesh->twoSided ? 0 : 1;
            if (culling)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform3fv(uUvScale, 1, glm::value_ptr(d.uvScale));
        glUniform1f(uWorldUV, d.mesh->worldUV ? 1.0f : 0.0f);
        glUniform1f(uTiling, d.tiling);
        glUniform4fv(uColor, 1, glm::value_ptr(d.color));
        glUniform3fv(uEmissive, 1, glm::value_ptr(d.emissive));
        glUniform1f(uUnlit, d.unlit ? 1.0f : 0.0f);
        if (!d.unlit) {
            const std::vector<int> reaching =
                LightsForPart(reach, d.lightBox[3][3] != 0 ? d.lightBox : d.model, kLightsPerPart);
            const GLsizei n = static_cast<GLsizei>(reaching.size());
            for (GLsizei i = 0; i < n; ++i) {
                const LightData& l = lights[static_cast<size_t>(reaching[static_cast<size_t>(i)])];
                partPos[i] = l.position;
                partDir[i] = l.direction;
                partColor[i] = l.color;
            }
            glUniform1i(uLightCount, n);
            if (n > 0) {
                glUniform4fv(uLightPos, n, glm::value_ptr(partPos[0]));
                glUniform4fv(uLightDir, n, glm::value_ptr(partDir[0]));
                glUniform3fv(uLightColor, n, glm::value_ptr(partColor[0]));
            }
        }
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    stats_.drawCalls = static_cast<int>(draws.size());
    stats_.lights = static_cast<int>(lights.size());
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    const Vec3 right = ct.right(), up = ct.up();
    DrawParticles(engine, viewProj, right, up);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GLRenderer::DrawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& right, const Vec3& up) {
    stats_.particles = 0;
    if (!ParticleEmitter::ParticlesEnabled(engine)) return;
    std::vector<float> glow, dust;
    const float t = static_cast<float>(engine.time.time);
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            if (auto* e = o->GetComponent<ParticleEmitter>(); e && e->isActiveAndEnabled())
                for (const Particle& p : e->particles()) {
                    const float life = p.life > 0 ? Clamp01(p.age / p.life) : 1;
                    Vec4 c{0};
                    float size = p.size;
                    switch (e->kind) {
                        case ParticleKind::Fire:
                            c = FireColor(life) * Vec4(Vec3(e->color) / Vec3(1.0f, 0.55f, 0.15f), 1.0f);
                            c = Vec4(glm::clamp(Vec3(c), Vec3(0), Vec3(1)), c.w);
                            size *= 1.2f - 0.7f * life;
                            break;
                        case ParticleKind::Dust:
                            c = Vec4(Vec3(e->color), e->color.w * 0.35f * std::sin(life * kPi));
                            break;
                        case ParticleKind::Glint: {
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
    if (glow.empty() && dust.empty()) return;
    Program& p = *particle_;
    glUseProgram(p.id);
    glUniformMatrix4fv(p["u_viewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p["u_right"], 1, glm::value_ptr(right));
    glUniform3fv(p["u_up"], 1, glm::value_ptr(up));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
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
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(buf.size() / 10));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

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
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(outH_ - vp.y - vp.h), static_cast<GLsizei>(vp.w),
               static_cast<GLsizei>(vp.h));
    Program& p = *ui_;
    glUseProgram(p.id);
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
    batch.reserve(cmds.size() * 48);
    auto quad = [&](const Rect& r, Vec2 uv0, Vec2 uv1, Vec4 c) {
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        const float v[6][4] = {{x0, y0, uv0.x, uv0.y}, {x1, y0, uv1.x, uv0.y}, {x1, y1, uv1.x, uv1.y},
                               {x0, y0, uv0.x, uv0.y}, {x1, y1, uv1.x, uv1.y}, {x0, y1, uv0.x, uv1.y}};
        for (auto& e : v) batch.insert(batch.end(), {e[0], e[1], e[2], e[3], c.x, c.y, c.z, c.w});
    };
    const Vec4 white = IconUV("");
    const Vec2 whiteUV{(white.x + white.z) / 2, (white.y + white.w) / 2};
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
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size() / 8));
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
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
    const Size2 size = InternalResolution(engine.screen.width, engine.screen.height, scale * share);
    stats_.internal = size;
    PrefetchTextures(engine);
    const std::vector<UIDrawCmd> cmds = UIList(engine);
    // The pixels under an opaque banner or a full-screen ad are never shown: the picture is not scaled up
    // there, and not drawn at all when nothing of it shows.
    std::vector<Rect> covers;
    for (const UIDrawCmd& c : cmds)
        if (IsOpaque(c)) covers.push_back(c.rect);
    const std::vector<Rect> shown = Uncovered(
        {0, 0, static_cast<float>(engine.screen.width), static_cast<float>(engine.screen.height)}, covers);
    if (!shown.empty())
        DrawScene(engine, size);
    else
        stats_.drawCalls = stats_.lights = stats_.particles = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Rect vp = LetterboxViewport(outW_, outH_, engine.screen.width, engine.screen.height);
    // The picture covers the window unless it is letterboxed; only then are there bars to clear.
    if (vp.x > 0 || vp.y > 0 || vp.w < outW_ || vp.h < outH_) {
        glViewport(0, 0, outW_, outH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!shown.empty()) DrawPost(engine, vp, size, shown);
    DrawUI(engine, vp, cmds);
}

void GLRenderer::Finish() {
    glFinish();
}

Pixels GLRenderer::ReadPixels() const {
    Pixels px;
    px.width = outW_;
    px.height = outH_;
    px.rgba.resize(static_cast<size_t>(outW_) * outH_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    const size_t row = static_cast<size_t>(outW_) * 4;
    for (int y = 0; y < outH_ / 2; ++y)
        std::swap_ranges(px.rgba.begin() + static_cast<long>(y * row),
                         px.rgba.begin() + static_cast<long>((y + 1) * row),
                         px.rgba.begin() + static_cast<long>((outH_ - 1 - y) * row));
    return px;
}

}  // namespace eng
