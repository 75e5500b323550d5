// The map's drop pass: drops near the leader fly to it and go into the
// inventory; drops nobody takes blink and vanish.
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "core/PlaySceneServices.h"
#include "core/UnitVocab.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/DropItemNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The pick-up radius lies inside this one: a drop first takes off towards the leader and is
// collected only once it is near.
constexpr float kComeDistance = 110.0f;
constexpr float kPickUpDistance = 50.0f;
constexpr float kFullMessageInterval = 30.0f;
constexpr int kPotionStackMax = 998;  // a stack above this takes no more
constexpr int kMasteryGoldBonus = 13;

float distance(const eng::Vec2& a, const eng::Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The message key when the inventory cannot take the drop, or null.
const char* fullMessageFor(const DropItemNode* drop) {
    // Gold is tested first and always fits, as does every item that is neither equipment nor a
    // potion. Callers take null as leave to pick the drop up.
    ItemInven* inven = ItemInven::getInstance();
    if (drop->gold > 0) return nullptr;
    if (drop->item.groupType == ITY_EQUIP) {
        const ITEM_INVEN_INFO* equip = inven->getItemInvenP(0);
        return static_cast<int>(equip->items.size()) < equip->maxSize ? nullptr : "msg_inven_full";
    }
    if (drop->item.groupType == ITY_POTION) {
        const ST_ITEM* stack = inven->getInvenItemWithId(1, drop->item.itemId);
        // No stack yet means there is room. A stack of 998 still accepts a potion, one of 999 does
        // not.
        return !stack || stack->count <= kPotionStackMax ? nullptr : "warning_potion_full";
    }
    return nullptr;
}

}  // namespace

// Moves each drop from lying to flying to collected or expired. Erasing yields the next iterator,
// so the branches that remove a drop skip the increment at the end of the loop.
void TileMapCombineNode::check_map_drop_item_info(float dt) {
    if (fullMessageTime > 0.0f) fullMessageTime = std::max(fullMessageTime - dt, 0.0f);
    MapSceneServices* scene = getGamePlayScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    auto* messages = dynamic_cast<GamePlaySceneServices*>(scene);
    // At most one full-inventory message every 30 seconds.
    auto showFull = [&](const char* key) {
        if (fullMessageTime > 0.0f) return;
        fullMessageTime = kFullMessageInterval;
        if (messages)
            messages->showShortMessage(SHORT_MSG_STANDARD, getLocalString(key), 0x00FF00, 3.0f, "", false);
    };

    for (auto it = dropList.begin(); it != dropList.end();) {
        DropItemNode* drop = *it;
        if (drop->state == DROP_ITEM_LYING) {
            if (leader && distance(leader->getPosition(), drop->getPosition()) < kComeDistance) {
                // Room is checked at take-off and again on arrival, because several drops can fly
                // for one free slot. A refused drop keeps lying and ageing here.
                if (const char* full = fullMessageFor(drop)) {
                    showFull(full);
                } else {
                    drop->state = DROP_ITEM_FLYING;
                    drop->setDropItemHeroGetMoveAction(leader->getPosition());
                }
            }
            // Life time runs down only while the drop lies; one already in flight does not expire.
            drop->lifeTime -= dt;
            // Called in every frame of the last 3 seconds, so startBlinkAction has to cope with
            // repeated calls.
            if (drop->lifeTime < 3.0f) drop->startBlinkAction();
            if (drop->lifeTime <= 0.0f) {
                drop->removeFromParentAndCleanup(true);
                it = dropList.erase(it);
                continue;
            }
        } else if (drop->state == DROP_ITEM_FLYING && leader &&
                   distance(leader->getPosition(), drop->getPosition()) < kPickUpDistance) {
            // Refused on arrival, the drop keeps its flying state and is tried again in the next
            // frame while the leader is near.
            if (const char* full = fullMessageFor(drop)) {
                showFull(full);
                ++it;
                continue;
            }
            ItemInven* inven = ItemInven::getInstance();
            int picked = 0;
            if (drop->gold > 0) {
                const float mastery =
                    leader->heroInfo ? leader->heroInfo->masteryBonus[kMasteryGoldBonus] : 0.0f;
                const float extra = leader->unitAttr[getAttributeIndex("extra_gold")];
                // The two percentages multiply rather than add, and the fraction is cut off: 10
                // gold with 50 and 50 gives 10 * 1.5 * 1.5 = 22.5, so 22 is credited.
                const double gold = drop->gold * (1.0 + mastery / 100.0) * (1.0 + extra / 100.0);
                picked = static_cast<int>(std::trunc(gold));
                inven->addGold(picked);
                if (messages) messages->showGetDropGoldSymbol(inven->getGold());
            } else if (!drop->item.itemId.empty()) {
                inven->addaddItemToInven(&drop->item, false);
                if ((drop->item.groupType == ITY_POTION || drop->item.groupType == ITY_SCROLL) && messages)
                    messages->checkPotionScrollSlotNum(drop->item.itemId);
            }
            if (messages)
                messages->showMapDropItemGetMessage(drop->item.itemName, drop->item.grade,
                                                    drop->item.groupType, picked);
            // Gold is reported with an empty id and its amount, an item with its id and 0.
            if (combatObserver.pickup)
                combatObserver.pickup(drop->gold > 0 ? std::string() : drop->item.itemId, picked);
            // Has to come last, since the messages and the observer above still read the drop's
            // item.
            drop->removeFromParentAndCleanup(true);
            it = dropList.erase(it);
            continue;
        }
        ++it;
    }
}
