/*
 * Turns a shop good or reward into inventory changes and a list of results. addInvenShopItem
 * credits gold and gems and adds plain items itself, and hands box, gacha, bonus box and egg ids
 * to their openers. An opener first empties the result list kept in GameCommonInfo, then draws
 * once or more per box and appends what came out. The two group draws append without emptying it,
 * because one opening may call them many times. Quest reward boxes use the same list but draw a
 * single reward from their own table.
 */
#include "core/ShopGoods.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/ItemDrop.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/TableCells.h"

namespace {

using Row = std::vector<std::string>;

constexpr const char* kRuneBox[7] = {"itrune_fire_3", "itrune_water_3", "itrune_earth_3", "itrune_magic_3",
                                     "itrune_hp_3",   "itrune_mp_3",    "itrune_exp_3"};
constexpr const char* kWeaponBox[6] = {"rit_sickle_0", "rit_sickle_1", "rit_flail_0",
                                       "rit_flail_1",  "rit_whip_0",   "rit_whip_1"};
constexpr const char* kArmorBox[6] = {"rit_armor_0", "rit_armor_1",  "rit_helm_0",
                                      "rit_helm_1",  "rit_dmrobe_0", "rit_dmrobe_1"};
constexpr const char* kAccessoryBox[4] = {"rit_necklace_0", "rit_necklace_1", "rit_bracelet_0",
                                          "rit_bracelet_1"};
constexpr int kCardsPerBox = 5;
constexpr int kSpecialKind = 2;

std::vector<GACHA_BOX_INFO>& pending() {
    return GameCommonInfo::getInstance()->gachaBoxResultList;
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Bounds the count from above only. Zero or a negative count passes through, and the loops that
// use it then do not run.
int clampCount(int count) {
    return std::min(count, kMaxGrantedPieces);
}

// One position of 0 .. n - 1 taken as the first of a shuffled order.
int shuffledPick(int n) {
    // n must be at least 1, since front() of an empty vector is undefined; callers with a drawn
    // list test it for empty first.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    shuffleRndLocationIndexArray(order);
    return order.front();
}

// Adds a fixed item of `id` (forced); the key of the entry that holds it, or
// -1 when the id makes no item.
int64_t addFixed(const std::string& id, int count, bool stack) {
    ST_ITEM item;
    initItem(&item);
    if (!setFixedItem(&item, id.c_str())) return -1;
    if (stack) item.count = count;
    int64_t key = 0;
    if (!ItemInven::getInstance()->addaddItemToInven(&item, true, &key)) return -1;
    return key;
}

// Looks the key up under group 0. Callers take null to mean that the entry is not a piece of
// equipment.
ST_ITEM* equipPiece(int64_t key) {
    return ItemInven::getInstance()->getInvenItemWithPK(0, key);
}

// The weighted row of box `id` for a roll r (0..99): the first row at which
// the running weight sum reaches r; null when none does.
const Row* weightedBoxRow(const char* id, int r) {
    int sum = 0;
    for (const Row& row : tableRows("x_box_basic_data")) {
        if (row.empty() || row[0] != id) continue;
        // With weights 10, 30 and 60 the sums are 10, 40 and 100: a roll of 0 to 10 takes the
        // first row, 11 to 40 the second and 41 to 99 the third. Weights that add up to less than
        // the roll give no row.
        sum += rowCellInt(&row, 2);
        if (sum >= r) return &row;
    }
    return nullptr;
}

struct GroupCandidate {
    std::string id;
    int count = 0;
    bool special = false;
};

std::vector<GroupCandidate> groupCandidates(const char* group) {
    std::vector<GroupCandidate> out;
    for (const Row& row : tableRows("x_box_value_data"))
        if (!row.empty() && row[0] == group)
            out.push_back({rowCellText(&row, 1), rowCellInt(&row, 2), rowCellInt(&row, 3) == kSpecialKind});
    return out;
}

// Grants `count` fixed pieces of a drawn candidate: each equipment piece is
// marked as bought and left pending with its key; of other items only the
// first piece is left pending, with the whole count.
int grantGroupPick(const GroupCandidate& pick) {
    int results = 0;
    const int count = clampCount(pick.count);
    for (int i = 0; i < count; ++i) {
        const int64_t key = addFixed(pick.id, 1, false);
        // A piece that cannot be made or added ends the grant; those before it stay and are
        // counted.
        if (key < 0) break;
        if (ST_ITEM* piece = equipPiece(key)) {
            piece->shopMark = 1;
            pending().push_back({pick.id, 1, key});
            ++results;
        } else if (i == 0) {
            // Three potions are added one by one but leave a single entry with count 3, and the
            // result is 1. Two swords leave two entries, each with its own key, and the result is
            // 2.
            pending().push_back({pick.id, pick.count, key});
            ++results;
        }
    }
    return results;
}

// One weighted draw of a gacha or bonus box: gold, gems or a group draw.
int openWeightedBox(const char* id, int (*groupDraw)(const char*, const char*)) {
    const Row* row = weightedBoxRow(id, uniformRand(0, 100000) % 100);
    if (!row) return 0;
    const std::string reward = rowCellText(row, 1);
    // Cell 3 has two uses: the amount for gold and gems, and the group name for any other reward,
    // which is read again as text below.
    const int amount = rowCellInt(row, 3);
    ItemInven* inven = ItemInven::getInstance();
    if (reward == "rwt_gold") {
        pending().push_back({"rwt_gold", amount, 0});
        inven->addGold(amount);
        return 1;
    }
    if (reward == "rwt_gem") {
        pending().push_back({"rwt_gem", amount, 0});
        inven->addGem(amount);
        return 1;
    }
    return groupDraw(id, rowCellText(row, 3).c_str());
}

int grantRandomPiece(const char* const* list, int size) {
    // A leader at level 50 gives pieces made at 55 and shown as 50. At level 3 the lower limit of
    // 10 holds for both.
    const int level = shopBoxItemLevel();
    const char* id = list[shuffledPick(size)];
    // Remainders 0 to 19 give G_L, a chance of 20 in 100; the rest give G_E.
    const int grade = uniformRand(0, 100000) % 100 <= 19 ? G_L : G_E;
    ST_ITEM item;
    initItem(&item);
    if (!setRandomItem(&item, id, grade, level)) return 0;
    int64_t key = 0;
    if (!ItemInven::getInstance()->addaddItemToInven(&item, true, &key)) return 0;
    if (ST_ITEM* piece = equipPiece(key)) {
        // The piece shows a level 5 below the one it was made at; its options
        // stay those of the higher level, its main option follows the shown one.
        piece->level = std::max(10, level - 5);
        recomputeItemMainOption(piece);
    }
    pending().push_back({id, 1, key});
    return 1;
}

}  // namespace

int shopBoxItemLevel() {
    const std::list<ST_HERO_INFO>& band = HeroBandInfo::getInstance()->heroes;
    if (band.empty()) return 10;
    // The first hero of the band sets the level: 1 gives 10, 50 gives 55 and 298 gives 300.
    return std::clamp(band.front().level + 5, 10, 300);
}

int addInvenShopItem(const char* kind, const char* id, int count, int source) {
    if (!kind || !id || count < 1) return 0;
    ItemInven* inven = ItemInven::getInstance();
    if (std::strcmp(kind, "gem") == 0) {
        inven->addGem(count);
        return count;
    }
    if (std::strcmp(kind, "gold") == 0) {
        inven->addGold(count);
        return count;
    }
    if (std::strcmp(kind, "item") != 0) return 0;
    // These ids are opened at once instead of being added as items, so the return value is the
    // number of results and may differ from count. The bonus box must match in full, the others by
    // prefix.
    if (startsWith(id, "itbox")) return addInvenShopBoxOpenItem(id, count);
    if (startsWith(id, "itgacha_")) return addInvenShopGachaBoxOpenItem(id, count);
    if (std::strcmp(id, "itbonus_box") == 0) return addInvenShopBonusBoxOpenItem(id, count);
    if (startsWith(id, "itegg_")) return addPetInvenShopEggOpenItem(id, count);

    ST_ITEM item;
    initItem(&item);
    if (!setFixedItem(&item, id)) return 0;
    switch (item.groupType) {
        case ITY_EQUIP: {
            int added = 0;
            for (int i = 0; i < clampCount(count); ++i) {
                int64_t key = 0;
                // Equipment goes in piece by piece. The first failed add ends the loop, and the
                // return value tells how many went in.
                if (!inven->addaddItemToInven(&item, true, &key)) break;
                ++added;
                // The mark goes on the stored entry, found by its new key, because the local item
                // is only the pattern for the pieces.
                if (source == kShopGrantPurchase)
                    if (ST_ITEM* piece = equipPiece(key)) piece->shopMark = 1;
            }
            return added;
        }
        case ITY_POTION:
        case ITY_SCROLL:
        case ITY_RUNE:
        case ITY_CARD:
        case ITY_MATERIAL:
            // These groups go in as one item that carries the whole count, so the limit on pieces
            // does not apply and the grant succeeds or fails as a whole.
            item.count = count;
            return inven->addaddItemToInven(&item, true) ? count : 0;
        default:
            return 0;
    }
}

int addInvenShopBoxOpenItem(const char* id, int count) {
    // Emptied before the checks, so that a call that grants nothing does not leave the results of
    // an earlier opening behind.
    pending().clear();
    if (!id || count < 1) return 0;
    count = clampCount(count);
    int results = 0;
    const std::string box = id;
    if (box == "itbox_rune") {
        for (int i = 0; i < count; ++i) {
            const char* rune = kRuneBox[shuffledPick(7)];
            const int64_t key = addFixed(rune, 1, false);
            if (key < 0) continue;
            pending().push_back({rune, 1, key});
            ++results;
        }
    } else if (box == "itbox_weapon" || box == "itbox_armor" || box == "itbox_accessory") {
        const char* const* list = box == "itbox_weapon"  ? kWeaponBox
                                  : box == "itbox_armor" ? kArmorBox
                                                         : kAccessoryBox;
        // The pointer no longer knows the array's length, so this size must follow the lists above
        // when they change; a larger one would read past the end.
        const int size = box == "itbox_accessory" ? 4 : 6;
        for (int i = 0; i < count; ++i) results += grantRandomPiece(list, size);
    } else if (box == "itbox_card_random") {
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < kCardsPerBox; ++c) {
                // Each card is drawn afresh, so one box can hold the same card twice. Two boxes
                // make ten draws.
                const char* card = arenaCardId(shuffledPick(kArenaCardCount));
                if (addFixed(card, 1, false) < 0) continue;
                // The card is already in the inventory; its entry carries the id alone, with count
                // and key 0.
                pending().push_back({card, 0, 0});
                ++results;
            }
    } else if (box == "itbox_gold_normal" || box == "itbox_gold_super") {
        // One draw per box; a row of another reward gives nothing.
        for (int i = 0; i < count; ++i) {
            const Row* row = weightedBoxRow(id, uniformRand(0, 100000) % 100);
            if (!row || rowCellText(row, 1) != "rwt_gold") continue;
            const int amount = rowCellInt(row, 3);
            pending().push_back({"rwt_gold", amount, 0});
            ItemInven::getInstance()->addGold(amount);
            ++results;
        }
    }
    return results;
}

int addInvenShopGachaBoxOpenItem(const char* id, int count) {
    pending().clear();
    if (!id) return 0;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // The counter must exist before the first draw, because the group draw looks it up by id and
    // grants nothing without it.
    if (!common->getOneGachaInfoData(id)) common->gachaCountList.push_back({id, 0});
    int results = 0;
    for (int i = 0; i < clampCount(count); ++i)
        results += openWeightedBox(id, addInvenShopGachaBoxOpenRwtItem);
    return results;
}

// Counts the draw, narrows the group to the candidates allowed this time, and picks one of them
// with equal chance. The counter outlives the call, so earlier openings of the same box affect
// this one.
int addInvenShopGachaBoxOpenRwtItem(const char* id, const char* group) {
    if (!id || !group) return 0;
    COMMON_ID_INT_INFO* counter = GameCommonInfo::getInstance()->getOneGachaInfoData(id);
    if (!counter) return 0;
    counter->value += 1;
    const std::string gacha = id;
    // For these four ids the counter wraps. After three draws without a special it stands at 3,
    // the next makes it 4 % 4 = 0, and at 0 only specials remain as candidates. For other ids it
    // just counts on until a special resets it.
    if (gacha == "itgacha_fire" || gacha == "itgacha_ice" || gacha == "itgacha_earth" ||
        gacha == "itgacha_aurum")
        counter->value %= 4;

    std::vector<GroupCandidate> candidates = groupCandidates(group);
    if (counter->value == 0) std::erase_if(candidates, [](const GroupCandidate& c) { return !c.special; });
    // Specials already held are left out, unless every one of them is held.
    int specials = 0, held = 0;
    ItemInven* inven = ItemInven::getInstance();
    for (const GroupCandidate& c : candidates) {
        if (!c.special) continue;
        ++specials;
        if (inven->getInvenItemWithId(0, c.id)) ++held;
    }
    // With three specials and one held, that one is dropped. With all three held they stay in, or
    // a draw limited to specials would have nothing to give.
    if (held > 0 && held < specials)
        std::erase_if(candidates, [inven](const GroupCandidate& c) {
            return c.special && inven->getInvenItemWithId(0, c.id);
        });
    // Happens for a group without rows, or when only specials may be drawn and the group has none.
    // The draw has been counted by then.
    if (candidates.empty()) return 0;
    const GroupCandidate pick =
        candidates[static_cast<size_t>(shuffledPick(static_cast<int>(candidates.size())))];
    // A special drawn by luck restarts the count as well, so the next guaranteed one is again four
    // draws away for the boxes that wrap.
    if (pick.special) counter->value = 0;
    return grantGroupPick(pick);
}

int addInvenShopBonusBoxOpenItem(const char* id, int count) {
    pending().clear();
    if (!id) return 0;
    int results = 0;
    for (int i = 0; i < clampCount(count); ++i)
        results += openWeightedBox(id, addInvenShopBonusBoxOpenRwtItem);
    return results;
}

// Rows of the group have equal chances here: no counter is kept, and items already held are not
// left out.
int addInvenShopBonusBoxOpenRwtItem(const char* id, const char* group) {
    if (!id || !group) return 0;
    const std::vector<GroupCandidate> candidates = groupCandidates(group);
    if (candidates.empty()) return 0;
    return grantGroupPick(candidates[static_cast<size_t>(shuffledPick(static_cast<int>(candidates.size())))]);
}

int addPetInvenShopEggOpenItem(const char* id, int count) {
    pending().clear();
    if (!id) return 0;
    int results = 0;
    for (int i = 0; i < clampCount(count); ++i) {
        // Cell 8 of the egg's item row names the dismantle_data row that lists the pets it can
        // hatch. An egg without such a key gives nothing.
        const std::string key = rowCellText(tableRow("item_data", id), 8);
        if (key.empty() || key == "-1") continue;
        const std::string pet = pickCellByShuffle(tableRow("dismantle_data", key));
        if (pet.empty()) continue;
        // Only the pet's id is noted, with key 0; this function neither creates the pet nor
        // touches the inventory.
        pending().push_back({pet, 1, 0});
        ++results;
    }
    return results;
}

void addInvenQstRwdGachaBoxOpenItem(const char* id) {
    // This reference hides the pending() helper inside the function.
    std::vector<GACHA_BOX_INFO>& pending = GameCommonInfo::getInstance()->gachaBoxResultList;
    pending.clear();
    if (!id) return;
    std::vector<GACHA_BOX_INFO> candidates;
    for (const std::vector<std::string>& row : tableRows("extra_bonus_data")) {
        if (row.empty() || row[0] != id) continue;
        // Pairs from cell 1; a "-1" cell is skipped on its own, so the cells
        // after it pair up anew.
        std::vector<const std::string*> cells;
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i] != "-1") cells.push_back(&row[i]);
        // Cells a, 2, -1, b, 3 give the pairs a with 2 and b with 3. A last cell without a partner
        // is dropped.
        for (size_t i = 0; i + 1 < cells.size(); i += 2)
            candidates.push_back({*cells[i], std::atoi(cells[i + 1]->c_str()), 0});
    }
    if (candidates.empty()) return;
    // One pair is drawn from all matching rows together, so a row with more pairs has a larger
    // share.
    const GACHA_BOX_INFO pick = candidates[getRandom(static_cast<int>(candidates.size()))];
    // atoi gives 0 for text that is not a number, so such a pair grants nothing and the list stays
    // empty.
    if (pick.id.empty() || pick.count <= 0) return;
    GACHA_BOX_INFO result = pick;
    ItemInven* inven = ItemInven::getInstance();
    if (pick.id == "rwt_gold") {
        inven->addGold(pick.count);
    } else if (pick.id == "rwt_gem") {
        inven->addGem(pick.count);
    } else {
        // The pieces are added one at a time up to the limit, yet the reward stays one entry that
        // carries the key of the first piece.
        for (int i = 0; i < pick.count && i < kMaxGrantedPieces; ++i) {
            ST_ITEM item;
            initItem(&item);
            if (!setFixedItem(&item, pick.id.c_str())) break;
            int64_t key = 0;
            // A reward already earned is never lost to a full inventory.
            if (inven->addaddItemToInven(&item, true, &key) && i == 0) result.itemKey = key;
        }
    }
    pending.push_back(result);
}
