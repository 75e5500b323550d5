#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "plat/Clock.h"
#include "plat/RandomDevice.h"

namespace {

TEST(ClockTest, ManualClockDrivesTimeAndDate) {
    auto manual = std::make_shared<plat::ManualClock>(0);
    plat::ScopedClock scope(manual);
    EXPECT_EQ(plat::currentTimeSeconds(), 0);
    EXPECT_EQ(plat::localDateYmd(), 19700101);

    manual->setSeconds(951782400);  // 2000-02-29 00:00:00 UTC
    EXPECT_EQ(plat::localDate(), (plat::LocalDate{2000, 2, 29}));
    manual->advance(86400);
    EXPECT_EQ(plat::localDateYmd(), 20000301);

    manual->setDate({2031, 12, 31});
    EXPECT_EQ(plat::localDateYmd(), 20311231);
    EXPECT_EQ(plat::currentTimeSeconds(), 951782400 + 86400);
    manual->clearDate();
    EXPECT_EQ(plat::localDateYmd(), 20000301);

    // Dates of other times count in UTC as well; a pinned today leaves them.
    manual->setDate({2031, 12, 31});
    EXPECT_EQ(manual->dateAt(951782400 - 1), (plat::LocalDate{2000, 2, 28}));
    EXPECT_EQ(manual->dateAt(4102444800), (plat::LocalDate{2100, 1, 1}));
}

TEST(ClockTest, TimeBeyond2038StaysExact) {
    auto manual = std::make_shared<plat::ManualClock>(4102444800);  // 2100-01-01
    plat::ScopedClock scope(manual);
    EXPECT_EQ(plat::currentTimeSeconds(), 4102444800);
    EXPECT_EQ(plat::localDateYmd(), 21000101);
}

TEST(ClockTest, ScopeRestoresTheSystemClock) {
    {
        plat::ScopedClock scope(std::make_shared<plat::ManualClock>(5));
        EXPECT_EQ(plat::currentTimeSeconds(), 5);
    }
    // The real clock is well past the time this code was written.
    EXPECT_GT(plat::currentTimeSeconds(), 1700000000);
    const plat::LocalDate d = plat::localDate();
    EXPECT_GE(d.year, 2023);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    plat::setClock(nullptr);
    EXPECT_GT(plat::currentTimeSeconds(), 1700000000);
}

TEST(RandomDeviceTest, SeededDeviceRepeatsItsStream) {
    plat::SeededRandomDevice a(42), b(42), c(43);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 64; ++i) {
        sa.push_back(a.draw("default"));
        sb.push_back(b.draw("default"));
        sc.push_back(c.draw("default"));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    EXPECT_EQ(a.draws(), 64u);
    EXPECT_GT(std::set<std::uint32_t>(sa.begin(), sa.end()).size(), 60u);
}

TEST(RandomDeviceTest, SequenceDeviceCyclesAndEmptyGivesZero) {
    plat::SequenceRandomDevice seq({7, 8, 9});
    plat::ScopedRandomDevice scope(std::shared_ptr<plat::RandomDevice>(&seq, [](plat::RandomDevice*) {}));
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(plat::drawRandomDevice());
    EXPECT_EQ(got, (std::vector<std::uint32_t>{7, 8, 9, 7, 8}));
    plat::SequenceRandomDevice empty({});
    EXPECT_EQ(empty.draw("default"), 0u);
}

TEST(RandomDeviceTest, SystemDeviceIsTheDefault) {
    plat::setRandomDevice(nullptr);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 16; ++i) seen.insert(plat::drawRandomDevice());
    EXPECT_GT(seen.size(), 1u);
}

// Both seams are read from a worker thread and the main thread at once, and a
// test may swap the source meanwhile.
TEST(RandomDeviceTest, ConcurrentDrawsAndSwapsAreSafe) {
    auto seeded = std::make_shared<plat::SeededRandomDevice>(1);
    plat::ScopedRandomDevice scope(seeded);
    auto manual = std::make_shared<plat::ManualClock>(1000);
    plat::ScopedClock clockScope(manual);
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                plat::drawRandomDevice();
                plat::localDateYmd();
                manual->advance(1);
                ++rounds;
            }
        });
    }
    // Swap while the workers draw: at least 200 times, and on until they have
    // run 1000 rounds (a slow start of the threads would otherwise leave every
    // swap done before the first draw). Bounded in time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < 200 || (rounds.load() < 1000 && std::chrono::steady_clock::now() < deadline); ++i) {
        plat::setRandomDevice(i % 2 ? seeded : std::make_shared<plat::SeededRandomDevice>(i));
        plat::setClock(manual);
        if (i >= 200) std::this_thread::yield();
    }
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_GT(plat::currentTimeSeconds(), 1000);
}

}  // namespace
