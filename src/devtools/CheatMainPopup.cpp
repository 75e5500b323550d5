/*
 * Shows developer pages inside one popup and changes the running game's state straight from their
 * rows. init() builds the main list; a press there either acts at once or clears the popup and
 * builds another page in its place. List pages share one path: buildListRows() stacks rows from a
 * layout, bindRowButton() gives a row's button an id as its name, and the press handler looks the
 * object up by that name. baseNode_, rowNames_ and rowButtons_ belong to the page on show, so
 * clearPage() resets them before its nodes go.
 */
#include "devtools/CheatMainPopup.h"

#include <algorithm>
#include <cstdio>

#include "core/CommonUtil.h"
#include "core/ExpTables.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameRandom.h"
#include "core/GameStatistic.h"
#include "core/HeroSkillRules.h"
#include "core/ItemDrop.h"
#include "core/ItemInven.h"
#include "core/LocalDataFiles.h"
#include "core/PlaySceneServices.h"
#include "core/TableCells.h"
#include "devtools/AdTestNode.h"
#include "devtools/CheatNumbers.h"
#include "devtools/CheatPopupSupport.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/ui/Button.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "events/QuestFunctions.h"
#include "frontend/QuenmarkLogoScene.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "plat/Clock.h"
#include "play/GamePlayScene.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using TouchType = CheatMainPopup::TouchType;

// On pages that number their rows, row i gets button tag 100 + i and field tag 1000 + i, so the
// two ranges stay apart while a list has at most 900 rows.
constexpr int kRowButtonTag = 100;
constexpr int kRowFieldTag = 1000;
constexpr int kSuccessZ = 3;

// Rows whose number field shows a value.
enum MainRow {
    // The order must match mainRowWords(): pressCheatButton() turns the position of a word into
    // one of these values, so a word moved alone would run another row's action.
    ROW_MAP_INFO,
    ROW_GOLD,
    ROW_GEM,
    ROW_DIFFICULTY,
    ROW_SKILL_POINT,
    ROW_MOVE_MAP_LIST,
    ROW_QUEST_LIST,
    ROW_WAYPOINT_LIST,
    ROW_GLOBAL_FLAG,
    ROW_LOCAL_FLAG,
    ROW_HERO_INFO,
    ROW_MONSTER_INFO,
    ROW_ITEM_ADD,
    ROW_CONTROL_TYPE,
    ROW_DATA_SAVE,
    ROW_FILE_DELETE,
    ROW_AD_TEST,
    ROW_PET_TAMING,
    ROW_COUNT,
};

/// 1 or 2 as typed, anything else 0 (difficulty, control type).
int oneOrTwo(int n) {
    return n == 1 || n == 2 ? n : 0;
}

eng::ui::TextField* rowField(eng::Ref* widget) {
    auto* button = dynamic_cast<eng::Node*>(widget);
    // The user data is the eng::Node* that bindRowButton() stored, so the cast must name that same
    // type; a button whose user data is something else must not be passed here.
    auto* row = button ? static_cast<eng::Node*>(button->getUserData()) : nullptr;
    return row ? row->getChildByName<eng::ui::TextField>("TextField_0") : nullptr;
}

std::string fieldText(const eng::ui::TextField* field) {
    return field ? field->getString() : std::string();
}

void setFieldNumber(eng::ui::TextField* field, long long value) {
    if (field) field->setString(std::to_string(value));
}

// A key that is empty or "-1" means no name; the id and its line break are still returned, so
// "m01" gives a first line and an empty second one.
std::string idAndName(const std::string& id, const std::string& nameKey) {
    const std::string name = nameKey.empty() || nameKey == "-1" ? std::string() : getLocalString(nameKey);
    return id + "\n" + name;
}

/// Runs once as the scene it is in enters: the play data are wiped and the
/// game state reset to a first start. The old play scene has been released
/// by then.
class FirstStartResetNode : public eng::Node {
  public:
    static FirstStartResetNode* create() { return eng::createWithInit(new FirstStartResetNode()); }
    void onEnter() override {
        eng::Node::onEnter();
        // If the node enters a scene again, the flag keeps it from wiping the data a second time.
        if (done_) return;
        done_ = true;
        // The files go first, so that the reload finds none of the old play data to bring back.
        delAllLocalSavedDataFile();
        gamePlayDataReload();
        // The statistics outlive a data reload and a missing file keeps
        // the counters: the next save would write them back.
        GameStatistic::destroyInstance();
        GameProgress::getInstance()->setFirstGameProgress();
    }

  private:
    FirstStartResetNode() = default;
    bool done_ = false;
};

}  // namespace

// Each word is at once the button's title, its name and the key by which a press is recognised, so
// the words must be distinct.
const std::vector<std::string>& CheatMainPopup::mainRowWords() {
    static const std::vector<std::string> words = {
        "Map Info",
        "Gold",
        "Gem",
        "Game Difficulty",
        "Skill Point",
        "Move Map List",
        "Quest List",
        "Waypoint List",
        "Global Event Flag",
        "Local Event Flag",
        "Change Hero Info",
        "Change Monster Info",
        "Item Add",
        "MV SK Control Type",
        "Play Data Save",
        "Save File Delete",
        "Ad Test",
        "Pet Taming",
    };
    return words;
}

// A status outside 0 to 4 gives an empty string and not null, so the result can go straight into a
// std::string.
const char* CheatMainPopup::questStatusWord(int status) {
    static const char* const words[] = {"locked", "unlocked", "accepted", "reward", "completed"};
    return status >= 0 && status <= 4 ? words[status] : "";
}

// For rolls 0 to 99 this gives class 2 five times in a hundred (0 to 4), class 1 fifty times (5 to
// 54) and class 0 forty-five times (55 to 99).
int CheatMainPopup::tamingGradeClass(int roll) {
    if (roll < 5) return 2;
    if (roll < 55) return 1;
    return 0;
}

CheatMainPopup* CheatMainPopup::create() {
    return eng::createWithInit(new CheatMainPopup());
}

CheatMainPopup::~CheatMainPopup() = default;

bool CheatMainPopup::init() {
    baseNode_ = nullptr;
    rowNames_.clear();
    rowButtons_.clear();
    if (!Layer::init()) return false;
    if (!addPageLayout(kMainLayout)) return false;
    bindPageClose();
    // setCheatList() takes its row count and words from rowNames_, so this must come before it.
    rowNames_ = mainRowWords();
    setCheatList();
    return true;
}

GamePlayHUDLayer* CheatMainPopup::hud() const {
    return cheatHudOf(this);
}

// Prefers the play scene that is the HUD's own parent. The running scene is the fallback, as
// during init(), when the popup has no parent yet to search from.
GamePlayScene* CheatMainPopup::playScene() const {
    GamePlayHUDLayer* layer = hud();
    if (auto* scene = layer ? dynamic_cast<GamePlayScene*>(layer->getParent()) : nullptr) return scene;
    return GamePlayScene::getRunningPlayScene();
}

TileMapCombineNode* CheatMainPopup::mapNode() const {
    GamePlayScene* scene = playScene();
    return scene ? scene->getMapNode() : nullptr;
}

// Drops the pointers along with the nodes they point to. The pressed button can be among those
// nodes, so a handler that switches pages must not use its button or field afterwards.
void CheatMainPopup::clearPage() {
    baseNode_ = nullptr;
    rowNames_.clear();
    rowButtons_.clear();
    removeAllChildren();
}

// Returns the page's "base" node, or null when the layout or that node is missing; the show
// methods stop on null, so the code after that test may use baseNode_ unchecked.
eng::Node* CheatMainPopup::addPageLayout(const char* layout) {
    addCheatDimBackground(this);
    eng::Node* page = eng::ui::createNode(layout);
    if (!page) return nullptr;
    addChild(page);
    baseNode_ = page->getChildByName("base");
    return baseNode_;
}

void CheatMainPopup::bindPageClose() {
    auto* close = eng::findPath<eng::ui::Button>(baseNode_, "box/button_close");
    if (close)
        close->addTouchEventListener([this](eng::Ref* w, TouchType type) { pressCloseButton(w, type); });
}

// Rows are stacked downwards from where "panel_0" stands, one pitch
// (y of "panel_1" - y of "panel_0", negative) apart. The inner container is
// made tall enough to reach from its top margin down to the last row's lower
// edge; with fewer rows than the view the engine keeps it at the view's
// height, so the holder goes to the container's actual top.
eng::Node* CheatMainPopup::buildListRows(const char* rowLayout, int count, const RowFiller& fill) {
    auto* view = eng::findPath<eng::ui::ScrollView>(baseNode_, "box/ScrollView");
    if (!view) return nullptr;
    eng::Node* first = view->getChildByName("panel_0");
    eng::Node* second = view->getChildByName("panel_1");
    for (eng::Node* t : {first, second})
        if (t) t->setVisible(false);
    const eng::Size inner = view->getInnerContainerSize();
    const eng::Vec2 origin = first ? first->getPosition() : eng::Vec2(0.f, inner.height);
    const float pitch = first && second ? second->getPositionY() - first->getPositionY() : 0.f;
    // With an inner height of 500, panel_0 at 460 and panel_1 at 400, the margin is 40 and the
    // pitch -60. Twenty rows end at -1140; if a row reaches 25 below its anchor, lowest is -1165,
    // so the container needs 1205 and the holder goes to 1165, with the last edge at 0.
    const float topMargin = inner.height - origin.y;

    eng::Node* holder = eng::Node::create();
    holder->setAnchorPoint(eng::Vec2(0.f, 0.f));
    holder->setContentSize(eng::Size(inner.width, 1.f));
    float lowest = 0.f;  // the lowest row edge below the first row's place
    for (int i = 0; i < count; ++i) {
        eng::Node* tree = eng::ui::createNode(rowLayout);
        eng::Node* row = tree ? tree->getChildByName("base") : nullptr;
        // A row that cannot be built leaves a gap and its filler is not called, so i still matches
        // the caller's data.
        if (!row) continue;
        // The layout's root stays at the holder's origin, so the row's
        // place is its place in the holder.
        holder->addChild(tree);
        // With the template's anchor and scale, a position means the same for the row as for the
        // panel it stands in for.
        if (first) {
            row->setAnchorPoint(first->getAnchorPoint());
            row->setScaleX(first->getScaleX());
            row->setScaleY(first->getScaleY());
        }
        const float y = static_cast<float>(i) * pitch;
        row->setPosition(eng::Vec2(origin.x, y));
        const float below = row->getAnchorPoint().y * row->getContentSize().height * row->getScaleY();
        lowest = std::min(lowest, y - below);
        // The filler runs before this method returns, so callers can capture their local lists by
        // reference.
        if (fill) fill(row, i);
    }
    const float needed = topMargin - lowest;
    view->setInnerContainerSize(eng::Size(inner.width, needed));
    const float top = view->getInnerContainerSize().height;
    holder->setPosition(eng::Vec2(0.f, top - topMargin));
    view->addChild(holder);
    view->jumpToTop();
    return holder;
}

// Finds the button under its layout name and then renames it, so a second call on the same row
// would not find it. A null title keeps the layout's text and a tag of -1 keeps its tag. The title
// is read during the call, so a pointer to a local string will do.
eng::ui::Button* CheatMainPopup::bindRowButton(eng::Node* row, const std::string& name,
                                               const std::string* title, int tag, RowHandler handler) {
    auto* button = row ? row->getChildByName<eng::ui::Button>("button_0") : nullptr;
    if (!button) return nullptr;
    button->setName(name);
    if (title) button->setTitleText(*title);
    if (tag != -1) button->setTag(tag);
    // rowField() follows this back to the number field beside the button.
    button->setUserData(row);
    button->addTouchEventListener(
        [this, handler](eng::Ref* w, TouchType type) { (this->*handler)(w, type); });
    return button;
}

// ---- main list ----

void CheatMainPopup::setCheatList() {
    GamePlayScene* scene = playScene();
    // Without a play scene or a leader the page still opens, with 0 as the skill points.
    const GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    const ItemInven* inven = ItemInven::getInstance();
    const GameCommonInfo* common = GameCommonInfo::getInstance();
    buildListRows(kMainRowLayout, static_cast<int>(rowNames_.size()), [&](eng::Node* row, int i) {
        bindRowButton(row, rowNames_[i], &rowNames_[i], kRowButtonTag + i, &CheatMainPopup::pressCheatButton);
        auto* text = row->getChildByName<eng::ui::Text>("text_0");
        if (text) {
            text->setVisible(false);
            text->setTouchEnabled(false);
        }
        auto* field = row->getChildByName<eng::ui::TextField>("TextField_0");
        if (!field) return;
        field->setVisible(false);
        field->setTag(kRowFieldTag + i);
        long long value = 0;
        switch (i) {
            case ROW_GOLD:
                value = inven->getGold();
                break;
            case ROW_GEM:
                value = inven->getGem();
                break;
            case ROW_DIFFICULTY:
                value = oneOrTwo(GameProgress::getInstance()->difficulty);
                break;
            case ROW_SKILL_POINT:
                value = leader && leader->heroInfo ? leader->heroInfo->freeSkillPoints : 0;
                break;
            case ROW_CONTROL_TYPE:
                value = oneOrTwo(common->getOptionData().b_atk_ctr_type);
                break;
            default:
                // The other rows leave here, with the field and text still hidden from above.
                return;
        }
        setFieldNumber(field, value);
        field->setVisible(true);
        if (text) text->setVisible(true);
    });
}

void CheatMainPopup::pressCheatButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::Node*>(widget);
    if (!button) return;
    const std::vector<std::string>& words = mainRowWords();
    // The press is matched by the button's name, set from the same word list, and not by its tag.
    const auto it = std::find(words.begin(), words.end(), button->getName());
    if (it == words.end()) return;
    const int row = static_cast<int>(it - words.begin());
    // Read before the switch, since a case that opens another page removes the field.
    const int typed = cheatTypedNumber(fieldText(rowField(widget)));
    GamePlayScene* scene = playScene();
    switch (row) {
        case ROW_MAP_INFO:
            // The HUD replaces this popup: nothing of it may be touched after.
            if (GamePlayHUDLayer* layer = hud()) layer->showCheatNode(1);
            return;
        case ROW_ITEM_ADD:
            if (GamePlayHUDLayer* layer = hud()) layer->showCheatNode(2);
            return;
        case ROW_GOLD:
            ItemInven::getInstance()->setGold(typed);
            return;
        case ROW_GEM:
            ItemInven::getInstance()->setGem(typed);
            return;
        case ROW_DIFFICULTY:
            GameProgress::getInstance()->difficulty = oneOrTwo(typed);
            return;
        case ROW_SKILL_POINT: {
            GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
            if (leader && leader->heroInfo) leader->heroInfo->freeSkillPoints = typed;
            return;
        }
        case ROW_CONTROL_TYPE:
            // Kept for this run only: the options file is not written.
            GameCommonInfo::getInstance()->getOptionData().b_atk_ctr_type = oneOrTwo(typed);
            return;
        case ROW_DATA_SAVE:
            saveAndShowSaved();
            return;
        case ROW_FILE_DELETE:
            restartAsFirstStart();
            return;
        case ROW_MOVE_MAP_LIST:
            showMoveMapList();
            return;
        case ROW_QUEST_LIST:
            showQuestList();
            return;
        case ROW_WAYPOINT_LIST:
            showWaypointList();
            return;
        case ROW_GLOBAL_FLAG:
            showGlobalEvtFlagList();
            return;
        case ROW_LOCAL_FLAG:
            showLocalEvtFlagList();
            return;
        case ROW_HERO_INFO:
            showHeroInfoPopup();
            return;
        case ROW_MONSTER_INFO:
            showMonsterInfoPopup();
            return;
        case ROW_AD_TEST:
            showAdTestNode();
            return;
        case ROW_PET_TAMING:
            showCheatPetTamingNode();
            return;
        default:
            return;
    }
}

void CheatMainPopup::pressCloseButton(eng::Ref*, TouchType type) {
    if (type == TouchType::ENDED) closeCheatContainer(this);
}

// "Saved" shows only when every file of the save landed.
void CheatMainPopup::saveAndShowSaved() {
    if (!GameProgress::getInstance()->savePlayAllData()) return;
    if (GamePlayScene* scene = playScene())
        scene->showShortMessage(SHORT_MSG_STANDARD, getLocalString("msg_data_saved"),
                                getCommonColor("color_gold"), kNoticeSeconds, "", false);
}

void CheatMainPopup::restartAsFirstStart() {
    // The new scene is made first, so when that fails the game goes on with its data untouched.
    // The wipe itself waits until the new scene enters.
    eng::Scene* logo = QuenmarkLogoScene::createScene();
    if (!logo) return;
    logo->addChild(FirstStartResetNode::create());
    eng::Director::getInstance()->resume();
    eng::Director::getInstance()->replaceScene(logo);
}

// ---- map list ----

void CheatMainPopup::showMoveMapList() {
    clearPage();
    if (!addPageLayout("res/popup_cheat_map_list.csb")) return;
    bindPageClose();
    setMoveMapList();
}

void CheatMainPopup::setMoveMapList() {
    const auto& rows = tableRows("map_data");
    buildListRows("res/popup_cheat_map_list_button.csb", static_cast<int>(rows.size()),
                  [&](eng::Node* row, int i) {
                      const std::string id = rowCellText(&rows[i], 0);
                      // The map id becomes the button's name, which is how the press finds its
                      // table row again; the title stays as the layout has it.
                      bindRowButton(row, id, nullptr, i, &CheatMainPopup::pressMapListMoveButton);
                      if (auto* text = row->getChildByName<eng::ui::Text>("text_0"))
                          text->setString(idAndName(id, rowCellText(&rows[i], 1)));
                  });
}

// A map of another map-parts file loads through the loading scene; one of
// the same file moves the heroes to its point at once. Either way the
// current map becomes the chosen one first, so a save or a reload keeps it.
void CheatMainPopup::pressMapListMoveButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::Node*>(widget);
    if (!button) return;
    const std::string chosen = button->getName();
    const auto* row = tableRow("map_data", chosen);
    const std::string file = rowCellText(row, 2);
    // An unknown map or one without a file (empty or "-1") is refused before anything changes.
    if (!row || file.empty() || file == "-1") return;
    GameProgress* progress = GameProgress::getInstance();
    const std::string currentFile = rowCellText(tableRow("map_data", progress->currentMapId), 2);
    if (file != currentFile) {
        progress->setCurrentMapId(chosen);
        goLoadingScene(false);
        return;
    }
    const std::string point = rowCellText(row, 4);
    if (point.empty() || point == "-1") return;
    TileMapCombineNode* map = mapNode();
    // The point gives the sub-map's name and the position in it. A missing map, point or sub-map
    // ends the press with the current map id unchanged, which is why the id is set below and not
    // earlier.
    const MAP_NICK_POINT_INFO* info = map ? map->getOneMapNickPointInfo("", point, 2) : nullptr;
    TileMapNode* subMap = info ? map->getOneTileMapNode(info->mapName) : nullptr;
    if (!subMap) return;
    progress->setCurrentMapId(chosen);
    map->changeAllHeroLocation(subMap, eng::Vec2(info->x, info->y), 0);
    // This can take the popup away, so it stays the last step.
    if (GamePlayHUDLayer* layer = hud()) layer->removeCheatNode();
}

// ---- quest list ----

void CheatMainPopup::showQuestList() {
    clearPage();
    if (!addPageLayout("res/popup_cheat_quest_list.csb")) return;
    bindPageClose();
    bindTouchEnded(eng::findPath<eng::ui::Button>(baseNode_, "box/button_apply"),
                   [this] { pressQuestStatusApplyButton(nullptr, TouchType::ENDED); });
    setQuestList();
}

void CheatMainPopup::setQuestList() {
    const auto& rows = tableRows("quest_data");
    buildListRows("res/popup_cheat_quest_list_button.csb", static_cast<int>(rows.size()),
                  [&](eng::Node* row, int i) {
                      const std::string id = rowCellText(&rows[i], 0);
                      const QUEST_INFO* quest = getOneQuestInfo(id);
                      const std::string word = quest ? questStatusWord(quest->status) : "";
                      // A quest of the table with no live entry gets an empty title, and a press
                      // on it does nothing. Tag -1 leaves the layout's tag alone, as the press
                      // works by name.
                      bindRowButton(row, id, &word, -1, &CheatMainPopup::pressChangeQuestStatusButton);
                      if (auto* text = row->getChildByName<eng::ui::Text>("text_0"))
                          text->setString(idAndName(id, rowCellText(&rows[i], 1)));
                  });
}

void CheatMainPopup::pressChangeQuestStatusButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(widget);
    QUEST_INFO* quest = button ? getOneQuestInfo(button->getName()) : nullptr;
    if (!quest) return;
    // Steps through locked, unlocked, accepted, reward, completed and back to locked; a negative
    // status also starts over at locked. The live quest changes at once, while the save waits for
    // the apply button.
    quest->status = quest->status >= QUEST_COMPLETED || quest->status < 0 ? QUEST_LOCKED : quest->status + 1;
    // Locked clears the time and the other steps stamp it with now, except reward, which keeps the
    // time it had: a quest accepted at 5000 still holds 5000 when it goes to reward.
    if (quest->status == QUEST_LOCKED)
        quest->stTime = 0;
    else if (quest->status != QUEST_REWARD)
        quest->stTime = plat::currentTimeSeconds();
    button->setTitleText(questStatusWord(quest->status));
}

void CheatMainPopup::pressQuestStatusApplyButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // The statuses are saved before the event checks run; without quest services the checks are
    // skipped and the save still stands.
    GameCommonInfo::getInstance()->saveQuestStatusData();
    if (QuestEventServices* events = questEventServices()) {
        events->checkQuestCheckEvent();
        events->checkRunQuestEvent();
    }
    if (GamePlayHUDLayer* layer = hud()) layer->setActionButtonShow(false, nullptr);
}

// ---- waypoint list ----

void CheatMainPopup::showWaypointList() {
    clearPage();
    if (!addPageLayout("res/popup_cheat_waypoint_list.csb")) return;
    bindPageClose();
    bindTouchEnded(eng::findPath<eng::ui::Button>(baseNode_, "box/button_all_open"),
                   [this] { pressWaypointStatusAllOpenButton(nullptr, TouchType::ENDED); });
    bindTouchEnded(eng::findPath<eng::ui::Button>(baseNode_, "box/button_apply"),
                   [this] { pressWaypointStatusApplyButton(nullptr, TouchType::ENDED); });
    setWaypointList();
}

void CheatMainPopup::setWaypointList() {
    std::vector<const WAY_POINT_INFO*> points;
    // Pointers give the filler access by index. They are used while the rows are built and not
    // kept, since the handlers look the waypoint up by map id.
    for (const WAY_POINT_INFO& w : GameCommonInfo::getInstance()->waypointList) points.push_back(&w);
    rowButtons_.clear();
    buildListRows("res/popup_cheat_quest_list_button.csb", static_cast<int>(points.size()),
                  [&](eng::Node* row, int i) {
                      const WAY_POINT_INFO* point = points[i];
                      const std::string word = point->status == 1 ? "Open" : "Close";
                      // A row whose layout has no button is left out, so the all-open press meets
                      // no null in the list.
                      if (eng::ui::Button* button = bindRowButton(
                              row, point->mapId, &word, -1, &CheatMainPopup::pressChangeWaypointStatusButton))
                          rowButtons_.push_back(button);
                      if (auto* text = row->getChildByName<eng::ui::Text>("text_0"))
                          text->setString(idAndName(point->mapId, point->nameKey));
                  });
}

// Changes the live waypoint and the button's title together. The new mark is set when a closed
// waypoint opens: 0 to 1 marks it, 1 to 1 leaves the mark as it was, and a change to 0 clears it.
void CheatMainPopup::setWaypointRowState(eng::ui::Button* button, int state) {
    WAY_POINT_INFO* point = button ? getOneWaypointInfo(button->getName()) : nullptr;
    if (!point) return;
    const int old = point->status;
    point->status = state;
    if (state == 1) {
        button->setTitleText("Open");
        if (old == 0) point->newMark = 1;
    } else {
        button->setTitleText("Close");
        point->newMark = 0;
    }
}

void CheatMainPopup::pressChangeWaypointStatusButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(widget);
    const WAY_POINT_INFO* point = button ? getOneWaypointInfo(button->getName()) : nullptr;
    if (!point) return;
    // Status 1 gives 2 % 2 = 0 and so closes; status 0 gives 1 and opens.
    setWaypointRowState(button, (point->status + 1) % 2 == 0 ? 0 : 1);
}

void CheatMainPopup::pressWaypointStatusAllOpenButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    for (eng::ui::Button* button : rowButtons_) setWaypointRowState(button, 1);
}

// The area reloads with the changed waypoints; they are written with the
// next save of the play data.
void CheatMainPopup::pressWaypointStatusApplyButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    goLoadingScene(false);
}

// ---- event flags ----

void CheatMainPopup::showGlobalEvtFlagList() {
    showEvtFlagList(true);
}

void CheatMainPopup::showLocalEvtFlagList() {
    showEvtFlagList(false);
}

void CheatMainPopup::showEvtFlagList(bool global) {
    clearPage();
    if (!addPageLayout(kMainLayout)) return;
    bindPageClose();
    std::vector<const EVENT_FLAGE_DATA*> flags;
    // The play-scope flags live in the scene, so without one their page opens with no rows.
    GamePlayScene* scene = playScene();
    if (global) {
        for (const EVENT_FLAGE_DATA& f : GameCommonInfo::getInstance()->globalEventFlagList)
            flags.push_back(&f);
    } else if (scene) {
        for (const EVENT_FLAGE_DATA& f : scene->getPlayFlags()) flags.push_back(&f);
    }
    for (const EVENT_FLAGE_DATA* f : flags) rowNames_.push_back(f->flagId);
    buildListRows(kMainRowLayout, static_cast<int>(flags.size()), [&](eng::Node* row, int i) {
        bindRowButton(row, flags[i]->flagId, &flags[i]->flagId, kRowButtonTag + i,
                      &CheatMainPopup::pressChangeEvtFlagButton);
        if (auto* field = row->getChildByName<eng::ui::TextField>("TextField_0")) {
            field->setTag(kRowFieldTag + i);
            setFieldNumber(field, flags[i]->value);
        }
    });
}

// The game-wide flags are matched first, on the play-scope page too; a flag
// whose third value is set (0 or more) takes that instead of the number.
void CheatMainPopup::pressChangeEvtFlagButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::Node*>(widget);
    if (!button) return;
    const std::string name = button->getName();
    EVENT_FLAGE_DATA* flag = nullptr;
    for (EVENT_FLAGE_DATA& f : GameCommonInfo::getInstance()->globalEventFlagList) {
        if (f.flagId == name) {
            flag = &f;
            break;
        }
    }
    if (!flag) {
        if (GamePlayScene* scene = playScene()) flag = scene->getOneEventFlageData(name);
    }
    if (!flag) return;
    eng::ui::TextField* field = rowField(widget);
    // With a third value of 5 a typed 9 is ignored and 5 is stored; with -1 the 9 is taken. The
    // field is then rewritten, so it shows what was stored.
    flag->value = flag->spare >= 0 ? flag->spare : cheatTypedNumber(fieldText(field));
    setFieldNumber(field, flag->value);
}

// ---- pet taming ----

void CheatMainPopup::showCheatPetTamingNode() {
    clearPage();
    if (!addPageLayout(kMainLayout)) return;
    bindPageClose();
    // The portraits below are made from frame names, so their atlas must be loaded first.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingAtlas);
    std::vector<const std::vector<std::string>*> rows;
    for (const auto& row : tableRows("tame_mon_data")) {
        // Rows without an id are dropped here, so i below counts the kept rows and not the rows of
        // the table.
        if (!rowCellText(&row, 0).empty()) rows.push_back(&row);
    }
    for (const auto* row : rows) rowNames_.push_back(rowCellText(row, 0));
    buildListRows(kMainRowLayout, static_cast<int>(rows.size()), [&](eng::Node* row, int i) {
        const std::string id = rowCellText(rows[i], 0);
        if (eng::ui::Button* button =
                bindRowButton(row, id, &id, kRowButtonTag + i, &CheatMainPopup::pressCheatPetTamingButton)) {
            const float height = button->getContentSize().height;
            if (eng::Sprite* portrait = eng::Sprite::createWithSpriteFrameName(rowCellText(rows[i], 1))) {
                portrait->setAnchorPoint(eng::Vec2(1.f, 0.5f));
                portrait->setPosition(eng::Vec2(60.f, height / 2.f));
                const eng::Size size = portrait->getContentSize();
                // Stretches the portrait to a square as high as the button: a frame of 80 by 100
                // on a button 60 high gets scales 0.75 and 0.6 and covers 60 by 60. A frame
                // without a size is left unscaled, which avoids dividing by zero.
                if (size.width > 0.f && size.height > 0.f)
                    portrait->setScale(height / size.width, height / size.height);
                button->addChild(portrait);
            }
        }
        if (auto* text = row->getChildByName<eng::ui::Text>("text_0")) {
            text->setString(getLocalString(id));
            text->setVisible(true);
            text->setTouchEnabled(false);
        }
        if (auto* field = row->getChildByName<eng::ui::TextField>("TextField_0")) {
            field->setTag(kRowFieldTag + i);
            field->setString("1");
        }
    });
}

void CheatMainPopup::pressCheatPetTamingButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::Node*>(widget);
    GamePlayScene* scene = playScene();
    TileMapCombineNode* map = mapNode();
    if (!button || !scene || !map) return;
    const int level = std::clamp(cheatTypedNumber(fieldText(rowField(widget))), kMinLevel, kMaxLevel);
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    if (!unit) return;
    unit->charId = button->getName();
    // The unit is a hidden carrier for the id, side and type; it stays in the map for the length
    // of the addPetUnitInfo() call and is then taken out.
    unit->setVisible(false);
    map->addChild(unit);
    unit->unitSide = UNIT_SIDE_HERO;
    unit->unitType = UNIT_TYPE_PET;
    // The remainder brings the roll into 0 to 99, the range tamingGradeClass() divides up; 73210
    // gives 10 and so class 1.
    const int gradeClass = tamingGradeClass(uniformRand(0, 100000) % 100);
    scene->addPetUnitInfo(unit, level, gradeClass);
    unit->removeFromParent();

    if (eng::Sprite* success = eng::Sprite::create(kSuccessImage)) {
        success->setScale(2.f);
        success->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        success->setPosition(
            eng::Vec2(win.width / 2.f, -GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight()));
        addChild(success, kSuccessZ);
        // The image removes itself after kNoticeSeconds, so no member has to track it.
        success->runAction(
            eng::Sequence::create(eng::DelayTime::create(kNoticeSeconds), eng::RemoveSelf::create()));
    }
}

// ---- number pages ----

void CheatMainPopup::showValuePage(int value, RowHandler apply) {
    // The hero and monster pages share this layout and differ in the starting number and in the
    // handler passed as apply; that handler reads the number back through valuePageNumber().
    clearPage();
    if (!addPageLayout("res/popup_cheat_hero_value.csb")) return;
    eng::Node* panel = baseNode_->getChildByName("hide_bg");
    if (!panel) return;
    if (auto* close = panel->getChildByName<eng::ui::Button>("close_btn"))
        close->addTouchEventListener([this](eng::Ref* w, TouchType type) { pressCloseButton(w, type); });
    if (auto* button = panel->getChildByName<eng::ui::Button>("apply_btn"))
        button->addTouchEventListener(
            [this, apply](eng::Ref* w, TouchType type) { (this->*apply)(w, type); });
    eng::Node* info = panel->getChildByName("info_txt_0");
    if (!info) return;
    for (const char* name : {"btn_0", "btn_1"}) {
        if (auto* button = info->getChildByName<eng::ui::Button>(name)) {
            // The fifth character of the name tells the two apart, and the tag is the step itself:
            // pressLevelChangeButton() adds -1 or 1 to the field.
            button->setTag(name[4] == '0' ? -1 : 1);
            button->addTouchEventListener(
                [this](eng::Ref* w, TouchType type) { pressLevelChangeButton(w, type); });
        }
    }
    setFieldNumber(info->getChildByName<eng::ui::TextField>("num_text"), value);
}

// Whatever was typed, the result lies within kMinLevel to kMaxLevel; the apply handlers rely on
// that and do no range check of their own.
int CheatMainPopup::valuePageNumber() const {
    auto* field = eng::findPath<eng::ui::TextField>(baseNode_, "hide_bg/info_txt_0/num_text");
    return std::clamp(cheatTypedNumber(fieldText(field)), kMinLevel, kMaxLevel);
}

void CheatMainPopup::showHeroInfoPopup() {
    GamePlayScene* scene = playScene();
    const GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    showValuePage(leader ? leader->unitLevel : kMinLevel, &CheatMainPopup::pressHeroInfoApplyButton);
}

void CheatMainPopup::showMonsterInfoPopup() {
    const TileMapCombineNode* map = mapNode();
    showValuePage(map ? map->mapLevel : kMinLevel, &CheatMainPopup::pressMonsterInfoApplyButton);
}

void CheatMainPopup::pressLevelChangeButton(eng::Ref* widget, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<eng::Node*>(widget);
    auto* field = eng::findPath<eng::ui::TextField>(baseNode_, "hide_bg/info_txt_0/num_text");
    if (!button || !field) return;
    // The sum is made in 64 bits, so a step up from the largest int does not overflow. Just the
    // lower bound is held here; a number above kMaxLevel stays in the field until
    // valuePageNumber() clamps it on apply.
    const long long n = static_cast<long long>(cheatTypedNumber(field->getString())) + button->getTag();
    setFieldNumber(field, std::max<long long>(n, kMinLevel));
}

// Stat and skill points follow the new level: 2 per level past the first,
// less what is spent, plus the hero's extra points. When the spent points
// no longer fit, all of them are refunded and the free points become the
// whole allowance of the new level.
void CheatMainPopup::pressHeroInfoApplyButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    GamePlayScene* scene = playScene();
    GameUnitB2DBodyNode* leader = scene ? scene->getLeaderUnit() : nullptr;
    if (!leader) return;
    const int level = valuePageNumber();
    ST_HERO_INFO* hero = leader->heroInfo;
    if (hero && level != leader->unitLevel) {
        // Level 10 allows 18 points. With 12 spent and 3 extra, 18 - 12 + 3 = 9 are free; with 25
        // spent the result is -4, so all are refunded and 18 + 3 = 21 become free.
        const int allowance = 2 * (level - 1);
        int spentStats = 0;
        for (int p : hero->spentStatPoints) spentStats += p;
        const int stats = allowance - spentStats + hero->extraStatPoints;
        if (stats < 0) {
            resetUseStatPointInfo(hero);
            hero->freeStatPoints = allowance + hero->extraStatPoints;
            leader->changeUnitStat();
        } else {
            hero->freeStatPoints = stats;
        }
        // The same sum for skills, decided on its own: a hero can lose the spent skill points and
        // keep the spent stat points.
        const int skills = allowance - getUseTotalSkillPoint(hero) + hero->extraSkillPoints;
        if (skills < 0) {
            resetUseSkillPointInfo(hero);
            leader->checkSkillUnlock();
            leader->changeUnitAllSkillLevel();
            hero->freeSkillPoints = allowance + hero->extraSkillPoints;
        } else {
            hero->freeSkillPoints = skills;
        }
        leader->changeLevel(level);
        // Unlocks and the experience limit follow the level, so they come after changeLevel().
        leader->checkSkillUnlock();
        checkMasteryUnlock(hero, scene);
        leader->maxExp = getHeroUnitMaxExp(level);
    }
    // This stands outside the block above, so the shop is checked even when the level stays the
    // same or the unit has no hero data; it gets the level after the change.
    checkRemakeShopItem(leader->unitLevel);
}

void CheatMainPopup::pressMonsterInfoApplyButton(eng::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    TileMapCombineNode* map = mapNode();
    if (!map) return;
    const int level = valuePageNumber();
    if (level == map->mapLevel) return;
    // Stored on the map too, so that the page opens with this number next time and the same level
    // applied again ends at the check above.
    map->mapLevel = level;
    for (GameUnitB2DBodyNode* unit : map->monsterList) {
        if (!unit || !unit->aiNode) continue;
        const int state = unit->aiNode->aiState;
        // Units already dead or removed keep their level, as do objects and NPCs; a unit without
        // an AI node was skipped before its state could be read.
        if (state == AI_STATE_DEAD || state == AI_STATE_REMOVED || state == AI_STATE_HERO_REMOVED) continue;
        if (unit->aiType == AI_TYPE_OBJECT || unit->aiType == AI_TYPE_NPC) continue;
        unit->changeLevel(level);
    }
}

// ---- ad test ----

void CheatMainPopup::showAdTestNode() {
    // baseNode_ stays null on this page: the ad node brings its own layout and close button, so
    // none is bound here.
    clearPage();
    addCheatDimBackground(this);
    if (AdTestNode* node = AdTestNode::create()) addChild(node);
}
