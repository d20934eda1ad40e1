#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "platform/ai/KillerAgent.h"
#include "platform/ai/PlayerHealth.h"
#include "platform/core/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshWorld.h"

namespace {

using eng::json;
constexpr float kFrame = 1.0f / 60.0f;

// The test house with its test-only bindings taken out, written where an engine can load it.
std::string HouseFile() {
    static const std::string path = [] {
        std::ifstream in(std::string(HE_SOURCE_DIR) + "/tests/fixtures/nav_house.json");
        json doc = json::parse(in);
        json kept = json::array();
        for (auto& o : doc["objects"]) {
            if (o["name"] == "Probe") continue;
            if (o.contains("components"))
                for (auto& c : o["components"])
                    for (const char* b :
                         {"onTargetDetected", "onChaseStarted", "onHit", "onTargetLost", "onDamaged"})
                        c.erase(b);
            kept.push_back(o);
        }
        doc["objects"] = kept;
        const std::string p = "/tmp/he-nav-bench-house.json";
        std::ofstream(p) << doc.dump();
        return p;
    }();
    return path;
}

std::unique_ptr<eng::Engine> HouseEngine() {
    auto e = std::make_unique<eng::Engine>();
    if (!e->LoadSceneFile(HouseFile(), 2)) return nullptr;
    e->Frame(kFrame);
    return e;
}

// One frame of the house with the killer wandering (0) or chasing a player who runs in circles (1).
void BM_AgentUpdate(benchmark::State& state) {
    auto e = HouseEngine();
    if (!e) return state.SkipWithError("house did not load");
    auto* killer = e->FindObject("Killer")->GetComponent<eng::KillerAgent>();
    eng::GameObject* player = e->FindObject("Player");
    const bool chase = state.range(0) == 1;
    killer->damage = 0;
    player->SetTag(chase ? "Player" : "Untagged");
    killer->SetWanderMode(eng::WanderMode::DynamicWandering);
    float t = 0;
    for (auto _ : state) {
        if (chase) {
            t += kFrame;
            player->transform.SetPosition({3 + 1.5f * std::cos(t), 1, 1.2f * std::sin(t)});
        }
        e->Frame(kFrame);
    }
    state.counters["chasing"] = killer->isChasing() ? 1 : 0;
}
BENCHMARK(BM_AgentUpdate)->Arg(0)->Arg(1);

// The same frame without the killer, to subtract from the one above.
void BM_HouseFrameWithoutKiller(benchmark::State& state) {
    auto e = HouseEngine();
    if (!e) return state.SkipWithError("house did not load");
    e->FindObject("Killer")->SetActive(false);
    for (auto _ : state) e->Frame(kFrame);
}
BENCHMARK(BM_HouseFrameWithoutKiller);

void BakeScene(benchmark::State& state, eng::Engine& e) {
    auto* nav = e.Get<eng::NavMeshWorld>();
    eng::Scene* scene = e.activeScene();
    const size_t triangles = eng::NavMeshWorld::CollectGeometry(*scene).triangleCount();
    bool ok = false;
    for (auto _ : state) ok = nav->BakeScene(*scene);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["polygons"] = ok ? nav->mesh().polygonCount() : 0;
}

// The largest shipped scene, whatever it holds today.
void BM_NavBakeGameplay(benchmark::State& state) {
    eng::Engine e;
    eng::Error err;
    if (!e.LoadScene(2, &err))
        return state.SkipWithError(("gameplay scene did not load: " + err.text()).c_str());
    BakeScene(state, e);
}
BENCHMARK(BM_NavBakeGameplay)->Unit(benchmark::kMillisecond);

void BM_NavBakeHouse(benchmark::State& state) {
    auto e = HouseEngine();
    if (!e) return state.SkipWithError("house did not load");
    BakeScene(state, *e);
}
BENCHMARK(BM_NavBakeHouse)->Unit(benchmark::kMillisecond);

// A 40 x 40 m floor of ten rooms a side, walls with doorways between them: the size of a real house.
void BM_NavBakeFloorPlan(benchmark::State& state) {
    eng::NavGeometry g;
    const glm::mat4 id(1.0f);
    g.AddBox(id, {0, -0.1f, 0}, {40, 0.2f, 40});
    for (int i = 0; i <= 10; ++i) {
        const float c = -20 + 4.0f * static_cast<float>(i);
        for (int j = 0; j < 10; ++j) {
            const float lo = -20 + 4.0f * static_cast<float>(j);
            // A 1.6 m wall piece, a 1 m doorway, a 1.4 m piece: every room opens on every side.
            g.AddBox(id, {c, 1.5f, lo + 0.8f}, {0.2f, 3, 1.6f});
            g.AddBox(id, {c, 1.5f, lo + 3.3f}, {0.2f, 3, 1.4f});
            g.AddBox(id, {lo + 0.8f, 1.5f, c}, {1.6f, 3, 0.2f});
            g.AddBox(id, {lo + 3.3f, 1.5f, c}, {1.4f, 3, 0.2f});
        }
    }
    eng::NavMesh mesh;
    eng::NavBuildSettings s;
    s.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    bool ok = false;
    for (auto _ : state) ok = mesh.Build(g, s);
    state.counters["polygons"] = ok ? mesh.polygonCount() : 0;
    eng::NavPath path;
    state.counters["corner_path_ok"] = mesh.FindPath({-19, 0, -19}, {19, 0, 19}, path) ? 1 : 0;
}
BENCHMARK(BM_NavBakeFloorPlan)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

// The shipped house, baked, with each opening the player can make: the object leaves the walkable bake the
// way its Interact leaves it (turned or moved, on the inert layer), then the navigation is brought up to
// date. Only that update is timed; the way is shut again, untimed, before the next one.
struct Opening {
    const char* object;
    const char* hidden;  // a child switched off by the opening, or null
    eng::Vec3 position;  // where the object ends up (world), or NaN to stay
    eng::Vec3 euler;     // how it ends up turned (world)
};
const Opening kOpenings[] = {
    {"House/StorageDoor", nullptr, {NAN, 0, 0}, {0, 180, 0}},
    {"House/Study/StudyDoor", nullptr, {NAN, 0, 0}, {0, 180, 0}},
    {"House/LivingRoom/BedroomDoor", nullptr, {NAN, 0, 0}, {0, 100, 0}},
    {"House/Kitchen/Bars", "House/Kitchen/Bars/BarGrid", {NAN, 0, 0}, {0, 0, 0}},
    {"House/Kitchen/CellarHatch", nullptr, {0.65f, 0.6f, 10.0f}, {-80, 0, 0}},
    {"House/Storage/Crate", nullptr, {6.4f, 0, -2.3f}, {0, 30, 0}},
};

void BM_NavOpeningGameplay(benchmark::State& state) {
    const Opening& o = kOpenings[state.range(0)];
    state.SetLabel(o.object);
    eng::Engine e;
    eng::Error err;
    if (!e.LoadScene(2, &err))
        return state.SkipWithError(("gameplay scene did not load: " + err.text()).c_str());
    auto* nav = e.Get<eng::NavMeshWorld>();
    if (!nav->EnsureBaked()) return state.SkipWithError("gameplay scene did not bake");
    eng::GameObject* obj = e.FindObject(o.object);
    eng::GameObject* hidden = o.hidden ? e.FindObject(o.hidden) : nullptr;
    if (!obj || (o.hidden && !hidden)) return state.SkipWithError("opening's object is missing");
    // Put back exactly, so the shut object stands as it was baked.
    const eng::Vec3 shutPos = obj->transform.localPosition();
    const eng::Quat shutRot = obj->transform.localRotation();
    const int shutLayer = obj->layer();
    const int bakesBefore = nav->bakeCount();
    bool ok = true;
    for (auto _ : state) {
        obj->SetLayer(shutLayer);
        obj->transform.SetLocalPosition(shutPos);
        obj->transform.SetLocalRotation(shutRot);
        if (hidden) hidden->SetActive(true);
        ok = nav->Refresh() && ok;

        if (!std::isnan(o.position.x)) obj->transform.SetPosition(o.position);
        obj->transform.SetEulerAngles(o.euler);
        obj->SetLayer(eng::layers::kInert);
        if (hidden) hidden->SetActive(false);
        const auto t0 = std::chrono::steady_clock::now();
        ok = nav->Refresh() && ok;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!ok) state.SkipWithError("navigation update failed");
    state.counters["bakes"] = nav->bakeCount() - bakesBefore;
}
BENCHMARK(BM_NavOpeningGameplay)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossTheHouse(benchmark::State& state) {
    auto e = HouseEngine();
    if (!e) return state.SkipWithError("house did not load");
    auto* nav = e->Get<eng::NavMeshWorld>();
    eng::NavPath path;
    for (auto _ : state) {
        nav->FindPath({5.5f, 0, -2.6f}, {-5.5f, 0, 2.6f}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_FindPathAcrossTheHouse);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
