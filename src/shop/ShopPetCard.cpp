/*
 * Fills the small pet panel and puts it into the basic popup as the card of a hatched pet.
 * createPetCardPopup loads the portrait atlas, builds the popup, swaps its text for the panel part
 * and has fillPetSmallInfo write the pet's values into it. Name, portrait and ability icons are
 * looked up in the data tables by the pet's unit id or the ability's key. A table row that is
 * missing leaves its part out, and the rest is still filled.
 */
#include "shop/ShopPetCard.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroSkillRules.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "eng/Sprite.h"
#include "eng/ui/UI.h"
#include "heromenu/HeroMenuUi.h"
#include "hud/ScreenHelpers.h"

namespace {

constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";
constexpr int kStars = 4;
constexpr int kAbilityPanels = 3;

/// The attacks whose element has an icon and a colour.
bool isElementAttack(const std::string& key) {
    return key == "attack_water" || key == "attack_fire" || key == "attack_earth" || key == "attack_magic" ||
           key == "attack_poison";
}

std::string intText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

}  // namespace

float petCardHpPercent(float hp, float maxHp) {
    // The negated test also catches a NaN maximum. 30 of 120 gives 25, and 150 of 120 is held to
    // 100.
    if (!(maxHp > 0.f)) return 0.f;
    return std::clamp(hp / maxHp * 100.f, 0.f, 100.f);
}

void fillPetSmallInfo(eng::Node* panel, const ST_PET_UNIT_INFO& pet) {
    eng::Node* info = eng::findPath(panel, "base/info_panel");
    if (!info) return;
    setPathShown(info, "icon_panel/bg_active", false);
    // The portrait is a frame name, not a file, so its atlas has to be loaded before;
    // createPetCardPopup does this, and another caller of this function must see to it itself.
    if (const std::string* frame = tableCell("tame_mon_data", pet.unitId, 1))
        if (auto* icon = eng::findPath<eng::ui::ImageView>(info, "icon_panel/icon"))
            icon->loadTexture(*frame, eng::ui::TextureResType::PLIST);
    // Grades count from 0: grade 0 shows star_0 alone and grade 3 shows all four.
    for (int i = 0; i < kStars; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "star_panel/star_%d", i);
        setPathShown(info, path, i <= pet.petGrade);
    }
    const std::string* nameKey = tableCell("char_data", pet.unitId, 1);
    setPathShown(info, "name", nameKey != nullptr);
    if (nameKey) setPathText(info, "name", getLocalString(*nameKey));

    if (auto* gauge = eng::findPath<eng::ui::LoadingBar>(info, "gauge_hp_back/gauge"))
        gauge->setPercent(petCardHpPercent(pet.hp, pet.maxHp));
    setPathText(info, "gauge_hp_back/num", intText(pet.hp));

    setPathText(info, "stat_panel/number_level", intText(static_cast<float>(pet.level)));
    eng::Node* dmgNum = eng::findPath(info, "stat_panel/dmg_num");
    if (isElementAttack(pet.attackKey)) {
        heromenu::loadImage(info, "stat_panel/dmg_icon", getAttributeicon(pet.attackKey.c_str()));
        heromenu::setTextColour(dmgNum, getAttriColor(pet.attackKey));
    } else {
        // Set explicitly, so that a panel filled before with an element attack does not keep that
        // colour.
        heromenu::setTextColour(dmgNum, eng::Color3B(255, 255, 255));
    }
    setPathText(info, "stat_panel/dmg_num", intText(pet.attackValue));
    setPathText(info, "stat_panel/def_num", intText(pet.defenceValue));

    // All panels are hidden first, so a pet with one ability does not leave the other two showing.
    for (int i = 0; i < kAbilityPanels; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "option_panel_%d", i);
        setPathShown(info, path, false);
        std::snprintf(path, sizeof path, "option_panel_%d/icon", i);
        setPathShown(info, path, false);
    }
    int index = 0;
    for (const ST_PET_ABILITY_INFO& ability : pet.abilities) {
        if (index >= kAbilityPanels) break;
        char path[48];
        std::snprintf(path, sizeof path, "option_panel_%d", index);
        eng::Node* option = eng::findPath(info, path);
        ++index;
        if (!option) continue;
        option->setVisible(true);
        setPathShown(option, "text_option", false);
        if (const std::string* icon = tableCell("skill_data", ability.key, 3)) {
            heromenu::loadImage(option, "icon", "res/icon/attributeicon/" + *icon);
            setPathShown(option, "icon", true);
        }
    }
}

eng::Node* createPetCardPopup(const ST_PET_UNIT_INFO* pet, int buttonTag,
                              std::function<void(int tag)> onClose) {
    if (!pet) return nullptr;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
    eng::Node* popup = eng::ui::createNode(kPetCardPopupLayout);
    if (!popup) return nullptr;
    eng::Node* box = eng::findPath(popup, "base/box_popup_message");
    if (!box) return popup;
    // The title is hidden with the rest and shown again below only when the pet has a name row, so
    // the layout's own text never appears.
    for (const char* hidden : {"text_title", "text_contents", "icon", "text_message"})
        setPathShown(box, hidden, false);
    for (const char* name : {"button_ok", "button_close"}) {
        eng::Node* button = box->getChildByName(name);
        if (!button) continue;
        button->setTag(buttonTag);
        // The callback and tag are captured by value, since the touch comes after this function
        // has returned.
        heromenu::bindTouchEnded(button, [onClose, buttonTag] {
            if (onClose) onClose(buttonTag);
        });
    }
    if (const std::string* nameKey = tableCell("char_data", pet->unitId, 1)) {
        setPathText(box, "text_title", getLocalString(*nameKey));
        setPathShown(box, "text_title", true);
    }
    if (eng::Node* part = eng::ui::createNode(kPetSmallInfoLayout)) {
        eng::Vec2 at;
        // The hidden text_contents marks the place. The part moves left by half the panel's width:
        // with a width of 400 and a mark at x 300 it goes to x 100.
        if (eng::Node* contents = box->getChildByName("text_contents")) at = contents->getPosition();
        if (eng::Node* infoPanel = eng::findPath(part, "base/info_panel"))
            at.x -= infoPanel->getContentSize().width / 2.f;
        part->setPosition(at);
        box->addChild(part);
        fillPetSmallInfo(part, *pet);
    }
    return popup;
}
