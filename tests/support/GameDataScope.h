#pragma once
// The shipped data set (build/res) with every table loaded, a fresh writable
// folder, a fixed clock and the English texts; the data singletons are
// dropped again at the end.

#include <memory>
#include <string>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/FileUtils.h"
#include "plat/Clock.h"
#include "support/TempFolder.h"

namespace testsupport {

class GameDataScope {
  public:
    explicit GameDataScope(const std::string& language = "en") {
        auto* files = eng::FileUtils::getInstance();
        files->setSearchPaths({std::string(GAME_BINARY_DIR) + "/"});
        files->setWritablePath(folder.path());
        dropSingletons();
        GameCommonInfo::getInstance()->setLanguageType(language == "jp" ? 9 : language == "ko" ? 8 : 0);
        GameFileDataInfo::setLanguageCode(language);
        GameFileDataInfo::getInstance()->allLoadFileData();
        GameFileDataInfo::getInstance()->loadLocalKeyStringData();
    }
    ~GameDataScope() {
        dropSingletons();
        eng::FileUtils::destroyInstance();
    }
    GameDataScope(const GameDataScope&) = delete;
    GameDataScope& operator=(const GameDataScope&) = delete;

    static void dropSingletons() {
        ItemInven::destroyInstance();
        HeroBandInfo::destroyInstance();
        GameStatistic::destroyInstance();
        GameCommonInfo::destroyInstance();
        GameFileDataInfo::destroyInstance();
    }

    TempFolder folder;
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock clockScope{clock};
};

}  // namespace testsupport
