// The shipped game's costs: gameplay frames idle and in a chase, the gameplay scene's load with its
// navigation bake, a whole scripted play against real time, the cold start to the menu and a play's peak
// memory (the last two as separate runs of the game binary).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "app/Session.h"
#include "game/gameplay/GameManager.h"
#include "platform/ai/KillerAgent.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshWorld.h"

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kSource = HE_SOURCE_DIR;

// The house started as the game starts it, straight into the gameplay scene on fresh preferences.
std::unique_ptr<app::Session> Gameplay() {
    app::Config c;
    c.scene = 2;
    c.freshPrefs = true;
    c.quiet = true;
    auto s = std::make_unique<app::Session>(c);
    s->MakeEngine();
    if (s->LoadFirstScene().failed()) return nullptr;
    return s;
}

void RunSeconds(eng::Engine& e, float seconds) {
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) e.Frame(kFrame);
}

// One frame once the opening fade has handed the player control and nothing moves.
void BM_GameplayIdleFrame(benchmark::State& state) {
    auto session = Gameplay();
    if (!session) return state.SkipWithError("the gameplay scene did not load");
    eng::Engine* e = &session->engine();
    RunSeconds(*e, 8);
    for (auto _ : state) e->Frame(kFrame);
}
BENCHMARK(BM_GameplayIdleFrame)->Unit(benchmark::kMicrosecond);

// One frame with the killer out and chasing a player who walks in circles and takes no harm.
void BM_GameplayChaseFrame(benchmark::State& state) {
    auto session = Gameplay();
    if (!session) return state.SkipWithError("the gameplay scene did not load");
    eng::Engine* e = &session->engine();
    RunSeconds(*e, 8);
    auto* gm = e->FindObject("Systems/GameManager")->GetComponent<GameManager>();
    {
        eng::Engine::HookScope scope(*e);
        gm->ReleaseKiller();
        gm->ActivateKiller();
    }
    eng::GameObject* player = e->FindObject("Player");
    auto* killer = e->FindObject("Killer")->GetComponent<eng::KillerAgent>();
    killer->damage = 0;
    // Circling within earshot of where the killer comes out, so it finds the player at once.
    const eng::Vec3 from = killer->transform().position();
    const eng::Vec3 centre{from.x, player->transform.position().y, from.z + 2.0f};
    float t = 0;
    auto step = [&] {
        t += kFrame;
        player->transform.SetPosition(centre + eng::Vec3(std::sin(t) * 1.5f, 0, std::cos(t) * 1.5f - 1.5f));
        e->Frame(kFrame);
    };
    for (int i = 0; i < 600 && !killer->target(); ++i) step();
    if (!killer->target()) return state.SkipWithError("the killer never went for the player");
    for (auto _ : state) step();
    state.counters["chasing"] = killer->target() ? 1 : 0;
}
BENCHMARK(BM_GameplayChaseFrame)->Unit(benchmark::kMicrosecond);

// Loading the gameplay scene from its file, the navigation bake and the first frame's starts.
void BM_GameplayLoad(benchmark::State& state) {
    eng::Engine e;
    auto* nav = e.Get<eng::NavMeshWorld>();
    for (auto _ : state) {
        eng::Error err;
        if (!e.LoadScene(2, &err)) return state.SkipWithError(err.text().c_str());
        nav->EnsureBaked();
        e.Frame(kFrame);
    }
    state.counters["bake_ms"] = nav->lastBakeMilliseconds();
}
BENCHMARK(BM_GameplayLoad)->Unit(benchmark::kMillisecond);

// The way out of the house by a player's own inputs, from launch through the menu, played as the runner
// plays it; "x_realtime" is the simulated time over the time it took.
void BM_WalkthroughPlay(benchmark::State& state) {
    app::Config c;
    c.script = kSource + "/tests/scripts/house_escape.txt";
    c.freshPrefs = true;
    c.quiet = true;
    double simulated = 0;
    for (auto _ : state) {
        app::Session play(c);
        if (const eng::Error e = play.ReadScript(); e.failed()) return state.SkipWithError(e.text().c_str());
        play.MakeEngine();
        if (const eng::Error e = play.LoadFirstScene(); e.failed())
            return state.SkipWithError(e.text().c_str());
        if (const runner::Result r = play.PlayScript(); r.code() != 0)
            return state.SkipWithError(r.error.text().c_str());
        simulated += play.engine().time.unscaledTime;
    }
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["play_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalkthroughPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game binary next to this program, run with `args`; returns its exit code and peak resident size.
struct Child {
    int code = -1;
    long maxRssKb = 0;
};
Child RunGame(const std::vector<std::string>& args) {
    const std::string exe =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "house-escape").string();
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    Child c;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        c.maxRssKb = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

// Process start of the headless game through the loading scene until the menu's play button takes presses.
void BM_ColdStartToMenu(benchmark::State& state) {
    // Fresh preferences: a first start, and the player's own store is left alone.
    const std::vector<std::string> args{"--headless",
                                        "--quiet",
                                        "--fresh-prefs",
                                        "--prefs",
                                        "/tmp/he-bench-start.prefs",
                                        "--script",
                                        kSource + "/tests/soak/cold_start.txt"};
    for (auto _ : state)
        if (RunGame(args).code != 0) return state.SkipWithError("the menu never became usable");
}
BENCHMARK(BM_ColdStartToMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The peak resident size (VmHWM) of the game over the player's way out, in MB.
void BM_PlayPeakMemory(benchmark::State& state) {
    const std::vector<std::string> args{"--headless",
                                        "--quiet",
                                        "--fresh-prefs",
                                        "--prefs",
                                        "/tmp/he-bench-play.prefs",
                                        "--script",
                                        kSource + "/tests/scripts/house_escape.txt"};
    long peak = 0;
    for (auto _ : state) {
        const Child c = RunGame(args);
        if (c.code != 0) return state.SkipWithError("the scripted play failed");
        peak = std::max(peak, c.maxRssKb);
    }
    state.counters["peak_MB"] = peak / 1024.0;
}
BENCHMARK(BM_PlayPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
