#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/animation/Animator.h"
#include "platform/camera/RetroEffect.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

// The GL driver (its compiled shaders included) keeps allocations for the life of the process that the leak
// checker cannot name; they are not ours, so it does not count what is allocated while a context lives.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace eng {
namespace {

// A GL context on SDL's offscreen driver where there is no display; the test skips where none can be made.
class GLContext {
public:
    explicit GLContext(bool es = false) {
        if (__lsan_disable) __lsan_disable();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", 0, 0, 320, 180, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    ~GLContext() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        if (__lsan_enable) __lsan_enable();
    }
    bool ok() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// A scene in a harness, drawn by a renderer at 320x180 in the context's GL flavour.
struct Drawn {
    explicit Drawn(bool es = false) : gl(es), es(es) {}
    ~Drawn() {
        if (attached) h.engine->Get<RenderSystem>()->Attach(nullptr);
    }
    /// Empty once the scene is loaded and the renderer draws it, otherwise why not.
    std::string Open(const char* scene) {
        h.engine->screen.width = 320;
        h.engine->screen.height = 180;
        if (std::string error = h.Load(scene); !error.empty()) return error;
        std::string error;
        if (!renderer.Init(h.engine->options().assetsDir, es, error)) return error;
        renderer.SetOutputSize(320, 180);
        h.engine->Get<RenderSystem>()->Attach(&renderer);
        attached = true;
        return "";
    }

    GLContext gl;
    test::Harness h;
    GLRenderer renderer;
    bool es;
    bool attached = false;
};

// A camera with a flashlight facing a dim wall with a door, and a candle on the floor.
const char* kScene = R"({"name": "smoke", "objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 1.5, -3], "components": [
    {"type": "Camera"}, {"type": "RetroEffect"},
    {"type": "Light", "kind": "Spot", "intensity": 1.5, "range": 8, "spotAngle": 50}]},
  {"name": "Wall", "position": [0, 1.5, 1], "scale": [6, 3, 0.2], "components": [
    {"type": "MeshRenderer", "material": {"texture": "plaster", "color": [0.6, 0.6, 0.6, 1]}}]},
  {"name": "Door", "position": [-0.45, 0, 0.85], "components": [
    {"type": "MeshRenderer", "shape": "door", "material": {"texture": "wood", "color": [0.5, 0.45, 0.4, 1]}}]},
  {"name": "Candle", "position": [1.5, 0, 0], "components": [
    {"type": "Light", "intensity": 1, "range": 3, "flicker": 0.5}, {"type": "ParticleEmitter", "rate": 30}]}
]})";

struct Measure {
    double mean = 0, red = 0, green = 0;
    int max = 0;
};
Measure Of(const Pixels& px) {
    Measure m;
    const size_t n = px.rgba.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        const int r = px.rgba[i * 4], g = px.rgba[i * 4 + 1], b = px.rgba[i * 4 + 2];
        m.mean += (r + g + b) / 3.0;
        m.red += r;
        m.green += g;
        m.max = std::max({m.max, r, g, b});
    }
    m.mean /= static_cast<double>(n);
    m.red /= static_cast<double>(n);
    m.green /= static_cast<double>(n);
    return m;
}

TEST(RenderSmoke, FixtureSceneIsVisibleBlackAtFullFadeRedWhenHurtBrightWhenHighlighted) {
    Drawn d;
    if (!d.gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    ASSERT_EQ(d.Open(kScene), "");
    test::Harness& h = d.h;
    GLRenderer& renderer = d.renderer;
    auto* fx = h.Get<RetroEffect>("Eye");
    auto shot = [&] {
        h.Frames(2);
        return Of(renderer.ReadPixels());
    };

    const Measure normal = shot();
    EXPECT_GT(normal.mean, 3) << "the lit wall shows";
    EXPECT_GT(normal.max, 60) << "the flashlight's spot is bright";
    EXPECT_EQ(renderer.stats().drawCalls, 2) << "the wall, and the door drawn from its model in one part";
    EXPECT_EQ(renderer.stats().lights, 2);
    EXPECT_GT(renderer.stats().particles, 0);
    EXPECT_EQ(renderer.stats().internal.height, 180);

    fx->subtractFade = 25;
    EXPECT_EQ(shot().max, 0) << "full darkness is black";
    fx->subtractFade = 12;
    const Measure half = shot();
    EXPECT_LT(half.mean, normal.mean * 0.7);
    EXPECT_GT(half.mean, 0);
    fx->subtractFade = 0;

    fx->redEmphasis = 3;
    const Measure hurt = shot();
    EXPECT_GT(hurt.red, hurt.green * 3);
    fx->redEmphasis = 0;

    h.Get<MeshRenderer>("Wall")->SetKeyword("UNLIT", true);
    EXPECT_GT(shot().mean, normal.mean * 1.3) << "a highlighted surface is full-bright";
}

// A dark panel over the whole screen, a white icon at the top right and white words in the middle.
const char* kUIScene = R"({"name": "ui", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Shade", "components": [
      {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.1, 0.1, 0.3, 1]}]},
    {"name": "Pause", "components": [
      {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-200, -200], "sizeDelta": [300, 300]},
      {"type": "Image", "sprite": "pause", "color": [1, 1, 1, 1]}]},
    {"name": "Words", "components": [
      {"type": "UIRect", "anchorMin": [0, 0.4], "anchorMax": [1, 0.6], "sizeDelta": [0, 0]},
      {"type": "Label", "text": "HOUSE HOUSE", "fontSize": 160, "color": [1, 1, 1, 1]}]}]}
]})";

TEST(RenderSmoke, TheUIIsOneDrawOfItsRectsIconsAndWordsInTheirOwnColours) {
    Drawn d;
    if (!d.gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    ASSERT_EQ(d.Open(kUIScene), "");
    test::Harness& h = d.h;
    GLRenderer& renderer = d.renderer;
    h.Frames(2);
    const Pixels px = renderer.ReadPixels();
    EXPECT_EQ(renderer.stats().uiBatches, 1);
    // Counts of white and of the shade's blue over a region (fractions of the picture).
    auto count = [&](float x0, float y0, float x1, float y1, int& white, int& shade) {
        white = shade = 0;
        for (int y = static_cast<int>(y0 * px.height); y < static_cast<int>(y1 * px.height); ++y)
            for (int x = static_cast<int>(x0 * px.width); x < static_cast<int>(x1 * px.width); ++x) {
                const uint8_t* c = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
                white += c[0] > 200 && c[1] > 200 && c[2] > 200;
                shade += c[2] > 50 && c[2] < 110 && c[0] < 45;
            }
    };
    int white = 0, shade = 0;
    count(0, 0.4f, 1, 0.6f, white, shade);
    EXPECT_GT(white, 200) << "the words show, white";
    EXPECT_GT(shade, 200) << "between the letters, the shade";
    count(0.75f, 0, 1, 0.35f, white, shade);
    EXPECT_GT(white, 100) << "the pause icon shows at the top right";
    count(0, 0.75f, 0.5f, 1, white, shade);
    EXPECT_EQ(white, 0) << "nothing white where only the shade is";
    EXPECT_GT(shade, 5000);
}

// The fixture scene under an opaque green plate (the shape of a banner, then of a full-screen ad): only what
// the plate leaves shows the scene, as it does without the plate, and nothing of the scene is drawn when
// the plate covers all.
void PlateLeavesTheScene(bool es) {
    std::string scene = kScene;
    scene.insert(scene.rfind(']'), R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Plate", "components": [{"type": "UIRect"}, {"type": "Image", "color": [0.1, 0.8, 0.2, 1]}]}]})");
    Drawn d(es);
    if (!d.gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    ASSERT_EQ(d.Open(scene.c_str()), "");
    test::Harness& h = d.h;
    GameObject* plate = h.Find("Plate");
    auto* rect = h.Get<UIRect>("Plate");
    // Eyes near the top of a full-bright wall: the picture is not the same upside down.
    h.Find("Eye")->transform.SetPosition({0.4f, 2.7f, -3});
    h.Get<MeshRenderer>("Wall")->SetKeyword("UNLIT", true);
    plate->SetActive(false);
    h.Frames(2);
    const Pixels bare = d.renderer.ReadPixels();
    ASSERT_GT(Of(bare).mean, 3);
    auto green = [](const uint8_t* c) {
        return std::abs(c[0] - 26) <= 1 && std::abs(c[1] - 204) <= 1 && std::abs(c[2] - 51) <= 1;
    };
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax;
    } cases[] = {
        {"a strip along the bottom", {0, 0}, {1, 0.2f}},
        {"a strip along the top", {0, 0.85f}, {1, 1}},
        {"a box in the middle", {0.3f, 0.35f}, {0.65f, 0.7f}},
        {"a box at the left edge", {0, 0.4f}, {0.25f, 0.6f}},
    };
    plate->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->sizeDelta = {0, 0};
        h.Frames(2);
        EXPECT_GT(d.renderer.stats().drawCalls, 0);
        const Pixels px = d.renderer.ReadPixels();
        const Rect r = rect->ScreenRect();
        int under = 0, platePixels = 0, shown = 0, same = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * px.width + x) * 4;
                if (r.Contains({x + 0.5f, y + 0.5f})) {
                    ++platePixels;
                    under += green(&px.rgba[i]);
                    continue;
                }
                ++shown;
                // The grain and the candle's flicker move a pixel by a level or two between frames.
                bool close = true;
                for (int k = 0; k < 3; ++k) close &= std::abs(px.rgba[i + k] - bare.rgba[i + k]) <= 12;
                same += close;
            }
        EXPECT_EQ(under, platePixels) << "the plate is whole";
        EXPECT_GT(same, shown * 97 / 100) << "around it the scene, in its place";
    }
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    h.Frames(2);
    EXPECT_EQ(d.renderer.stats().drawCalls, 0) << "a covered scene is not drawn";
    const Pixels all = d.renderer.ReadPixels();
    int plateColoured = 0;
    for (size_t i = 0; i < all.rgba.size(); i += 4) plateColoured += green(&all.rgba[i]);
    EXPECT_EQ(plateColoured, all.width * all.height);
}

// In both GL flavours: the web draws through GLES 3.0.
TEST(RenderSmoke, WhatAnOpaquePlateLeavesShowsTheSceneAsWithoutIt) {
    PlateLeavesTheScene(false);
}
TEST(RenderSmoke, WhatAnOpaquePlateLeavesShowsTheSceneAsWithoutItOnGLES3) {
    PlateLeavesTheScene(true);
}

// The web build draws through GLES 3.0: its shaders compile and the fixture scene draws lit there too.
TEST(RenderSmoke, TheGLES3ShadersCompileAndDraw) {
    Drawn d(true);
    if (!d.gl.ok()) GTEST_SKIP() << "no GLES 3.0 context: " << SDL_GetError();
    ASSERT_EQ(d.Open(kScene), "");
    d.h.Frames(2);
    const Measure m = Of(d.renderer.ReadPixels());
    EXPECT_GT(m.mean, 3);
    EXPECT_GT(m.max, 60);
}

// The textured crate full-bright on the left, the skinned arm on the right posed by its animator, a bad
// model between them; the camera 4 m back looking ahead.
std::string ModelScene() {
    const std::string crate = test::FixturePath("models/crate.glb"),
                      arm = test::FixturePath("models/arm.glb");
    return R"({"name": "models", "objects": [
  {"name": "Eye", "tag": "MainCamera", "position": [0, 1.2, -4], "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Crate", "position": [-1, -1, 0], "rotation": [0, 0, 0], "components": [
    {"type": "ModelRenderer", "model": ")" +
           crate + R"(", "color": [1.2, 1.2, 1.2, 1], "receiveLight": false}]},
  {"name": "Broken", "components": [{"type": "ModelRenderer", "model": "assets/models/not_there.glb"}]},
  {"name": "Arm", "position": [0.8, 0, 0], "components": [
    {"type": "ModelRenderer", "model": ")" +
           arm + R"(", "receiveLight": false},
    {"type": "Animator", "clips": [{"name": "Bend", "length": 1}], "triggers": [{"name": "Bend", "clip": "Bend"}]}]}
]})";
}

// Bright pixels in a share of the picture (x0..x1, y0..y1 from the top left) and the rightmost column
// holding one.
struct Lit {
    int count = 0, red = 0, blue = 0, rightmost = -1;
};
Lit LitIn(const Pixels& px, float x0, float x1, float y0, float y1) {
    Lit l;
    for (int y = static_cast<int>(y0 * px.height); y < static_cast<int>(y1 * px.height); ++y)
        for (int x = static_cast<int>(x0 * px.width); x < static_cast<int>(x1 * px.width); ++x) {
            const uint8_t* c = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
            if (c[0] + c[1] + c[2] < 90) continue;
            ++l.count;
            l.red += c[0] > 100 && c[1] < 60 && c[2] < 60;
            l.blue += c[2] > 100 && c[0] < 60 && c[1] < 60;
            l.rightmost = std::max(l.rightmost, x);
        }
    return l;
}

void ModelsAreDrawnAndPosed(bool es) {
    Drawn d(es);
    if (!d.gl.ok()) GTEST_SKIP() << "no GL context: " << SDL_GetError();
    const std::string scene = ModelScene();
    ASSERT_EQ(d.Open(scene.c_str()), "");
    d.h.Frames(2);
    const Pixels rest = d.renderer.ReadPixels();
    const Lit crate = LitIn(rest, 0, 0.5f, 0, 1);
    EXPECT_GT(crate.red, 100) << "the crate's texture shows its red texel";
    EXPECT_GT(crate.blue, 100) << "and its blue one";
    const Lit armRest = LitIn(rest, 0.5f, 1, 0, 1);
    EXPECT_GT(armRest.count, 30) << "the arm stands upright";
    EXPECT_TRUE(d.h.logs->Contains("ModelRenderer: cannot draw 'Broken'"));
    EXPECT_TRUE(d.h.logs->Contains("not_there.glb"));

    d.h.Get<Animator>("Arm")->SetTrigger("Bend");
    d.h.Seconds(1.2f);
    const Lit armBent = LitIn(d.renderer.ReadPixels(), 0.5f, 1, 0, 1);
    EXPECT_GT(armBent.rightmost, armRest.rightmost + 20) << "bent, the forearm reaches out to the right";
}

TEST(RenderSmoke, ModelsDrawTheirTexturesAndSkinnedMeshesFollowTheirClips) {
    ModelsAreDrawnAndPosed(false);
}
TEST(RenderSmoke, ModelsDrawTheirTexturesAndSkinnedMeshesFollowTheirClipsOnGLES3) {
    ModelsAreDrawnAndPosed(true);
}

}  // namespace
}  // namespace eng
