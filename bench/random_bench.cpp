// One random draw of the game against its floor: one read from the open
// system device plus one output of a long-lived std::mt19937. The ratio
// counter of BM_DrawAgainstFloor is the figure to watch.
#include <benchmark/benchmark.h>

#include <random>

#include "PeerRatio.h"
#include "core/GameRandom.h"
#include "plat/RandomDevice.h"

namespace {

struct Floor {
    std::random_device device{"default"};
    std::mt19937 generator{5489u};
    std::uint32_t operator()() {
        return static_cast<std::uint32_t>(device()) ^ static_cast<std::uint32_t>(generator());
    }
};

void BM_Floor(benchmark::State& state) {
    Floor floor;
    for (auto _ : state) benchmark::DoNotOptimize(floor());
}
BENCHMARK(BM_Floor);

void BM_UniformRand(benchmark::State& state) {
    plat::ScopedRandomDevice scope(std::make_shared<plat::SystemRandomDevice>());
    for (auto _ : state) benchmark::DoNotOptimize(uniformRand(0, 100000));
}
BENCHMARK(BM_UniformRand);

void BM_PoissonRand4(benchmark::State& state) {
    plat::ScopedRandomDevice scope(std::make_shared<plat::SystemRandomDevice>());
    for (auto _ : state) benchmark::DoNotOptimize(poissonRand(4.0));
}
BENCHMARK(BM_PoissonRand4);

void BM_DrawAgainstFloor(benchmark::State& state) {
    plat::ScopedRandomDevice scope(std::make_shared<plat::SystemRandomDevice>());
    Floor floor;
    reportAgainstFloor(
        state, 64, [] { benchmark::DoNotOptimize(uniformRand(0, 100000)); },
        [&] { benchmark::DoNotOptimize(floor()); });
}
BENCHMARK(BM_DrawAgainstFloor);

}  // namespace
