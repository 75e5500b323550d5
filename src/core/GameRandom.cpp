#include "core/GameRandom.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "core/FreshTwister.h"
#include "plat/RandomDevice.h"

namespace {

// A generator newly seeded from one draw of the device; its outputs are those
// of a std::mt19937 with that seed.
FreshTwister freshGenerator() {
    return FreshTwister(plat::drawRandomDevice("default"));
}

}  // namespace

int uniformRand(int a, int b) {
    if (b <= a) return a;
    FreshTwister gen = freshGenerator();
    const std::uint32_t range = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    const std::uint32_t scaling = 0xFFFFFFFFu / range;
    const std::uint32_t limit = range * scaling;
    std::uint32_t g;
    do {
        g = static_cast<std::uint32_t>(gen());
    } while (g >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + g / scaling);
}

int getRandom(int n) {
    if (n <= 0) return 0;
    return uniformRand(0, 100000) % n;
}

void shuffleRndLocationIndexArray(std::vector<int>& list) {
    if (list.size() < 2) return;
    const int n = static_cast<int>(list.size());
    for (int k = 0; k < 100; ++k) {
        int i = uniformRand(0, 100000) % n;
        int j = uniformRand(0, 100000) % n;
        std::swap(list[i], list[j]);
    }
}

int poissonRand(double mean) {
    // A mean that is not above 0 (or not a number) would never end the loop
    // below in a useful way; it has no events.
    if (!(mean > 0.0)) return 0;
    FreshTwister gen = freshGenerator();
    const double limit = std::exp(-mean);
    int k = 0;
    double p = 1.0;
    do {
        ++k;
        p *= std::generate_canonical<double, std::numeric_limits<double>::digits>(gen);
    } while (p > limit);
    return k - 1;
}
