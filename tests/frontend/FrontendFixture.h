#pragma once
// Shared set-up of the front-end tests: the game-wide state of a later
// loading with the title to come (no first-load worker, no web view), a new
// game's progress, and the event-message fixtures.

#include <fstream>
#include <sstream>
#include <string>

#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "plat/PluginLog.h"

namespace frontendtest {

inline void prepareTitleLoading() {
    plat::resetPluginFakes();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->firstLoadFlag = 0;
    common->showTitleFlag = 1;
    common->webViewFlag = 0;
    common->loadQuestStatusData();
    GameProgress::getInstance()->setFirstGameProgress();
}

/// The bytes of tests/fixtures/event/<name>.
inline std::string eventFixture(const std::string& name) {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fixtures/event/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace frontendtest
