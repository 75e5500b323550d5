/*
 * Rolls what a dead monster or a map object leaves behind, and keeps the weapon, armour and scroll
 * shop lists. Both drop rolls read a monster_drop_data row and share rollDrops, which draws a
 * count, then a kind per drop, lets a filler for that kind build the gold or item, and scatters
 * the results on rings around the first. A piece that the item generators refuse is left out
 * without failing the roll. The shop lists are process-wide state whose item levels follow
 * shopBaseLevel, so that value must be set before a list is rebuilt.
 */
#include "core/ItemDrop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/ItemGenerate.h"
#include "core/TableCells.h"
#include "eng/Application.h"

namespace {

using Row = std::vector<std::string>;

// equipDrop picks from this array by index range: 0 to 5 weapons, 6 to 9 robes and armour, 10 and
// 11 helms, 12 and 13 necklaces, 14 and 15 bracelets. Adding or moving a name means changing those
// ranges too.
constexpr const char* kEquipNames[16] = {
    "rit_sickle_0",   "rit_sickle_1",   "rit_flail_0",    "rit_flail_1",   "rit_whip_0", "rit_whip_1",
    "rit_dmrobe_0",   "rit_dmrobe_1",   "rit_armor_0",    "rit_armor_1",   "rit_helm_0", "rit_helm_1",
    "rit_necklace_0", "rit_necklace_1", "rit_bracelet_0", "rit_bracelet_1"};
// runeDrop appends the tier to a stem, so the first stem with tier 2 gives "itrune_fire_2".
constexpr const char* kRuneStems[7] = {"itrune_fire", "itrune_water", "itrune_earth", "itrune_magic",
                                       "itrune_hp",   "itrune_mp",    "itrune_gold"};
constexpr const char* kCommonConsumables[5] = {"itboost_pet", "itpotion_s", "itmat_crystal_1",
                                               "itmat_crystal_2", "itmat_crystal_3"};
constexpr const char* kRareConsumables[3] = {"itrevive_pet", "itscr_res", "ittame_nor_s"};
// arenaCardId hands these out by index, so the order matters, and the length has to match both
// kArenaCardCount and the pick(23) in objectDropOfKind.
constexpr const char* kArenaCardList[23] = {
    "itcard_spore",  "itcard_fspore", "itcard_pspore", "itcard_bspore", "itcard_cspore", "itcard_fdemon",
    "itcard_sdemon", "itcard_mdemon", "itcard_ddemon", "itcard_boomer", "itcard_ghoul",  "itcard_pghoul",
    "itcard_slime",  "itcard_pslime", "itcard_cslime", "itcard_dkbug",  "itcard_psbug",  "itcard_dmbug",
    "itcard_pdmbug", "itcard_ctbug",  "itcard_frbug",  "itcard_seater", "itcard_dmeater"};
constexpr const char* kArenaRuneBox[9] = {"itmat_rune_1", "itmat_rune_2", "itmat_rune_3",
                                          "itmat_rune_4", "itmat_rune_5", "itmat_crystal_1",
                                          "itmat_mplate", "itmat_lplate", "itmat_splate"};
constexpr const char* kArenaCardBox[13] = {
    "itrevive_pet",        "itboost_pet",        "itpet_potion_s",       "ittame_nor_s",
    "itegg_bug_green_0",   "itegg_bug_spot_0",   "itegg_bug_blue_0",     "itegg_animal_purple_0",
    "itegg_animal_spot_0", "itegg_animal_red_0", "itegg_demon_purple_0", "itegg_demon_green_0",
    "itegg_demon_violet_0"};
// objectDropOfKind compares the drop key with these two names. With any other key an object gives
// no card and draws its consumables from the common lists.
constexpr const char* kArenaRuneBoxKey = "mon_arena_box_rune";
constexpr const char* kArenaCardBoxKey = "mon_arena_box_card";

constexpr const char* kGoldIcon = "res/icon/icon_drop_gold.png";
constexpr const char* kCardIcon = "res/icon/icon_drop_card.png";
constexpr const char* kItemIconFolder = "res/icon/itemicon/";

// Gives 0 to 99, so a test such as <= 94 passes for 95 of the 100 values.
int percentRoll() {
    return uniformRand(0, 100000) % 100;
}

// Gives an index from 0 to n - 1; n must be above 0, since it is the divisor.
int pick(int n) {
    return uniformRand(0, 100000) % n;
}

std::vector<int> identityOrder(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    return order;
}

// Takes cells 1 to 6. A shorter row yields fewer than six weights, which getDropDataIndex answers
// with -1, so rollDrops then skips every drop of that row.
std::vector<int> dropWeights(const Row* row) {
    std::vector<int> weights;
    for (int c = 1; c <= 6 && row && c < static_cast<int>(row->size()); ++c)
        weights.push_back(rowCellInt(row, c));
    return weights;
}

// An item drop takes the icon of its item_data row; an item without an icon
// cell gives nothing.
bool setItemIcon(DROP_ITEM_ROLL& drop) {
    const std::string* icon = tableCell("item_data", drop.item.itemId, 4);
    if (!icon || icon->empty()) return false;
    drop.icon = kItemIconFolder + *icon;
    drop.shadow = true;
    return true;
}

// Ids come straight from table cells, where an empty text or "-1" stands for no item. An item that
// was built but has no icon is refused as well, so callers must not use the record after false.
bool fixedItemDrop(DROP_ITEM_ROLL& drop, const std::string& id) {
    if (id.empty() || id == "-1") return false;
    initItem(&drop.item);
    if (!setFixedItem(&drop.item, id.c_str())) return false;
    return setItemIcon(drop);
}

// Gives about 90 to 110 % of m, then 2 % on top in whole numbers. For m = 70 that is 63 plus
// getRandom(14), and the extra is 1. Below 50 gold the extra truncates to 0.
void goldDrop(DROP_ITEM_ROLL& drop, int m) {
    int g = 9 * m / 10 + getRandom(2 * m / 10);
    g += 2 * g / 100;
    drop.gold = g;
    drop.icon = kGoldIcon;
    drop.iconWidth = 67.0f;
    drop.iconHeight = 42.0f;
}

// Equipment: the name by the piece's share, then the grade, then the level.
bool equipDrop(DROP_ITEM_ROLL& drop, int level, bool monster) {
    // The shares are out of 101 values: 40 for weapons, 30 for robes and armour, 15 for helms, 11
    // for necklaces and 5 for bracelets.
    const int r = getRandom(101);
    int name = 0;
    if (r <= 39)
        name = getRandom(6);
    else if (r <= 69)
        name = 6 + getRandom(4);
    else if (r <= 84)
        name = 10 + getRandom(2);
    else if (r <= 95)
        name = 12 + getRandom(2);
    else
        name = 14 + getRandom(2);
    const int g = getRandom(101);
    int grade = g <= 80 ? 0 : g <= 94 ? 1 : 2;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // Grade 4 comes only from monsters, and only once 150 equipment rolls in a row have passed
    // without it; from then on each roll has about one chance in a hundred. The extra random draw
    // is made only past that threshold.
    if (monster && common->equipDropCounter > 149 && uniformRand(0, 100) % 100 == 1) grade = 4;
    // One draw up and one down spread the level around the monster's or object's own, with small
    // differences the likeliest: level 20 gives 16 to 24.
    int itemLevel = level + getRandom(5);
    itemLevel -= getRandom(5);
    itemLevel = std::max(itemLevel, 1);
    initItem(&drop.item);
    const bool made = setRandomItem(&drop.item, kEquipNames[name], grade, itemLevel);
    // The counter moves even when the tables refuse the item, so it counts equipment rolls and not
    // items handed out.
    if (monster) common->equipDropCounter = grade == 4 ? 0 : common->equipDropCounter + 1;
    return made && setItemIcon(drop);
}

// Levels above 50 and above 100 each add a chance of one more tier. Level 120 with divisor 60
// starts at 2 and ends at 2, 3 or 4; level 50 itself gets no extra draw.
int runeTier(int level, int divisor) {
    int t = level / divisor;
    if (level > 50) t += getRandom(2);
    if (level > 100) t += getRandom(2);
    return t;
}

bool runeDrop(DROP_ITEM_ROLL& drop, int tier) {
    const char* stem = kRuneStems[getRandom(7)];
    char id[64];
    std::snprintf(id, sizeof id, "%s_%d", stem, tier);
    return fixedItemDrop(drop, id);
}

bool consumableDrop(DROP_ITEM_ROLL& drop) {
    if (percentRoll() <= 94) return fixedItemDrop(drop, kCommonConsumables[pick(5)]);
    return fixedItemDrop(drop, kRareConsumables[pick(3)]);
}

bool monsterDropOfKind(DROP_ITEM_ROLL& drop, int kind, const char* charId, int level) {
    const Row* charRow = tableRow("char_drop_data", charId ? charId : "");
    switch (kind) {
        case DROP_KIND_GOLD:
            goldDrop(drop, static_cast<int>(level * 1.5 + 10));
            return true;
        case DROP_KIND_EQUIP:
            return equipDrop(drop, level, true);
        case DROP_KIND_CARD: {
            // Cell 1 of the character's row names its card. Cards share one icon instead of their
            // item_data icon, so setItemIcon is not called and the drop keeps shadow false.
            const std::string id = rowCellText(charRow, 1);
            if (id.empty() || id == "-1") return false;
            initItem(&drop.item);
            if (!setFixedItem(&drop.item, id.c_str())) return false;
            drop.icon = kCardIcon;
            drop.iconWidth = 72.0f;
            drop.iconHeight = 90.0f;
            return true;
        }
        case DROP_KIND_RUNE:
            // Monster runes stop at tier 3: level 260 can reach 2 + 1 + 1 = 4, which is cut back
            // to 3.
            return runeDrop(drop, std::min(runeTier(level, 100), 3));
        case DROP_KIND_CONSUMABLE:
            return consumableDrop(drop);
        case DROP_KIND_SPECIAL: {
            if (!charRow) return false;
            // One time in five the drop is the item named in cell 3; otherwise cell 2 names a
            // dismantle_data row and one of its items is picked. A missing row or an empty pick
            // ends as an empty id, which fixedItemDrop refuses.
            if (percentRoll() <= 19) return fixedItemDrop(drop, rowCellText(charRow, 3));
            return fixedItemDrop(drop,
                                 pickCellByShuffle(tableRow("dismantle_data", rowCellText(charRow, 2))));
        }
        default:
            return false;
    }
}

bool objectDropOfKind(DROP_ITEM_ROLL& drop, int kind, const std::string& dropKey, int level) {
    switch (kind) {
        case DROP_KIND_GOLD:
            goldDrop(drop, static_cast<int>(level * 1.5 + 5));
            return true;
        case DROP_KIND_EQUIP:
            return equipDrop(drop, level, false);
        case DROP_KIND_CARD:
            if (dropKey != kArenaCardBoxKey) return false;
            return fixedItemDrop(drop, kArenaCardList[pick(23)]);
        case DROP_KIND_RUNE:
            // No upper limit here, unlike for monsters: a tier that item_data does not list makes
            // setFixedItem fail, and the object gives nothing for that roll.
            return runeDrop(drop, runeTier(level, 60));
        case DROP_KIND_CONSUMABLE:
            if (dropKey == kArenaRuneBoxKey) return fixedItemDrop(drop, kArenaRuneBox[pick(9)]);
            if (dropKey == kArenaCardBoxKey) return fixedItemDrop(drop, kArenaCardBox[pick(13)]);
            return consumableDrop(drop);
        default:
            return false;
    }
}

// The rings both drop rolls share: `ringSize` positions per ring in a
// shuffled order, each ring turned 5 degrees further per ring number.
struct DropRings {
    DropRings(int size, int step) : ringSize(size), angleStep(step), positions(identityOrder(size)) {
        baseAngle = static_cast<float>(pick(size) * step);
        shuffleRndLocationIndexArray(positions);
    }
    // Must be called for every i in turn, also for drops that fail later, because it starts a new
    // ring at each multiple of ringSize. As ring begins at -1, the first four rings add -5, 0, 5
    // and 10 degrees to the base angle.
    void next(int i) {
        if (i % ringSize != 0) return;
        baseAngle += static_cast<float>(ring * 5);
        shuffleRndLocationIndexArray(positions);
        ++ring;
    }
    // Uses the shuffled place within the ring. With 18 places of 20 degrees, a base of 35 and
    // position 4 the angle is 35 + 80 = 115.
    float angle(int i) const {
        return baseAngle + static_cast<float>(angleStep * positions[static_cast<size_t>(i % ringSize)]);
    }
    int ringSize;
    int angleStep;
    std::vector<int> positions;
    float baseAngle = 0.0f;
    int ring = -1;
};

// Shared by both rolls. `fill` builds one drop of a kind and answers false to leave it out;
// `distance` turns the ring number into a distance. ringSize times angleStep should make 360, so
// that the places cover the circle evenly.
template <typename FillKind, typename Distance>
std::vector<DROP_ITEM_ROLL> rollDrops(const Row* dropRow, int ringSize, int angleStep, FillKind fill,
                                      Distance distance) {
    std::vector<DROP_ITEM_ROLL> drops;
    if (!dropRow) return drops;
    const int count = getDropItemCount(dropRow);
    if (count <= 0) return drops;
    const std::vector<int> weights = dropWeights(dropRow);
    DropRings rings(ringSize, angleStep);
    for (int i = 0; i < count; ++i) {
        rings.next(i);
        const int kind = getDropDataIndex(&weights);
        if (kind < 0) continue;
        DROP_ITEM_ROLL drop;
        drop.kind = kind;
        initItem(&drop.item);
        // A refused piece is not rolled again, so the result can hold fewer drops than the count,
        // and its place on the ring stays empty.
        if (!fill(drop, kind)) continue;
        // The very first roll stays on the spot with angle and distance 0; it still uses up a
        // place of the first ring.
        if (i > 0) {
            drop.angle = rings.angle(i);
            drop.distance = distance(rings.ring);
        }
        drops.push_back(std::move(drop));
    }
    return drops;
}

}  // namespace

int getDropDataIndex(const std::vector<int>* weights) {
    if (!weights || weights->size() != 6) return -1;
    const int r = percentRoll() + 1;
    int sum = 0;
    for (size_t i = 0; i < weights->size(); ++i) {
        // With weights 50, 20, 10, 10, 5, 5 a roll of 71 passes the sums 50 and 70 and stops at
        // 80, giving index 2. As the roll is at least 1, a leading weight of 0 cannot stop the
        // search.
        sum += (*weights)[i];
        if (sum >= r) return static_cast<int>(i);
    }
    return 0;
}

int getDropItemCount(const std::vector<std::string>* dropRow) {
    if (!dropRow) return 0;
    const int max = rowCellInt(dropRow, 7);
    // A largest count below 1 gives no drops (and no modulo by zero).
    if (max < 1) return 0;
    // The lower bound starts only at 6: a largest count of 5 gives 0 to 5 drops, while 6 gives 4
    // to 6.
    const int min = max >= 6 ? static_cast<int>(max * 0.7) : 0;
    return min + uniformRand(0, 100000) % (max - min + 1);
}

std::vector<DROP_ITEM_ROLL> rollMonsterDropItems(const char* charId, const char* dropKey, int level) {
    const Row* row = tableRow("monster_drop_data", dropKey ? dropKey : "");
    return rollDrops(
        row, 18, 20,
        [&](DROP_ITEM_ROLL& drop, int kind) { return monsterDropOfKind(drop, kind, charId, level); },
        [](int ring) { return static_cast<float>(30 * (ring + 1) + 10 * pick(5)); });
}

std::vector<DROP_ITEM_ROLL> rollEvtDropItems(const char* objectId, int level) {
    const std::string id = objectId ? objectId : "";
    const Row* extra = tableRow("object_extra_data", id);
    // An object with an object_extra_data row draws its drop key from it; others use their own id.
    // The chosen key selects the drop row and also the arena lists in objectDropOfKind.
    const std::string dropKey = extra ? pickCellByShuffle(extra) : id;
    const Row* row = tableRow("monster_drop_data", dropKey);
    return rollDrops(
        row, 6, 60,
        [&](DROP_ITEM_ROLL& drop, int kind) { return objectDropOfKind(drop, kind, dropKey, level); },
        [](int ring) { return static_cast<float>(50 * ring + 30 + 10 * pick(3)); });
}

// ---- shop lists ----

namespace {

std::list<ST_ITEM> g_weaponShop;
std::list<ST_ITEM> g_armorShop;
std::list<ST_ITEM> g_scrollShop;

constexpr const char* kWeaponShopNames[] = {"rit_sickle_0", "rit_sickle_1", "rit_flail_0", "rit_flail_1"};
constexpr const char* kArmorShopNames[] = {"rit_armor_0",    "rit_armor_1",    "rit_helm_0",
                                           "rit_helm_1",     "rit_necklace_0", "rit_necklace_1",
                                           "rit_bracelet_0", "rit_bracelet_1"};
constexpr const char* kScrollShopNames[] = {"rit_whip_0", "rit_whip_1"};
constexpr const char* kScrollShopFixed[] = {"ittame_nor_s", "itpet_potion_s", "itrevive_pet"};
constexpr int kShopItemAttempts = 50;

// 30 name indexes, every name in turn, shuffled.
std::vector<int> shuffledNameOrder(int names) {
    // The callers read entries up to index `count`, so a shop list must stay below 30 items. With
    // 4 names each appears 7 or 8 times, so a shop can offer the same name more than once.
    std::vector<int> order(30);
    for (int i = 0; i < 30; ++i) order[static_cast<size_t>(i)] = i % names;
    shuffleRndLocationIndexArray(order);
    return order;
}

void addShopItem(std::list<ST_ITEM>* list, const char* name, int grade) {
    // Each attempt starts from a fresh record, because a refused setRandomItem may leave one
    // partly filled.
    for (int attempt = 0; attempt < kShopItemAttempts; ++attempt) {
        ST_ITEM item;
        initItem(&item);
        if (setRandomItem(&item, name, grade, getShopItemLevel())) {
            addItemList(list, &item);
            return;
        }
    }
    eng::logLine("shop", std::string("shop item skipped: ") + name + " refused " +
                             std::to_string(kShopItemAttempts) + " times");
}

template <size_t N>
void makeEquipShopList(std::list<ST_ITEM>* list, const char* const (&names)[N], int countBase,
                       int countSpread) {
    list->clear();
    // For weapons this makes 7 to 10 items, of which 2 or 3 are grade 1 and the rest grade 0.
    const int count = countBase + uniformRand(0, 100000) % countSpread;
    const int better = 2 + uniformRand(0, 100000) % 2;
    const std::vector<int> order = shuffledNameOrder(static_cast<int>(N));
    for (int k = 0; k < better; ++k) addShopItem(list, names[order[static_cast<size_t>(k)]], 1);
    for (int k = 0; k < count - better; ++k)
        addShopItem(list, names[order[static_cast<size_t>(better + 1 + k)]], 0);
}

}  // namespace

// The list is shared, not copied. Rebuilding clears it, so pointers and iterators to its items
// must not be kept across a rebuild.
std::list<ST_ITEM>* getWeaponShopItemList() {
    return &g_weaponShop;
}
std::list<ST_ITEM>* getArmorShopItemList() {
    return &g_armorShop;
}
std::list<ST_ITEM>* getScrollShopItemList() {
    return &g_scrollShop;
}

int getShopItemLevel() {
    const int base = std::max(GameCommonInfo::getInstance()->shopBaseLevel, 5);
    // A draw of 10 turns base 10 into 15 and base 20 also into 15. Up to base 19 the level is at
    // least base - 5; from 20 on it is at most base + 5. The clamp matches the top level of
    // setRandomItem.
    const int level = base <= 19 ? base - 5 + poissonRand(10) : base + 5 - poissonRand(10);
    return std::clamp(level, 5, 300);
}

void makeWeaponShopItemList() {
    makeEquipShopList(&g_weaponShop, kWeaponShopNames, 7, 4);
}

void makeArmorShopItemList() {
    makeEquipShopList(&g_armorShop, kArmorShopNames, 8, 5);
}

void makeScrollShopItemList() {
    g_scrollShop.clear();
    const int whips = 3 + uniformRand(0, 100000) % 2;
    const int better = uniformRand(0, 100000) % 2;
    const std::vector<int> order = shuffledNameOrder(2);
    if (better > 0) addShopItem(&g_scrollShop, kScrollShopNames[order[0]], 1);
    for (int k = 0; k < whips - better; ++k)
        addShopItem(&g_scrollShop, kScrollShopNames[order[static_cast<size_t>(better + 1 + k)]], 0);
    for (const char* id : kScrollShopFixed) {
        ST_ITEM item;
        initItem(&item);
        if (setFixedItem(&item, id)) g_scrollShop.push_back(item);
    }
}

void checkRemakeShopItem(int level) {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // The distance counts both ways: with a base of 20, levels 11 to 29 keep the stock and 30 or
    // 10 renews it.
    if (std::abs(level - common->shopBaseLevel) < 10) return;
    // Has to come before the rebuilds, since getShopItemLevel reads it for each item.
    common->shopBaseLevel = std::max(level, 5);
    makeWeaponShopItemList();
    makeArmorShopItemList();
    makeScrollShopItemList();
    checkAddQuestItemWeaponShop();
}

void checkAddQuestItemWeaponShop() {}

void prepareShopItemLists() {
    // A list that already has items keeps them, so the stock survives from one loading to the
    // next.
    if (g_weaponShop.empty()) makeWeaponShopItemList();
    if (g_armorShop.empty()) makeArmorShopItemList();
    if (g_scrollShop.empty()) makeScrollShopItemList();
    checkAddQuestItemWeaponShop();
    GameCommonInfo::getInstance()->makePotionShopItemList();
}

const char* arenaCardId(int index) {
    return index >= 0 && index < kArenaCardCount ? kArenaCardList[index] : nullptr;
}

std::string pickCellByShuffle(const std::vector<std::string>* row) {
    if (!row) return {};
    std::vector<std::string> ids;
    for (size_t c = 1; c < row->size(); ++c)
        if ((*row)[c] != "-1" && !(*row)[c].empty()) ids.push_back((*row)[c]);
    if (ids.empty()) return {};
    // Shuffles all the indexes and takes the first. A single pick would draw a different number of
    // random values and shift the rolls that follow.
    std::vector<int> order = identityOrder(static_cast<int>(ids.size()));
    shuffleRndLocationIndexArray(order);
    return ids[static_cast<size_t>(order.front())];
}
