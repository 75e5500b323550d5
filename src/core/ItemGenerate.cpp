/*
 * Builds item records from the tables, with fixed or random options, and prices equipment and
 * moves runes in and out of it. setFixedItem handles ids without the "rit_" prefix and
 * setRandomItem those with it; both begin with startNewItem, which fills the common fields and
 * clears old equipment data, and both return early for anything that is not equipment. Type, grade
 * and level must be set before options are added, because option values and the main option are
 * computed from them. After a false result the record may be partly filled and should be thrown
 * away.
 */
#include "core/ItemGenerate.h"

#include <algorithm>
#include <cstring>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/ItemBandView.h"
#include "core/ItemInven.h"
#include "core/NumberRange.h"
#include "core/TableCells.h"

namespace {

using Row = std::vector<std::string>;

bool startsWithRit(const char* id) {
    return id && std::strncmp(id, "rit_", 4) == 0;
}

bool isHelmet(int equipType) {
    return equipType == EQT_HELMET || equipType == EQT_HELM;
}

// Level of the band's first hero, the base of leader-scaled items.
int firstHeroLevel() {
    // Stays 0 until the band module has installed its view, so callers need their own minimum;
    // setFixedItem uses 10.
    const auto& band = itemBandView();
    return band.firstHeroLevel ? band.firstHeroLevel() : 0;
}

// A record made again must not keep the main option of what it held before.
void clearMainOption(ST_ITEM* item) {
    item->mainOptionKey.clear();
    item->mainOptionValue = 0.0f;
}

// Random items and fixed ones whose level rule in cell 3 is negative get a main option that grows
// with the level; the others take the fixed value of cell 16.
bool usesLevelCap(const ST_ITEM* item, const Row* optionRow) {
    return item->isRandom != 0 || rowCellInt(optionRow, 3) < 0;
}

// Steps 1 to 4 of one random option: pick a candidate of a type row and
// append it with its adjusted value.
void appendOneRandomOption(ST_ITEM* item, const char* typeKey) {
    std::vector<std::string> candidates;
    // Options the item already has are left out of the candidates, so this never adds a second
    // entry with the same key.
    getRandomOptionType(item, &candidates, typeKey);
    if (candidates.empty()) return;
    std::vector<int> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    shuffleRndLocationIndexArray(order);
    const std::string& name = candidates[order.front()];
    float value = getRandomOptionVlaue(item, name.c_str(), item->grade, item->level);
    // Adjusts the table value to the piece, which is why equipType must be known by now. Helmets
    // get half; on a main attack option a flail gets 10 % more and a whip 10 % less, so 200
    // becomes 220 or 180.
    if (isHelmet(item->equipType)) value *= 0.5f;
    if (isAttackMainOptionString(name)) {
        if (item->equipType == EQT_FLAIL) value += value / 10.0f;
        if (item->equipType == EQT_WHIP) value -= value / 10.0f;
    }
    // An option whose row is missing comes back as 0 and is not added.
    if (!name.empty() && value > 0.0f) item->options.push_back({name, value});
}

// Option rows may name other option rows. A row reached again along the
// path that led to it would loop, so it is skipped there; a row reached twice
// on separate paths adds its options each time. A malformed table could still
// fan out without end (rows naming the same sub-row three times over many
// levels), so one expansion follows at most kMaxOptionRowVisits rows.
constexpr int kMaxOptionRowVisits = 64;

// `path` holds the rows being expanded right now and shrinks on the way back; `visits` only grows,
// so it limits the whole expansion and not just its depth.
struct OptionRowWalk {
    std::vector<std::string> path;
    int visits = 0;
};

void addFixedOptionsOf(std::list<ST_KEY_VALUE_INFO>* list, const std::string& rowKey, OptionRowWalk& walk) {
    if (rowKey.compare(0, 4, "rit_") == 0) return;
    if (std::find(walk.path.begin(), walk.path.end(), rowKey) != walk.path.end()) return;
    if (walk.visits >= kMaxOptionRowVisits) return;
    const Row* row = tableRow("item_equip_option_data", rowKey);
    if (!row) return;
    ++walk.visits;
    walk.path.push_back(rowKey);
    // Cells 8 to 13 hold three pairs of key and value. For the key "option" the value names
    // another row to expand; otherwise it is a number, with negative ones raised to 0.
    for (int c = 8; c <= 12; c += 2) {
        const std::string key = rowCellText(row, c);
        if (key.empty() || key == "-1") continue;
        if (key == "option") {
            addFixedOptionsOf(list, rowCellText(row, c + 1), walk);
            continue;
        }
        list->push_back({key, std::max(rowCellFloat(row, c + 1), 0.0f)});
    }
    walk.path.pop_back();
}

// Fills the fields common to both generators from the item_data row.
bool fillFromItemTable(ST_ITEM* item, const char* id) {
    // Returns false before touching the record when the id is not in item_data.
    const Row* row = tableRow("item_data", id);
    if (!row) return false;
    item->itemId = rowCellText(row, 0);
    item->itemName = getLocalString(rowCellText(row, 1));
    item->groupType = getItemGroupType(rowCellText(row, 3).c_str());
    item->runeGrade = rowCellInt(row, 7);
    // A row too short to have cell 8 gets "-1", the tables' mark for no entry.
    const std::string* dis = rowCell(row, 8);
    item->dismantleKey = dis ? *dis : std::string("-1");
    return true;
}

// One word of a random item's name from a prefix or suffix table: the first
// row matching the item's type, grade and level, one of its words at random.
std::string nameWord(const char* table, const ST_ITEM* item, bool blankAfter) {
    const auto* rows = GameFileDataInfo::getInstance()->oneKeyValDataFromValList(table);
    if (!rows) return {};
    std::string typeName;
    // getItemEquipTypeStr takes a pointer it could write through, so it gets a copy of the type.
    // Mode 1 turns the number into the table's name; the generators use mode 2 for the other way.
    int type = item->equipType;
    if (!getItemEquipTypeStr(&type, &typeName, 1)) return {};
    const std::string grade = getItemGradeWord(item->grade);
    for (const auto& row : *rows) {
        if (row.size() < 4 || row[0] != typeName || row[1] != grade) continue;
        // Both ends of the level range belong to it. The search ends at the first fitting row, so
        // rows with overlapping ranges depend on their order in the table.
        if (item->level < rowCellInt(&row, 2) || item->level > rowCellInt(&row, 3)) continue;
        const int words = static_cast<int>(row.size()) - 4;
        if (words <= 0) return {};  // a row without words gives none
        // Words start at cell 4: a row of 7 cells has 3 of them, at 4 to 6.
        const std::string& key = row[4 + uniformRand(0, 100000) % words];
        if (key == "-1") return {};
        std::string word = getLocalString(key);
        if (blankAfter) word += ' ';
        return word;
    }
    return {};
}

std::string elementWord(const ST_ITEM* item) {
    static const std::pair<const char*, const char*> kWords[] = {{"attack_water", "Frozen"},
                                                                 {"attack_fire", "Flame"},
                                                                 {"attack_earth", "Land"},
                                                                 {"attack_magic", "Storm"},
                                                                 {"attack_poison", "Storm"}};
    // The first element option in the item's own order decides, so fire ahead of water gives
    // "Flame". The words are keys for getLocalString, not the final text.
    for (const auto& opt : item->options)
        for (const auto& [name, word] : kWords)
            if (opt.key == name) return getLocalString(word);
    return {};
}

}  // namespace

// Empties `out` even when the type row is missing, so old candidates never stay behind. Pass null
// for `equip` to skip the test for options it already has.
void getRandomOptionType(const ST_EQUIP_ITEM* equip, std::vector<std::string>* out, const char* typeKey) {
    if (!out) return;
    out->clear();
    if (!typeKey) return;
    const Row* row = tableRow("item_random_option_type_data", typeKey);
    if (!row) return;
    for (size_t c = 1; c < row->size(); ++c) {
        const std::string& name = (*row)[c];
        if (name == "-1") continue;
        bool have = false;
        if (equip)
            for (const auto& o : equip->options) have = have || o.key == name;
        if (!have) out->push_back(name);
    }
}

float getRandomOptionVlaue(const ST_ITEM* item, const char* name, int grade, int level) {
    if (!name) return 0.0f;
    const Row* row = tableRow("item_random_option_inc_data", name);
    if (!row) return 0.0f;
    const float base = std::max(rowCellFloat(row, 1), 0.0f);
    const float step = std::max(rowCellFloat(row, 2), 0.0f);
    const float mult = std::max(rowCellFloat(row, 3), 0.0f);
    // Grade bonus on base and step: 0 for grade 0, 40 % for grade 2, 60 % for grade 4, and 20 %
    // for the rest.
    float m = 0.2f;
    if (grade == 0) m = 0.0f;
    if (grade == 2) m = 0.4f;
    if (grade == 4) m = 0.6f;
    float a = base * (1.0f + m);
    // Only the base part is halved for robes; the part that grows with the level stays whole.
    if (item && item->equipType == EQT_DEMON_ROBE && std::strcmp(name, "defence_normal") == 0) a *= 0.5f;
    const float v = (a + step * (1.0f + m) * static_cast<float>(level)) * mult;
    const int r = getRandom(6);
    // Shifts the value by -3 % to +2 %. At grade 0 with base 200, step 5, factor 1 and level 20, v
    // is 300 and the result runs from 291 to 306.
    return v + static_cast<float>(saturatedInteger<int>(v * static_cast<float>(r - 3) / 100.0f));
}

// A name outside the five stats gives the level itself. STR at level 20 is 28 + 12 + 7 = 47.
float getLimitStat(const char* name, int level) {
    const double L = level;
    const double common = 0.35 * L;
    if (!name) return static_cast<float>(L);
    if (std::strcmp(name, "STR") == 0) return static_cast<float>(1.4 * L + 12 + common);
    if (std::strcmp(name, "DEX") == 0) return static_cast<float>(1.3 * L + 13 + common);
    if (std::strcmp(name, "VIT") == 0) return static_cast<float>(L + 11 + common);
    if (std::strcmp(name, "WIS") == 0) return static_cast<float>(1.3 * L + 14 + common);
    if (std::strcmp(name, "CHA") == 0) return static_cast<float>(0.8 * L + 8 + common);
    return static_cast<float>(L);
}

// Reads itemId, isRandom and level, so it has to run again when the level changes. Without an
// option row or a key in cell 15 it leaves the old main option in place, which is why startNewItem
// clears it first.
void recomputeItemMainOption(ST_ITEM* item) {
    if (!item) return;
    const Row* row = tableRow("item_equip_option_data", item->itemId);
    if (!row) return;
    const std::string key = rowCellText(row, 15);
    if (key.empty() || key == "-1") return;
    item->mainOptionKey = key;
    item->mainOptionValue =
        usesLevelCap(item, row) ? getLimitStat(key.c_str(), item->level) : rowCellFloat(row, 16);
}

// Each call starts a new walk, so the row limit counts per call and not per item.
void addFixedEquipItemOption(std::list<ST_KEY_VALUE_INFO>* list, const char* rowKey) {
    if (!list || !rowKey) return;
    OptionRowWalk walk;
    addFixedOptionsOf(list, rowKey, walk);
}

void addFixedEquipItemRandomOption(ST_ITEM* item, const char* typeKey) {
    if (item && typeKey) appendOneRandomOption(item, typeKey);
}

// The start both generators share: the item table's fields, and for
// equipment a cleared option set; answers what the item turned out to be.
namespace {

enum class NewItemStart { Missing, NotEquipment, Equipment };

// isRandom is set here because recomputeItemMainOption later chooses its formula by it. The
// equipment reset waits until the table has told the group, so other items skip it.
NewItemStart startNewItem(ST_ITEM* item, const char* id, int isRandom) {
    item->isRandom = isRandom;
    item->itemId = id;
    item->count = 1;
    item->pk = -1;
    if (!fillFromItemTable(item, id)) return NewItemStart::Missing;
    if (item->groupType != ITY_EQUIP) return NewItemStart::NotEquipment;
    resetEquipItem(item);
    clearMainOption(item);
    return NewItemStart::Equipment;
}

}  // namespace

bool setFixedItem(ST_ITEM* item, const char* id, bool) {
    if (!item || !id || startsWithRit(id)) return false;
    switch (startNewItem(item, id, 0)) {
        case NewItemStart::Missing:
            return false;
        // Runes, cards, potions and the like are complete at this point; what follows concerns
        // equipment only.
        case NewItemStart::NotEquipment:
            return true;
        case NewItemStart::Equipment:
            break;
    }
    const Row* row = tableRow("item_equip_option_data", item->itemId);
    if (!row) return !item->options.empty();
    int type = -1;
    std::string typeName = rowCellText(row, 1);
    getItemEquipTypeStr(&type, &typeName, 2);
    item->equipType = type;
    item->grade = getItemGrade(rowCellText(row, 2).c_str());
    const int rule = rowCellInt(row, 3);
    if (rule < 0)
        item->level = std::max(firstHeroLevel(), 10);
    else
        item->level = rule == 0 ? 1 : rule;

    for (int c = 8; c <= 12; c += 2) {
        const std::string key = rowCellText(row, c);
        const std::string value = rowCellText(row, c + 1);
        if (key.empty() || key == "-1") continue;
        if (key == "option")
            addFixedEquipItemOption(&item->options, value.c_str());
        else if (key == "ran_option")
            addFixedEquipItemRandomOption(item, value.c_str());
        else
            item->options.push_back({key, std::max(rowCellFloat(row, c + 1), 0.0f)});
    }
    item->maxSockets = rowCellInt(row, 14);
    // Fixed equipment with sockets starts with one open, while a random item has to be lucky.
    if (item->maxSockets > 0) item->openSockets = 1;
    recomputeItemMainOption(item);
    return !item->options.empty();
}

bool setRandomItem(ST_ITEM* item, const char* id, int grade, int level, bool) {
    // Grade 3 is refused outright, while other grades outside 0 to 4 are pulled into the range
    // further down, so 7 becomes 4.
    if (!item || !startsWithRit(id) || grade == 3) return false;
    switch (startNewItem(item, id, 1)) {
        case NewItemStart::Missing:
            return false;
        case NewItemStart::NotEquipment:
            return true;
        case NewItemStart::Equipment:
            break;
    }
    item->level = std::clamp(level, 1, 300);
    item->grade = std::clamp(grade, 0, 4);
    // How many options the second type row adds: 0 or 1 at grade 0, 1 or 2 at grade 1, 2 or 3 at
    // grade 2, and 4 to 6 at grade 4. The draw is made before the option row is read.
    int n = 0;
    switch (item->grade) {
        case 0:
            n = getRandom(2);
            break;
        case 1:
            n = 1 + getRandom(2);
            break;
        case 2:
            n = 2 + getRandom(2);
            break;
        default:
            n = 4 + getRandom(3);
            break;
    }
    const Row* row = tableRow("item_equip_option_data", item->itemId);
    std::string t1, t2;
    if (row) {
        int type = -1;
        std::string typeName = rowCellText(row, 1);
        getItemEquipTypeStr(&type, &typeName, 2);
        item->equipType = type;
        item->maxSockets = rowCellInt(row, 14);
        // The level was set above, and the formula for random items needs it.
        recomputeItemMainOption(item);
        t1 = rowCellText(row, 8);
        t2 = rowCellText(row, 10);
    }
    // One option comes from the first type row. It is appended before the second row's candidates
    // are gathered, so the same key is not offered again.
    if (!t1.empty()) appendOneRandomOption(item, t1.c_str());
    if (!t2.empty()) {
        std::vector<std::string> candidates;
        getRandomOptionType(item, &candidates, t2.c_str());
        if (!candidates.empty()) {
            std::vector<int> order(candidates.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
            shuffleRndLocationIndexArray(order);
            for (int i = 0; i < n; ++i) {
                // When n exceeds the candidates the order starts over: two candidates and n = 4
                // give each option twice, each time with a newly rolled value.
                const std::string& name = candidates[order[i % order.size()]];
                const float v = getRandomOptionVlaue(item, name.c_str(), item->grade, item->level);
                if (v > 0.0f) item->options.push_back({name, v});
            }
        }
    }
    const int roll = uniformRand(0, 100000) % 100;
    // Eleven of the 100 values open one socket, and an item whose maxSockets is 0 stays at 0.
    item->openSockets = std::min(roll <= 10 ? 1 : 0, item->maxSockets);

    // Japanese names are joined without blanks; elsewhere a blank follows each word except the
    // last.
    const bool blanks = GameCommonInfo::getInstance()->getLanguageType() != "jp";
    std::string element = elementWord(item);
    if (!element.empty() && blanks) element += ' ';
    const std::string name = element + nameWord("item_prefix_grade", item, blanks) +
                             nameWord("item_prefix_material", item, blanks) +
                             nameWord("item_suffix_type", item, false);
    // An item for which no table has a word is refused, even if it has options. The shop then
    // tries again with another level, which may fall into a named range.
    if (name.empty()) return false;
    item->itemName = name;
    return !item->options.empty();
}

int getShopItemPrice(const ST_ITEM* item) {
    if (!item) return 0;
    // Anything but equipment has its price in cell 5 of item_data; an id without a row costs 0.
    if (item->groupType != ITY_EQUIP) {
        const Row* row = tableRow("item_data", item->itemId);
        return row ? rowCellInt(row, 5) : 0;
    }
    int factor = 0;
    switch (getEquipSlot(item->equipType)) {
        case EQUIP_SLOT_WEAPON:
            switch (item->equipType) {
                case EQT_GREATAXE:
                case EQT_AXE:
                case EQT_SICKLE:
                    factor = 60;
                    break;
                case EQT_WARHAMMER:
                case EQT_HAMMER:
                case EQT_CLUB:
                case EQT_FLAIL:
                case EQT_WHIP:
                    factor = 55;
                    break;
                default:
                    factor = 0;
                    break;
            }
            break;
        case EQUIP_SLOT_ARMOR:
            factor = 60;
            break;
        case EQUIP_SLOT_HELMET:
            factor = 45;
            break;
        case EQUIP_SLOT_RING:
        case EQUIP_SLOT_NECKLACE:
            factor = 40;
            break;
        default:
            factor = 0;
            break;
    }
    const int base = item->level * factor;
    static const float kGradeFactor[] = {2.3f, 5.3f, 12.3f, 12.3f, 20.0f};
    // A grade outside the table gets no surcharge. Otherwise the surcharge comes on top of the
    // base: a level 20 sickle of grade 0 has base 1200 and costs 1200 + 2760 = 3960.
    if (item->grade < 0 || item->grade > 4) return base;
    return base + static_cast<int>(static_cast<float>(base) * kGradeFactor[item->grade]);
}

bool insertRune(ST_ITEM* equipment, const ST_ITEM* rune) {
    if (!equipment || !rune) return false;
    // The size is made signed so that a negative openSockets compares as less than it and refuses
    // the rune.
    if (static_cast<int64_t>(equipment->runes.size()) >= equipment->openSockets) return false;
    const Row* row = tableRow("item_rune_option_data", rune->itemId);
    if (!row) return false;
    const std::string option = rowCellText(row, 1);
    if (option.empty() || option == "-1") return false;
    // Keeps the rune's id along with its option, since removeRune needs the id to make the item
    // again. The rune passed in is not changed, so taking it from its owner is left to the caller.
    equipment->runes.push_back({rune->itemId, option, rowCellFloat(row, 2)});
    return true;
}

int removeRune(ST_ITEM* equipment) {
    if (!equipment) return 0;
    int back = 0;
    for (auto it = equipment->runes.begin(); it != equipment->runes.end();) {
        ST_ITEM rune;
        initItem(&rune);
        // A rune leaves the equipment only after the inventory has accepted its new item, so one
        // that finds no room stays in its socket. The result counts the runes that were given
        // back.
        if (setFixedItem(&rune, it->runeId.c_str()) &&
            ItemInven::getInstance()->addaddItemToInven(&rune, true)) {
            it = equipment->runes.erase(it);
            ++back;
        } else {
            ++it;
        }
    }
    return back;
}
