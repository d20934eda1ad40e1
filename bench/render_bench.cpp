// The renderer's costs on the software GL of the test machines: a synthetic frame of lit boxes, the shipped
// house in a chase drawn frame by frame at 1280 x 720 and at 2560 x 1440 (the same game resolution, so the
// difference is the work done at the window's size), and the wait from the play settings' Start to the
// first frame of the game.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchMain.h"
#include "app/Session.h"
#include "platform/ai/KillerAgent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneLoader.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/RenderSettings.h"
#include "runner/Runner.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;

// A hidden GL 3.3 window on SDL's offscreen driver, as the window tests draw.
struct GLWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    explicit GLWindow(int width = kWidth, int height = kHeight) {
        // As the game's window does: llvmpipe's per-frame buffers stay in the heap.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context) SDL_GL_SetSwapInterval(0);
    }
    ~GLWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The engine set up as the window sets it up: a real device at the window's size, sound output on.
std::unique_ptr<app::Session> WindowEngine(int width = kWidth, int height = kHeight) {
    app::Config c;
    c.freshPrefs = true;
    c.quiet = true;
    auto session = std::make_unique<app::Session>(c);
    eng::Engine* e = &session->MakeEngine();
    if (auto* d = e->Get<eng::Device>()) {
        d->SetHeadless(false);
        d->SetNativeResolution(width, height);
    }
    if (auto* a = e->Get<eng::AudioSystem>()) a->EnableOutput();
    return session;
}

int RunLines(runner::Scenario& s, const std::string& text) {
    std::vector<runner::ScriptLine> lines;
    if (runner::ParseScript(text, "bench", lines).failed()) return 2;
    for (const runner::ScriptLine& l : lines)
        if (const int code = s.Run(l).code(); code != 0) return code;
    return 0;
}

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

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
    GLWindow gl;
    if (!gl.context) return state.SkipWithError("no GL context");
    eng::Engine engine;
    if (auto* r = engine.Get<eng::RenderSettings>()) r->fogEnabled = true;
    const std::string path = "/tmp/render_bench_scene.json";
    FILE* f = std::fopen(path.c_str(), "w");
    const std::string text = BoxScene(static_cast<int>(state.range(0)));
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    engine.LoadSceneFile(path, 2);
    std::string err;
    eng::GLRenderer renderer;
    if (!renderer.Init(engine.options().assetsDir, false, err)) return state.SkipWithError(err.c_str());
    renderer.SetOutputSize(kWidth, kHeight);
    engine.Get<eng::RenderSystem>()->Attach(&renderer);
    engine.Frame(kFrame);  // shaders and textures are made on the first frame
    for (auto _ : state) {
        engine.Frame(kFrame);
        renderer.ReadPixels();  // waits for the GPU, so the time is the whole frame's
    }
    state.counters["draws"] = renderer.stats().drawCalls;
    engine.Get<eng::RenderSystem>()->Attach(nullptr);
}
BENCHMARK(BM_FrameOfLitBoxes)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shipped house at the window's size (width, height) with the killer let out: every timed frame is a
// chase. The killer does no harm, so the player never dies into the game-over screen; the player circles near
// where the killer comes out and the view follows the killer. Each iteration is one frame from input to
// finished picture; p50 and p90 are over the iterations, and "chasing" the share of them with the killer
// after the player.
void BM_ChaseWindow(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    GLWindow gl(width, height);
    if (!gl.context) return state.SkipWithError("no GL context");
    auto session = WindowEngine(width, height);
    eng::Engine* e = &session->engine();
    eng::GLRenderer renderer;
    std::string err;
    if (!renderer.Init(e->options().assetsDir, false, err)) return state.SkipWithError(err.c_str());
    renderer.SetOutputSize(width, height);
    e->Get<eng::RenderSystem>()->Attach(&renderer);
    runner::Scenario s(*e, kFrame, "bench");
    if (RunLines(s,
                 "pref int PlaySettings_TipSystem 1\npref int PlaySettings_LastGameDifficulty 2\n"
                 "scene 2\nwait 7\ncall Systems/GameManager GameManager ReleaseKiller\n"
                 "call Systems/GameManager GameManager ActivateKiller\nframes 2\n") != 0)
        return state.SkipWithError("the chase did not start");
    eng::GameObject* player = e->FindObject("Player");
    auto* killer = e->FindObject("Killer")->GetComponent<eng::KillerAgent>();
    killer->damage = 0;
    const eng::Vec3 from = killer->transform().position();
    const eng::Vec3 centre{from.x, player->transform.position().y, from.z + 2.0f};
    std::vector<runner::ScriptLine> aim;
    (void)runner::ParseScript("aim Killer/IdleSound\n", "bench", aim);
    float t = 0;
    auto step = [&] {
        t += kFrame;
        player->transform.SetPosition(centre + eng::Vec3(std::sin(t) * 1.5f, 0, std::cos(t) * 1.5f - 1.5f));
        (void)s.Run(aim[0]);
        e->Frame(kFrame);
        SDL_GL_SwapWindow(gl.window);
        renderer.Finish();
    };
    for (int i = 0; i < 600 && !killer->target(); ++i) step();
    if (!killer->target()) return state.SkipWithError("the killer never went for the player");
    std::vector<double> ms;
    int chasing = 0;
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        chasing += killer->target() ? 1 : 0;
    }
    // The CPU of every thread, the rasteriser's included: the work a frame takes, whatever else shares the
    // cores, where the wall time above also counts the waits for them.
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpu0) / static_cast<double>(ms.size());
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p90_ms"] = Percentile(ms, 0.9);
    state.counters["chasing"] = static_cast<double>(chasing) / static_cast<double>(ms.size());
    state.counters["draws"] = renderer.stats().drawCalls;
    e->Get<eng::RenderSystem>()->Attach(nullptr);
}
BENCHMARK(BM_ChaseWindow)
    ->Args({kWidth, kHeight})
    ->Args({2560, 1440})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From launch as a player starts the game: the loading screen, the menu, Play and Start; the time is from
// the Start press to the end of the first frame drawn in the game, with the game's textures, the shaders'
// first use and the house's sounds all in it. A fresh engine and renderer each time, as a fresh launch.
void BM_GameplayLoadWindow(benchmark::State& state) {
    GLWindow gl;
    if (!gl.context) return state.SkipWithError("no GL context");
    double firstFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = WindowEngine();
        eng::Engine* e = &session->engine();
        auto renderer = std::make_unique<eng::GLRenderer>();
        std::string err;
        if (!renderer->Init(e->options().assetsDir, false, err)) return state.SkipWithError(err.c_str());
        renderer->SetOutputSize(kWidth, kHeight);
        e->Get<eng::RenderSystem>()->Attach(renderer.get());
        runner::Scenario s(*e, kFrame, "bench");
        if (!e->LoadScene(0) || RunLines(s, "wait 4\nclick PlayButton\nframes 1\n") != 0)
            return state.SkipWithError("the menu did not come up");
        renderer->Finish();
        state.ResumeTiming();
        if (RunLines(s, "click StartButton\n") != 0) return state.SkipWithError("no Start button");
        int frames = 0;
        auto last = Clock::now();
        auto inGame = [&] {
            return e->activeScene() && e->activeScene()->name() == "gameplay" &&
                   renderer->stats().drawCalls > 0;
        };
        while (frames < 600 && !inGame()) {
            last = Clock::now();
            s.RunFrames(1);
            renderer->Finish();
            ++frames;
        }
        firstFrameMs += std::chrono::duration<double, std::milli>(Clock::now() - last).count();
        if (frames >= 600) return state.SkipWithError("the game never came up");
        state.PauseTiming();
        e->Get<eng::RenderSystem>()->Attach(nullptr);
        renderer.reset();
        session.reset();
        state.ResumeTiming();
    }
    // The game's own first frame, of the time above.
    state.counters["first_frame_ms"] = firstFrameMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameplayLoadWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
