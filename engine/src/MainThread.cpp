/*
 * Records which thread is the main one and lets other code hand it work to run later. Callers push
 * functions under a mutex, and the main thread takes the whole queue out in one swap and runs it
 * in the order it was filled.
 */
#include "eng/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace eng {
namespace {

std::thread::id mainThreadId() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

// Binds the main thread while the process starts, before any worker exists.
[[maybe_unused]] const bool g_mainThreadBound = (mainThreadId(), true);

std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}

std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

}  // namespace

bool isMainThread() {
    return std::this_thread::get_id() == mainThreadId();
}

void mainThreadViolation(const char* what) {
    std::fprintf(stderr, "engine: %s called off the main thread\n", what ? what : "an engine call");
    std::fflush(stderr);
    std::abort();
}

void performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(fn));
}

void drainMainThreadQueue() {
    checkMainThread("drainMainThreadQueue");
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        // Taking the batch out and letting go of the lock before running it means a function may
        // queue another without deadlocking on the mutex. The new one waits for the next drain.
        batch.swap(queue());
    }
    for (auto& fn : batch) fn();
}

std::size_t pendingMainThreadFunctions() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

void clearMainThreadQueue() {
    // A captured object's destructor may itself queue a function, which would lock the mutex a
    // second time if it ran inside the block.
    std::deque<std::function<void()>> dropped;  // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        dropped.swap(queue());
    }
}

}  // namespace eng
