#pragma once
// Equipment items as the hero-menu and shop tests build them: one piece,
// named after its id, with a single main option.

#include <cstdint>
#include <string>

#include "core/ItemInven.h"
#include "core/ItemRecord.h"

namespace testsupport {

/// What an equipment test item varies; the rest stays as initItem leaves it.
struct EquipSpec {
    int equipType = EQT_SICKLE;
    std::string optionKey = "attack_normal";
    float optionValue = 0.f;
    int level = 1;
    int grade = 0;
    int shopMark = 0;
};

/// One piece of `id` (its name too) of the spec's type, grade, level and
/// shop mark, with the spec's option as its only option.
inline ST_ITEM equipItem(const std::string& id, const EquipSpec& spec) {
    ST_ITEM item;
    initItem(&item);
    item.itemId = id;
    item.itemName = id;
    item.count = 1;
    item.groupType = ITY_EQUIP;
    item.equipType = spec.equipType;
    item.grade = spec.grade;
    item.level = spec.level;
    item.shopMark = spec.shopMark;
    item.options.push_back({spec.optionKey, spec.optionValue});
    return item;
}

/// equipItem added forced to the equipment inventory; its key (-1 when it
/// was not added).
inline int64_t addEquipItem(const std::string& id, const EquipSpec& spec) {
    const ST_ITEM item = equipItem(id, spec);
    int64_t key = -1;
    ItemInven::getInstance()->addaddItemToEquipItemInven(&item, true, &key);
    return key;
}

}  // namespace testsupport
