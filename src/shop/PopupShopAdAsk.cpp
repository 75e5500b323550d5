// The popup shop's paid actions: the gold-or-video question that comes
// before them when advertisements are on, the runs each tab installs for
// its reward row, and the shop's side of the run host.

#include <cstddef>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "core/PetSummonInfo.h"
#include "core/TableCells.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/PetHatchRuns.h"
#include "shop/SocketShopRuns.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// The cell holds a text key, which `getLocalString` turns into the text to show.
std::string localCell(const char* table, const std::string& id, int column) {
    return getLocalString(rowCellText(tableRow(table, id), column));
}

// An item's localised name and description, one per line.
std::string itemNameAndDesc(const std::string& id) {
    return localCell("item_data", id, 1) + "\n" + localCell("item_data", id, 2);
}

// A missing item leaves the first line empty, so the text keeps its two lines.
std::string itemNameThen(const ST_ITEM* item, const char* key) {
    return (item ? item->itemName : std::string()) + "\n" + getLocalString(key);
}

}  // namespace

// ---------------------------------------------------------------- the run host

ST_HERO_INFO* GamePopupShopNode::runLeaderHero() {
    // Null passes straight through: without a HUD there is no leader unit and no hero, which
    // `petShopLeaderLevel` reads as level 0, so no pet may grow.
    GameUnitB2DBodyNode* leader = runLeaderUnit();
    return leader ? leader->heroInfo : nullptr;
}

GameUnitB2DBodyNode* GamePopupShopNode::runLeaderUnit() {
    return HUD ? HUD->getLeaderUnit() : nullptr;
}

// ---------------------------------------------------------------- reward rows

int GamePopupShopNode::rewardSubTab() const {
    switch (type_) {
        case POPUP_SHOP_SOCKET:
            return socketTab_;
        case POPUP_SHOP_MAKER:
            return workshopTab_;
        case POPUP_SHOP_PET_HATCH:
            return petTab_;
        default:
            return -1;
    }
}

void GamePopupShopNode::setRewardRun(POPUP_SHOP_REWARD_ACTION action, RewardRun run) {
    // As an unsigned index, a negative value would become huge, so the single upper check covers
    // both ends. An action out of range is ignored.
    const auto i = static_cast<std::size_t>(action);
    if (i < std::size(rewardRuns_)) rewardRuns_[i] = std::move(run);
}

bool GamePopupShopNode::runRewardAction(POPUP_SHOP_REWARD_ACTION action, int source) {
    const auto i = static_cast<std::size_t>(action);
    // Leaves before the popup is removed, so an action with no run installed keeps its question
    // open.
    if (i >= std::size(rewardRuns_) || !rewardRuns_[i]) return false;
    // Removed before the run starts, so that a popup opened by the run itself is not the one taken
    // away.
    removePopupNode();
    // The copy keeps the callable alive even if `setRewardRun` replaces the stored one while it is
    // executing.
    const RewardRun run = rewardRuns_[i];  // a run may rebuild the tab
    run(source);
    return true;
}

int GamePopupShopNode::goldOrVideoAdScreen(POPUP_SHOP_REWARD_ACTION action) {
    // There is no default label, so a compiler that checks enum switches can point out an action
    // added later; until it is listed it gets 0.
    switch (action) {
        case POPUP_SHOP_MAKE_TRAIN_RUN:
        case POPUP_SHOP_RUNE_TRAIN_RUN:
            return 5;
        case POPUP_SHOP_SOCKET_MAKE_RUN:
            return 7;
        case POPUP_SHOP_RUNE_UPGRADE_RUN:
        case POPUP_SHOP_RUNE_REMOVE_RUN:
        case POPUP_SHOP_MAKER_CREATE_RUN:
            return 8;
        case POPUP_SHOP_PET_GROW_RUN:
            return 11;
        case POPUP_SHOP_PET_EGG_OPEN_RUN:
            return 12;
    }
    return 0;
}

// ---------------------------------------------------------------- the question

void GamePopupShopNode::askGoldOrVideo(POPUP_SHOP_REWARD_ACTION action, const std::string& text, int cost) {
    // With the option at 1 the question appears whatever the gold. Otherwise the run starts at
    // once if the gold covers a cost above 0; with 499 gold and a cost of 500 nothing happens and
    // the lock is not started.
    if (GameCommonInfo::getInstance()->getOptionData().s_add == 1) {
        showGoldOrVideoPopup(action, text, cost);
        setShowMinTime();
    } else if (cost > 0 && ItemInven::getInstance()->getGold() >= cost) {
        runRewardAction(action, REWARD_SOURCE_GOLD);
        setShowMinTime();
    }
}

void GamePopupShopNode::showGoldOrVideoPopup(POPUP_SHOP_REWARD_ACTION action, const std::string& text,
                                             int cost) {
    removePopupNode();
    // The action is captured by value because the buttons call back long after this method has
    // returned.
    setPopupNode(createGoldOrVideoPopup(
        text, cost, goldOrVideoAdScreen(action), [this, action] { pressGoldOrVideoYesButton(action); },
        [this] { pressGoldOrVideoAdButton(); },
        [this] { pressPopupCloseButton(nullptr, TouchType::ENDED); }));
}

void GamePopupShopNode::pressGoldOrVideoYesButton(POPUP_SHOP_REWARD_ACTION action) {
    if (!lock_.ready) return;
    setShowMinTime();
    // Gold is not checked here, and the question may be open for a player who cannot pay. Each
    // installed run has to refuse by itself, as `petGrowRun` does through `runGoldCovers`.
    runRewardAction(action, REWARD_SOURCE_GOLD);
}

void GamePopupShopNode::pressGoldOrVideoAdButton() {
    if (!lock_.ready) return;
    // The action is not handed over: this handler neither runs it nor removes the question.
    startEtcRewardVideo();
    setShowMinTime();
}

void GamePopupShopNode::showMakeTrainAdPopup() {
    // `workingRow_` must already be the chosen row, as both the text and the price are read from
    // it.
    showGoldOrVideoPopup(POPUP_SHOP_MAKE_TRAIN_RUN, localCell("common_train_data", workingRow_.id, 2),
                         workingRow_.goldCost);
}

void GamePopupShopNode::showRuneTrainAdPopup() {
    showGoldOrVideoPopup(POPUP_SHOP_RUNE_TRAIN_RUN, itemNameAndDesc(workingRow_.id), workingRow_.goldCost);
}

void GamePopupShopNode::showSocketMakeAdPopup() {
    // The socket questions read `itemRecord_`, not `workingRow_`. The leading `::` selects the
    // free function even if the class has a member of that name.
    showGoldOrVideoPopup(POPUP_SHOP_SOCKET_MAKE_RUN, itemNameThen(itemRecord_.item, "socketrune"),
                         ::getSockMakeGold(itemRecord_.item));
}

void GamePopupShopNode::showRuneUpgradeAdPopup() {
    showGoldOrVideoPopup(POPUP_SHOP_RUNE_UPGRADE_RUN, itemNameAndDesc(workingRow_.id), workingRow_.goldCost);
}

void GamePopupShopNode::showRuneRemoveAdPopup() {
    showGoldOrVideoPopup(POPUP_SHOP_RUNE_REMOVE_RUN, itemNameThen(itemRecord_.item, "disrune"),
                         kRuneRemovePrice);
}

void GamePopupShopNode::showMakerCreateAdPopup() {
    showGoldOrVideoPopup(POPUP_SHOP_MAKER_CREATE_RUN, itemNameAndDesc(workingRow_.id), workingRow_.goldCost);
}

// The caller supplies the cost because it depends on the number of levels picked. A row without a
// pet leaves the second line empty.
void GamePopupShopNode::showPetGrowAdPopup(int cost) {
    const std::string pet = workingRow_.pet ? localCell("char_data", workingRow_.pet->unitId, 1) : "";
    showGoldOrVideoPopup(POPUP_SHOP_PET_GROW_RUN, getLocalString("petgrow") + "\n" + pet, cost);
}

void GamePopupShopNode::showPetEggOpenAdPopup() {
    // The price shown is looked up by egg id, while `petEggOpenRun` charges the row's `goldCost`,
    // so the two have to agree.
    showGoldOrVideoPopup(POPUP_SHOP_PET_EGG_OPEN_RUN, itemNameAndDesc(workingRow_.id),
                         petEggCost(workingRow_.id));
}
