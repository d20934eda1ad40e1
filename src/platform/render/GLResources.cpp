// What the renderer keeps on the GPU: meshes, textures from recipes, models, the UI atlas's icons, the
// targets.
#include "platform/render/GLRendererParts.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Icons.h"
#include "platform/render/MeshGen.h"
#include "platform/render/Model.h"
#include "platform/render/TexturePrefetch.h"

namespace eng {

using namespace glr;

namespace {

// Gives `tex` storage of the given size with undefined content. Calling it again on the same name
// replaces the storage, which is how EnsureTarget resizes.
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
        // Where the headers lack GL_BGRA the `if` above is compiled out, and this block serves
        // desktop GL as well.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    // GL's default minifying filter expects mipmaps; with only level 0 present the texture would
    // count as incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Built on first use and kept for the renderer's life. The map holds pointers, so a returned
// reference stays valid while other meshes are added. A name that is not known gives a box, cached
// under that name.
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
    // The element buffer binding belongs to the vertex array, so it must be made while `vao` is
    // bound. A draw then needs only the vertex array.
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
    // Unbound so that a later element buffer binding cannot change this mesh.
    glBindVertexArray(0);
    return *(meshes_[primitive] = std::move(m));
}

// Returns a texture the renderer owns, painted at most once per recipe and seed: recipe "brick"
// with seed 3 is kept as "brick#3".
unsigned GLRenderer::Texture(const std::string& recipe, int seed, Log& log, const MeshRenderer* asker) {
    if (recipe.empty()) return white_;
    const std::string key = recipe + "#" + std::to_string(seed);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    const TextureRecipe* r = recipes_.Find(recipe);
    // The warning comes once per recipe, whatever the seeds. White is stored under the key, so the
    // next request ends at the lookup above.
    if (!r) {
        if (!warned_[recipe])
            log.Warning("MeshRenderer: no texture recipe '" + recipe + "' (assets/textures/" + recipe +
                        ".json), asked for by " + (asker ? Asker(*asker) : std::string("the renderer")));
        warned_[recipe] = true;
        return textures_[key] = white_;
    }
    Pixels px;
    // If the prefetch does not exist yet or does not deliver this texture, it is painted here and
    // now, and the frame waits for it.
    if (!prefetch_ || !prefetch_->Take({recipe, seed}, px)) px = GenerateTexture(*r, seed);
    return textures_[key] = Upload(px, true, true);
}

// Called every frame: the first call collects the keys and starts the worker, and each call moves
// some finished pictures to the GPU. Only the painting is left to the worker; the uploads need the
// GL context and so stay here.
void GLRenderer::PrefetchTextures(Engine& engine) {
    if (!prefetch_) {
        // Every texture the shipped scenes name, painted while the loading screen and the menu are up.
        std::vector<TextureKey> keys;
        // An index without a path is skipped and does not end the loop, so gaps between scene
        // numbers do no harm.
        for (int i = 0; i < 32; ++i) {
            const std::string path = engine.ScenePath(i);
            if (path.empty()) continue;
            for (TextureKey& k : TexturesOfSceneFile(path, props_, recipes_)) keys.push_back(std::move(k));
        }
        prefetch_ = std::make_unique<TexturePrefetch>();
        // The worker reads recipes_ from here on, so the library must not be changed while it
        // runs.
        prefetch_->Start(std::move(keys), recipes_);
    }
    // A few uploads a frame, so that none of these frames stalls.
    TextureKey k;
    Pixels px;
    // The count is tested first: otherwise a fifth picture would be taken from the queue and then
    // dropped without an upload.
    for (int n = 0; n < 4 && prefetch_->TakeReady(k, px); ++n) {
        const std::string key = k.first + "#" + std::to_string(k.second);
        // Texture() may have made the same one in the meantime. Overwriting its entry would lose
        // the only record of that GL name, and the texture would never be deleted.
        if (!textures_.count(key)) textures_[key] = Upload(px, true, true);
    }
}

Vec4 GLRenderer::IconUV(const std::string& icon) {
    const auto slotUV = [](int slot) {
        // Points one texel inside the slot, past the border. With 1024 / 66 = 15 slots a row, slot
        // 16 is the second of the second row: x = 66 + 1 = 67 and y = 1024 + 66 + 1 = 1091, so u
        // runs from 67 / 1024 to 131 / 1024.
        const int x = (slot % kSlotsPerRow) * kSlot + 1, y = kFontRows + (slot / kSlotsPerRow) * kSlot + 1;
        return Vec4(static_cast<float>(x) / kUIAtlasWidth, static_cast<float>(y) / kUIAtlasHeight,
                    static_cast<float>(x + kIcon) / kUIAtlasWidth,
                    static_cast<float>(y + kIcon) / kUIAtlasHeight);
    };
    if (icon.empty()) return slotUV(0);
    if (auto it = icons_.find(icon); it != icons_.end()) return it->second;
    // Slot 0 is the white block, so the first icon gets slot 1. Entries are never removed, so the
    // map's size always gives the next free slot.
    const int slot = static_cast<int>(icons_.size()) + 1;
    // 15 x 3 = 45 slots hold the white block and 44 icons. Any further icon gets the white block,
    // and storing that spares the check next time.
    if (slot >= kSlotsPerRow * kSlotRows) return icons_[icon] = slotUV(0);
    // A one-texel border copied from the icon's edge keeps filtering from bleeding in its neighbours.
    const Pixels px = GenerateIcon(icon, kIcon);
    std::vector<uint8_t> padded(static_cast<size_t>(kSlot) * kSlot * 4);
    for (int y = 0; y < kSlot; ++y)
        for (int x = 0; x < kSlot; ++x) {
            // Columns 0 and 1 both read icon column 0, and columns 64 and 65 both read column 63;
            // the rows work the same way.
            const int sx = std::clamp(x - 1, 0, kIcon - 1), sy = std::clamp(y - 1, 0, kIcon - 1);
            std::copy_n(&px.rgba[(static_cast<size_t>(sy) * kIcon + sx) * 4], 4,
                        &padded[(static_cast<size_t>(y) * kSlot + x) * 4]);
        }
    // Changes the texture bound to the active unit, so a caller that had another one bound there
    // must bind it again.
    glBindTexture(GL_TEXTURE_2D, uiAtlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes the whole slot from its corner, border included, whereas slotUV starts one texel
    // further in.
    glTexSubImage2D(GL_TEXTURE_2D, 0, (slot % kSlotsPerRow) * kSlot,
                    kFontRows + (slot / kSlotsPerRow) * kSlot, kSlot, kSlot, GL_RGBA, GL_UNSIGNED_BYTE,
                    padded.data());
    return icons_[icon] = slotUV(slot);
}

// Makes the scene's target (colour and depth) and the post effect's target (colour only) fit
// `size`. After a resize framebuffer 0 is bound, but the early return leaves the binding as it
// was, so the caller has to bind the target it wants either way.
void GLRenderer::EnsureTarget(Size2 size) {
    if (fbo_ && size.width == target_.width && size.height == target_.height) return;
    // All five names are made together, so fbo_ alone tells whether they exist. A resize keeps the
    // names and replaces only the storage behind them.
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
    // Needs the same size as the colour texture: GLES 3 and GL alike limit drawing to the area the
    // attachments share.
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    // No depth buffer here: the post effect is a single triangle with nothing to sort.
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postTex_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Uploads a model once and returns the stored copy after that. The entry is on the heap and its
// parts are not touched again, so pointers to its meshes stay valid from frame to frame.
const GLRenderer::GpuModel& GLRenderer::UploadModel(const std::shared_ptr<const Model>& model) {
    auto& slot = gpuModels_[model.get()];
    if (slot) return *slot;
    slot = std::make_unique<GpuModel>();
    GpuModel& g = *slot;
    // The map's key is the model's address. Holding the model keeps that address from being given
    // to another one, which would then be drawn with these meshes.
    g.model = model;
    // An image that did not decode still gets an entry, 0, so that the position in the list
    // remains the image's index in the model.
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
            // A primitive without a material has a negative index, which must not reach the
            // material list; it counts as one-sided.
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
            // Locations 0 to 2 match those of Mesh(); 3 and 4 add the joints and weights for
            // skinning. The joint indices are passed as floats too, so the shader has to take them
            // as a float vector.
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

}  // namespace eng
