/*
 * Tests the game's random functions by installing a chosen random device and then checking the
 * results they give. Seeded devices make the range, shuffle and Poisson tests repeatable. Sequence
 * devices hand out known seeds, so a result can be compared with one worked out on a standard
 * std::mt19937 started from the same seed. Those comparisons rely on each call taking exactly one
 * seed from the device, since a call that took more or fewer would put all later ones out of step.
 * The last test uses the system device from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "core/FreshTwister.h"
#include "core/GameRandom.h"
#include "plat/RandomDevice.h"

namespace {

// Installs a seeded device for as long as the object lives. `device` must stay declared before
// `scope`, because members are initialized in that order and `scope` is built from it. It is also
// kept so that tests can read its draw count.
struct SeededScope {
    explicit SeededScope(std::uint64_t seed)
        : device(std::make_shared<plat::SeededRandomDevice>(seed)), scope(device) {}
    std::shared_ptr<plat::SeededRandomDevice> device;
    plat::ScopedRandomDevice scope;
};

TEST(GameRandomTest, RangesAreHalfOpen) {
    SeededScope seeded(7);
    std::set<int> seen57;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(uniformRand(0, 1), 0);
        const int v = uniformRand(5, 7);
        EXPECT_TRUE(v == 5 || v == 6) << v;
        seen57.insert(v);
        const int w = uniformRand(-3, 3);
        EXPECT_GE(w, -3);
        EXPECT_LT(w, 3);
        EXPECT_EQ(getRandom(1), 0);
        const int p = uniformRand(0, 100000) % 100;
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 100);
    }
    // 5 and 6 must both have turned up in the 400 rounds, so a function stuck on one value would
    // fail here.
    EXPECT_EQ(seen57.size(), 2u);
}

TEST(GameRandomTest, EmptyRangesAndNonPositiveModuli) {
    SeededScope seeded(8);
    // An empty or reversed range gives back its lower bound, and a modulus of zero or less gives 0
    // instead of a division by zero.
    EXPECT_EQ(uniformRand(4, 4), 4);
    EXPECT_EQ(uniformRand(9, 2), 9);
    EXPECT_EQ(getRandom(0), 0);
    EXPECT_EQ(getRandom(-5), 0);
    // The whole int range does not overflow.
    const int v = uniformRand(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The width of this range is 4294967295, which does not fit in an int. The upper bound stays
    // excluded, as in any other range.
    EXPECT_LT(v, std::numeric_limits<int>::max());
}

// One device draw seeds a fresh MT19937 per call, and the value is taken by
// the rejection method over the half-open range.
TEST(GameRandomTest, EachCallSeedsAFreshTwisterFromOneDeviceDraw) {
    const std::vector<std::uint32_t> seeds = {1u, 5489u, 0xDEADBEEFu, 123456789u};
    auto seq = std::make_shared<plat::SequenceRandomDevice>(seeds);
    plat::ScopedRandomDevice scope(seq);
    for (std::uint32_t seed : seeds) {
        std::mt19937 gen(seed);
        // Here scaling is 4294967295 / 100000 = 42949 and limit is 4294900000. Outputs from limit
        // upward are drawn again, so that each result covers the same number of outputs; an output
        // of 85898 gives 85898 / 42949 = 2.
        const std::uint32_t range = 100000, scaling = 0xFFFFFFFFu / range, limit = range * scaling;
        std::uint32_t g;
        do g = gen();
        while (g >= limit);
        EXPECT_EQ(uniformRand(0, 100000), static_cast<int>(g / scaling)) << seed;
    }
    // A rejected output is replaced by the next one of the same generator, so even then a call
    // costs the device one draw.
    EXPECT_EQ(seq->draws(), seeds.size());
}

TEST(GameRandomTest, SameSeedSameResults) {
    // One run goes through all three kinds of function, so a difference in any of them shows in
    // the combined list.
    auto run = [](std::uint64_t seed) {
        SeededScope seeded(seed);
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(uniformRand(0, 1000));
        std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        shuffleRndLocationIndexArray(list);
        out.insert(out.end(), list.begin(), list.end());
        out.push_back(poissonRand(3.5));
        return out;
    };
    EXPECT_EQ(run(99), run(99));
    EXPECT_NE(run(99), run(100));
}

TEST(GameRandomTest, ShuffleKeepsEntriesAndDoesHundredSwaps) {
    SeededScope seeded(3);
    std::vector<int> one = {42};
    shuffleRndLocationIndexArray(one);
    EXPECT_EQ(one, std::vector<int>{42});
    // With fewer than two entries there is nothing to swap, and the device must not be touched.
    EXPECT_EQ(seeded.device->draws(), 0u);

    std::vector<int> empty;
    shuffleRndLocationIndexArray(empty);
    EXPECT_TRUE(empty.empty());

    std::set<std::vector<int>> orders;
    for (int i = 0; i < 40; ++i) {
        std::vector<int> two = {1, 2};
        shuffleRndLocationIndexArray(two);
        orders.insert(two);
    }
    // Both orders of a pair must occur in 40 shuffles.
    EXPECT_EQ(orders.size(), 2u);

    // The shuffles above have already drawn from this device, so only the difference counts.
    const std::uint64_t before = seeded.device->draws();
    std::vector<int> many(30);
    for (int i = 0; i < 30; ++i) many[i] = i;
    shuffleRndLocationIndexArray(many);
    EXPECT_EQ(seeded.device->draws() - before, 200u);  // two draws per swap
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(sorted[i], i);
}

TEST(GameRandomTest, PoissonCounts) {
    SeededScope seeded(11);
    EXPECT_EQ(poissonRand(0), 0);
    EXPECT_EQ(poissonRand(-2), 0);
    EXPECT_EQ(poissonRand(std::nan("")), 0);
    double sum = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const int k = poissonRand(4.0);
        EXPECT_GE(k, 0);
        sum += k;
    }
    // The standard error of this average is sqrt(4 / 4000), about 0.03, so the 0.2 allowed leaves
    // wide room for chance while a wrong mean still fails.
    EXPECT_NEAR(sum / n, 4.0, 0.2);
}

// Seeds for the bit-for-bit comparisons: the edges, seeds whose state chain
// carries into bit 30 when a word's index is added (before word 397 and
// after it), and a spread of others.
std::vector<std::uint32_t> comparisonSeeds() {
    std::vector<std::uint32_t> seeds = {0u,          1u,          2u,          5489u,  0x7FFFFFFFu,
                                        0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 2901u,  27865u,
                                        36265u,      92063u,      358317u,     785317u};
    // A fixed start value makes the list the same in each run. The 64-bit step wraps around, which
    // is well defined for unsigned numbers, and the upper half is taken because the low bits of
    // such a sequence repeat early.
    std::uint64_t x = 0x243F6A8885A308D3ull;
    while (seeds.size() < 3000) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        seeds.push_back(static_cast<std::uint32_t>(x >> 32));
    }
    return seeds;
}

TEST(GameRandomTest, FreshTwisterGivesTheOutputsOfAFreshMt19937) {
    for (std::uint32_t seed : comparisonSeeds()) {
        std::mt19937 reference(seed);
        // Comparing 700 outputs also takes both generators past word 624, where the Mersenne
        // Twister has to renew its whole state.
        FreshTwister fresh(seed);
        // Past output 226 the stream goes on from a full generator.
        for (int i = 0; i < 700; ++i) {
            const std::uint32_t want = static_cast<std::uint32_t>(reference());
            const std::uint32_t got = fresh();
            ASSERT_EQ(got, want) << "seed " << seed << " output " << i;
        }
    }
}

// The game's functions give, seed for seed, what the same rules give on a
// freshly seeded std::mt19937.
TEST(GameRandomTest, GameDrawsMatchAFreshMt19937SeedForSeed) {
    const std::vector<std::uint32_t> seeds = comparisonSeeds();
    // The device has to start again from the first seed after the last one. Each loop over `seeds`
    // below uses up the list exactly once, so the next loop begins at seeds[0] again.
    auto seq = std::make_shared<plat::SequenceRandomDevice>(seeds);
    plat::ScopedRandomDevice scope(seq);

    auto referenceUniform = [](std::uint32_t seed, int a, int b) {
        std::mt19937 gen(seed);
        // The subtraction is done in 64 bits because the width of the widest range, 4294967295,
        // would overflow an int.
        const std::uint32_t range = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        // For a width of 0x40000001 scaling is 3 and limit is 3221225475, so about a quarter of
        // the outputs are drawn again. That puts the rejection loop to real use.
        const std::uint32_t scaling = 0xFFFFFFFFu / range, limit = range * scaling;
        std::uint32_t g;
        do g = static_cast<std::uint32_t>(gen());
        while (g >= limit);
        return static_cast<int>(static_cast<std::int64_t>(a) + g / scaling);
    };
    // Multiplies uniform numbers until the product is no longer above e^-mean, and returns how
    // many it took, less one. With mean 4 the limit is about 0.018: draws of 0.5, 0.1 and 0.2 give
    // 0.5, 0.05 and 0.01, so the result is 2.
    auto referencePoisson = [](std::uint32_t seed, double mean) {
        std::mt19937 gen(seed);
        const double limit = std::exp(-mean);
        int k = 0;
        double p = 1.0;
        do {
            ++k;
            p *= std::generate_canonical<double, std::numeric_limits<double>::digits>(gen);
        } while (p > limit);
        return k - 1;
    };

    struct Range {
        int a, b;
    };
    // A range just above half the 32-bit span rejects almost half the draws.
    const Range ranges[] = {{0, 100000},
                            {0, 2},
                            {5, 7},
                            {-3, 3},
                            {0, 0x40000001},
                            {0, 0x7FFFFFFF},
                            {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}};
    for (const Range& r : ranges)
        for (std::uint32_t seed : seeds)
            ASSERT_EQ(uniformRand(r.a, r.b), referenceUniform(seed, r.a, r.b)) << seed;
    // getRandom(n) is a draw from 0 up to 100000 taken modulo n, not a draw from a range of width
    // n.
    for (std::uint32_t seed : seeds) ASSERT_EQ(getRandom(7), referenceUniform(seed, 0, 100000) % 7) << seed;
    // A mean of 150 takes about 300 outputs, past the lazily computed ones.
    for (double mean : {0.5, 4.0, 30.0, 150.0})
        for (std::uint32_t seed : seeds)
            ASSERT_EQ(poissonRand(mean), referencePoisson(seed, mean)) << mean << " " << seed;

    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int> want = list;
    // Starting at 0 is right because the loops above went through the seed list in whole rounds.
    size_t next = 0;
    auto nextSeed = [&] {
        const std::uint32_t seed = seeds[next];
        next = (next + 1) % seeds.size();
        return seed;
    };
    // Follows the shuffle step by step: 100 swaps, each with two indexes drawn one after the
    // other, i before j. Taking them in the other order would use the seeds differently.
    for (int k = 0; k < 100; ++k) {
        const int i = referenceUniform(nextSeed(), 0, 100000) % 11;
        const int j = referenceUniform(nextSeed(), 0, 100000) % 11;
        std::swap(want[i], want[j]);
    }
    shuffleRndLocationIndexArray(list);
    EXPECT_EQ(list, want);
}

// The system device stays usable across many draws and from several threads.
TEST(GameRandomTest, SystemDeviceDrawsAcrossThreads) {
    plat::ScopedRandomDevice scope(std::make_shared<plat::SystemRandomDevice>());
    std::vector<std::thread> threads;
    // The threads only count failures, and the counter is atomic because all four may raise it at
    // once. The assertion waits until they are done.
    std::atomic<int> outOfRange{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each bound is tested on a call of its own, which makes up to 1600 draws over the
            // four threads.
            for (int i = 0; i < 200; ++i)
                if (uniformRand(0, 10) < 0 || uniformRand(0, 10) >= 10) ++outOfRange;
        });
    // Joining comes before the count is read and before the device's scope ends, so no thread
    // draws from a device that is no longer installed.
    for (auto& th : threads) th.join();
    EXPECT_EQ(outOfRange.load(), 0);
}

}  // namespace
