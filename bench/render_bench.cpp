#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fmt/format.h>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/device/Device.h"
#include "platform/render/GLRenderer.h"

namespace {

// A few hundred lit, textured boxes in a row of rooms with lamps, candles and the flashlight, with fog.
std::string BoxScene(int boxes) {
    std::string objects = R"({"name": "Eye", "tag": "MainCamera", "position": [0, 1.6, -2], "components": [
        {"type": "Camera", "farClip": 60}, {"type": "RetroEffect"},
        {"type": "Light", "kind": "Spot", "intensity": 2, "range": 10, "spotAngle": 45}]})";
    const char* textures[] = {"wood", "plaster", "stone", "metal"};
    for (int i = 0; i < boxes; ++i) {
        const float x = static_cast<float>(i % 20) - 10, z = static_cast<float>(i / 20) * 1.5f;
        objects += fmt::format(
            R"(, {{"name": "Box{}", "position": [{}, {}, {}], "rotation": [0, {}, 0], "components": [
            {{"type": "MeshRenderer", "material": {{"texture": "{}", "seed": {}}}}}]}})",
            i, x, 0.5f + (i % 3) * 0.6f, z, i * 17 % 90, textures[i % 4], i % 5);
    }
    for (int l = 0; l < 8; ++l)
        objects += fmt::format(R"(, {{"name": "Lamp{}", "position": [{}, 2.5, {}], "components": [
            {{"type": "Light", "intensity": 1.2, "range": 6, "flicker": {}}}]}})",
                               l, (l % 4) * 6 - 9, (l / 4) * 10 + 3, l % 2 ? 0.5 : 0);
    return R"({"name": "bench", "objects": [)" + objects + "]}";
}

void BM_FrameOfLitBoxes(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return;
    }
    {
        eng::Engine engine;
        if (auto* d = engine.Get<eng::Device>()) d->fogEnabled = true;
        auto scene = std::make_unique<eng::Scene>(engine, "bench", 2);
        const std::string path = "/tmp/render_bench_scene.json";
        FILE* f = std::fopen(path.c_str(), "w");
        const std::string text = BoxScene(static_cast<int>(state.range(0)));
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::string err;
        engine.LoadSceneFile(path, 2, &err);
        eng::GLRenderer renderer;
        if (!renderer.Init(engine.options().assetsDir, false, err)) {
            state.SkipWithError(err.c_str());
        } else {
            renderer.SetOutputSize(1280, 720);
            engine.Get<eng::RenderSystem>()->Attach(&renderer);
            engine.Frame(1 / 60.f);  // shaders and textures are made on the first frame
            for (auto _ : state) {
                engine.Frame(1 / 60.f);
                renderer.ReadPixels();  // waits for the GPU, so the time is the whole frame's
            }
            state.counters["draws"] = renderer.stats().drawCalls;
            engine.Get<eng::RenderSystem>()->Attach(nullptr);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_FrameOfLitBoxes)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
