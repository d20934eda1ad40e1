#pragma once
#include <benchmark/benchmark.h>

#include "game/Modules.h"

// Every benchmark program builds its engines from the game's registrations.
inline int RunBenchmarks(int argc, char** argv) {
    RegisterModules();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
