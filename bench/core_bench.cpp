/*
 * Times two costs of the engine on a generated scene of 1,000 ticking objects: a frame in which
 * little happens, and the load of the scene from its file. The scene is written to disk once and
 * both benchmarks load that same file into an engine of their own. The component type must be
 * registered under the name the scene text uses before the benchmarks run, which the program's
 * entry does first.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "BenchMain.h"
#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"

namespace {

// The cheapest useful per-frame work: enough that the call cannot be skipped.
class IdleTicker final : public eng::Component {
public:
    float phase = 0;
    float rate = 1;
    static void Describe(eng::TypeInfo<IdleTicker>& t) {
        t.Field<&IdleTicker::phase>("phase").Field<&IdleTicker::rate>("rate");
    }

protected:
    void OnUpdate() override { phase += rate * time().deltaTime; }
};

// 1,000 objects in ten rooms of a hundred, each with a placement and one ticking component.
std::string SceneFile() {
    // The static initialiser runs on the first call alone, so later calls return the path without
    // writing the file again.
    static const std::string path = [] {
        std::string s = R"({"name": "bench", "objects": [)";
        for (int room = 0; room < 10; ++room) {
            s += (room ? "," : "") + std::string(R"({"name": "Room)") + std::to_string(room) +
                 R"(", "components": [{"type": "IdleTicker"}], "children": [)";
            // 99 props plus the room itself make the hundred: 10 * (1 + 99) = 1,000 objects.
            for (int i = 0; i < 99; ++i)
                s +=
                    (i ? "," : "") + std::string(R"({"name": "Prop)") + std::to_string(i) +
                    R"(", "position": [1, 0, 2], "rotation": [0, 90, 0], "components": [{"type": "IdleTicker", "rate": 0.5}]})";
            s += "]}";
        }
        s += "]}";
        const std::string p = "/tmp/he-core-bench-scene.json";
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // a caller can load the path.
        std::ofstream(p) << s;
        return p;
    }();
    return path;
}

eng::EngineOptions Options() {
    eng::EngineOptions o;
    o.scenesDir = "/tmp";
    return o;
}

void BM_IdleFrame1000(benchmark::State& state) {
    eng::Engine engine(Options());
    if (!engine.LoadSceneFile(SceneFile(), 2)) return state.SkipWithError("scene did not load");
    engine.Frame(1.0f / 60.0f);  // the starts
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    // Counts objects, not frames: 200 iterations report 200,000 items, giving a rate per object.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_IdleFrame1000);

void BM_LoadScene1000(benchmark::State& state) {
    eng::Engine engine(Options());
    for (auto _ : state) {
        // No frame runs in this loop, so the first frame's starts stay out of the load time.
        if (!engine.LoadSceneFile(SceneFile(), 2)) return state.SkipWithError("scene did not load");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    eng::Registry::Get().AddComponent<IdleTicker>("IdleTicker");
    return RunBenchmarks(argc, argv);
}
