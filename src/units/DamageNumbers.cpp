/*
 * Shows the outcome of a hit as floating numbers and a result image above the unit. showAtkValue
 * walks nine amount slots, picks a look for each one it shows, builds a small node and adds it to
 * the receiver's parent, then adds a node for the result code. showBloodSuckingValue sends a
 * single number through the same helpers. The nodes animate on their own and remove themselves, so
 * nothing here keeps track of them.
 */
#include "units/DamageNumbers.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/CommonUtil.h"
#include "core/GameRandom.h"
#include "eng/Action.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "units/CombatSkillInfo.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr const char* kDamageFont = "res/font/font_number_dmg.fnt";
constexpr const char* kDotFont = "res/font/font_number_dot.fnt";
constexpr const char* kHpIcon = "res/icon/attributeicon/hp.png";
constexpr const char* kMpIcon = "res/icon/attributeicon/mp.png";

// The answer affects just the look of slots 7 and 8. A self hit counts as healing even without a
// skill.
bool isHealing(const COMBAT_SKILL_INFO* skill, bool selfHit) {
    if (selfHit) return true;
    if (!skill) return false;
    const int p = skill->patternType;
    // The patterns that heal their targets.
    return p == SKILL_PATTERN_BUFF || p == SKILL_PATTERN_AREA_BUFF || p == SKILL_PATTERN_MOVABLE_AREA_BUFF ||
           p == SKILL_PATTERN_PARTY_BUFF;
}

// The random spread of a number: 0..19, negative on a second roll below 50.
float spread() {
    // Callers add the same offset to x and y, so numbers scatter along a diagonal, from -19 to 19.
    float o = static_cast<float>(uniformRand(0, 100000) % 20);
    if (uniformRand(0, 100000) % 100 < 50) o = -o;
    return o;
}

// The rise every number and image runs: up by 30 + 0..9 in 0.4 s, a pause,
// then it removes itself; the scale grows at the same time.
void rise(eng::Node* node, float scaleTo) {
    // The scaling and the sequence are separate actions and run side by side. Growth ends at 0.3
    // s, the rise at 0.4 s, and the node is gone after about 0.5 s, so a caller must not count on
    // it for longer.
    node->setScale(0.5f);
    node->runAction(eng::ScaleTo::create(0.3f, scaleTo));
    const float up = 30.0f + static_cast<float>(uniformRand(0, 100000) % 10);
    node->runAction(eng::Sequence::create(eng::MoveBy::create(0.4f, eng::Vec2(0.0f, up)),
                                          eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
}

// A container with the icon (if any) at its origin and the label after it.
eng::Node* numberNode(const std::string& font, int number, const eng::Color3B& colour,
                      const std::string& icon) {
    eng::Node* box = eng::Node::create();
    float x = 0.0f;
    if (!icon.empty()) {
        // If the image can't be loaded, x stays 0 and the label takes the icon's place. With an
        // icon 32 wide the label starts at 32.
        if (eng::Sprite* sprite = eng::Sprite::create(icon)) {
            sprite->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
            box->addChild(sprite);
            x = sprite->getContentSize().width;
        }
    }
    // An int needs at most 11 characters and the terminator, so 32 is ample.
    char text[32];
    std::snprintf(text, sizeof text, "%d", number);
    if (eng::Label* label = eng::Label::createWithBMFont(font, text)) {
        label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        label->setColor(colour);
        label->setPosition(eng::Vec2(x, 0.0f));
        box->addChild(label);
    }
    return box;
}

// Colour and icon path of one number; an empty path makes numberNode leave the icon out.
struct NumberLook {
    eng::Color3B colour;
    std::string icon;
};

// Slots 0 to 5 are the elements, 6 is the remainder, 7 carries the hp icon when healing and 8 the
// mp icon. The caller must keep i from 0 to 8, since the tables are indexed directly.
NumberLook lookOf(int i, bool healing, bool onHero) {
    static const char* const kElementAttrs[6] = {"attack_normal", "attack_water", "attack_fire",
                                                 "attack_earth",  "attack_magic", "attack_poison"};
    static const char* const kElementIcons[6] = {"",
                                                 "res/icon/attributeicon/waterdamage.png",
                                                 "res/icon/attributeicon/firedamage.png",
                                                 "res/icon/attributeicon/earthdamage.png",
                                                 "res/icon/attributeicon/winddamage.png",
                                                 "res/icon/attributeicon/winddamage.png"};
    NumberLook look;
    if (i < 6) {
        look = {getAttriColor(kElementAttrs[i]), kElementIcons[i]};
    } else if (i == 6) {
        look = {eng::Color3B(0, 0, 0), ""};
    } else if (i == 7) {
        look = healing ? NumberLook{eng::Color3B(0, 255, 0), kHpIcon}
                       : NumberLook{eng::Color3B(255, 0, 255), ""};
    } else {
        look = {healing ? eng::Color3B(0, 200, 200) : eng::Color3B(0, 0, 255), kMpIcon};
    }
    // Runs last so that red replaces the element colours on a hero, while slots 7 and 8 keep
    // theirs.
    if (onHero && i < 7) look.colour = eng::Color3B(255, 0, 0);
    return look;
}

// The numbers follow DAMAGE_RESULT and must change with it; 2, a dodge, gives miss.png.
const char* resultImage(int code) {
    switch (code) {
        case 1:
            return "block.png";
        case 2:
            return "miss.png";
        case 3:
            return "critical.png";
        case 5:
            return "reflect.png";
        case 6:
            return "piercing.png";
        default:
            return nullptr;  // code 4 shows an empty container
    }
}

}  // namespace

eng::Node* showAtkValue(const COMBAT_SKILL_INFO* skill, bool selfHit, GameUnitB2DBodyNode* receiver,
                        const std::vector<int>* amounts, float damage, int code, const HIT_POINT& at,
                        const COMBAT_SKILL_DAMAGE_INFO* entry) {
    // Numbers become siblings of the receiver, so the hit point is read in the parent's
    // coordinates. A receiver without a parent shows nothing.
    eng::Node* map = receiver ? receiver->getParent() : nullptr;
    if (!map) return nullptr;
    const bool healing = isHealing(skill, selfHit);
    const bool onHero = receiver->unitSide == UNIT_SIDE_HERO;
    const bool pointEntry = entry && (entry->damageAttr == "hitpoint" || entry->damageAttr == "manapoint");
    const int z = receiver->getLocalZOrder();
    int shown = 0;
    for (int i = 0; i < 9; ++i) {
        int number = 0;
        std::string font = i == 0 ? kDamageFont : kDotFont;
        if (amounts && static_cast<size_t>(i) < amounts->size() && (*amounts)[static_cast<size_t>(i)] > 0) {
            number = (*amounts)[static_cast<size_t>(i)];
            // damage is a local copy that shrinks to what the slots so far did not cover. With
            // damage 12 and amounts 5 and 4, slot 6 shows 3. With damage 1 and empty amounts it
            // shows 1.
            damage -= static_cast<float>(number);
        } else if (i == 6) {
            number = static_cast<int>(std::trunc(damage));
            // For hitpoint and manapoint entries the remainder is not shown, nor is one below 1.
            if (pointEntry || number < 1) continue;
        } else {
            continue;
        }
        const NumberLook look = lookOf(i, healing, onHero);
        eng::Node* box = numberNode(font, number, look.colour, look.icon);
        const float o = spread();
        // shown counts drawn numbers, not slots, so skipped slots leave no gap. The third number
        // starts 60 lower than the first, before the spread.
        box->setPosition(eng::Vec2(at.x + o, at.topY + 50.0f + o - 30.0f * static_cast<float>(shown)));
        map->addChild(box, z);
        rise(box, 0.7f);
        ++shown;
    }
    // Code 0 and unknown codes give null. Code 4, or an image that fails to load, still gives a
    // node, so a result that isn't null doesn't prove that something is visible.
    if (code <= 0 || code > 6) return nullptr;
    eng::Node* box = eng::Node::create();
    if (const char* image = resultImage(code)) {
        if (eng::Sprite* sprite = eng::Sprite::create(getLocalImgFname(image))) box->addChild(sprite);
    }
    const float o = spread();
    box->setPosition(eng::Vec2(at.x + o, at.topY + 50.0f + o));
    // One z step lower puts the image behind the numbers and the receiver.
    map->addChild(box, z - 1);
    rise(box, 1.0f);
    return box;
}

void showBloodSuckingValue(GameUnitB2DBodyNode* unit, float amount) {
    eng::Node* map = unit ? unit->getParent() : nullptr;
    if (!map) return;
    // The amount is cut, not rounded, and has no lower limit: 7.9 shows 7 and 0.6 shows 0.
    eng::Node* box =
        numberNode(kDamageFont, static_cast<int>(std::trunc(amount)), eng::Color3B(0, 255, 0), kHpIcon);
    const float o = spread();
    box->setPosition(eng::Vec2(unit->getPositionX() + o, unit->getPositionY() + 150.0f + o));
    map->addChild(box, unit->getLocalZOrder());
    rise(box, 0.7f);
}
