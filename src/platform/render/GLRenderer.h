#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/FigurePose.h"
#include "platform/render/Font.h"
#include "platform/render/PropLibrary.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RetroMath.h"
#include "platform/render/TextureGen.h"
#include "platform/render/UIDraw.h"

namespace eng {

class Animator;
class DevOverlay;
class TexturePrefetch;
class MeshRenderer;
class ModelRenderer;
class ModelCache;
struct Model;
struct Material;
struct MeshData;

/// The OpenGL renderer: the scene at a low internal resolution with lamp, candle, fire and flashlight
/// lighting and fog, particles, then the retro post effect scaled up to the window, then the UI. Needs a
/// current GL 3.3 core (or GLES 3) context for its whole life. One file per concern: GLRenderer (life and
/// frame), GLResources, GLScenePass, GLParticles, GLPost, GLUIPass; GLRendererParts.h holds what they share.
class GLRenderer final : public FrameRenderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    /// Compiles the shaders and loads the recipes of `assetsDir`; false with the reason in `error`.
    bool Init(const std::string& assetsDir, bool gles, std::string& error);
    /// The size of the drawable surface in pixels (the window's).
    void SetOutputSize(int width, int height);
    /// The UI element that carries the gamepad focus, framed when drawn; null for none.
    void SetFocused(const GameObject* focused) { focused_ = focused; }
    /// Drawn over everything while it is visible; null for none.
    void SetOverlay(const DevOverlay* overlay) { overlay_ = overlay; }
    /// Waits until the GPU has finished the frame (for timing it).
    void Finish();

    void RenderFrame(Engine& engine) override;
    /// The last frame as it is on the drawable, rows from the top.
    Pixels ReadPixels() const;

    struct Stats {
        int drawCalls = 0;
        int lights = 0;
        int particles = 0;
        int uiBatches = 0;
        Size2 internal;
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh;
    struct Program;
    struct Draw;
    struct LightData;
    struct GpuModel;

    const GpuMesh& Mesh(const std::string& primitive);
    unsigned Texture(const std::string& recipe, int seed, Log& log, const MeshRenderer* asker = nullptr);
    void PrefetchTextures(Engine& engine);
    /// Where the icon lies in the UI atlas (u0, v0, u1, v1), painted into it on first use.
    Vec4 IconUV(const std::string& icon);
    void EnsureTarget(Size2 size);
    void DrawScene(Engine& engine, Size2 size);
    void CollectDraws(Engine& engine, MeshRenderer& r, std::vector<Draw>& out);
    /// A model's parts, posed by the object's animator; its file read and uploaded on first sight.
    void CollectModelDraws(Engine& engine, ModelRenderer& r, std::vector<Draw>& out);
    /// A model file's parts at `world`, tinted, posed by `anim` (null: at rest); one warning from `asker`
    /// naming `who` if the file cannot be read.
    void AddModelDraws(Engine& engine, const std::string& path, const char* asker, const GameObject& who,
                       const glm::mat4& world, Vec4 tint, Vec3 glow, bool unlit, const Animator* anim,
                       std::vector<Draw>& out);
    const GpuModel& UploadModel(const std::shared_ptr<const Model>& model);
    void DrawParticles(Engine& engine, const glm::mat4& viewProj, const Vec3& right, const Vec3& up);
    /// The post effect at the internal size, then scaled up over `shown` (screen pixels) only.
    void DrawPost(Engine& engine, const Rect& viewport, Size2 size, const std::vector<Rect>& shown);
    std::vector<UIDrawCmd> UIList(Engine& engine);
    void DrawUI(Engine& engine, const Rect& viewport, const std::vector<UIDrawCmd>& cmds);

    bool gles_ = false;
    int outW_ = 1280, outH_ = 720;
    const GameObject* focused_ = nullptr;
    const DevOverlay* overlay_ = nullptr;
    std::unique_ptr<Program> scene_, skinned_, particle_, post_, ui_, copy_;
    std::unique_ptr<ModelCache> models_;
    std::map<const Model*, std::unique_ptr<GpuModel>> gpuModels_;
    std::vector<std::vector<glm::mat4>> palettes_;  // this frame's joint matrices, one list per skinned part
    std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    std::map<std::string, unsigned> textures_;
    std::map<std::string, Vec4> icons_;
    std::map<std::string, bool> warned_;
    FigurePoser figures_;
    unsigned white_ = 0;
    unsigned uiAtlas_ = 0;  // the font's glyphs, a white block and the icons: the whole UI in one draw
    bool hasFont_ = false;
    unsigned fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    unsigned postFbo_ = 0, postTex_ = 0;  // the post effect at the internal size, blown up by a blit
    Size2 target_{0, 0};
    unsigned particleVao_ = 0, particleVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, postVao_ = 0;
    TextureLibrary recipes_;
    PropLibrary props_;
    std::unique_ptr<TexturePrefetch> prefetch_;  // reads recipes_ and props_ from its thread
    Font font_;
    Stats stats_;
};

}  // namespace eng
