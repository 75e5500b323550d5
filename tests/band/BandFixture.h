#pragma once
// Shared set-up of the band tests: the bundled tables of build/res, a fresh
// writable folder, a manual clock, and clean data singletons.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/FileUtils.h"
#include "plat/Clock.h"
#include "support/TempFolder.h"

class BandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = eng::FileUtils::getInstance();
        files->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
        files->setSearchPaths({});
        files->setWritablePath(writable.path());
        resetSingletons();
        GameFileDataInfo::getInstance()->allLoadFileData();
        resetProgress();
    }
    void TearDown() override {
        resetSingletons();
        GameFileDataInfo::destroyInstance();
        resetProgress();
        eng::FileUtils::destroyInstance();
    }

    static void resetSingletons() {
        HeroBandInfo::destroyInstance();
        ItemInven::destroyInstance();
        GameStatistic::destroyInstance();
        GameCommonInfo::destroyInstance();
    }
    static void resetProgress() {
        GameProgress* p = GameProgress::getInstance();
        p->difficulty = 0;
        p->currentMapId.clear();
        p->lastSavedMapId.clear();
        p->villageFlag = 0;
        p->tutorialFlag = 0;
    }

    /// Puts a packed resource document under a search path in front of the
    /// bundled data (a fixture hero unit file, for example).
    void putResource(const std::string& name, const std::string& text) {
        auto bytes = EncryptedDataFile::pack(text);
        overrides.write(name, bytes);
        eng::FileUtils::getInstance()->setSearchPaths({overrides.path()});
    }

    testsupport::TempFolder writable;
    testsupport::TempFolder overrides;
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock clockScope{clock};
};
