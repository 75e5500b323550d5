/*
 * Builds the map node for a dropped item or pile of gold and plays its scatter, blink and pick-up
 * flight. makeDropItems and makeEvtDropItems roll a list of drops and hand each to placeDropItem,
 * which fills a DropItemNode, adds it to the map and its drop list, and starts the scatter. The
 * animations report back through `state`: the scatter sets it on starting, and both the scatter
 * and the flight end in dropItemMoveEnd.
 */
#include "units/DropItemNode.h"

#include <cmath>

#include "core/ItemDrop.h"
#include "eng/Action.h"
#include "eng/FileUtils.h"
#include "eng/Sprite.h"
#include "play/TileMapCombineNode.h"

namespace {

constexpr const char* kShadowIcon = "res/icon/shadow_drop_item.png";
constexpr float kDegToRad = 0.017453292f;

// A sprite of `file` scaled to `w` by `h`, or none when the file cannot load.
eng::Sprite* sizedSprite(const std::string& file, float w, float h) {
    // The size guard avoids a division by zero; such a sprite keeps its own scale. A 32 by 32
    // image asked for as 48 by 24 gets the scales 1.5 and 0.75.
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;
    const eng::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) sprite->setScale(w / size.width, h / size.height);
    return sprite;
}

}  // namespace

DropItemNode* DropItemNode::create() {
    return eng::createWithInit(new DropItemNode());
}

bool DropItemNode::init() {
    if (!eng::Node::init()) return false;
    gold = 0;
    initItem(&item);
    blinking = false;
    lifeTime = 15.0f;
    state = DROP_ITEM_NEW;
    return true;
}

DropItemNode::~DropItemNode() = default;

// The target is worked out from the current position, so the node must be placed first. An angle
// of 90 with distance 40 moves it by (0, 40). Both actions run side by side, and the drop lies
// after 0.2 + 0.7 = 0.9 s.
void DropItemNode::setDropCreateMoveAction(float angle, float distance) {
    state = DROP_ITEM_SCATTERING;
    setScale(0.3f);
    const eng::Vec2 to =
        getPosition() + eng::Vec2(std::cos(angle * kDegToRad), std::sin(angle * kDegToRad)) * distance;
    runAction(eng::ScaleTo::create(0.3f, 1.0f));
    runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, to), eng::DelayTime::create(0.7f),
                                    eng::CallFunc::create([this] { dropItemMoveEnd(); })));
}

void DropItemNode::dropItemMoveEnd() {
    state = DROP_ITEM_LYING;
}

void DropItemNode::startBlinkAction() {
    // The blink repeats forever, so a second call would lay another one over it.
    if (blinking) return;
    blinking = true;
    runAction(eng::RepeatForever::create(eng::Blink::create(1.0f, 5)));
}

// `state` is left alone during the flight and becomes lying after 0.2 s.
void DropItemNode::setDropItemHeroGetMoveAction(const eng::Vec2& point) {
    runAction(eng::Sequence::create(eng::MoveTo::create(0.1f, point), eng::DelayTime::create(0.1f),
                                    eng::CallFunc::create([this] { dropItemMoveEnd(); })));
}

DropItemNode* placeDropItem(TileMapCombineNode* map, const DROP_ITEM_ROLL& drop, const eng::Vec2& position) {
    if (!map) return nullptr;
    DropItemNode* node = DropItemNode::create();
    if (!node) return nullptr;
    node->gold = drop.gold;
    node->item = drop.item;
    node->setPosition(position);
    if (eng::FileUtils::getInstance()->isFileExist(drop.icon)) {
        // With a 10 by 10 box anchored at its middle, the child position (5, 5) is the node's own
        // position.
        node->setContentSize(eng::Size(10, 10));
        node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        if (drop.shadow) {
            if (eng::Sprite* shadow = sizedSprite(kShadowIcon, drop.iconWidth, drop.iconHeight)) {
                // Centres the shadow on the icon's lower edge: a height of 30 gives y = -10.
                shadow->setPosition(eng::Vec2(5, 5 - drop.iconHeight / 2));
                node->addChild(shadow);
            }
        }
        if (eng::Sprite* icon = sizedSprite(drop.icon, drop.iconWidth, drop.iconHeight)) {
            icon->setPosition(eng::Vec2(5, 5));
            node->addChild(icon);
        }
    }
    map->addChild(node, map->unitZOrder(position.y) + 1);
    map->dropList.push_back(node);
    node->setDropCreateMoveAction(drop.angle, drop.distance);
    return node;
}

void makeDropItems(const char* charId, const char* dropKey, int level, TileMapCombineNode* map,
                   const eng::Vec2& position) {
    for (const DROP_ITEM_ROLL& drop : rollMonsterDropItems(charId, dropKey, level))
        placeDropItem(map, drop, position);
}

void makeEvtDropItems(const char* objectId, int level, TileMapCombineNode* map, const eng::Vec2& position) {
    for (const DROP_ITEM_ROLL& drop : rollEvtDropItems(objectId, level)) placeDropItem(map, drop, position);
}
