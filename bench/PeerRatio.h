#pragma once
// Runs a measured step and its floor (or peer) in alternating rounds inside
// one benchmark and reports both mean times and their ratio as counters, so
// that a loaded machine slows both alike.

#include <benchmark/benchmark.h>

#include <chrono>

template <typename Measured, typename Floor>
void reportAgainstFloor(benchmark::State& state, int opsPerRound, Measured&& measured, Floor&& floor) {
    using Clock = std::chrono::steady_clock;
    double measuredNs = 0, floorNs = 0;
    long long rounds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < opsPerRound; ++i) floor();
        auto t1 = Clock::now();
        for (int i = 0; i < opsPerRound; ++i) measured();
        auto t2 = Clock::now();
        floorNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        measuredNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
    }
    const double ops = static_cast<double>(rounds) * opsPerRound;
    state.counters["measured_ns"] = measuredNs / ops;
    state.counters["floor_ns"] = floorNs / ops;
    state.counters["ratio"] = floorNs > 0 ? measuredNs / floorNs : 0;
}
