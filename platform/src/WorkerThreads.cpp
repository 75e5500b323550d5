#include "plat/WorkerThreads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat {
namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

Registry& registry() {
    // Never destroyed: a detached worker may still end after static destruction began.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

void startWorker(std::function<void()> fn) {
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.running;
    }
    std::thread([fn = std::move(fn)]() mutable {
        if (fn) fn();
        fn = nullptr;  // whatever the function holds goes before the count drops
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        --reg.running;
        reg.idle.notify_all();
    }).detach();
}

int runningWorkers() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.running;
}

bool waitForWorkers(std::chrono::milliseconds timeout) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.idle.wait_for(lock, timeout, [&] { return r.running == 0; });
}

}  // namespace plat
