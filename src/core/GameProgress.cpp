/*
 * Tracks the player's area and mode, and gathers the state of the inventory, band, statistics and
 * game-wide singletons into save documents. Each make function builds a cJSON tree, and its load
 * counterpart finds the same block by name, so the keys on both sides must match. savePlayAllData
 * stages six documents and commits them together, while saveLocalPlayData writes only the play
 * data. Loading ends the progress block by moving the player to the last save point.
 */
#include "core/GameProgress.h"

#include <list>

#include "core/BandIo.h"
#include "core/GameCommonInfo.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/LocalSaveSet.h"
#include "plat/Clock.h"

using namespace bandjson;

GameProgress* GameProgress::getInstance() {
    static GameProgress* instance = new GameProgress();
    return instance;
}

// Deliberately empty: pointers from getInstance stay valid through a reset of the other
// singletons.
void GameProgress::destroyInstance() {}

// Assigning currentMapId directly skips the village flag; code that does so must call
// checkCurrentMapVillage afterwards, as the loader below does.
void GameProgress::setCurrentMapId(const std::string& id) {
    currentMapId = id;
    checkCurrentMapVillage();
}

void GameProgress::setLastSavedMapId(const std::string& id) {
    lastSavedMapId = id;
}

// Three exact names, or any id that starts with "village". "village_2" gives 1, while
// "map_village_2" gives 0 because the prefix must be at position 0.
void GameProgress::checkCurrentMapVillage() {
    const std::string& m = currentMapId;
    villageFlag =
        (m == "map_village" || m == "save_village" || m == "wp_village" || m.rfind("village", 0) == 0) ? 1
                                                                                                       : 0;
}

void GameProgress::setFirstGameProgress() {
    currentMapId = "map_prologue";
    lastSavedMapId = "map_prologue";
    difficulty = 0;
    tutorialFlag = 1;
    checkCurrentMapVillage();
}

cJSON* GameProgress::makeSaveLocalPlayProgressInfoData() const {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "cmapid", currentMapId.c_str());
    cJSON_AddStringToObject(o, "lmapid", lastSavedMapId.c_str());
    cJSON_AddNumberToObject(o, "gp_diff", difficulty);
    cJSON_AddNumberToObject(o, "tutor", tutorialFlag);
    // This switch belongs to GameCommonInfo but travels in this block, and the loader puts it back
    // there.
    cJSON_AddNumberToObject(o, "QADBT", GameCommonInfo::getInstance()->questAdBonusSwitch);
    return o;
}

void GameProgress::loadLocalPlayProgressInfoData(const cJSON* doc) {
    const cJSON* o = bjObject(doc, "pgs_info");
    // Without the block, all progress fields keep their present values; inside it, a missing key
    // likewise leaves its own field alone.
    if (!o) return;
    cJSON_GetObjectItemValue(o, "cmapid", currentMapId);
    cJSON_GetObjectItemValue(o, "lmapid", lastSavedMapId);
    int d = difficulty;
    // Only the three modes exist; anything else in a damaged file is normal.
    if (cJSON_GetObjectItemValue(o, "gp_diff", d)) difficulty = (d >= 0 && d <= 2) ? d : 0;
    int t = tutorialFlag;
    if (cJSON_GetObjectItemValue(o, "tutor", t)) tutorialFlag = t > 0 ? 1 : 0;
    int q = 0;
    if (cJSON_GetObjectItemValue(o, "QADBT", q)) GameCommonInfo::getInstance()->questAdBonusSwitch = q;
    // The game resumes at the last save point, not where the player stood. An empty id or "-1"
    // means there is none, and then the saved current map stands.
    if (!lastSavedMapId.empty() && lastSavedMapId != "-1" && lastSavedMapId != currentMapId) {
        currentMapId = lastSavedMapId;
    }
    // Runs last because the current map may just have been replaced.
    checkCurrentMapVillage();
}

// Adding a block hands its ownership to the document, so deleting the returned root frees all of
// them.
cJSON* GameProgress::makePlayDataDocument() const {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    cJSON* doc = cJSON_CreateObject();
    cJSON_AddItemToObject(doc, "inven", ItemInven::getInstance()->makeSaveLocalInvenData());
    cJSON_AddItemToObject(doc, "band_info", band->makeSaveLocalBandData());
    cJSON_AddItemToObject(doc, "smu_info", band->makeSaveLocalSummonUnitData());
    cJSON_AddItemToObject(doc, "pet_info", band->makeSaveLocalPetUnitData());
    cJSON_AddItemToObject(doc, "scr_up_info", band->makeSaveLocalScrollUpgraeData());
    cJSON_AddItemToObject(doc, "pgs_info", makeSaveLocalPlayProgressInfoData());
    cJSON_AddItemToObject(doc, "ach_info", common->makeSaveLocalPlayAchievementInfoData());
    cJSON_AddItemToObject(doc, "frgf_info", common->makeSaveLocalFreeGiftInfoData());
    cJSON_AddItemToObject(doc, "gca_info", common->makeSaveLocalGachaInfoData());
    cJSON_AddItemToObject(doc, "rup_train_info", common->makeSaveLocalUpgradeTtainEndRuneData());
    cJSON_AddItemToObject(doc, "it_make_train_info", common->makeSaveLocalMakeTtainEndItemData());
    return doc;
}

void GameProgress::loadPlayDataDocument(const cJSON* doc) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ItemInven::getInstance()->loadLocalInvenData(doc);
    band->loadLocalHeroInfoData(doc);
    band->loadLocalSummonUnitInfoData(doc);
    band->loadLocalScrollUpgraeInfoData(doc);
    band->loadLocalPetUnitInfoData(doc);
    loadLocalPlayProgressInfoData(doc);
    common->loadLocalPlayAchievementInfoData(doc);
    common->loadLocalFreeGiftInfoData(doc);
    common->loadLocalGachaInfoData(doc);
    common->loadLocalUpgradeTrainEndRuneData(doc);
    common->loadLocalMakeTtainEndItemData(doc);
}

// Takes no fee and doesn't touch the last play time, unlike savePlayAllData. The CJsonPtr frees
// the document on return.
bool GameProgress::saveLocalPlayData() const {
    CJsonPtr doc(makePlayDataDocument());
    return writeJsonLocalDataFile(LOCAL_DATA_PLAY_DATA, doc.get());
}

bool GameProgress::savePlayAllData() {
    // The fee of a save in the harder modes: one fury hammer. The files
    // hold the state after the fee; a save that fails gives the hammer back,
    // so a retry never pays twice.
    const char* fee = difficulty == 1 ? "fit_fury_ham_0" : difficulty == 2 ? "fit_fury_ham_1" : nullptr;
    ITEM_INVEN_INFO* equipment = ItemInven::getInstance()->getItemInvenP(0);
    std::list<ST_ITEM> beforeFee;
    if (fee) {
        // Copies the whole list rather than the single item, so a failed save can restore entries,
        // counts and order exactly.
        beforeFee = equipment->items;
        ItemInven::getInstance()->delInvenItemWithID(0, fee, 1);
    }

    GameCommonInfo* common = GameCommonInfo::getInstance();
    GameStatistic* statistic = GameStatistic::getInstance();
    // Set before the statistics document is built, so that the saved file carries the time of this
    // save.
    statistic->lastPlayTime = plat::currentTimeSeconds();

    StagedLocalSave save;
    // Built after the fee was taken, so the file shows the inventory without the hammer. Each
    // temporary CJsonPtr frees its document at the end of its own statement, once stage has
    // returned.
    save.stage(LOCAL_DATA_PLAY_DATA, CJsonPtr(makePlayDataDocument()).get());
    save.stage(LOCAL_DATA_EVENT_FLAG, CJsonPtr(common->makeGlobalEventFlagDocument()).get());
    save.stage(LOCAL_DATA_QUEST_STATUS, CJsonPtr(common->makeQuestStatusDocument()).get());
    save.stage(LOCAL_DATA_WAYPOINT, CJsonPtr(common->makeWaypointStatusDocument()).get());
    save.stage(LOCAL_DATA_PET_COLLECTION,
               CJsonPtr(HeroBandInfo::getInstance()->makePetCollectionDocument()).get());
    save.stage(LOCAL_DATA_STATISTICS, CJsonPtr(statistic->makeStatisticDocument()).get());
    const bool saved = save.commit();
    // The fee test matters: in normal mode beforeFee was never filled, and restoring it would
    // empty the inventory.
    if (!saved && fee) equipment->items = std::move(beforeFee);
    return saved;
}
