#pragma once
// The main-thread post queue. Any thread may post; the director drains the
// queue on the main thread once per frame, after the schedules, in FIFO order.
// A function posted while the queue drains runs on the next frame.
//
// The engine is not thread-safe: nodes, the director, the scheduler and the
// action manager are changed on the main thread only (the thread that
// started the process; the host runs every frame on it). In Debug and
// sanitizer builds each such change checks that and aborts with the name of
// the call when it runs on another thread (the first-load worker, an HTTP
// or plug-in thread); a worker posts such steps instead. Other builds
// compile the check out.

#include <cstddef>
#include <functional>

namespace eng {

#if !defined(NDEBUG) || defined(GAME_THREAD_CHECKS)
inline constexpr bool kMainThreadChecks = true;
#else
inline constexpr bool kMainThreadChecks = false;
#endif

/// True on the engine's main thread.
bool isMainThread();

/// Prints "engine: <what> called off the main thread" and aborts.
[[noreturn]] void mainThreadViolation(const char* what);

/// The check each engine mutation makes (nothing in builds without checks).
inline void checkMainThread(const char* what) {
    if constexpr (kMainThreadChecks) {
        if (!isMainThread()) mainThreadViolation(what);
    }
}

void performFunctionInMainThread(std::function<void()> fn);

/// Runs every function that was queued before this call. Main thread only
/// (checked).
void drainMainThreadQueue();

/// Number of functions waiting. Test helper.
std::size_t pendingMainThreadFunctions();

/// Drops everything queued without running it (director shutdown, tests).
void clearMainThreadQueue();

}  // namespace eng
