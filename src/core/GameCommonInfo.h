#pragma once
// The game-wide state that belongs to no single unit, item or map: the
// loading and title flow flags, the options and control layout, the
// language, the last primary keys, daily counters, the taming attempt, the
// developer switches and the game-wide lists that other modules keep here.
//
// One instance per process, created on first use. A reset of the game data
// destroys it and creates a fresh one.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "core/GameRecords.h"
#include "core/ItemRecord.h"
#include "core/StoryState.h"
#include "eng/Math.h"

struct cJSON;
class GamePlaySceneServices;

/// The options and the player's moves of the HUD controls from their layout
/// positions (0 = at the layout position).
struct OPTION_DATA {
    int vc_pad = 1;
    int s_bgm = 1;
    int s_eff = 1;
    int sc_sk_eff = 1;
    int b_atk_ctr_type = 1;
    int s_add = 1;
    eng::Vec2 vpd;
    eng::Vec2 act_btn;
    eng::Vec2 quickslot;
    eng::Vec2 sk_box[4];
    eng::Vec2 pt_box[3];
};

/// An id with an integer (gifts: code and time taken; gacha counts; unlock
/// notices: 0 skill, 1 mastery).
struct COMMON_ID_INT_INFO {
    std::string id;
    std::int64_t value = 0;
};

/// One result of a box, gacha, bonus-box or egg opening waiting for its
/// result popup: an item id, "rwt_gold", "rwt_gem" or a pet id; the count or
/// amount; the key of the granted equipment piece or hatched pet (0 when none).
struct GACHA_BOX_INFO {
    std::string id;
    int count = 0;
    std::int64_t itemKey = 0;
};

/// One event costume from the event message: the target kind (0 every unit,
/// 1 NPC units, 2 monster-side units that are no NPC), the slot and the image.
struct EVENT_COSTUME_INFO {
    int target = 0;
    std::string slot;
    std::string image;
};

/// Indexes of the developer switches in GameCommonInfo::debugSwitch.
/// The map-info switches popup shows every index but 4; switch 2 is the one
/// one-hit play switch (1 hit point for placed monsters, a tap kills).
enum DEBUG_SWITCH_INDEX {
    DEBUG_SWITCH_PHYSICS_LAYER = 0,   ///< the map shows its physics debug layers
    DEBUG_SWITCH_ASTAR_BLOCK = 1,     ///< tile maps show their blocked path-finding cells
    DEBUG_SWITCH_ONE_HP = 2,          ///< monsters placed from now on start with 1 hit point
    DEBUG_SWITCH_ONE_HIT = 2,         ///< a tapped monster dies at once
    DEBUG_SWITCH_BOX_DISPLAY = 3,     ///< units and bullets draw their attack, hit and touch boxes
    DEBUG_SWITCH_HERO_NO_DAMAGE = 4,  ///< hero-side units take no damage
    DEBUG_SWITCH_MAP_DRAG = 5,        ///< dragging on the map moves the camera
    DEBUG_SWITCH_STAT_LABEL = 6,      ///< unit debug labels and the director's frame statistics
    DEBUG_SWITCH_FREE_SKILL = 7,      ///< skills cost nothing
};

class GameCommonInfo {
  public:
    static GameCommonInfo* getInstance();
    static void destroyInstance();
    /// Whether the instance exists (does not create it).
    static bool hasInstance();

    /// First-load flag, show-title flag and shop base level back to their
    /// start values (after a reset of the game data).
    void setFirstLoadCommonInfoData();
    /// The six integer options to 1 and every control offset to 0.
    void initGameOptionData();
    /// Every control offset to 0.
    void initControlGameOptionData();
    /// Clears the developer switches.
    void init_debug_info();

    /// The options file: loads what it holds over the current options (a
    /// missing or unreadable file, or a missing member, keeps the current
    /// value); saves the current options. saveOptionData tells whether the
    /// file was written.
    void loadOptionDataFromFile();
    bool saveOptionData();

    /// The platform language code (English 0, Korean 8, Japanese 9, others
    /// English) becomes the language code "ko", "jp" or "en"; installs or
    /// removes the default font and reloads the string table on a change.
    void setLanguageType(int platformCode);
    /// "ko", "jp", "en", or "-1" before the language is set.
    const std::string& getLanguageType() const { return languageCode_; }
    /// Installs (copies from the shipped resources) or, for "jp", removes
    /// the default font in the writable folder.
    void checkUseNanumGothicBoldFont(const std::string& language);

    void setNodeMoveToHalfDiffHeight(float h) { halfDiffHeight_ = h; }
    float getNodeMoveToHalfDiffHeight() const { return halfDiffHeight_; }

    OPTION_DATA& getOptionData() { return options_; }
    const OPTION_DATA& getOptionData() const { return options_; }

    // ---- flow flags ----
    int firstLoadFlag = 1;          ///< the next loading loads every table and local data file
    int showTitleFlag = 1;          ///< the title screen goes over the next play scene
    int autoPauseFlag = 0;          ///< the app came back from the background
    int webViewFlag = 0;            ///< show the event web view after the first loading
    int achievementRewardFlag = 0;  ///< an unlocked achievement waits for its reward popup

    // ---- keys and counters ----
    std::int64_t lastItemPKey = 0;   ///< last item primary key issued in this process
    std::int64_t lastSkillPKey = 0;  ///< last skill primary key issued in this process
    std::int64_t lastHeroPKey = 0;   ///< last hero primary key issued in this process
    int adReviveDay = 0;             ///< YYYYMMDD of the counted rewarded-video revives
    int adReviveCount = 0;
    int adDungeonDay = 0;  ///< YYYYMMDD of the counted ad-dungeon entries
    int adDungeonCount = 0;
    int leaderboardScore = 0;      ///< last known score on the leaderboard
    int leaderboardSubmitted = 0;  ///< the last score the level-ups submitted
    int equipDropCounter = 0;      ///< equipment drops since the last grade-4 drop
    int questAdBonusSwitch = 1;    ///< the quest-reward popup offers its video bonus

    // ---- taming attempt ----
    int tamingItemReady = 0;
    int tamingBodyId = -1;
    float tamingTimeLeft = 0.f;
    std::string tamingItemId;

    // ---- developer switches ----
    int debugSwitch[10] = {};
    int cheatMoveSpeed = 0;
    int cheatValue = 0;

    // ---- lists and values kept here for other modules ----
    std::vector<COMMON_ID_INT_INFO> freeGiftList;    ///< taken free gifts (code, time)
    std::vector<COMMON_ID_INT_INFO> gachaCountList;  ///< openings per gacha box
    std::vector<std::string> runeUpgradeTrainEndList;
    std::vector<std::string> itemMakeTrainEndList;
    int gateDifficulty = -1;
    int gateElement = -1;
    int shopBaseLevel = 5;  ///< level of the last rebuild of the shop lists
    std::vector<COMMON_ID_INT_INFO> unlockNoticeList;
    std::vector<std::string> bannerPageIds;
    std::string adDungeonMapId;  ///< the ad dungeon being entered or played; empty outside
    std::vector<GACHA_BOX_INFO> gachaBoxResultList;    ///< results waiting for their popup
    std::vector<EVENT_COSTUME_INFO> eventCostumeList;  ///< costumes of the event message
    int shopNewsFlag = 0;  ///< 1 new shop entries (blinking mark), 2 mark without blinking
    int whipFlag = 0;      ///< 1 while the leader's weapon is a whip

    // ---- story progress: event flags, quests, waypoints (GameCommonInfoStory.cpp) ----
    std::list<EVENT_FLAGE_DATA> globalEventFlagList;
    std::list<QUEST_INFO> questInfoList;
    std::list<WAY_POINT_INFO> waypointList;
    /// Saved entries whose ids the loaded tables do not know (a table that
    /// failed to load, or an entry from another data version); they are
    /// written back as they were read.
    std::list<EVENT_FLAGE_DATA> unknownSavedFlagList;
    std::list<QUEST_INFO> unknownSavedQuestList;
    std::list<WAY_POINT_INFO> unknownSavedWaypointList;

    /// Seeds the flags from global_event_flag_data and restores their values.
    void loadGlobalEventFlageData();
    bool saveGlobalEventFlagData();
    cJSON* makeGlobalEventFlagDocument() const;
    void initQuestStatusDataList();
    void loadQuestStatusData();
    bool saveQuestStatusData();
    cJSON* makeQuestStatusDocument() const;
    void initWaypointStatusDataList();
    void loadWaypointStatusData();
    bool saveWaypointStatusData();
    cJSON* makeWaypointStatusDocument() const;
    /// Raises a quest's status (never lowers it); messages go over `scene`.
    void setQuestStatusOneData(GamePlaySceneServices* scene, const std::string& questId, int status);
    void setWaypointStatusOneData(const std::string& mapId, int status);
    /// True for the fifteen arena quests that a mode change keeps.
    static bool checkNotChangeQuestId(const std::string& questId);
    /// Every quest but the kept ones locked, every flag 0, every waypoint unvisited.
    void changeModeResetData();

    // ---- achievements, daily ad counters, gifts, gacha counts, trainings ----
    // (GameCommonInfoRecords.cpp)
    GAME_ACHIEVEMENT_INFO achievementList[kGameAchievementCount];
    std::list<ST_ITEM> potionShopList;  ///< the fixed potion shop list

    /// Ids and targets of the 13 slots.
    void initGameAchievementArray();
    /// What the game service reports for the slot of `id`; unknown ids are ignored.
    void addGoogleAchievementInfoByGoogleApi(const std::string& id, bool unlocked, bool incremental,
                                             int steps);
    /// The game service confirmed an unlock: the slot is unlocked and the
    /// reward flag is raised.
    void unlockAchievementOkResult(const std::string& id);
    /// Updates the five level slots on a level-up of the leader.
    void checkLvUpTypeGameAchievement(int level);
    void checkDifficultyClearTypeGameAchievement() {}
    void checkArenaClearTypeGameAchievement(const std::string& /*questId*/) {}
    void loadLocalPlayAchievementInfoData(const cJSON* doc);
    cJSON* makeSaveLocalPlayAchievementInfoData() const;

    void addAdReviveCount();
    void loadAdReviveCount();
    void addAdDungeonCount();
    void loadAdDungeonCount();

    void addFreeGiftInfoData(const std::string& code);
    /// The first record of a gift code, or null.
    COMMON_ID_INT_INFO* getOneFreeGiftInfoData(const std::string& code);
    void loadLocalFreeGiftInfoData(const cJSON* doc);
    cJSON* makeSaveLocalFreeGiftInfoData() const;

    /// The record of a gacha box id, or null.
    COMMON_ID_INT_INFO* getOneGachaInfoData(const std::string& id);
    void loadLocalGachaInfoData(const cJSON* doc);
    cJSON* makeSaveLocalGachaInfoData() const;

    void addUpgradeTrainEndRune(const std::string& id);
    bool isUpgradeTrainEndRune(const std::string& id) const;
    void loadLocalUpgradeTrainEndRuneData(const cJSON* doc);
    cJSON* makeSaveLocalUpgradeTtainEndRuneData() const;
    void addMakeTrainEndItem(const std::string& id);
    bool isMakeTrainEndItem(const std::string& id) const;
    void loadLocalMakeTtainEndItemData(const cJSON* doc);
    cJSON* makeSaveLocalMakeTtainEndItemData() const;

    /// Rebuilds the potion shop list from the seven fixed potion ids.
    void makePotionShopItemList();

    void initSetElement();
    void setElementType1(const std::string& element);
    void setElementType2(const std::string& element, const std::string& difficulty);

  private:
    GameCommonInfo();
    void reloadStringTable();
    ~GameCommonInfo() = default;

    OPTION_DATA options_;
    std::string languageCode_ = "-1";
    float halfDiffHeight_ = 0.f;
};

// Primary keys of items, heroes (and pets) and skills. Each issues the next
// key of its kind: the larger of the last key issued in this process, the
// current time in seconds and the stored setting ("ITEM_PKEY", "HERO_PKEY",
// "SKILL_PKEY"), plus 1; the key is written back to the settings file at
// once. Keys are unique across launches and deleted saves, and 64-bit. A
// number outside 0..2^53 - 1 (a damaged settings file holding 1e300) takes
// no part, so a key is at most 2^53, which the file still stores exactly.
std::int64_t getUserItemPKey();
std::int64_t getUserHeroPKey();
std::int64_t getUserSkillPKey();

/// While one exists on a thread, the keys issued there come from counters
/// read once from the settings file, and the counters are written back once
/// when the outermost batch ends (the issued keys are the same as one by
/// one). The loaders open one: a long save re-keys thousands of entries, and
/// a settings-file round trip for each made its load take seconds. Nothing
/// issued in a batch reaches a file before the batch ends, so a crash in
/// between loses no key that was ever stored.
class ScopedUserPKeyBatch {
  public:
    ScopedUserPKeyBatch();
    ~ScopedUserPKeyBatch();
    ScopedUserPKeyBatch(const ScopedUserPKeyBatch&) = delete;
    ScopedUserPKeyBatch& operator=(const ScopedUserPKeyBatch&) = delete;
};
