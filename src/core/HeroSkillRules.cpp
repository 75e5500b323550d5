/*
 * Applies the rules that change a hero record once it is built: which skill key sits in which
 * slot, how spent points come back, which masteries open and what they add. The slot setters
 * remove a key from its old place before they store it, so they never leave it in two slots.
 * checkMasteryUnlock also reaches beyond the hero, to the notice list, the size of item inventory
 * 0 and the band's pet capacity. The remaining helpers fill costume slots from item rows, choose
 * attribute icons, place physics bodies and pass slot textures to a skeleton.
 */
#include "core/HeroSkillRules.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/NumberRange.h"
#include "core/TableCells.h"
#include "eng/Node.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Text.h"

namespace {

// The pet capacity is 10 plus a bonus from the tables; the bonus is kept
// below the end of int so that the sum fits.
constexpr int kMaxPetCapacityBonus = INT_MAX - 10;

// Stays null until setMasteryUnlockPopupHook installs a function, so it is tested before the call.
MasteryUnlockPopupHook g_unlockPopupHook = nullptr;

bool listHasKey(const std::list<ST_HERO_SKILL>& list, int64_t key) {
    for (const auto& s : list) {
        if (s.skillKey == key) return true;
    }
    return false;
}

void clearKeyFromSlots(ST_HERO_INFO* hero, int64_t key) {
    for (auto& slot : hero->skillSlots) {
        if (slot == key) slot = -1;
    }
}

// The position of a name is its index in masteryBonus. checkMasteryUnlock reads entry 10
// (mastery_pet_inven) and entry 12 (mastery_inven) by number, so a change of order must be made
// there too. A missing name would leave a null pointer for strcmp.
const char* const kMasteryIds[HERO_MASTERY_BONUS_COUNT] = {
    "mastery_hp",        "mastery_mp",        "mastery_def",       "mastery_dodge_m",
    "mastery_dodge_r",   "mastery_cri",       "mastery_cridmg",    "mastery_pet_revive",
    "mastery_tame_time", "mastery_tame_rate", "mastery_pet_inven", "mastery_sum_max",
    "mastery_inven",     "mastery_gold",      "mastery_sell",      "mastery_potion",
};

bool isNoticeMastery(const std::string& id) {
    return id == "mastery_hp" || id == "mastery_mp" || id == "mastery_gold" || id == "mastery_sell" ||
           id == "mastery_potion";
}

}  // namespace

void setMasteryUnlockPopupHook(MasteryUnlockPopupHook hook) {
    g_unlockPopupHook = hook;
}

// A basic attack only has to be in the hero's list, while a skill must also be unlocked. Dashes
// are not searched, so their keys are refused. A negative key is refused because -1 marks an empty
// slot.
void setSkillEquipSlot(ST_HERO_INFO* hero, int slot, int64_t skillKey) {
    if (!hero || slot < 0 || slot >= HERO_SKILL_SLOT_COUNT || skillKey < 0) return;
    bool ok = listHasKey(hero->basicAttacks, skillKey);
    if (!ok) {
        for (const auto& s : hero->skills) {
            if (s.skillKey == skillKey && s.unlocked == 1) ok = true;
        }
    }
    if (!ok) return;
    // Clearing first makes this a move: with slots {7, 9, -1, -1}, putting 7 in slot 2 gives {-1,
    // 9, 7, -1}. A key already in the target slot is dropped, not swapped.
    clearKeyFromSlots(hero, skillKey);
    hero->skillSlots[slot] = skillKey;
}

bool checkEquipBaseSkill(const ST_HERO_INFO* hero) {
    return hero && listHasKey(hero->basicAttacks, hero->skillSlots[0]);
}

// Keeps a basic attack in slot 0. Any basic attack already there is left alone; otherwise the
// first one in the list replaces whatever the slot holds.
void setOneHeroEquipBaseSkill(ST_HERO_INFO* hero) {
    if (!hero || hero->basicAttacks.empty() || checkEquipBaseSkill(hero)) return;
    int64_t key = hero->basicAttacks.front().skillKey;
    clearKeyFromSlots(hero, key);
    hero->skillSlots[0] = key;
}

void setAllHeroEquipBaseSkill() {
    for (auto& hero : HeroBandInfo::getInstance()->heroes) setOneHeroEquipBaseSkill(&hero);
}

void changeOneHeroEquipBaseSkill(ST_HERO_INFO* hero, const char* skillId) {
    ST_HERO_SKILL* s = getHeroBatSkillDataWithId(hero, skillId);
    // The lookup gives null for a null hero too, so the writes below need no check of their own.
    if (!s || s->skillKey < 0) return;
    hero->skillSlots[0] = -1;
    clearKeyFromSlots(hero, s->skillKey);
    hero->skillSlots[0] = s->skillKey;
}

// Appends to the caller's list without clearing it. The pointers lead into the hero's own lists,
// and basic attacks are left out.
void getHeroUnLockedSkillList(ST_HERO_INFO* hero, std::list<ST_HERO_SKILL*>* out) {
    if (!hero || !out) return;
    for (auto* list : {&hero->skills, &hero->dashSkills}) {
        for (auto& s : *list) {
            if (s.baseLevel > 0 && s.unlocked == 1) out->push_back(&s);
        }
    }
}

void resetUseStatPointInfo(ST_HERO_INFO* hero) {
    if (!hero) return;
    for (int& p : hero->spentStatPoints) p = 0;
    // Worked out afresh from the level, two points for each level after the first, so repeated
    // calls give the same result. Level 10 with 3 extra points gives 3 + 20 - 2 = 21.
    hero->freeStatPoints = hero->extraStatPoints + 2 * hero->level - 2;
}

void resetUseSkillPointInfo(ST_HERO_INFO* hero) {
    if (!hero) return;
    int refund = 0;
    for (auto* list : {&hero->basicAttacks, &hero->skills, &hero->dashSkills}) {
        for (auto& s : *list) {
            // The taming skill is never unlearned and keeps what was spent on it.
            if (list == &hero->skills && s.skillId == "skd_taming_catch") {
                s.baseLevel = 1;
                continue;
            }
            // Basic attacks and dashes go back to where a new hero has
            // them: a locked one (-1) would leave the hero's attack with a
            // negative level and no skill to learn it back.
            s.baseLevel = list == &hero->skills ? -1 : HERO_START_SKILL_LEVEL;
            if (s.spentPoints > 0) {
                refund += s.spentPoints;
                s.spentPoints = 0;
            }
        }
    }
    // Added to the points not yet spent: 4 free points and a refund of 5 give 9. The spent counts
    // are now zero, so a second call refunds nothing. Slots and unlocked flags stay as they are.
    hero->freeSkillPoints += refund;
}

int getMasteryUpgradeInfoIndex(const char* masteryId) {
    if (!masteryId) return -1;
    for (int i = 0; i < HERO_MASTERY_BONUS_COUNT; ++i) {
        if (std::strcmp(kMasteryIds[i], masteryId) == 0) return i;
    }
    // A mastery outside the name table can still be unlocked, but it adds no bonus.
    return -1;
}

void checkMasteryUnlock(ST_HERO_INFO* hero, GamePlaySceneServices* scene) {
    if (!hero) return;
    bool noticeAdded = false;
    for (auto& m : hero->masteries) {
        // Skipping open masteries keeps later calls from queuing their notice again.
        if (m.level >= 0) continue;
        if (!tableRow("mastery_data", m.masteryId)) continue;
        int required = tableCellInt("mastery_data", m.masteryId, 4, 0);
        if (hero->level < required) continue;
        const std::string* pre = tableCell("mastery_data", m.masteryId, 3);
        HERO_MASTERY_INFO* preInfo = pre ? getHeroMasteryDataWithId(hero, pre->c_str()) : nullptr;
        // The required mastery must have been raised at least once; being unlocked (0) is not
        // enough, so one opened in this pass cannot open the next. An id that the hero's list
        // lacks counts as no requirement.
        if (preInfo && preInfo->level <= 0) continue;
        m.level = 0;
        if (isNoticeMastery(m.masteryId)) {
            GameCommonInfo::getInstance()->unlockNoticeList.push_back(COMMON_ID_INT_INFO{m.masteryId, 1});
            noticeAdded = true;
        }
    }

    // Bonuses are rebuilt from zero, so repeated calls do not add up. A table value of 0.5 at
    // level 3 gives 1.5.
    for (float& b : hero->masteryBonus) b = 0.0f;
    for (const auto& m : hero->masteries) {
        int index = getMasteryUpgradeInfoIndex(m.masteryId.c_str());
        if (m.level <= 0 || index < 0) continue;
        hero->masteryBonus[index] = tableCellFloat("mastery_level_data", m.masteryId, 2, 0.0f) * m.level;
    }

    int equipCapacity = kEquipInvenMinSize;
    if (hero->masteryBonus[12] > 0) {
        const float room = static_cast<float>(kEquipInvenMaxSize - kEquipInvenMinSize);
        // The bonus is cut to the room between the two sizes while still a float, which keeps a
        // huge value out of the sum.
        equipCapacity = kEquipInvenMinSize + saturatedInteger<int>(std::min(hero->masteryBonus[12], room));
        if (equipCapacity > kEquipInvenMaxSize) equipCapacity = kEquipInvenMaxSize;
    }
    if (ITEM_INVEN_INFO* inven = ItemInven::getInstance()->getItemInvenP(0)) inven->maxSize = equipCapacity;
    // The band has one pet capacity, so the hero passed in last decides it. A bonus of 5 gives 15.
    HeroBandInfo::getInstance()->petCapacity =
        std::min(saturatedInteger<int>(hero->masteryBonus[10]), kMaxPetCapacityBonus) + 10;

    // Runs last, so the popup finds bonuses and capacities up to date, and once per call however
    // many masteries opened.
    if (noticeAdded && !hero->masteries.empty() && scene && g_unlockPopupHook) g_unlockPopupHook(scene);
}

void initBasicCostumeInfo(std::list<BASIC_COSTUME_INFO>* list) {
    static const char* const kSlots[] = {
        "greatsword1", "sword1", "knuckle1",  "dagger1", "gun1",   "staff1",    "knuckle2",
        "dagger2",     "bow2",   "shield2",   "helmet",  "flag",   "greataxe1", "waraxe1",
        "lflag",       "hskirt", "greataxe2", "sickle1", "flail1", "whip1",
    };
    if (!list) return;
    list->clear();
    // Each slot starts without an image. setBasicCostumeSlotImageName fills only slots already in
    // the list, so a name missing here can never receive one.
    for (const char* s : kSlots) list->push_back(BASIC_COSTUME_INFO{s, ""});
}

void setBasicCostumeSlotImageName(const char* slot, const char* image, std::list<BASIC_COSTUME_INFO>* list) {
    // An empty image name is ignored, so the slot keeps the image it had.
    if (!slot || !image || !list || image[0] == '\0') return;
    for (auto& c : *list) {
        if (c.slotName == slot) {
            c.imageName = image;
            return;
        }
    }
}

void setEquipItemCostumeSlotInfo(const char* itemId, std::list<BASIC_COSTUME_INFO>* list) {
    if (!itemId || !list) return;
    // A missing cell becomes "-1", the same mark that the tests below take as "no slot". Longer
    // text is cut to 31 characters.
    auto cut = [](const std::string* s) { return s ? s->substr(0, 31) : std::string("-1"); };
    if (!tableRow("item_equip_option_data", itemId)) return;
    std::string slotA = cut(tableCell("item_equip_option_data", itemId, 4));
    std::string imageA = cut(tableCell("item_equip_option_data", itemId, 5));
    std::string slotB = cut(tableCell("item_equip_option_data", itemId, 6));
    std::string imageB = cut(tableCell("item_equip_option_data", itemId, 7));
    if (slotA != "-1") setBasicCostumeSlotImageName(slotA.c_str(), imageA.c_str(), list);
    if (slotB != "-1") setBasicCostumeSlotImageName(slotB.c_str(), imageB.c_str(), list);
}

// An unknown name gives an empty path, which setAttribute_Icon_ValTxt takes as the sign to hide
// the image.
std::string getAttributeicon(const char* name) {
    if (!name) return "";
    if (std::strcmp(name, "attack_water") == 0) return "res/icon/attributeicon/waterdamage.png";
    if (std::strcmp(name, "attack_fire") == 0) return "res/icon/attributeicon/firedamage.png";
    if (std::strcmp(name, "attack_earth") == 0) return "res/icon/attributeicon/earthdamage.png";
    if (std::strcmp(name, "attack_magic") == 0 || std::strcmp(name, "attack_poison") == 0) {
        return "res/icon/attributeicon/winddamage.png";
    }
    return "";
}

void b2BodySetTransform(b2Body* body, eng::Node* unit) {
    if (!body || !unit) return;
    const eng::Vec2& p = unit->getPosition();
    // Node units become physics units at 32 to 1, so a node at (64, 96) puts the body at (2, 3);
    // the body keeps its angle. Box2D does not allow this call during a world step.
    body->SetTransform(b2Vec2(p.x / 32.0f, p.y / 32.0f), body->GetAngle());
}

void setAttribute_Icon_ValTxt(eng::ui::ImageView* image, eng::ui::TextBMFont* label, const char* name) {
    std::string icon = name ? getAttributeicon(name) : std::string();
    if (name && std::strcmp(name, "attack_normal") == 0) icon = "res/icon/attributeicon/dps.png";
    // A null name always ends here, so getAttriColor is never given one.
    if (icon.empty()) {
        if (image) image->setVisible(false);
        return;
    }
    if (label) label->setColor(getAttriColor(name));
    if (image) image->loadTexture(icon);
}

const eng::spine::RegionAttachment* regionWithTexture2d(eng::spine::SkeletonRenderer* animation,
                                                        const std::string& texturePath, int width, int height,
                                                        const char* slotName) {
    if (!animation || !slotName) return nullptr;
    return animation->regionWithTexture(texturePath, width, height, slotName);
}

// False covers a null argument as well as a false from setSlotTexture, so the caller cannot tell
// the two apart.
bool spSetTexture2D(eng::spine::SkeletonRenderer* animation, const std::string& texturePath, int width,
                    int height, const char* slotName) {
    if (!animation || !slotName) return false;
    return animation->setSlotTexture(texturePath, width, height, slotName);
}
