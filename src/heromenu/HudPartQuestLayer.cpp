/*
 * Builds the quest journal list and fills the detail panel for the tapped quest. On creation, init
 * loads the layout and collects rows from the shared quest list into rows_, which is kept sorted
 * as rows go in; showQuestList then turns each entry into a widget whose tag is its index in
 * rows_. A tap passes that tag to showSelectedQuestInfo, which marks the row and writes the
 * details. Rows hold pointers to the quests, and selected_ points into rows_, so rows_ must not
 * grow or be reordered once a row is selected. Taps do nothing until a frame is set, because its
 * middle panel is needed to place the list on screen.
 */
#include "heromenu/HudPartQuestLayer.h"

#include <cmath>
#include <cstdio>

#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/TableCells.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "hud/EmptyNode.h"
#include "hud/ScreenHelpers.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// The colour, row box, area choice and state text of one quest status, shared by the list rows and
// the detail panel so that both look alike.
struct StatusLook {
    eng::Color3B colour;
    const char* box;
    int area;  // index into the row's three map ids
    const char* key;
};

// Looks of the statuses 1 to 4; null for any other.
const StatusLook* lookOf(int status) {
    // The entries must stay in the order of the status values, since a status finds its look at
    // index status - 1: status 3 reads looks[2], the reward look.
    static const StatusLook looks[] = {
        {eng::Color3B(0, 150, 255), "box_active", 0, "unlocked"},
        {eng::Color3B(0, 247, 87), "box_active", 1, "accepted"},
        {eng::Color3B(255, 230, 80), "box_active", 2, "reward"},
        {eng::Color3B(127, 127, 127), "box_inactive", 2, "completed"},
    };
    return status >= QUEST_UNLOCKED && status <= QUEST_COMPLETED ? &looks[status - 1] : nullptr;
}

// Sort rank of a status in the journal; a lower rank stands higher in the list. A status that is
// neither accepted, reward nor unlocked falls into the last group with the completed ones.
int groupOf(int status) {
    if (status == QUEST_ACCEPTED || status == QUEST_REWARD) return 0;
    return status == QUEST_UNLOCKED ? 1 : 2;
}

}  // namespace

void heromenu::insertQuestRowByTime(std::vector<QUEST_LIST_POPUP_INFO>& rows,
                                    const QUEST_LIST_POPUP_INFO& row) {
    // A row without a quest is ranked as completed with time stamp 0. The scan relies on rows
    // being sorted already. Example: an unlocked quest stamped 40 going into accepted 90, unlocked
    // 50, unlocked 30, completed 99 passes the first two and stops at unlocked 30, so it lands
    // between 50 and 30.
    const int group = groupOf(row.quest ? row.quest->status : QUEST_COMPLETED);
    const int64_t stamp = row.quest ? row.quest->stTime : 0;
    auto at = rows.begin();
    for (; at != rows.end(); ++at) {
        const int other = groupOf(at->quest ? at->quest->status : QUEST_COMPLETED);
        const int64_t otherStamp = at->quest ? at->quest->stTime : 0;
        if ((other == group && otherStamp <= stamp) || other > group) break;
    }
    rows.insert(at, row);
}

int heromenu::questJournalLevel(const QUEST_INFO& quest, int difficulty) {
    // The exempt ids are tested first, so they skip the difficulty offsets altogether. For another
    // quest of level 12 the result is 12, 112 on difficulty 1 and 212 on difficulty 2; any other
    // difficulty value leaves the level as it is.
    if (GameCommonInfo::checkNotChangeQuestId(quest.questId)) return quest.level;
    if (difficulty == 1) return quest.level + 100;
    if (difficulty == 2) return quest.level + 200;
    return quest.level;
}

HudPartQuestLayer* HudPartQuestLayer::create() {
    return eng::createWithInit(new HudPartQuestLayer());
}

bool HudPartQuestLayer::init() {
    if (!eng::Layer::init()) return false;
    frame_ = nullptr;
    base_ = nullptr;
    rows_.clear();
    selected_ = nullptr;
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    // The detail panel stays hidden until a row has been selected.
    setPathShown(base_, "info_panel", false);
    setQuestInfoList();
    setShowMinTime();
    return true;
}

// Adds rows to rows_ without clearing it, so init empties it first. Open quests are taken in the
// first pass and completed ones in the second; quests with a status outside the four are left out.
// The sorted insert alone decides the final place, as the two passes never feed the same group.
void HudPartQuestLayer::setQuestInfoList() {
    std::list<QUEST_INFO>& quests = GameCommonInfo::getInstance()->questInfoList;
    for (bool completed : {false, true}) {
        for (QUEST_INFO& quest : quests) {
            const bool open = quest.status >= QUEST_UNLOCKED && quest.status <= QUEST_REWARD;
            if (completed ? quest.status != QUEST_COMPLETED : !open) continue;
            QUEST_LIST_POPUP_INFO row;
            initQuestListPopupInfo(&row);
            // Points into the shared list, so the journal reads the quest's current status and
            // counts and the quest must outlive the row.
            row.quest = &quest;
            getQuestRunAreaInfo(&row);
            addQuestListPopupInfoListByTime(&row);
        }
    }
}

void HudPartQuestLayer::addQuestListPopupInfoListByTime(QUEST_LIST_POPUP_INFO* row) {
    if (row) heromenu::insertQuestRowByTime(rows_, *row);
}

void HudPartQuestLayer::showQuestList() {
    auto* scroll = eng::findPath<eng::ui::ScrollView>(base_, "tree_panel/scroll_panel");
    if (!scroll) return;
    eng::Node* first = scroll->getChildByName("button_0");
    eng::Node* second = scroll->getChildByName("button_1");
    if (first) first->setVisible(false);
    if (second) second->setVisible(false);
    const eng::Vec2 p0 = first ? first->getPosition() : eng::Vec2();
    // The two template buttons give the start and the spacing of the rows; without both, the step
    // is 0 and rows share one position.
    const float step = first && second ? second->getPosition().y - p0.y : 0.f;
    const eng::Size inner = scroll->getInnerContainerSize();
    eng::Node* holder = eng::Node::create();
    holder->setAnchorPoint(eng::Vec2(0.f, 0.f));
    holder->setContentSize(eng::Size(inner.width, 1.f));
    float bottom = 0.f;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        QUEST_LIST_POPUP_INFO& row = rows_[i];
        eng::Node* part = eng::ui::createNode(kRowFile);
        auto* widget = part ? part->getChildByName<eng::ui::Widget>("base") : nullptr;
        if (!widget) continue;
        holder->addChild(part);
        row.widget = widget;
        widget->setTag(static_cast<int>(i));
        // This child is the row's position probe: pressQuestSelectButton looks it up by tag and
        // stores in it where the row stood when the touch began.
        widget->addChild(EmptyNode::create());
        widget->setSwallowTouches(false);
        heromenu::bindTouch(widget,
                            [this](eng::ui::Widget* w, TouchType type) { pressQuestSelectButton(w, type); });
        for (const char* box : {"bg_panel/box_active", "bg_panel/box_inactive", "bg_panel/select"})
            setPathShown(widget, box, false);
        // All backgrounds are switched off first, so that only the box of this status shows and no
        // row starts out selected.
        const StatusLook* look = lookOf(row.quest->status);
        if (look) setPathShown(widget, (std::string("bg_panel/") + look->box).c_str(), true);
        eng::Node* name = eng::findPath(widget, "content_panel/name");
        heromenu::setLabelShrunk(name, getLocalString(row.quest->questId));
        if (look) heromenu::setTextColour(name, look->colour);
        eng::Node* area = eng::findPath(widget, "content_panel/area");
        const std::string areaName = look ? localMapName(row.areaKey[look->area]) : std::string();
        heromenu::setLabelShrunk(area, areaName);
        if (area) area->setVisible(!areaName.empty());
        widget->setPosition(eng::Vec2(p0.x, p0.y + step * static_cast<float>(i)));
        // Lower edge of the row just placed; after the loop it is that of the last one drawn.
        bottom = widget->getPositionY() -
                 widget->getAnchorPoint().y * widget->getScaleY() * widget->getContentSize().height;
    }
    // Rows that run below 0 would be out of reach, so the holder is raised and the inner height
    // grows by the same amount. With a lower edge of -100, the holder moves up to y 100 and the
    // scroll area becomes 100 taller.
    if (bottom < 0.f) {
        holder->setPosition(eng::Vec2(0.f, -bottom));
        scroll->setInnerContainerSize(eng::Size(inner.width, inner.height - bottom));
    }
    scroll->addChild(holder);
}

void HudPartQuestLayer::pressQuestSelectButton(eng::ui::Widget* widget, TouchType type) {
    auto* holder = widget ? dynamic_cast<EmptyNode*>(widget->getChildByTag(EmptyNode::kTag)) : nullptr;
    if (!holder) return;
    const eng::Vec2 now = holder->convertToWorldSpace(eng::Vec2());
    if (type == TouchType::BEGAN) {
        holder->point = now;
        // The start position is stored even while the input lock is on; only the end of the touch
        // checks the lock.
        return;
    }
    if (type != TouchType::ENDED || !lock_.ready) return;
    auto* scroll = eng::findPath<eng::ui::ScrollView>(base_, "tree_panel/scroll_panel");
    eng::Node* middle = frame_ ? frame_->getMiddlePanel() : nullptr;
    if (!scroll || !middle) return;
    // The touch must end inside the visible list. The end point is lowered by the half height
    // difference, then compared with a rectangle whose origin is the middle panel's position plus
    // the scroll view's.
    eng::Vec2 end = heromenu::touchEndOf(widget);
    end.y -= GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
    const eng::Vec2 origin = middle->getPosition() + scroll->getPosition();
    const eng::Size size = scroll->getContentSize();
    const bool inside = end.x >= origin.x && end.x <= origin.x + size.width && end.y >= origin.y &&
                        end.y <= origin.y + size.height;
    // A row that moved more than 10 units on either axis since the touch began was dragged with
    // the list, so this is a scroll and not a tap.
    const bool still =
        std::fabs(now.x - holder->point.x) <= 10.f && std::fabs(now.y - holder->point.y) <= 10.f;
    if (!inside || !still) return;
    showSelectedQuestInfo(widget->getTag());
    setShowMinTime();
}

void HudPartQuestLayer::showSelectedQuestInfo(int tag) {
    // Every row is visited so that the old selection mark goes away too. A tag that fits no row
    // leaves selected_ null and the detail panel as it was.
    selected_ = nullptr;
    for (QUEST_LIST_POPUP_INFO& row : rows_) {
        auto* widget = static_cast<eng::Node*>(row.widget);
        if (!widget) continue;
        const bool match = widget->getTag() == tag;
        setPathShown(widget, "bg_panel/select", match);
        if (match) selected_ = &row;
    }
    if (!selected_) return;
    const QUEST_INFO& quest = *selected_->quest;
    const StatusLook* look = lookOf(quest.status);
    eng::Node* info = base_->getChildByName("info_panel");
    if (!info) return;
    info->setVisible(true);
    eng::Node* name = info->getChildByName("name");
    heromenu::setLabel(name, "", getLocalString(quest.questId));
    if (look) heromenu::setTextColour(name, look->colour);

    if (eng::Node* level = info->getChildByName("level")) {
        level->setVisible(quest.level >= 0);
        if (quest.level >= 0) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%d %s",
                          heromenu::questJournalLevel(quest, GameProgress::getInstance()->difficulty),
                          getLocalString("Level").c_str());
            heromenu::setLabel(level, "", buf);
        }
    }
    if (eng::Node* area = info->getChildByName("area_name")) {
        heromenu::setTextColour(area, eng::Color3B::white());
        const std::string text = look ? localMapName(selected_->areaKey[look->area]) : std::string();
        heromenu::setLabel(area, "", text);
        area->setVisible(!text.empty());
    }
    if (eng::Node* region = info->getChildByName("region")) {
        region->setVisible(false);
        const std::string map = tableCell("quest_data", quest.questId, 9)
                                    ? *tableCell("quest_data", quest.questId, 9)
                                    : std::string("-1");
        const std::string mapText = localMapName(map);
        // The region line appears only for an accepted quest whose map id has a row in the map
        // table; "-1" stands for no map.
        if (quest.status == QUEST_ACCEPTED && map != "-1" && !map.empty() && tableRow("map_data", map)) {
            heromenu::setLabel(region, "", getLocalString("region") + " " + mapText);
            region->setVisible(true);
        }
    }
    if (eng::Node* desc = info->getChildByName("desc")) {
        const std::string* key = tableCell("quest_data", quest.questId, 1);
        desc->setVisible(key != nullptr);
        if (key) heromenu::setLabel(desc, "", getLocalString(*key));
    }
    if (eng::Node* status = info->getChildByName("quest_status")) {
        heromenu::setTextColour(status, eng::Color3B::white());
        if (look) {
            heromenu::setLabel(status, "", getLocalString(look->key));
            heromenu::setTextColour(status, look->colour);
        }
    }
    if (eng::Node* count = info->getChildByName("count_info")) {
        count->setVisible(false);
        for (int i = 0; i < 3; ++i) {
            setPathShown(count, ("text_" + std::to_string(i)).c_str(), false);
            setPathShown(count, ("count_" + std::to_string(i)).c_str(), false);
        }
        // Progress is shown only when more than one kill is needed. A goal of 10 with 3 remaining
        // reads "7/10".
        if (quest.killFlag && quest.killGoalCount > 1) {
            count->setVisible(true);
            setPathShown(count, "text_0", true);
            setPathShown(count, "count_0", true);
            heromenu::setLabel(count, "text_0", getLocalString(quest.killFlag->flagId));
            char buf[64];
            std::snprintf(buf, sizeof buf, "%d/%d", quest.killGoalCount - quest.killRemainCount,
                          quest.killGoalCount);
            heromenu::setLabel(count, "count_0", buf);
        }
    }
}
