#include "eng/MainThread.h"

#include <deque>
#include <mutex>

namespace eng {
namespace {

std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}

std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

}  // namespace

void performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(fn));
}

void drainMainThreadQueue() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        batch.swap(queue());
    }
    for (auto& fn : batch) fn();
}

std::size_t pendingMainThreadFunctions() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

void clearMainThreadQueue() {
    std::deque<std::function<void()>> dropped;  // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        dropped.swap(queue());
    }
}

}  // namespace eng
