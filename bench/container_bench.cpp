// Container throughput: unpacking (and packing) a 1 MB document.
#include <benchmark/benchmark.h>

#include <string>

#include "core/EncryptedDataFile.h"

namespace {

// Adds whole rows until the size is reached, then cuts to exactly that many bytes, so the last row
// may be incomplete.
std::string document(size_t size) {
    std::string text;
    text.reserve(size);
    for (size_t i = 0; text.size() < size; ++i) text += "row_" + std::to_string(i) + ",12,3.5,-1,name_key\n";
    text.resize(size);
    return text;
}

void BM_ContainerUnpack1MB(benchmark::State& state) {
    // Packed once outside the loop, so only unpacking is timed.
    const std::vector<unsigned char> file = EncryptedDataFile::pack(document(1 << 20));
    std::string text;
    for (auto _ : state) {
        bool ok = EncryptedDataFile::unpack(file.data(), file.size(), text);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(text.data());
    }
    // Counts packed bytes, while the packing benchmark counts plain text; the two rates have
    // different bases.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ContainerUnpack1MB)->Unit(benchmark::kMillisecond);

void BM_ContainerPack1MB(benchmark::State& state) {
    const std::string text = document(1 << 20);
    for (auto _ : state) {
        // Each round builds a new vector, so its allocation and release are part of the measured
        // time.
        auto file = EncryptedDataFile::pack(text);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ContainerPack1MB)->Unit(benchmark::kMillisecond);

}  // namespace
