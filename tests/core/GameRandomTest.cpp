#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "core/GameRandom.h"
#include "plat/RandomDevice.h"

namespace {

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
    EXPECT_EQ(seen57.size(), 2u);
}

TEST(GameRandomTest, EmptyRangesAndNonPositiveModuli) {
    SeededScope seeded(8);
    EXPECT_EQ(uniformRand(4, 4), 4);
    EXPECT_EQ(uniformRand(9, 2), 9);
    EXPECT_EQ(getRandom(0), 0);
    EXPECT_EQ(getRandom(-5), 0);
    // The whole int range does not overflow.
    const int v = uniformRand(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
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
        const std::uint32_t range = 100000, scaling = 0xFFFFFFFFu / range, limit = range * scaling;
        std::uint32_t g;
        do g = gen();
        while (g >= limit);
        EXPECT_EQ(uniformRand(0, 100000), static_cast<int>(g / scaling)) << seed;
    }
    EXPECT_EQ(seq->draws(), seeds.size());
}

TEST(GameRandomTest, SameSeedSameResults) {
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
    EXPECT_EQ(orders.size(), 2u);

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
    EXPECT_NEAR(sum / n, 4.0, 0.2);
}

}  // namespace
