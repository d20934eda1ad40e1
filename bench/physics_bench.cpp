#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMain.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// The small test house: 15 colliders (one a dynamic crate) and the player's character collider.
struct House {
    House() : engine(std::make_unique<eng::Engine>()) {
        eng::Error err;
        if (!engine->LoadSceneFile(std::string(HE_SOURCE_DIR) + "/tests/fixtures/small_house.json", 2, &err))
            throw std::runtime_error(err.text());
        world = engine->Get<eng::PhysicsWorld>();
        for (int i = 0; i < 120; ++i) engine->Frame(1.0f / 60);  // the crate settles and sleeps
    }
    std::unique_ptr<eng::Engine> engine;
    eng::PhysicsWorld* world = nullptr;
};

// One fixed step with everything at rest.
void BM_PhysicsStep(benchmark::State& state) {
    House h;
    for (auto _ : state) h.world->FixedStep(0.02f);
}
BENCHMARK(BM_PhysicsStep);

// One fixed step while the crate falls and tumbles (dropped again every second).
void BM_PhysicsStepFalling(benchmark::State& state) {
    House h;
    eng::GameObject* crate = h.engine->FindObject("Crate");
    int n = 0;
    for (auto _ : state) {
        if (n++ % 50 == 0) {
            state.PauseTiming();
            crate->transform.SetPosition({3.5f, 2, 1.8f});
            crate->transform.SetEulerAngles({30, 10, 5});
            state.ResumeTiming();
        }
        h.world->FixedStep(0.02f);
    }
}
BENCHMARK(BM_PhysicsStepFalling);

// The player's view ray: from the eye across both rooms and the doorway to the far wall, 10 m away.
void BM_Raycast(benchmark::State& state) {
    House h;
    eng::RaycastHit hit;
    for (auto _ : state) {
        bool any = h.world->Raycast({-4.5f, 1.6f, 0}, {1, 0, 0}, 20, hit);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_Raycast);

// One frame's walk of the character collider on the open floor (back and forth).
void BM_CharacterMove(benchmark::State& state) {
    House h;
    auto* cc = h.engine->FindObject("Player")->GetComponent<eng::CharacterController>();
    float dir = 1;
    int n = 0;
    for (auto _ : state) {
        if (++n % 60 == 0) dir = -dir;
        cc->Move({dir * 2.0f / 60, -0.05f, 0});
    }
}
BENCHMARK(BM_CharacterMove);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
