/*
 * Builds the minimap popup and turns map events, quests and the leader into marks on it. init
 * loads the window and creates the empty holder; the play scene then gives the map's scale and
 * calls addSetMarkByEvent, which sizes and places the holder. Quest marks must come after that
 * call, because they use the mark scale and offsets it works out. Both paths end in addPartMark,
 * which makes one mark from its own layout and hangs it in the holder. Closing goes back through
 * the parent scene.
 */
#include "play/MiniMapNode.h"

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/TableCells.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "eng/ui/Widget.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr int kActionMoveArea = 6;
constexpr int kActionOpenWaypoint = 121;
constexpr int kActionSavePoint = 122;
constexpr int kActionAskBossCombat = 123;
constexpr int kActionMoveAdDungeon = 163;
constexpr int kNickPointKind = 3;

/// The localised name of a map id's "map_data" row, or "" without the row.
std::string mapNameLabel(const std::string& mapId) {
    const std::string* key = tableCell("map_data", mapId, 1);
    return key ? getLocalString(*key) : std::string();
}

// Waypoints have no entry here because addPartMark shows the layout's own icon for them. A quest
// state outside the three listed gives null too, and so a mark without a picture.
const char* markImage(int kind, int quest) {
    switch (kind) {
        case MARK_LEADER:
            return "res/icon/m_hero.png";
        case MARK_QUEST:
            if (quest == QUEST_UNLOCKED) return "res/icon/quest_unlock.png";
            if (quest == QUEST_ACCEPTED) return "res/icon/quest_accept.png";
            if (quest == QUEST_REWARD) return "res/icon/quest_reward.png";
            return nullptr;
        case MARK_ENTRANCE:
        case MARK_AD_DUNGEON:
            return "res/icon/m_dun.png";
        case MARK_SAVE_POINT:
            return "res/icon/m_save.png";
        case MARK_PORTAL:
            return "res/icon/m_portal.png";
        default:
            return nullptr;
    }
}

bool isMarkTrigger(int trigger) {
    return trigger == NPC_CLICK || trigger == CHAR_CLICK || trigger == DIRECT_CHAR_CLICK ||
           trigger == DIRECT_NPC_CLICK || trigger == NPC_POS || trigger == CHAR_POS;
}

// Lets callers pass either a nickname or a real name: what the map does not know as a nickname
// comes back unchanged.
std::string resolveNick(TileMapCombineNode* map, const std::string& name) {
    std::string out;
    return map->getMapNameByMapNick(name, out) ? out : name;
}

}  // namespace

MiniMapNode* MiniMapNode::create() {
    return eng::createWithInit(new MiniMapNode());
}

bool MiniMapNode::init() {
    if (!eng::Node::init()) return false;
    mapScale_ = 1.f;
    halfHeight_ = GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
    markOffsetX_ = markOffsetY_ = kMarkOffset;
    markScale_ = 1.f;
    markHolder_ = eng::Node::create();
    addChild(markHolder_);
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    // A missing layout makes init fail, while a layout without "base" still gives a working node,
    // only with no close button or area name. getBase can therefore return null.
    if (!root) return false;
    addChild(root);
    base_ = root->getChildByName("base");
    if (!base_) return true;
    if (eng::Node* close = base_->getChildByName("button_close")) {
        if (auto* button = dynamic_cast<eng::ui::Widget*>(close)) {
            // Reacts to the end of the touch only, so pressing down does not yet close the popup.
            // The handler captures `this`, so the button must not outlive the node.
            button->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) pressPopupMiniMapCloseButton();
            });
        }
        nodeMoveToTopPos(close, false);
    }
    if (auto* name = base_->getChildByName<eng::ui::Text>("area_name")) {
        const std::string label = mapNameLabel(GameProgress::getInstance()->currentMapId);
        // The text is replaced only when the map has a row, so without one the layout's own text
        // stays.
        if (tableRow("map_data", GameProgress::getInstance()->currentMapId)) name->setString(label);
        nodeMoveToTopPos(name, false);
    }
    return true;
}

// The popup does not remove itself: the scene that opened it does. Under any other parent the
// button has no effect.
void MiniMapNode::pressPopupMiniMapCloseButton() {
    if (auto* scene = dynamic_cast<GamePlayScene*>(getParent())) scene->removePopupMiniMapNode();
}

eng::Node* MiniMapNode::addPartMark(int kind, int quest, const eng::Vec2& point, const std::string& label) {
    eng::Node* mark = eng::ui::createNode(kMarkLayoutFile);
    if (!mark) return nullptr;
    if (eng::Node* base = mark->getChildByName("base")) {
        eng::Node* icon = base->getChildByName("icon");
        // For the other kinds the layout's icon is hidden and serves only as the position for the
        // picture added below.
        if (icon) icon->setVisible(kind == MARK_WAYPOINT);
        if (const char* file = markImage(kind, quest)) {
            if (eng::ui::ImageView* image = eng::ui::ImageView::create(file)) {
                if (icon) image->setPosition(icon->getPosition());
                base->addChild(image);
            }
        }
        if (auto* name = base->getChildByName<eng::ui::Text>("name")) {
            // An empty label hides the text, so the layout's sample text does not show.
            name->setVisible(!label.empty());
            if (!label.empty()) name->setString(label);
        }
    }
    if (kind == MARK_LEADER)
        mark->setPosition(eng::Vec2(point.x - markOffsetX_, point.y - markOffsetX_));
    else
        mark->setPosition(eng::Vec2(point.x - markOffsetX_, point.y - markOffsetY_));
    mark->setScale(markScale_);
    markHolder_->addChild(mark);
    return mark;
}

void MiniMapNode::addSetMarkByEvent(TileMapCombineNode* map, const eng::Vec2& holderPos) {
    // Undoes the map's shrinking for the marks. At a map scale of 0.5 the marks get scale 2 and
    // appear at 2 * 0.5 = 1, their normal size. A scale of 1 or more, or one not above zero,
    // leaves the mark scale as it was, which also avoids dividing by zero.
    if (mapScale_ < 1.f && mapScale_ > 0.f) markScale_ = 1.f / mapScale_;
    // The offsets are in the holder's scaled space, so they grow along: 40 becomes 80, which the
    // holder shows as 40. They are multiplied in place, so call this once per node; a second call
    // would make them 160.
    markOffsetX_ *= markScale_;
    markOffsetY_ *= markScale_;
    // Done before the map is checked, so the holder is placed even when there is nothing to mark.
    markHolder_->setPosition(holderPos);
    markHolder_->setScale(mapScale_);
    if (!map) return;

    if (GameMsgEvent* events = GameMsgEvent::peekInstance()) {
        for (ST_EVENT_DATA& event : events->eventList) {
            if (!isMarkTrigger(event.trigger)) continue;
            // Gives the actions of an event whose conditions hold now, or null to skip it. An
            // event with several fitting actions gets a mark for each, all at the same point.
            std::vector<ST_EVENT_ACTION>* actions = events->checkStageEventCondition(&event, nullptr);
            if (!actions) continue;
            for (const ST_EVENT_ACTION& action : *actions) {
                eng::Vec2 point;
                bool found = false;
                const bool has = map->isGetObjectPointByEvtId(event.id, point, found) != 0;
                switch (action.kind) {
                    case kActionMoveArea:
                    case kActionAskBossCombat:
                        // Area moves and boss fights need the point to be reported as found as
                        // well; the other kinds are content with the return value. The break
                        // leaves the switch, not the loop.
                        if (!has || !found) break;
                        // Events set off by standing on a spot show as portals, those set off by a
                        // click as entrances. The first text of the action is the target map's id,
                        // used for the label.
                        addPartMark(event.trigger == NPC_POS || event.trigger == CHAR_POS ? MARK_PORTAL
                                                                                          : MARK_ENTRANCE,
                                    0, point,
                                    mapNameLabel(action.texts.empty() ? std::string() : action.texts[0]));
                        break;
                    case kActionOpenWaypoint:
                        if (has) addPartMark(MARK_WAYPOINT, 0, point, "");
                        break;
                    case kActionSavePoint:
                        if (has) addPartMark(MARK_SAVE_POINT, 0, point, "");
                        break;
                    case kActionMoveAdDungeon:
                        if (has) addPartMark(MARK_AD_DUNGEON, 0, point, "");
                        break;
                    default:
                        break;
                }
            }
        }
    }
    // Added after the event marks, and also when there is no event instance.
    if (GameUnitB2DBodyNode* leader = map->getHeroLeaderB2DBodyNode())
        addPartMark(MARK_LEADER, 0, leader->getPosition(), "");
}

// Resolves the names, then drops out silently at the first thing missing: quest, fitting state,
// area or point. A quest that cannot be marked simply leaves no mark.
void MiniMapNode::addQuestMark(TileMapCombineNode* map, const std::string& questId, const std::string& subMap,
                               const std::string& point, bool acceptedOnly) {
    if (!map) return;
    const std::string quest = resolveNick(map, questId);
    const std::string mapName = resolveNick(map, subMap);
    const std::string pointName = resolveNick(map, point);
    const QUEST_INFO* info = getOneQuestInfo(quest);
    if (!info) return;
    const int state = info->status;
    // With `acceptedOnly` just the accepted state passes; otherwise the whole range from unlocked
    // to reward does, which matches the states markImage has pictures for.
    if (acceptedOnly ? state != QUEST_ACCEPTED : (state < QUEST_UNLOCKED || state > QUEST_REWARD)) return;
    // The area must be known to this map before its points are looked up.
    if (!map->getOneTileMapNode(mapName)) return;
    const MAP_NICK_POINT_INFO* nick = map->getOneMapNickPointInfo(mapName, pointName, kNickPointKind);
    if (!nick) return;
    addPartMark(MARK_QUEST, state, eng::Vec2(nick->x, nick->y),
                acceptedOnly ? std::string() : getLocalString(quest));
}

void MiniMapNode::addSetMarkQuest(TileMapCombineNode* map, const std::string& questId,
                                  const std::string& subMap, const std::string& point) {
    addQuestMark(map, questId, subMap, point, false);
}

void MiniMapNode::addSetMarkQuestD(TileMapCombineNode* map, const std::string& questId,
                                   const std::string& subMap, const std::string& point) {
    addQuestMark(map, questId, subMap, point, true);
}
