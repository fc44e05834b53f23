// Every benchmark program starts as the game does: component types registered, layers wired.
#include "app/Wiring.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    app::WireGame();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
