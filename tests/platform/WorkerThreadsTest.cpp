#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eng/MainThread.h"
#include "plat/WorkerThreads.h"

namespace {

// The first-load hand-off: the worker fills plain data, then publishes its
// progress through an atomic stored last; whoever sees the value sees the data.
TEST(WorkerThreads, ProgressHandOffPublishesTheWorkersData) {
    struct Shared {
        std::vector<std::string> tables;  // plain data, written by the worker only
        std::atomic<int> progress{0};
        std::atomic<bool> autoCount{false};
    };
    auto shared = std::make_shared<Shared>();
    plat::startWorker([shared] {
        for (int stage = 3; stage <= 6; ++stage) {
            shared->tables.push_back("stage" + std::to_string(stage));
            shared->progress.store(stage, std::memory_order_release);
        }
        shared->autoCount.store(true, std::memory_order_release);
    });
    int seen = 0;
    std::vector<int> progressSeen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shared->autoCount.load(std::memory_order_acquire)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never finished";
        int p = shared->progress.load(std::memory_order_acquire);
        if (p != seen) progressSeen.push_back(seen = p);
        std::this_thread::yield();
    }
    EXPECT_EQ(shared->tables.size(), 4u);
    EXPECT_EQ(shared->tables.back(), "stage6");
    for (std::size_t i = 1; i < progressSeen.size(); ++i) EXPECT_LT(progressSeen[i - 1], progressSeen[i]);
    ASSERT_TRUE(plat::waitForWorkers());
    EXPECT_EQ(plat::runningWorkers(), 0);
}

TEST(WorkerThreads, WaitCoversEveryWorkerAndTimesOut) {
    // Shared with the workers: a failed wait must not leave them on a dead stack.
    struct Gate {
        std::atomic<bool> go{false};
        std::atomic<int> done{0};
    };
    auto gate = std::make_shared<Gate>();
    for (int i = 0; i < 4; ++i)
        plat::startWorker([gate] {
            while (!gate->go.load()) std::this_thread::yield();
            gate->done.fetch_add(1);
        });
    EXPECT_EQ(plat::runningWorkers(), 4);
    EXPECT_FALSE(plat::waitForWorkers(std::chrono::milliseconds(20)));
    gate->go = true;
    ASSERT_TRUE(plat::waitForWorkers());
    EXPECT_EQ(gate->done.load(), 4);
}

// A worker's result for the game goes through the post queue and runs on the
// main thread at the next drain.
TEST(WorkerThreads, WorkerPostsItsResultToTheMainThread) {
    eng::clearMainThreadQueue();
    auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    plat::startWorker([&] { eng::performFunctionInMainThread([&] { ranOn = std::this_thread::get_id(); }); });
    ASSERT_TRUE(plat::waitForWorkers());
    EXPECT_EQ(ranOn, std::thread::id());
    eng::drainMainThreadQueue();
    EXPECT_EQ(ranOn, mainId);
}

}  // namespace
