// The popups of the interaction button: the quest accept popup, the quest
// list of a quest giver (with its hand-in path through the dialogue layer's
// reward popup) and the waypoint list with its move question. The HUD only
// shows them: the quest state moves through the dialogues and the event
// engine.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "hud/EmptyNode.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "play/GamePlayScene.h"
#include "play/LoadingScene.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Z-order for the waypoint question, which showWaypointMoveAskPopup adds straight to the layer;
// the other popups here come from newPopupNode instead.
constexpr int kPopupZ = 3;
const eng::Color3B kGrey(80, 80, 80);
const eng::Color3B kUnlockedColour(0, 150, 255);
const eng::Color3B kRewardColour(255, 230, 80);

// Tries setPathText first and falls back to a bitmap-font label at the same path, so callers need
// not know which kind of label a layout uses. A path that matches neither is skipped silently.
void setText(eng::Node* parent, const char* path, const std::string& text) {
    if (setPathText(parent, path, text)) return;
    if (auto* b = eng::findPath<eng::ui::TextBMFont>(parent, path)) b->setString(text);
}

// A text wider than its laid-out width is squeezed to it.
void setFittedText(eng::ui::Text* text, const std::string& value) {
    if (!text) return;
    // The laid-out width is read before the new string goes in, because setting the string may
    // resize the widget. Laid out at 200 with a text of 250, the scale becomes 200 / 250 = 0.8; a
    // text that fits, or a laid-out width of 0, gives 1.
    const float laidOut = text->getContentSize().width;
    text->setString(value);
    const float width = text->getTextSize().width;
    text->setScaleX(laidOut > 0.f && width > laidOut ? laidOut / width : 1.0f);
}

eng::ui::Button* button(eng::Node* parent, const char* path) {
    return eng::findPath<eng::ui::Button>(parent, path);
}

}  // namespace

// Last step of the three show methods that use newPopupNode, run once the contents are filled in;
// their early returns skip it. The base grows from 0.3 to full size in 0.3 seconds. A null base
// skips only the animation: the popup is still raised and the input pause still set.
void GamePlayHUDLayer::popInPopup(eng::Node* base) {
    if (base) {
        base->setScale(0.3f);
        base->runAction(eng::ScaleTo::create(0.3f, 1.0f));
    }
    raiseSubPopup(popupRaised_);
    setShowMinTime();
}

// Answers "No" to the waypoint question. Only the question is removed, so the waypoint list
// beneath it stays open for another choice.
void GamePlayHUDLayer::pressCommonMsgPopUpNoButton() {
    removeAskPopUpNode();
    setShowMinTime();
}

// Level as displayed, raised by 100 per difficulty step: a quest of level 12 shows 12, 112 or 212
// for difficulty 0, 1 or 2. Ids accepted by checkNotChangeQuestId keep their table level at every
// difficulty.
int GamePlayHUDLayer::questShownLevel(const std::string& questId, int level, int difficulty) {
    if (GameCommonInfo::checkNotChangeQuestId(questId)) return level;
    if (difficulty == 1) return level + 100;
    if (difficulty == 2) return level + 200;
    return level;
}

// ---- quest accept popup ----

void GamePlayHUDLayer::showQuestAcceptPopup(QUEST_INFO* quest) {
    if (!quest) return;
    eng::Node* tree = newPopupNode("res/popup_quest.csb");
    if (!tree) return;
    eng::Node* base = tree->getChildByName("base");
    if (!base) return;
    const std::string& id = quest->questId;

    // experience, gold, reward type, id and count of the difficulty's group
    std::string reward[5];
    // The clamp keeps the column arithmetic below inside the three reward groups: difficulty 0
    // reads columns 1 to 5, 1 reads 6 to 10 and 2 reads 11 to 15. Without a reward row the five
    // strings stay empty.
    const int difficulty = std::clamp(GameProgress::getInstance()->difficulty, 0, 2);
    if (const auto* row = tableRow("quest_reward_data", id))
        for (int i = 0; i < 5; ++i) reward[i] = rowCellText(row, 1 + difficulty * 5 + i);

    // May be null for an id the table lacks. The description, level and area are then hidden,
    // while the title and the buttons are still set up.
    const auto* questRow = tableRow("quest_data", id);
    if (eng::Node* box = base->getChildByName("box_popup_message")) {
        setText(box, "text_title", getLocalString(id));
        setText(box, "text_contents", questRow ? getLocalString(rowCellText(questRow, 1)) : std::string());
        setPathShown(box, "text_contents", questRow != nullptr);
        const int level = questShownLevel(id, rowCellInt(questRow, 2, -1), difficulty);
        char text[96];
        std::snprintf(text, sizeof text, "%d %s", level, getLocalString("Level").c_str());
        setText(box, "text_level", text);
        setPathShown(box, "text_level", questRow && level >= 0);
        // The area takes two lookups: column 4 of the quest row names a map row, and column 1 of
        // that row holds the text key. If either row is missing, the label is hidden.
        const auto* areaRow = questRow ? tableRow("map_data", rowCellText(questRow, 4)) : nullptr;
        setText(box, "text_area", areaRow ? getLocalString(rowCellText(areaRow, 1)) : std::string());
        setPathShown(box, "text_area", areaRow != nullptr);

        if (eng::ui::Button* yes = button(box, "button_yes")) {
            yes->setName(id);
            yes->setTitleText(getLocalString("Accept"));
            // The capture copies the id string, although id itself is a reference into the quest
            // record. A release counts only while inputLock_ is ready.
            yes->addTouchEventListener([this, id](eng::Ref*, TouchType type) {
                if (type == TouchType::ENDED && inputLock_.ready) pressQuestAcceptPopupYesButton(id);
            });
        }
        if (eng::ui::Button* no = button(box, "button_no")) {
            no->setTitleText(getLocalString("Later"));
            bindTouchEnded(no, &GamePlayHUDLayer::removePopupNode);
        }
    }

    if (eng::Node* panel = base->getChildByName("reward_panel")) {
        setText(panel, "gold_box/num", reward[1]);
        setText(panel, "exp_box/num", reward[0]);
        eng::Node* item = panel->getChildByName("item_box");
        // The type decides how the item box is used: a real item with icon and count, points shown
        // as text only, or nothing. An empty type, as left by a missing reward row, ends in the
        // last branch and hides the box.
        const std::string& type = reward[2];
        if (item && type == "rwt_item") {
            const auto* itemRow = tableRow("item_data", reward[3]);
            setText(item, "name", getLocalString(rowCellText(itemRow, 1)));
            const std::string icon = rowCellText(itemRow, 4);
            if (auto* image = eng::findPath<eng::ui::ImageView>(item, "icon_box/icon")) {
                // Items whose id starts with "itcard_" take their picture from a loaded sprite
                // sheet, where the frame name is the cell without its last four characters:
                // "abc.png" becomes "abc". Other items load the cell as a file from the item icon
                // folder.
                if (reward[3].rfind("itcard_", 0) == 0) {
                    // a cell of four characters or fewer names no frame
                    if (icon.size() > 4)
                        image->loadTexture(icon.substr(0, icon.size() - 4), eng::ui::TextureResType::PLIST);
                } else {
                    image->loadTexture("res/icon/itemicon/" + icon);
                }
            }
            // An empty or non-numeric cell counts as 0. The number appears only above 1, so a
            // single item carries no "1".
            const int count = std::atoi(reward[4].c_str());
            setText(item, "icon_box/num", reward[4]);
            setPathShown(item, "icon_box/num", count > 1);
        } else if (item && (type == "rwt_stat" || type == "rwt_skill")) {
            // Points have no icon, so the amount moves into the name line, for example "Stat Point
            // 3", and the icon box is hidden.
            char text[96];
            std::snprintf(text, sizeof text, "%s %s",
                          getLocalString(type == "rwt_stat" ? "Stat Point" : "Skill Point").c_str(),
                          reward[4].c_str());
            setText(item, "name", text);
            setPathShown(item, "icon_box", false);
        } else if (item) {
            item->setVisible(false);
        }
    }
    popInPopup(base);
}

void GamePlayHUDLayer::pressQuestAcceptPopupYesButton(const std::string& questId) {
    removePopupNode();
    runQuestDialog(playScene(), questId);
}

// ---- quest list ----

void GamePlayHUDLayer::showQuestListpopup(int kind, void* owner) {
    // The owner arrives untyped and the kind alone picks the cast: 1 means a unit, 2 a map object.
    // A caller must pass a matching pair, since a mismatch cannot be detected here and would read
    // the wrong type.
    if (!owner || (kind != 1 && kind != 2)) return;
    std::vector<std::string> ids;
    if (kind == 1) {
        const auto& list = static_cast<GameUnitB2DBodyNode*>(owner)->npcQuestIds;
        ids.assign(list.begin(), list.end());
    } else {
        ids = static_cast<MAP_OBJ_NODE*>(owner)->objQuestIds;
    }
    if (ids.empty()) return;

    // Cleared only after the checks above, so a call for an owner without quests leaves the rows
    // of an earlier list as they were.
    questRows_.clear();
    eng::Node* tree = newPopupNode("res/popup_quest_list.csb");
    if (!tree) return;
    eng::Node* base = tree->getChildByName("base");
    if (!base) return;
    bindTouchEnded(eng::findPath(base, "box/btn_close"), &GamePlayHUDLayer::pressQuestListCloseButton);
    setText(base, "box/text_title", getLocalString("quest list"));
    auto* list = base->getChildByName<eng::ui::ScrollView>("list_panel");
    listView_ = list;

    std::vector<eng::Node*> rows;
    for (const std::string& id : ids) {
        QUEST_INFO* quest = getOneQuestInfo(id);
        // Only quests that can be accepted or handed in get a row. If none of the owner's quests
        // is in either state, the popup still opens, with an empty list.
        if (!quest || (quest->status != QUEST_UNLOCKED && quest->status != QUEST_REWARD)) continue;
        eng::Node* part = eng::ui::createNode("res/part_quest_list.csb");
        auto* row = part ? part->getChildByName<eng::ui::Widget>("base") : nullptr;
        if (!row) continue;
        // The tag counts the rows kept so far, not the position in ids, so skipped quests leave no
        // gaps. As questRows_ and rows grow together below, the tag is also the index into both.
        row->setTag(static_cast<int>(rows.size()));
        row->setName(id);
        row->setUserData(quest);
        row->addChild(EmptyNode::create());
        // Touches are passed on, so that the scroll view behind can still be dragged when the
        // finger starts on a row.
        row->setSwallowTouches(false);
        row->setTouchEnabled(true);
        row->addTouchEventListener([this, row](eng::Ref*, TouchType type) {
            pressPopupRunQuestListSelectButton(row, static_cast<int>(type));
        });
        setPathShown(row, "bg_panel/box_active", true);
        setPathShown(row, "bg_panel/box_inactive", false);
        setPathShown(row, "bg_panel/select", false);
        const bool unlocked = quest->status == QUEST_UNLOCKED;
        auto* name = eng::findPath<eng::ui::Text>(row, "content_panel/name");
        setFittedText(name, getLocalString(id));
        if (name) name->setColor(unlocked ? kUnlockedColour : kRewardColour);

        QUEST_LIST_POPUP_INFO info;
        initQuestListPopupInfo(&info);
        info.widget = row;
        info.quest = quest;
        getQuestRunAreaInfo(&info);
        // Entry 0 of areaKey is used for a quest still to be accepted and entry 2 for one to be
        // handed in. An empty name hides the area label further down.
        const std::string area = localMapName(info.areaKey[unlocked ? 0 : 2]);
        auto* areaText = eng::findPath<eng::ui::Text>(row, "content_panel/area");
        setFittedText(areaText, area);
        if (areaText) areaText->setVisible(!area.empty());
        questRows_.push_back(info);
        rows.push_back(part);
    }
    layoutListRows(list, "list_0", "list_1", rows);
    popInPopup(base);
}

void GamePlayHUDLayer::pressQuestListCloseButton() {
    removePopupNode();
}

// Gets every touch event of a quest row. The start goes to listRowTouchBegan, and the release acts
// only if isListRowTapped accepts it, judging by the release point, the list's rectangle on the
// screen and the input lock.
void GamePlayHUDLayer::pressPopupRunQuestListSelectButton(eng::Node* row, int touchEvent) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(row);
    if (!widget) return;
    if (static_cast<TouchType>(touchEvent) == TouchType::BEGAN) {
        listRowTouchBegan(row);
        return;
    }
    if (static_cast<TouchType>(touchEvent) != TouchType::ENDED) return;
    if (!isListRowTapped(row, widget->getTouchEndPosition(), worldRectOf(listView_), inputLock_.ready))
        return;
    setShowMinTime();
    auto* quest = static_cast<QUEST_INFO*>(row->getUserData());
    if (!quest) return;
    // The status is read at the tap, not when the row was built, so a quest that has changed since
    // follows its present state; in any other state the tap does nothing.
    if (quest->status == QUEST_UNLOCKED) {
        showQuestAcceptPopup(quest);
    } else if (quest->status == QUEST_REWARD) {
        // When the reward popup cannot be started the quest list stays open; it is removed only
        // after a successful start.
        if (!runQuestRewardPopup(playScene(), quest)) return;
        removePopupNode();
    }
}

// ---- waypoints ----

void GamePlayHUDLayer::showWayPointListPopup(const std::string& currentMapId) {
    eng::Node* tree = newPopupNode("res/ui_menu_waypoint.csb");
    if (!tree) return;
    eng::Node* base = tree->getChildByName("base");
    if (!base) return;
    bindTouchEnded(eng::findPath(base, "box/btn_close"), &GamePlayHUDLayer::removePopupNode);
    setText(base, "box/text_title", getLocalString("Waypoints"));
    auto* list = base->getChildByName<eng::ui::ScrollView>("list_panel");
    listView_ = list;

    std::vector<eng::Node*> rows;
    for (const WAY_POINT_INFO& wp : GameCommonInfo::getInstance()->waypointList) {
        // Waypoints whose status is not 1 get no row, and the tags below count only the rows that
        // are kept.
        if (wp.status != 1) continue;
        eng::Node* part = eng::ui::createNode("res/part_waypoint.csb");
        auto* row = part ? part->getChildByName<eng::ui::Widget>("base") : nullptr;
        if (!row) continue;
        row->setVisible(true);
        row->setTouchEnabled(true);
        row->setTag(static_cast<int>(rows.size()));
        row->setName(wp.mapId);
        row->addChild(EmptyNode::create());
        row->setSwallowTouches(false);
        setPathShown(row, "alert", wp.newMark == 1);
        setText(row, "text", getLocalString(wp.nameKey));
        // the current area's row is grey and cannot be chosen
        if (wp.mapId == currentMapId) {
            if (eng::Node* text = row->getChildByName("text")) text->setColor(kGrey);
        } else {
            row->addTouchEventListener([this, row](eng::Ref*, TouchType type) {
                pressWayPointSelectButton(row, static_cast<int>(type));
            });
        }
        rows.push_back(part);
    }
    layoutListRows(list, "list_0", "list_1", rows);
    popInPopup(base);
}

void GamePlayHUDLayer::pressWayPointSelectButton(eng::Node* row, int touchEvent) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(row);
    if (!widget) return;
    if (static_cast<TouchType>(touchEvent) == TouchType::BEGAN) {
        listRowTouchBegan(row);
        return;
    }
    if (static_cast<TouchType>(touchEvent) != TouchType::ENDED) return;
    if (!isListRowTapped(row, widget->getTouchEndPosition(), worldRectOf(listView_), inputLock_.ready))
        return;
    // The row's name is the map id given to it when the list was built, and it is carried on to
    // the question and its "Yes" button.
    showWaypointMoveAskPopup(row->getName());
    setShowMinTime();
}

// The question stands over the waypoint list and changes no count.
void GamePlayHUDLayer::showWaypointMoveAskPopup(const std::string& mapId) {
    // Clears an earlier question first, so that askPopup_ refers to the one question on the
    // screen.
    removeAskPopUpNode();
    eng::Node* tree = eng::ui::createNode("res/popup_common_yesno.csb");
    if (!tree) return;
    askPopup_ = tree;
    addChild(tree, kPopupZ);
    eng::Node* box = eng::findPath(tree, "base/box_popup_message");
    if (!box) return;
    // The question's "%s" is replaced as text: a map name never acts as a
    // format of its own.
    std::string question = getLocalString("ask_move_wp");
    const std::string name = tableRow("map_data", mapId) ? getLocalString(mapId) : std::string();
    // Only the first "%s" is filled in, and a question without one is shown unchanged. "Go to %s?"
    // with the name "Cave" becomes "Go to Cave?"; a map without a table row gives an empty name.
    if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, name);
    setText(box, "text_contents", question);
    if (eng::ui::Button* yes = button(box, "button_yes")) {
        yes->setName(mapId);
        yes->setTitleText(getLocalString("Yes"));
        yes->addTouchEventListener([this, mapId](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED && inputLock_.ready) pressWaypointMoveAskPopupYesButton(mapId);
        });
    }
    if (eng::ui::Button* no = button(box, "button_no")) {
        no->setTitleText(getLocalString("No"));
        bindTouchEnded(no, &GamePlayHUDLayer::pressCommonMsgPopUpNoButton);
    }
}

void GamePlayHUDLayer::pressWaypointMoveAskPopupYesButton(const std::string& mapId) {
    // The destination is stored before the loading scene is requested, so that code reading the
    // current map id from then on finds the new map.
    GameProgress::getInstance()->setCurrentMapId(mapId);
    goLoadingScene(false);
    setShowMinTime();
}
