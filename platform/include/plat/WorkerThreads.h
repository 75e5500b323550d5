#pragma once
// The game's worker threads (the first-load worker and the event-message
// request). The game starts them and never joins them; the registry only
// counts them, so that a test or the host can wait until every worker has
// ended before it tears the data down.
//
// A worker hands its results to the main thread through atomics it stores
// last (release) and the main thread reads (acquire), or through the
// main-thread post queue; it never touches the scene tree.

#include <chrono>
#include <functional>

namespace plat {

/// Runs `fn` on a new detached thread counted by the registry.
void startWorker(std::function<void()> fn);

/// Workers started and not yet ended.
int runningWorkers();

/// Waits until no worker runs, at most `timeout`. True when none runs; a
/// worker's function and everything it wrote happen before this returns true.
bool waitForWorkers(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace plat
