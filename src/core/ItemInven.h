#pragma once
// Everything the player carries: the equipment inventory, the inventory of
// every other item (stacked by id, eggs excepted), gold and gems, and the
// "inven" block of the play data.

#include <cstdint>
#include <list>

#include "core/ItemRecord.h"

struct cJSON;
struct ST_HERO_INFO;
class GamePlaySceneServices;

/// One inventory: its capacity and its entries.
struct ITEM_INVEN_INFO {
    int32_t maxSize = 0;
    std::list<ST_ITEM> items;
};

constexpr int32_t kEquipInvenDefaultSize = 60;
/// The range the inventory mastery gives the equipment capacity: 20 without
/// it, 20 + its bonus, never above 60. A saved capacity is held to it.
constexpr int32_t kEquipInvenMinSize = 20;
constexpr int32_t kEquipInvenMaxSize = 60;
constexpr int32_t kNotEquipInvenDefaultSize = 999999;
constexpr int32_t kGoldMax = 99999999;

class ItemInven {
  public:
    static ItemInven* getInstance();
    static void destroyInstance();
    /// Whether the instance exists (does not create it).
    static bool hasInstance();

    /// The equipment (0) or other (1) inventory; null for any other number.
    ITEM_INVEN_INFO* getItemInvenP(int which);
    ST_ITEM* getInvenItemWithId(int which, const std::string& id);
    ST_ITEM* getInvenItemWithPK(int which, int64_t key);
    /// Sum of the counts of every entry with that id in both inventories.
    int64_t getItemTotalCountWithID(const std::string& id);

    /// Adds a copy to the inventory of the item's group; `outKey` (optional)
    /// receives the key of the entry that holds it. False when refused.
    bool addaddItemToInven(const ST_ITEM* item, bool force, int64_t* outKey = nullptr);
    bool addaddItemToEquipItemInven(const ST_ITEM* item, bool force, int64_t* outKey = nullptr);
    bool addaddItemToNotEquipItemInven(const ST_ITEM* item, bool force, int64_t* outKey = nullptr);

    /// Takes up to `count` of an item id across the unworn entries, front to
    /// back; answers how many were taken.
    int delInvenItemWithID(int which, const std::string& id, int count);
    /// Takes up to `count` from the unworn entry with that key; answers how
    /// many were taken.
    int delInvenItemWithPK(int which, int64_t key, int count);

    void addGold(int64_t n);
    void addGem(int64_t n);
    void setGold(int64_t n);
    void setGem(int64_t n);
    int32_t getGold() const { return gold_; }
    int32_t getGem() const { return gem_; }

    /// The "inven" block (the caller owns it).
    cJSON* makeSaveLocalInvenData();
    /// Reads the "inven" block of a play-data document, when it has one.
    void loadLocalInvenData(const cJSON* doc);

    /// The first weapon of a new game, equipped on `hero`; false when the
    /// item cannot be made.
    bool setTutoItemEquip(ST_HERO_INFO* hero);

    /// The play scene messages go over (null while none runs).
    void setPlayScene(GamePlaySceneServices* scene) { scene_ = scene; }
    GamePlaySceneServices* getPlayScene() const { return scene_; }

    /// Key of the last item added, -1 before any.
    int64_t lastAddedKey = -1;

  private:
    ItemInven();
    bool keyInUse(int64_t key) const;
    /// Appends `item` to `box` under a key no other entry holds; returns the key.
    int64_t appendWithOwnKey(ITEM_INVEN_INFO& box, ST_ITEM item);
    /// Records `key` as the last added one (and in `outKey` when given).
    void noteAddedKey(int64_t key, int64_t* outKey);
    int takeFrom(int which, bool byKey, const std::string& id, int64_t key, int count);

    int32_t gem_ = 0;
    int32_t gold_ = 0;
    GamePlaySceneServices* scene_ = nullptr;
    ITEM_INVEN_INFO equip_;
    ITEM_INVEN_INFO notEquip_;
};
