/*
 * Keeps the player's two item lists, gold and gems, and turns them into save data and back. Adds
 * are routed by group type and record the key of the entry that took the item. Removals by id or
 * key share takeFrom, which asks isHerorEquipItem, and through it the installed band view, whether
 * an entry is worn; the view therefore has to be set before any removal that must spare worn
 * items. Loading applies the same key and stacking rules as the adds, but through a key set and a
 * stack index rather than list scans.
 */
#include "core/ItemInven.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameStatistic.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/ItemBandView.h"
#include "core/ItemGenerate.h"
#include "core/JsonValue.h"
#include "core/PlaySceneServices.h"

namespace {

ItemInven* g_inven = nullptr;
ItemBandView g_bandView;
constexpr int kInvenFullColour = 0x00FF00;

// Saturates instead of wrapping: a stack at 2147483647 that gains 10 stays at 2147483647. Callers
// must do their sum in 64 bits first, as an overflow in 32 bits would happen before the clamp sees
// it.
int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Stores a copy, so later changes to the caller's view have no effect until it is set again.
void setItemBandView(const ItemBandView& view) {
    g_bandView = view;
}

const ItemBandView& itemBandView() {
    return g_bandView;
}

// Creates the inventory on first use, so a mere query can bring it into being; hasInstance is the
// test without that effect.
ItemInven* ItemInven::getInstance() {
    if (!g_inven) g_inven = new ItemInven();
    return g_inven;
}

bool ItemInven::hasInstance() {
    return g_inven != nullptr;
}

// Resetting the pointer lets the next getInstance build an empty inventory. Pointers to the old
// instance, its lists or its entries dangle after this call.
void ItemInven::destroyInstance() {
    delete g_inven;
    g_inven = nullptr;
}

ItemInven::ItemInven() {
    equip_.maxSize = kEquipInvenDefaultSize;
    notEquip_.maxSize = kNotEquipInvenDefaultSize;
}

ITEM_INVEN_INFO* ItemInven::getItemInvenP(int which) {
    if (which == 0) return &equip_;
    if (which == 1) return &notEquip_;
    return nullptr;
}

// Answers the first match from the front. The pointer leads into a list node, so it survives adds
// and the removal of other entries, but not the removal of its own entry.
ST_ITEM* ItemInven::getInvenItemWithId(int which, const std::string& id) {
    auto* box = getItemInvenP(which);
    if (!box) return nullptr;
    for (auto& it : box->items)
        if (it.itemId == id) return &it;
    return nullptr;
}

ST_ITEM* ItemInven::getInvenItemWithPK(int which, int64_t key) {
    auto* box = getItemInvenP(which);
    if (!box) return nullptr;
    for (auto& it : box->items)
        if (it.pk == key) return &it;
    return nullptr;
}

// Sums in 64 bits because several entries may share an id, as equipment and eggs do, and their
// 32-bit counts could overflow together. Worn equipment is counted too, although takeFrom will not
// take it.
int64_t ItemInven::getItemTotalCountWithID(const std::string& id) {
    int64_t sum = 0;
    for (auto* box : {&equip_, &notEquip_})
        for (const auto& it : box->items)
            if (it.itemId == id) sum += it.count;
    return sum;
}

bool ItemInven::keyInUse(int64_t key) const {
    for (const auto* box : {&equip_, &notEquip_})
        for (const auto& it : box->items)
            if (it.pk == key) return true;
    return false;
}

// Takes the item by value, so a replaced key never reaches the caller's record. The key is read
// back from the stored entry because the parameter has been moved from by then.
int64_t ItemInven::appendWithOwnKey(ITEM_INVEN_INFO& box, ST_ITEM item) {
    // Every entry keeps a key of its own, so lookups by key find one entry.
    if (item.pk == -1 || keyInUse(item.pk)) item.pk = getUserItemPKey();
    box.items.push_back(std::move(item));
    return box.items.back().pk;
}

void ItemInven::noteAddedKey(int64_t key, int64_t* outKey) {
    lastAddedKey = key;
    if (outKey) *outKey = key;
}

bool ItemInven::addaddItemToInven(const ST_ITEM* item, bool force, int64_t* outKey) {
    if (!item) return false;
    if (item->groupType == ITY_EQUIP) return addaddItemToEquipItemInven(item, force, outKey);
    return addaddItemToNotEquipItemInven(item, force, outKey);
}

bool ItemInven::addaddItemToEquipItemInven(const ST_ITEM* item, bool force, int64_t* outKey) {
    if (!item) return false;
    // `force` skips the capacity test, so the list can grow past maxSize. The test uses >= so that
    // an unforced add still fails once the list is over the limit.
    if (static_cast<int64_t>(equip_.items.size()) >= equip_.maxSize && !force) {
        if (scene_)
            scene_->showShortMessage(SHORT_MSG_STANDARD, getLocalString("msg_inven_full"), kInvenFullColour,
                                     3.0f, "", false);
        return false;
    }
    noteAddedKey(appendWithOwnKey(equip_, *item), outKey);
    return true;
}

bool ItemInven::addaddItemToNotEquipItemInven(const ST_ITEM* item, bool force, int64_t* outKey) {
    if (!item) return false;
    if (static_cast<int64_t>(notEquip_.items.size()) >= notEquip_.maxSize && !force) return false;
    // Eggs skip the stack search and get an entry each. For other items the first entry with the
    // same id absorbs the count, and the key reported is that stack's, not the one in the passed
    // item.
    if (item->groupType != ITY_EGG) {
        for (auto& it : notEquip_.items) {
            if (it.itemId != item->itemId) continue;
            noteAddedKey(it.pk, outKey);
            it.count = clampToInt32(static_cast<int64_t>(it.count) + item->count);
            return true;
        }
    }
    noteAddedKey(appendWithOwnKey(notEquip_, *item), outKey);
    return true;
}

// Walks the list once, skipping worn entries, and answers what it really took, which can be less
// than `count`. With stacks of 3 and 5 and a count of 6, the first is erased (taken 3), then the
// second exceeds the remaining 3 and drops to 2, for a total of 6.
int ItemInven::takeFrom(int which, bool byKey, const std::string& id, int64_t key, int count) {
    auto* box = getItemInvenP(which);
    if (!box || count <= 0) return 0;
    // A negative key or the id "-1" names no item, so nothing is touched.
    if (byKey ? key < 0 : id == "-1") return 0;
    int taken = 0;
    for (auto it = box->items.begin(); it != box->items.end() && taken < count;) {
        const bool match = byKey ? it->pk == key : it->itemId == id;
        // The worn test runs only for entries with an equipType of 0 or more; the rest are never
        // held back by it.
        if (!match || (it->equipType >= 0 && isHerorEquipItem(&*it))) {
            ++it;
            continue;
        }
        const int want = count - taken;
        if (it->count > want) {
            it->count -= want;
            taken += want;
            break;
        }
        // A matching entry with a zero or negative count is erased but adds nothing to the total;
        // without the max it would lower `taken` and make the loop take too much elsewhere.
        taken += std::max(it->count, 0);
        it = box->items.erase(it);
        // Keys are unique within the lists, so there is no second match to look for.
        if (byKey) break;
    }
    return taken;
}

int ItemInven::delInvenItemWithID(int which, const std::string& id, int count) {
    return takeFrom(which, false, id, -1, count);
}

int ItemInven::delInvenItemWithPK(int which, int64_t key, int count) {
    return takeFrom(which, true, std::string(), key, count);
}

// A negative `n` spends. The balance stops at 0 and at kGoldMax without telling the caller, so a
// price must be checked against getGold beforehand. The statistic gets the whole positive `n`,
// even the part the cap cuts off: 99999990 plus 50 stores 99999999 but records 50.
void ItemInven::addGold(int64_t n) {
    gold_ = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(gold_) + n, 0, kGoldMax));
    if (n > 0) GameStatistic::getInstance()->addStatisticGold(n);
}

// Also serves for spending: 5 gems with -8 added leave 0, not -3, and the shortfall is not
// reported.
void ItemInven::addGem(int64_t n) {
    gem_ = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(gem_) + n, 0, std::numeric_limits<int32_t>::max()));
}

void ItemInven::setGold(int64_t n) {
    gold_ = clampToInt32(std::min<int64_t>(n, kGoldMax));
}

void ItemInven::setGem(int64_t n) {
    gem_ = clampToInt32(n);
}

// The member names here must match those loadLocalInvenData reads. The caller has to attach the
// result under "inven", where loading looks for it.
cJSON* ItemInven::makeSaveLocalInvenData() {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddInt64ToObject(o, "equipMaxSize", equip_.maxSize);
    cJSON_AddInt64ToObject(o, "NotEquipMaxSize", notEquip_.maxSize);
    cJSON_AddInt64ToObject(o, "g_m", gem_);
    cJSON_AddInt64ToObject(o, "g_d", gold_);
    makeItemJsonInfo(cJSON_AddArrayToObject(o, "equipItemArray"), 0);
    makeItemJsonInfo(cJSON_AddArrayToObject(o, "NtEquipItemArray"), 1);
    return o;
}

// Adds the saved entries to whatever the lists already hold; nothing is cleared first. Without an
// "inven" object everything stays as it is.
void ItemInven::loadLocalInvenData(const cJSON* doc) {
    const cJSON* inv = doc ? cJSON_GetObjectItem(doc, "inven") : nullptr;
    if (!cJSON_IsObject(inv)) return;
    int64_t v = equip_.maxSize;
    cJSON_GetObjectItemValue(inv, "equipMaxSize", v);
    // A saved capacity of 80 becomes 60 and one of 5 becomes 20. The capacity does not limit the
    // entries read below, so saved items beyond it are kept.
    equip_.maxSize = static_cast<int32_t>(std::clamp<int64_t>(v, kEquipInvenMinSize, kEquipInvenMaxSize));
    v = notEquip_.maxSize;
    cJSON_GetObjectItemValue(inv, "NotEquipMaxSize", v);
    notEquip_.maxSize = clampToInt32(std::max<int64_t>(v, kNotEquipInvenDefaultSize));
    v = gem_;
    cJSON_GetObjectItemValue(inv, "g_m", v);
    gem_ = clampToInt32(std::max<int64_t>(v, 0));
    v = gold_;
    cJSON_GetObjectItemValue(inv, "g_d", v);
    gold_ = static_cast<int32_t>(std::clamp<int64_t>(v, 0, kGoldMax));

    // Entries whose key is missing or already taken get fresh keys, issued
    // in one batch; the keys in use are looked up in a set, not in the lists.
    ScopedUserPKeyBatch keys;
    std::unordered_set<int64_t> inUse;
    for (const auto* box : {&equip_, &notEquip_})
        for (const auto& it : box->items) inUse.insert(it.pk);
    // The first entry of each id in the other inventory, where stacks merge.
    std::unordered_map<std::string, ST_ITEM*> stacks;
    // emplace leaves an existing id alone, which is what keeps the first entry as the merge
    // target. The stored pointers stay good while items are appended because std::list never moves
    // its nodes; a vector would break them.
    for (auto& it : notEquip_.items) stacks.emplace(it.itemId, &it);
    auto stackOf = [&stacks](const std::string& id) -> ST_ITEM* {
        auto found = stacks.find(id);
        return found == stacks.end() ? nullptr : found->second;
    };
    auto ownKey = [&inUse](ST_ITEM& item) {
        // insert does two jobs: it claims a free key, or reports by `second` that the key is
        // taken. If two saved items both carry key 7, the first keeps it and the second gets a new
        // one, which is claimed in turn.
        if (item.pk == -1 || !inUse.insert(item.pk).second) {
            item.pk = getUserItemPKey();
            inUse.insert(item.pk);
        }
    };

    // The saved items of one array; an entry without an item id is damage,
    // not an item.
    auto forEachSavedItem = [inv](const char* name, int inven, auto&& take) {
        const cJSON* arr = cJSON_GetObjectItem(inv, name);
        if (!cJSON_IsArray(arr)) return;
        const cJSON* e = nullptr;
        cJSON_ArrayForEach(e, arr) {
            // Declared inside the loop so that each entry starts from a new record, since `take`
            // may move the previous one away.
            ST_ITEM item;
            if (!cJSON_IsString(cJSON_GetObjectItem(e, "it_id"))) continue;
            if (loadItemJsonInfo(const_cast<cJSON*>(e), &item, inven)) take(item);
        }
    };
    forEachSavedItem("equipItemArray", 0, [&](ST_ITEM& item) {
        ownKey(item);
        equip_.items.push_back(std::move(item));
    });
    // Other items are added as a forced add would: equipment to its list,
    // one stack per id, every egg an entry of its own.
    forEachSavedItem("NtEquipItemArray", 1, [&](ST_ITEM& item) {
        if (item.groupType == ITY_EQUIP) {
            ownKey(item);
            equip_.items.push_back(std::move(item));
            noteAddedKey(equip_.items.back().pk, nullptr);
        } else if (ST_ITEM* same = item.groupType == ITY_EGG ? nullptr : stackOf(item.itemId)) {
            same->count = clampToInt32(static_cast<int64_t>(same->count) + item.count);
            noteAddedKey(same->pk, nullptr);
        } else {
            ownKey(item);
            notEquip_.items.push_back(std::move(item));
            ST_ITEM* added = &notEquip_.items.back();
            // Registers the new entry so that a later saved item with the same id merges into it
            // instead of starting another stack.
            stacks.emplace(added->itemId, added);
            if (added->groupType != ITY_EGG) noteAddedKey(added->pk, nullptr);
        }
    });
}

// The hero's slot stores the item's key, so the weapon must be in the inventory first. An unforced
// add can fail on a full inventory, and the hero is then left unchanged. A hero without the
// "skd_demonroar" skill still counts as success; only that skill slot is left alone.
bool ItemInven::setTutoItemEquip(ST_HERO_INFO* hero) {
    if (!hero) return false;
    ST_ITEM weapon;
    initItem(&weapon);
    if (!setFixedItem(&weapon, "fit_tuto_flail")) return false;
    int64_t key = -1;
    if (!addaddItemToInven(&weapon, false, &key)) return false;
    hero->equipSlots[EQUIP_SLOT_WEAPON] = key;
    changeOneHeroEquipBaseSkill(hero, "skd_melee_flail");
    if (const ST_HERO_SKILL* roar = getHeroSkillDataWithId(hero, "skd_demonroar"))
        setSkillEquipSlot(hero, 1, roar->skillKey);
    return true;
}

// An item without a valid key, or a view without a wearsItemKey callback, counts as not worn.
bool isHerorEquipItem(const ST_ITEM* item) {
    if (!item || item->pk < 0) return false;
    const auto& band = itemBandView();
    return band.wearsItemKey && band.wearsItemKey(item->pk);
}

// Reads the singleton's lists, whichever object the save was started from. A null array, as cJSON
// gives when it cannot create one, is skipped.
void makeItemJsonInfo(cJSON* array, int inven) {
    if (!array) return;
    auto* box = ItemInven::getInstance()->getItemInvenP(inven);
    if (!box) return;
    for (const auto& item : box->items) cJSON_AddItemToArray(array, makeOneItemJsonObject(item, inven == 0));
}
