#pragma once
// The test suite runs every benchmark program once, with SKI_BENCH_SMOKE set, so that a benchmark that
// crashes or reports an error fails the build. Benchmarks with a fixed iteration count or a long
// workload take their shortest form then.
#include <cstdlib>

inline bool SmokeRun() {
    static const bool smoke = std::getenv("SKI_BENCH_SMOKE") != nullptr;
    return smoke;
}
// A fixed iteration count, one in the suite's run.
inline int BenchIterations(int n) { return SmokeRun() ? 1 : n; }
