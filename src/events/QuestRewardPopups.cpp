// The quest reward popups of the dialogue layer: the reward popup (granted
// when it is built, before OK), the video bonus popup and the bonus box's
// result popups. Every popup is a child of the layer's one popup node, so
// removing that node removes whichever popup is up; while it is set the
// dialogue's own parts take no touch.
//
// Choices made here:
// - A quest without a quest_reward_data row shows the popup with empty
//   values, as a difficulty outside 0 to 2 does, and still completes, so OK
//   always closes the dialogue.
// - The video is offered, tested and shown for one placement kind, "other"
//   (kind 3); when it cannot be shown after the box was opened, the results
//   show at once.
// - A result whose item is in neither inventory is passed over for the next.
// - An equipment result shows the hero menu's item detail view.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/HeroInfo.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "core/PlaySceneServices.h"
#include "core/ShopGoods.h"
#include "core/StoryState.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Sprite.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "events/DialogLayer.h"
#include "events/QuestFunctions.h"
#include "frontend/AdServices.h"
#include "heromenu/ItemInfoPanels.h"
#include "heromenu/ItemListRecords.h"
#include "hud/GamePlayHUDLayer.h"
#include "plat/Clock.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

constexpr const char* kRewardLayout = "res/popup_quest_reward.csb";
constexpr const char* kBonusLayout = "res/popup_quest_extrabonus.csb";
constexpr const char* kBasicLayout = "res/popup_common_basic.csb";
constexpr const char* kEquipLayout = "res/popup_equip_item_info.csb";
constexpr const char* kEquipScrollLayout = "res/part_equip_info_scroll.csb";
/// The placement kind the bonus video is tested and shown on.
constexpr int kBonusVideoKind = 3;
/// No reward makes more separate pieces than this.
constexpr int kMaxRewardPieces = 1000;

// One listener serves all dialogue layers: setting another replaces it, and null stops the
// notices.
DialogLayer::RewardListener g_rewardListener = nullptr;

// Takes either text widget type. A null node or one of another type fails both casts and is passed
// over, so callers need not test what a path lookup gave them.
void setText(eng::Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<eng::ui::Text*>(node))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(node))
        b->setString(text);
}

void setShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

/// The five cells of the difficulty's group (empty outside 0 to 2 or
/// without a row).
std::array<std::string, 5> rewardGroup(const std::string& questId, int difficulty) {
    std::array<std::string, 5> out;
    const auto* row = tableRow("quest_reward_data", questId);
    if (!row || difficulty < 0 || difficulty > 2) return out;
    // Cell 0 lies before the groups, which follow in blocks of five: difficulty 1 reads cells 6 to
    // 10. Callers rely on the order experience, gold, reward kind, item id, count.
    for (int i = 0; i < 5; ++i) out[i] = rowCellText(row, 1 + difficulty * 5 + i);
    return out;
}

// Text that does not start with a number also counts as 0.
int cellInt(const std::string& cell) {
    return cell.empty() ? 0 : std::atoi(cell.c_str());
}

/// "%s %s" of two texts.
std::string spaced(const std::string& a, const std::string& b) {
    return a + " " + b;
}

// With a null provider this only asks whether a video could be shown; the provider is fetched just
// before showing it.
bool bonusVideoReady() {
    return isAdShowOk(nullptr, kBonusVideoKind);
}

// Keeps the order used after a quest's last kill: check first, then run. Nothing happens while no
// services are set.
void runQuestEvents() {
    if (QuestEventServices* events = questEventServices()) {
        events->checkQuestCheckEvent();
        events->checkRunQuestEvent();
    }
}

// A leader that is not null also proves that the scene is there; code below uses scene_ without a
// test on the strength of that.
GameUnitB2DBodyNode* leaderOf(GamePlayScene* scene) {
    return scene ? scene->getLeaderUnit() : nullptr;
}

/// The "on" mark of a bonus panel follows the switch.
void showSwitch(eng::Node* bonusPanel) {
    setShown(eng::findPath(bonusPanel, "onoff/on"), GameCommonInfo::getInstance()->questAdBonusSwitch == 1);
}

void popIn(eng::Node* base) {
    if (!base) return;
    // The small scale is set at once, so that the panel does not appear at full size before the
    // action starts; it then grows from 0.3 to 1 in 0.3 seconds.
    base->setScale(0.3f);
    base->runAction(eng::ScaleTo::create(0.3f, 1.0f));
}

}  // namespace

void DialogLayer::setRewardListener(RewardListener listener) {
    g_rewardListener = listener;
}

// Removes the old popup first, which keeps at most one up. The holder node and the kind are set
// even when the layout is null or gives no root, so removal and the kind tests work the same in
// that case; the caller just gets null.
eng::Node* DialogLayer::newRewardPopup(const char* layout, RewardPopupKind kind) {
    removeQuestRewardPopup();
    rewardPopup_ = eng::Node::create();
    rewardPopupKind_ = kind;
    addChild(rewardPopup_, 10);
    if (!layout) return nullptr;
    eng::Node* root = eng::ui::createNode(layout);
    if (root) rewardPopup_->addChild(root);
    return root;
}

// Pointer and kind are reset together with the node: the pointer must not outlive it, and the
// button handlers compare the kind to drop presses that belong to another popup.
void DialogLayer::removeQuestRewardPopup() {
    if (rewardPopup_) rewardPopup_->removeFromParentAndCleanup(true);
    rewardPopup_ = nullptr;
    rewardPopupKind_ = REWARD_POPUP_NONE;
}

// Building the popup pays the reward, whatever is pressed later, so this must run once per
// hand-in. Without a quest it only removes the popup that is up.
void DialogLayer::showQuestRewardPopup() {
    removeQuestRewardPopup();
    if (!quest_) return;
    eng::Node* root = newRewardPopup(kRewardLayout, REWARD_POPUP_REWARD);
    grantQuestReward(root);
}

// Fills the widgets and pays in the same pass, then marks the quest done and tells the listener
// last. The payments read the table cells, not the widgets, so a widget missing from the layout
// costs the player nothing.
void DialogLayer::grantQuestReward(eng::Node* root) {
    QUEST_INFO* quest = quest_;
    const std::array<std::string, 5> group =
        rewardGroup(quest->questId, GameProgress::getInstance()->difficulty);
    const std::string& kind = group[2];
    const std::string& itemId = group[3];
    const int count = cellInt(group[4]);
    eng::Node* base = eng::findPath(root, "base");
    eng::Node* box = eng::findPath(base, "box_popup_message");
    setText(eng::findPath(box, "title_bg/name"), getLocalString("act_btn_qt_reward"));
    setText(eng::findPath(box, "text_title"), getLocalString(quest->questId));
    if (auto* yes = eng::findPath<eng::ui::Button>(box, "button_yes")) {
        yes->setTitleText(getLocalString("OK"));
        yes->addTouchEventListener(
            [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { pressQuestRewardOkButton(s, t); });
    }

    eng::Node* panel = eng::findPath(base, "reward_panel");
    // Gold.
    setText(eng::findPath(panel, "gold_box/num"), group[1]);
    ItemInven* inven = ItemInven::getInstance();
    inven->addGold(cellInt(group[1]));
    // Experience: the leader gains it and the HUD follows.
    setText(eng::findPath(panel, "exp_box/num"), group[0]);
    if (GameUnitB2DBodyNode* leader = leaderOf(scene_)) {
        leader->unitExp += static_cast<float>(cellInt(group[0]));
        // The level check follows the gain and precedes the HUD refresh, so the HUD reads the
        // level and gauges as they are after a level up.
        leader->checkLevelUp(false);
        if (leader->unitType == UNIT_TYPE_LEADER) {
            if (GamePlayHUDLayer* hud = scene_->getHudLayer()) {
                hud->setHUDLeaderLevel(leader);
                for (int gauge = 0; gauge < 3; ++gauge) hud->setHUDLeaderGaugeBar(leader, gauge);
            }
        }
    }
    // The reward kind.
    eng::Node* itemBox = eng::findPath(panel, "item_box");
    eng::Node* iconBox = eng::findPath(itemBox, "icon_box");
    ST_HERO_INFO* hero = leaderOf(scene_) ? leaderOf(scene_)->heroInfo : nullptr;
    if (kind == "rwt_item") {
        // Each piece is a separate, freshly initialised item: a count of 3 adds three records, and
        // an empty count cell gives 0 and adds none. An id that setFixedItem rejects adds nothing.
        for (int i = 0; i < count && i < kMaxRewardPieces; ++i) {
            ST_ITEM item;
            initItem(&item);
            // The quest is already handed in: a full inventory must not
            // swallow its reward.
            if (setFixedItem(&item, itemId.c_str())) inven->addaddItemToInven(&item, true);
        }
        const auto* row = tableRow("item_data", itemId);
        setText(eng::findPath(itemBox, "name"), getLocalString(rowCellText(row, 1)));
        const std::string icon = rowCellText(row, 4);
        if (auto* image = eng::findPath<eng::ui::ImageView>(iconBox, "icon")) {
            image->ignoreContentAdaptWithSize(true);
            // Card icons are looked up as sprite frames, named like the cell without its last four
            // characters: "card.png" gives "card". The length test keeps size() - 4 from wrapping
            // round on a short name.
            if (itemId.rfind("itcard_", 0) == 0)
                image->loadTexture(icon.size() > 4 ? icon.substr(0, icon.size() - 4) : std::string(),
                                   eng::ui::TextureResType::PLIST);
            else
                image->loadTexture("res/icon/itemicon/" + icon);
        }
        if (count > 1) {
            eng::Node* num = eng::findPath(iconBox, "num");
            setText(num, std::to_string(count));
            setShown(num, true);
        }
    } else if (kind == "rwt_stat" || kind == "rwt_skill") {
        const bool stat = kind == "rwt_stat";
        if (hero) {
            (stat ? hero->freeStatPoints : hero->freeSkillPoints) += count;
            (stat ? hero->extraStatPoints : hero->extraSkillPoints) += count;
        }
        setText(eng::findPath(itemBox, "name"),
                spaced(getLocalString(stat ? "Stat Point" : "Skill Point"), std::to_string(count)));
        setShown(iconBox, false);
    } else {
        // Any other kind, an empty one included, pays only gold and experience.
        setShown(itemBox, false);
    }

    // The video bonus switch.
    if (auto* bonus = eng::findPath<eng::ui::Widget>(base, "bonus_panel")) {
        // The whole panel acts as the switch, so it has to take touches itself. Its handler is
        // shared with the video bonus popup.
        bonus->setTouchEnabled(true);
        bonus->addTouchEventListener(
            [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { pressQuestRewardAdBonusButton(s, t); });
        showSwitch(bonus);
        setText(bonus->getChildByName("extrabonus_text"), getLocalString("qst_rwd_ad_bonus_txt"));
    }
    popIn(base);

    // The quest is done; its mark over the NPC goes.
    quest->status = QUEST_COMPLETED;
    // A quest that is reset below loses this time again.
    quest->stTime = plat::currentTimeSeconds();
    if (TileMapCombineNode* map = scene_ ? scene_->getMapNode() : nullptr)
        map->delQuestSymbolSprite(quest->questId);
    // Runs before the reset below, while the quest still counts as completed.
    if (quest->questId == "sq_arena_wolf_5" || quest->questId == "sq_arena_demon_5" ||
        quest->questId == "sq_arena_balrog_5")
        GameCommonInfo::getInstance()->checkArenaClearTypeGameAchievement(quest->questId);
    // A quest with subNumber 1 does not stay completed: it goes back to locked with its time at 0.
    // A kill quest also gets its full count back, so with a goal of 10 killRemainCount goes from 0
    // to 10; left at 0, the kill count would pass the quest over when it is accepted again.
    if (quest->subNumber == 1) {
        quest->status = QUEST_LOCKED;
        quest->stTime = 0;
        if (quest->killFlag && !quest->killTargetId.empty() && quest->killTargetId != "-1")
            quest->killRemainCount = quest->killGoalCount;
    }
    // Sent after all the changes, so the listener finds the quest in its final state. The amounts
    // are the cell texts as read, empty where the table gave none.
    if (g_rewardListener)
        g_rewardListener({quest->questId, group[0], group[1], kind, itemId, group[4], false});
}

// The reward is already paid, so OK only runs the follow-ups and picks what comes next: the video
// popup when the switch is on and a video is ready, otherwise the end of the dialogue.
void DialogLayer::pressQuestRewardOkButton(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopupKind_ != REWARD_POPUP_REWARD) return;
    // The grant has already changed the quest's status, so these checks can act on it.
    runQuestEvents();
    const std::string questId = quest_ ? quest_->questId : std::string();
    GameUnitB2DBodyNode* leader = leaderOf(scene_);
    if (questId == "mq_escape_2") {
        ItemInven* inven = ItemInven::getInstance();
        // Puts the found item into the first potion slot and refreshes its HUD button. If the
        // item, the leader or the hero is missing, the slots stay as they are.
        if (const ST_ITEM* potion = inven->getInvenItemWithId(1, "itpthp_s");
            potion && leader && leader->heroInfo) {
            leader->heroInfo->potionSlots[0] = potion->pk;
            if (GamePlayHUDLayer* hud = scene_->getHudLayer()) hud->setHUDLeaderPotionButton(leader);
        }
    } else if (questId == "mq_escape_3") {
        GameProgress* progress = GameProgress::getInstance();
        // Clearing the flag makes this happen once. The flag and the map id are set before the
        // save so that it can include them; the save itself is made only on difficulty 0.
        if (progress->tutorialFlag == 1) {
            progress->tutorialFlag = 0;
            progress->setLastSavedMapId(progress->currentMapId);
            if (progress->difficulty == 0) progress->savePlayAllData();
        }
    }
    if (GameCommonInfo::getInstance()->questAdBonusSwitch == 1) {
        // The popup goes before the video test. If no video is ready, control falls through to
        // skipDialog, so the dialogue still ends.
        removeQuestRewardPopup();
        if (bonusVideoReady()) {
            showQuestRewardAdBonusPopup();
            return;
        }
    }
    skipDialog();
}

void DialogLayer::showQuestRewardAdBonusPopup() {
    if (!quest_) return;
    eng::Node* root = newRewardPopup(kBonusLayout, REWARD_POPUP_BONUS);
    eng::Node* base = eng::findPath(root, "base");
    eng::Node* box = eng::findPath(base, "box_popup_message");
    setText(eng::findPath(box, "title_bg/name"), getLocalString("quest_ad_bonus_title"));
    setText(eng::findPath(box, "text_title"), getLocalString("msg_quest_ad_bonus"));
    if (auto* yes = eng::findPath<eng::ui::Button>(box, "button_yes")) {
        yes->setTitleText(getLocalString("quest_bonus_ad_show"));
        yes->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) {
            pressQuestRewardAdBonusOkButton(s, t);
        });
        // Judged once, while the popup is built; the press handler tests again, since a video can
        // become unavailable in between.
        yes->setTouchEnabled(bonusVideoReady());
    }
    if (auto* close = eng::findPath<eng::ui::Widget>(box, "button_close")) {
        close->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) {
            pressQuestRewardAdBonusCloseButton(s, t);
        });
    }
    if (auto* bonus = eng::findPath<eng::ui::Widget>(base, "bonus_panel")) {
        bonus->setTouchEnabled(true);
        bonus->addTouchEventListener(
            [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { pressQuestRewardAdBonusButton(s, t); });
        showSwitch(bonus);
        setText(bonus->getChildByName("nomore_text"), getLocalString("qst_rwd_ad_nomore_text"));
    }
}

// Serves the panel of both popups, hence no test of the popup kind. The swap relies on the switch
// being 0 or 1. A change made in the bonus popup first counts at the OK of the next reward,
// because this offer is already up.
void DialogLayer::pressQuestRewardAdBonusButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    int& on = GameCommonInfo::getInstance()->questAdBonusSwitch;
    on = 1 - on;
    showSwitch(dynamic_cast<eng::Node*>(sender));
}

// Opens the box first and starts the video second, so the results are already waiting in the list
// whether or not the video can be shown.
void DialogLayer::pressQuestRewardAdBonusOkButton(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopupKind_ != REWARD_POPUP_BONUS) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!quest_ || !button || !button->isVisible() || !bonusVideoReady()) return;
    // The hidden button doubles as the mark of a press already taken: a second touch fails the
    // isVisible test above and cannot open another box.
    button->setVisible(false);
    int level = quest_->level;
    // A negative quest level means that the leader's level decides, or 0 without a leader. Level 9
    // opens "yellow_box", level 10 "yellow_box2".
    if (level < 0) {
        GameUnitB2DBodyNode* leader = leaderOf(scene_);
        level = leader ? leader->unitLevel : 0;
    }
    addInvenQstRwdGachaBoxOpenItem(level > 9 ? "yellow_box2" : "yellow_box");
    int provider = -1;
    // Asked again, now with a provider to fill in, because adShowScreen needs its number.
    if (isAdShowOk(&provider, kBonusVideoKind)) {
        adShowScreen(provider, kBonusVideoKind);
        return;
    }
    // The box is already open: without a video its results show now.
    showQuestRewardAdBonusResultPopup(0);
}

// Closing gives up only the video bonus; the quest reward was paid when its popup was built.
void DialogLayer::pressQuestRewardAdBonusCloseButton(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopupKind_ != REWARD_POPUP_BONUS) return;
    // Results of a box opened before the close are never shown: they must
    // not linger for the next screen that reads the list.
    GameCommonInfo::getInstance()->gachaBoxResultList.clear();
    skipDialog();
}

// Shows the first displayable result at or after `index` and returns; the button's tag carries the
// index to go on from. With gold, an item found in no inventory and a gem in the list, index 0
// shows the gold with tag 1, that press passes over entry 1 and shows the gem with tag 3, and the
// next press finds the end and closes the dialogue.
void DialogLayer::showQuestRewardAdBonusResultPopup(int index) {
    removeQuestRewardPopup();
    if (!quest_) return;
    std::vector<GACHA_BOX_INFO>& pending = GameCommonInfo::getInstance()->gachaBoxResultList;
    ItemInven* inven = ItemInven::getInstance();
    for (; index >= 0 && index < static_cast<int>(pending.size()); ++index) {
        const GACHA_BOX_INFO entry = pending[index];
        const bool gold = entry.id == "rwt_gold";
        const bool gem = entry.id == "rwt_gem";
        // Inventory 0 is searched first and gives the equipment view; inventory 1 is asked only on
        // a miss. Gold and gems are amounts, not items, so neither is searched for them.
        ST_ITEM* equip = gold || gem ? nullptr : inven->getInvenItemWithId(0, entry.id);
        ST_ITEM* other = gold || gem || equip ? nullptr : inven->getInvenItemWithId(1, entry.id);
        if (!gold && !gem && !equip && !other) continue;  // nothing to show: the next one
        const auto* row = tableRow("item_data", entry.id);
        eng::Node* root = newRewardPopup(equip ? kEquipLayout : kBasicLayout, REWARD_POPUP_RESULT);
        eng::Node* box = eng::findPath(root, "base/box_popup_message");
        for (const char* name : {"button_close", "button_ok"}) {
            if (auto* b = eng::findPath<eng::ui::Widget>(box, name)) {
                // Both buttons carry the next index, so closing and confirming move on alike.
                b->setTag(index + 1);
                b->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) {
                    pressQuestRewardAdBonusResultPopUpCloseButton(s, t);
                });
            }
        }
        if (equip) {
            eng::Node* holder = eng::findPath(root, "base/equip_info_panel");
            // The detail view sits in a layout of its own, which is loaded only when the popup has
            // a panel to hold it.
            eng::Node* part = holder ? eng::ui::createNode(kEquipScrollLayout) : nullptr;
            if (part) holder->addChild(part);
            ITEM_INVEN_POPUP_INFO info;
            initItemInvenPopupInfo(&info);
            info.item = equip;
            info.iconFile = rowCellText(row, 4);
            showScrollItemDetailInfo(eng::findPath<eng::ui::ScrollView>(part, "base/info_scroll"), &info,
                                     nullptr, nullptr);
        } else {
            setShown(eng::findPath(box, "text_message"), false);
            std::string title, contents, icon;
            if (gold || gem) {
                title = getLocalString(gold ? "Gold" : "Gem");
                // Gold and gems put the amount in the contents line, such as 50 before the word
                // for gold, while items below carry their count in the title.
                contents = std::to_string(entry.count) + " " + title;
                icon = gold ? "res/icon/icon_gold_1.png" : "res/icon/icon_gem_2.png";
            } else {
                title = getLocalString(rowCellText(row, 1));
                // Only a count of two or more is added: three pieces end in " X 3", a single one
                // shows its name alone.
                if (entry.count >= 2) title += " X " + std::to_string(entry.count);
                contents = getLocalString(rowCellText(row, 2));
                icon = "res/icon/itemicon/" + rowCellText(row, 4);
            }
            setText(eng::findPath(box, "text_title"), title);
            setText(eng::findPath(box, "text_contents"), contents);
            if (auto* image = eng::findPath<eng::ui::ImageView>(box, "icon")) {
                // Set before loading so that the image takes the size of its texture rather than
                // the size given in the layout.
                image->ignoreContentAdaptWithSize(true);
                image->loadTexture(icon);
            }
        }
        // One notice goes out per popup shown; entries passed over send none. bonusResult tells it
        // apart from the notice of the quest reward.
        if (g_rewardListener) {
            RewardNotice notice;
            notice.questId = quest_->questId;
            notice.itemId = entry.id;
            notice.count = std::to_string(entry.count);
            notice.bonusResult = true;
            g_rewardListener(notice);
        }
        // The list stays whole between popups, because the index in the tag counts from its start.
        return;
    }
    // Reached when no entry is left to show, which includes an empty list and a negative index.
    // The list is emptied here so that old results do not turn up again after the next box.
    pending.clear();
    skipDialog();
}

void DialogLayer::pressQuestRewardAdBonusResultPopUpCloseButton(eng::Ref* sender,
                                                                eng::ui::Widget::TouchEventType type) {
    // The kind test lets a press count only while a result popup is up, so a late touch cannot
    // skip ahead.
    if (type != eng::ui::Widget::TouchEventType::ENDED || rewardPopupKind_ != REWARD_POPUP_RESULT) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    showQuestRewardAdBonusResultPopup(node->getTag());
}
