#pragma once
// The rules that keep a hero record consistent: the four skill slots (slot 0
// always a basic attack), stat and skill point refunds, mastery unlocks with
// their bonuses and capacities, costume slot lists and element icons.

#include <list>
#include <string>

#include "core/HeroInfo.h"

class GamePlaySceneServices;
class b2Body;
namespace eng {
class Node;
namespace spine {
class SkeletonRenderer;
class RegionAttachment;
}  // namespace spine
namespace ui {
class ImageView;
class TextBMFont;
}  // namespace ui
}  // namespace eng

/// Puts a skill into skill slot 0..3 (only basic attacks and unlocked skills).
void setSkillEquipSlot(ST_HERO_INFO* hero, int slot, int64_t skillKey);
/// True when slot 0 holds one of the hero's basic attacks.
bool checkEquipBaseSkill(const ST_HERO_INFO* hero);
void setOneHeroEquipBaseSkill(ST_HERO_INFO* hero);
/// Applies setOneHeroEquipBaseSkill to every hero of the band.
void setAllHeroEquipBaseSkill();
void changeOneHeroEquipBaseSkill(ST_HERO_INFO* hero, const char* skillId);
/// Appends the slottable skills (learned and unlocked skills, then dash skills).
void getHeroUnLockedSkillList(ST_HERO_INFO* hero, std::list<ST_HERO_SKILL*>* out);

void resetUseStatPointInfo(ST_HERO_INFO* hero);
void resetUseSkillPointInfo(ST_HERO_INFO* hero);

/// "mastery_hp" 0 .. "mastery_potion" 15; any other id -1.
int getMasteryUpgradeInfoIndex(const char* masteryId);
/// Unlocks masteries, recomputes the bonuses, the equipment capacity and the
/// band's pet capacity; with a scene, shows the unlock popup for new notices.
void checkMasteryUnlock(ST_HERO_INFO* hero, GamePlaySceneServices* scene);

/// How the play scene shows the HUD's skill and mastery unlock popup; the HUD
/// installs it. Without one, notices simply wait in the game-wide list.
using MasteryUnlockPopupHook = void (*)(GamePlaySceneServices* scene);
void setMasteryUnlockPopupHook(MasteryUnlockPopupHook hook);

/// One costume slot of a skeleton and the image it shows.
struct BASIC_COSTUME_INFO {
    std::string slotName;
    std::string imageName;
};

void initBasicCostumeInfo(std::list<BASIC_COSTUME_INFO>* list);
void setBasicCostumeSlotImageName(const char* slot, const char* image, std::list<BASIC_COSTUME_INFO>* list);
void setEquipItemCostumeSlotInfo(const char* itemId, std::list<BASIC_COSTUME_INFO>* list);

/// Element icon of an attack attribute, or "".
std::string getAttributeicon(const char* attributeName);

/// A region attachment named after `slotName` showing the whole texture of
/// width x height pixels, placed like the slot's current attachment; null
/// when the slot shows nothing in either skin. The skeleton node owns it.
const eng::spine::RegionAttachment* regionWithTexture2d(eng::spine::SkeletonRenderer* animation,
                                                        const std::string& texturePath, int width, int height,
                                                        const char* slotName);
/// Shows the texture in the slot; false (the slot unchanged) when the slot
/// or its attachment is missing.
bool spSetTexture2D(eng::spine::SkeletonRenderer* animation, const std::string& texturePath, int width,
                    int height, const char* slotName);

/// Shows an attack attribute's element: the label takes the element colour
/// and the image its icon ("dps.png" for attack_normal); any other name hides
/// the image and leaves the label alone. Either widget may be null.
void setAttribute_Icon_ValTxt(eng::ui::ImageView* image, eng::ui::TextBMFont* label,
                              const char* attributeName);

/// Moves a unit's physics body to the unit node's position (32 pixels to a
/// metre), keeping its angle; nothing for a null body or unit.
void b2BodySetTransform(b2Body* body, eng::Node* unit);
