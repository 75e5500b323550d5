#pragma once
// Misuse of the engine that it refuses without a crash, such as adding a
// node that already has a parent. The engine leaves its state as it was and
// reports the misuse here: one "engine" log line (eng::logLine), then the
// installed handler. The test harness installs a handler that fails the
// running test, so a refused call never passes unseen.

#include <functional>
#include <string>

namespace eng {

using EngineErrorHandler = std::function<void(const std::string& message)>;

void reportEngineError(const std::string& message);

/// Installs (or with an empty function removes) the handler; returns the
/// one it replaces.
EngineErrorHandler setEngineErrorHandler(EngineErrorHandler handler);

}  // namespace eng
