/*
 * Times the length() call on one fixed eng::Vec2, (3, 4).
 */
#include <benchmark/benchmark.h>

#include "eng/Math.h"

static void BM_Vec2Length(benchmark::State& state) {
    eng::Vec2 v{3.f, 4.f};
    for (auto _ : state) benchmark::DoNotOptimize(v.length());
}
BENCHMARK(BM_Vec2Length);
