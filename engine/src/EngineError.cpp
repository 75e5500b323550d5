/*
 * Logs engine errors and passes each one to a single replaceable handler kept behind a mutex.
 */
#include "eng/EngineError.h"

#include <mutex>
#include <utility>

#include "eng/Application.h"

namespace eng {
namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}

EngineErrorHandler& handlerSlot() {
    static EngineErrorHandler h;
    return h;
}

}  // namespace

void reportEngineError(const std::string& message) {
    logLine("engine", message);
    EngineErrorHandler handler;
    {
        // The handler is copied under the lock and called after it is released, so it may install
        // another handler without deadlock.
        std::lock_guard<std::mutex> lock(handlerMutex());
        handler = handlerSlot();
    }
    if (handler) handler(message);
}

EngineErrorHandler setEngineErrorHandler(EngineErrorHandler handler) {
    std::lock_guard<std::mutex> lock(handlerMutex());
    return std::exchange(handlerSlot(), std::move(handler));
}

}  // namespace eng
