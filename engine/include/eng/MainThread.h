#pragma once
// The main-thread post queue. Any thread may post; the director drains the
// queue on the main thread once per frame, after the schedules, in FIFO order.
// A function posted while the queue drains runs on the next frame.

#include <cstddef>
#include <functional>

namespace eng {

void performFunctionInMainThread(std::function<void()> fn);

/// Runs every function that was queued before this call. Main thread only.
void drainMainThreadQueue();

/// Number of functions waiting. Test helper.
std::size_t pendingMainThreadFunctions();

/// Drops everything queued without running it (director shutdown, tests).
void clearMainThreadQueue();

}  // namespace eng
