#pragma once
// Shared set-up of the unit tests: the bundled data of build/res, with any
// table replaced by a fixture text before the tables load, a fresh writable
// folder, clean data singletons and a normal-difficulty progress record.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/EncryptedDataFile.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "eng/FileUtils.h"
#include "plat/Clock.h"
#include "plat/RandomDevice.h"
#include "play/TileMapCombineNode.h"
#include "support/TempFolder.h"
#include "units/UnitCombatInfo.h"

class UnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = eng::FileUtils::getInstance();
        files->setDefaultResourceRoot(std::string(GAME_BINARY_DIR) + "/");
        files->setSearchPaths({overrides.path()});
        files->setWritablePath(writable.path());
        resetSingletons();
        resetProgress();
    }
    void TearDown() override {
        resetSingletons();
        resetProgress();
        eng::FileUtils::destroyInstance();
    }

    static void resetSingletons() {
        HeroBandInfo::destroyInstance();
        ItemInven::destroyInstance();
        GameStatistic::destroyInstance();
        GameCommonInfo::destroyInstance();
        GameFileDataInfo::destroyInstance();
    }
    static void resetProgress() {
        GameProgress* p = GameProgress::getInstance();
        p->difficulty = 0;
        p->currentMapId.clear();
        p->villageFlag = 0;
        p->tutorialFlag = 0;
    }

    /// Replaces a bundled table (header line first) for the next load().
    void putTable(const std::string& table, const std::string& csv) {
        overrides.write(dataTableFilePath(table), EncryptedDataFile::pack(csv));
    }
    /// Loads every table: the fixtures put so far, the bundled ones otherwise.
    void load() { GameFileDataInfo::getInstance()->allLoadFileData(); }

    testsupport::TempFolder writable;
    testsupport::TempFolder overrides;
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>(1800000000);
    plat::ScopedClock clockScope{clock};
};

/// A bundled area loaded into a fresh map node under `holder` (the load
/// steps 4 to 8) for a band of the starting hero, with the special pet when
/// `withPet`.
inline TileMapCombineNode* loadBundledArea(eng::Node* holder, const std::string& mapId, bool withPet) {
    GameProgress::getInstance()->currentMapId = mapId;
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->addHeroToBand("chhero_heyni", 1);
    if (withPet) band->addCashuToBand(nullptr);
    TileMapCombineNode* map = TileMapCombineNode::create();
    holder->addChild(map);
    map->loadAllSubTileMapInof();
    map->loadAllSubTmxTileMap();
    map->loadAllSubMapDecoObjdect();
    map->loadAllHeroCharacter();
    map->loadAllSubMapMonster();
    return map;
}

/// A device seed whose first percent roll (uniformRand(0, 100000) % modulo)
/// is `value`.
inline std::uint32_t seedForRoll(int value, int modulo = 100) {
    for (std::uint32_t s = 0;; ++s) {
        plat::ScopedRandomDevice scope(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{s}));
        if (uniformRand(0, 100000) % modulo == value) return s;
    }
}

/// A unit that records what it asks of its node.
class RecordingUnit : public UnitCombatInfo {
  public:
    int aiState = 0;
    int eliteCounter = -1;
    int idleDraws = 0;
    int leaderRefreshes = 0;
    int unlockPopups = 0;
    std::vector<int> gaugeKinds;
    std::vector<bool> petWarnings;
    COMBAT_SKILL_INFO* running = nullptr;

    int unitAiState() const override { return aiState; }
    void onLeaderStatChanged() override { ++leaderRefreshes; }
    void onLeaderGaugeChanged(int kind) override { gaugeKinds.push_back(kind); }
    void setAiEliteCounter(int count) override { eliteCounter = count; }
    void drawAiIdleStayTime() override { ++idleDraws; }
    void onPetHpWarning(bool on) override { petWarnings.push_back(on); }
    void onSkillUnlockNotice() override { ++unlockPopups; }
    COMBAT_SKILL_INFO* getRunningSkillInfo() override { return running; }
};
