#pragma once
// The heroes, scroll summons, scroll upgrades and pets the player owns, the
// collection of every pet ever owned, the summoned pet and the pet capacity.
// Reads and writes the "band_info", "smu_info", "pet_info" and "scr_up_info"
// blocks of the play data and keeps the pet collection file.

#include <cjson/cJSON.h>

#include <cstdint>
#include <list>
#include <string>

#include "core/HeroInfo.h"
#include "core/ItemKeyValues.h"
#include "core/PetSummonInfo.h"

namespace eng {
class Node;
}
class GamePlayHUDLayer;

/// The taming touch state of the HUD.
struct TOUCH_PET_INFO {
    int state = 0;
};

/// How the band reaches the HUD's summon panel; the HUD installs these.
struct BandHudHooks {
    void (*removeSummonIcon)(GamePlayHUDLayer* hud, eng::Node* icon) = nullptr;
    void (*showHudSummonUnitIcon)(GamePlayHUDLayer* hud) = nullptr;
};

class HeroBandInfo {
  public:
    static HeroBandInfo* getInstance();
    static void destroyInstance();
    /// True while an instance exists (start-up and shutdown use it).
    static bool hasInstance();

    std::list<ST_HERO_INFO> heroes;
    std::list<ST_SUMMON_UNIT_INFO> summons;
    std::list<ST_KEY_INT_VALUE_INFO> scrollUpgrades;
    std::list<ST_PET_UNIT_INFO> pets;
    std::list<std::string> petCollection;
    int64_t summonedPetKey = -1;
    int petCapacity = 10;
    TOUCH_PET_INFO tamingTouch;

    void initTamingMonTouchInfo();

    // Blocks of the play data. Each make* answers a new JSON value that the
    // caller owns; each load* reads its block from the whole document (a null
    // document or a missing block does nothing).
    cJSON* makeSaveLocalBandData() const;
    cJSON* makeSaveLocalSummonUnitData() const;
    cJSON* makeSaveLocalScrollUpgraeData() const;
    cJSON* makeSaveLocalPetUnitData() const;
    void loadLocalHeroInfoData(const cJSON* doc);
    void loadLocalSummonUnitInfoData(const cJSON* doc);
    void loadLocalScrollUpgraeInfoData(const cJSON* doc);
    void loadLocalPetUnitInfoData(const cJSON* doc);

    /// The pet collection document {"pet_coll_info": [...]} (caller owns it).
    cJSON* makePetCollectionDocument() const;
    /// Reads slot 10; answers whether a document was read.
    bool loadPetCollectionArrayInfo();
    /// Writes slot 10; answers whether the file was written.
    bool savePetCollectionArrayInfo() const;
    void addPetCollectionList(const ST_PET_UNIT_INFO* pet);

    /// Adds a hero built from its unit file; false when the band already has
    /// it or its unit file cannot be read (the hero is then not added).
    bool addHeroToBand(const char* heroId, int level);
    /// Gives a new game its special pet "chhero_cashu", summoned at once. The
    /// values come from the pet stat rules, so no node is made (`parent` is
    /// kept for the callers and not used).
    void addCashuToBand(eng::Node* parent);

    ST_HERO_INFO* getBandHeroById(const char* heroId);
    ST_PET_UNIT_INFO* getOnePetUnitByPetPk(int64_t key);
    void delPetUnitList(const ST_PET_UNIT_INFO* pet, int* outIndex);

    ST_SUMMON_UNIT_INFO* getBandSummonUnitByHeroPk(int64_t key);
    void delScrollSummonUnit(int64_t key, GamePlayHUDLayer* hud);
    int getScrollSummonUnitLevel(const char* scrollId);

    static void setHudHooks(const BandHudHooks& hooks);

  private:
    HeroBandInfo() = default;
    void loadHeroEntries(const cJSON* array);
};

// Parts of a hero object of "band_info" and their readers.
void makeHeroStatJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroPointStatJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroSkillJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroSkillQuickSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroPotionQuickSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroItemEquipSlotJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void makeHeroMasteryJsonInfo(cJSON* array, const ST_HERO_INFO* hero);
void loadHERO_STAT_INFO_JsonInfo(const cJSON* array, HERO_STAT_INFO* stats);
void loadHERO_POINT_STAT_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
void loadHERO_SKILL_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
void loadHERO_SKILL_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
void loadHERO_POTION_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
void loadHERO_EQUIP_SLOT_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
void loadHERO_MASTERY_INFO_JsonInfo(const cJSON* array, ST_HERO_INFO* hero);
