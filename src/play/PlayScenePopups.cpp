// The play scene's popups and the flows behind them: the revive popup after
// the leader's final death, the yes/no questions of save points and boss
// gates, the achievement rewards, the ad-dungeon offer, the boss panel, the
// quest progress notice and the wave-clear banner.

#include <array>
#include <cstdio>
#include <string>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "eng/Action.h"
#include "eng/Particle.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/Button.h"
#include "eng/ui/ImageView.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/Text.h"
#include "events/GameMsgEvent.h"
#include "frontend/AdServices.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/LoadingScene.h"
#include "play/TileMapCombineNode.h"
#include "shop/HudShopNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Builds the play scene's popups, notices and banners from layout files and runs what their
// buttons start. The popups are held by member pointers that are null while nothing is shown; a
// show method first calls the matching remove method, so an old popup is taken down before its
// pointer is overwritten. Save and boss questions and achievement rewards also raise a count of
// open sub-popups, which their remove methods must lower exactly once. The dungeon offer and the
// revive popup share `adDungeonMapId` in `GameCommonInfo`: it is written before a move into a
// dungeon, and while it is set a death is handled as a dungeon death.
constexpr const char* kRevivePopupFile = "res/popup_revive_ad.csb";
constexpr const char* kAskPopupFile = "res/popup_common_yesno.csb";
constexpr const char* kAchievementPopupFile = "res/popup_common_basic.csb";
constexpr const char* kArenaPopupFile = "res/popup_arena_ad.csb";
constexpr const char* kBossPanelFile = "res/part_boss_hud.csb";
constexpr const char* kQuestNoticeFile = "res/popup_common_shortinfo.csb";
constexpr const char* kQuestNoticeBoldFile = "res/popup_common_shortinfo_b.csb";
constexpr const char* kEmptyLayerFile = "res/ui_emty_layer.csb";
constexpr const char* kReviveScrollId = "itscr_res";
constexpr const char* kArenaTicketId = "itarena_ticket";
constexpr const char* kGemIcon = "res/icon/icon_gem_2.png";
constexpr const char* kScrollIcon = "res/icon/itemicon/icon_scr_res.png";
constexpr const char* kWinImage = "res/custom/win.png";
constexpr const char* kWaveParticle = "res/effects/particle/qz_hero_alive.plist";
// The texture of "qz_hero_alive" in the units' particle table.
constexpr const char* kWaveParticleTexture = "res/effects/particle/stars.png";
// The save-failure message: the save could not be written.
constexpr const char* kSaveFailedKey = "msg_data_save_failed";

constexpr int kAchievementZ = 5;
constexpr int kQuestNoticeZ = 5;
constexpr int kShortMessagePlain = 0;
constexpr float kShortMessageSeconds = 3.f;
constexpr float kQuestNoticeSeconds = 5.f;
constexpr float kQuestNoticeRise = 200.f;
constexpr float kWaveBannerSeconds = 3.f;
constexpr float kReviveUnbeatSeconds = 5.f;
constexpr uint8_t kDimCoverOpacity = 100;
// Screens of the rewarded videos (see isScrAdShowOk) and the placement kind of the revive.
constexpr int kAdScreenRevive = 1;
constexpr int kAdScreenArena = 2;
// Two numberings are in play. The screen numbers go to `isScrAdShowOk`, while the kind goes to
// `isAdShowOk` and `adShowScreen`. The arena has no kind constant because `isScrAdShowOk` fills in
// both network and kind for it.
constexpr int kAdKindRevive = 0;

enum ACHIEVEMENT_REWARD_KIND { REWARD_GEMS = 0, REWARD_SCROLL = 1 };

// `amount` is a number of gems for `REWARD_GEMS` and the item count of revive scrolls for
// `REWARD_SCROLL`. Entries are matched to achievements by position alone, so reordering the table
// changes what an unlocked slot pays.
struct ACHIEVEMENT_REWARD {
    int kind;
    int amount;
};

/// The reward of each achievement slot.
constexpr std::array<ACHIEVEMENT_REWARD, kGameAchievementCount> kAchievementRewards = {{
    {REWARD_GEMS, 5},
    {REWARD_SCROLL, 1},
    {REWARD_GEMS, 15},
    {REWARD_GEMS, 20},
    {REWARD_GEMS, 30},
    {REWARD_SCROLL, 1},
    {REWARD_GEMS, 20},
    {REWARD_GEMS, 30},
    {REWARD_GEMS, 10},
    {REWARD_GEMS, 30},
    {REWARD_GEMS, 5},
    {REWARD_GEMS, 10},
    {REWARD_GEMS, 15},
}};

/// The name key of an ad-dungeon step: the step event picks the dungeon,
/// the step number 1 to 5 its stage; anything else gives no key.
std::string adDungeonStepNameKey(const std::string& stepEvent, int step) {
    // With "evt_arena_orc_step" and step 3 the result is "sq_arena_demon_3"; step 0 or 6 gives an
    // empty key before the event is even looked at. An unknown event leaves the stem null, which
    // has to be tested before the concatenation, since a null `char` pointer must not be joined to
    // a string.
    if (step < 1 || step > 5) return "";
    const char* stem = stepEvent == "evt_arena_orc_step"    ? "sq_arena_demon_"
                       : stepEvent == "evt_arena_nec_step"  ? "sq_arena_wolf_"
                       : stepEvent == "evt_arena_hero_step" ? "sq_arena_balrog_"
                                                            : nullptr;
    return stem ? stem + std::to_string(step) : "";
}

float halfHeight() {
    return GameCommonInfo::getInstance()->getNodeMoveToHalfDiffHeight();
}

// Passes null through instead of failing, so lookups can be nested: if "box_popup_message" is
// missing, the inner lookup gives null and so does the outer one. The setters below take such a
// null too, because `dynamic_cast` of null is null, and a layout lacking a node merely loses that
// text or button.
eng::Node* child(eng::Node* node, const char* name) {
    return node ? node->getChildByName(name) : nullptr;
}

void setText(eng::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<eng::ui::Text*>(node)) label->setString(text);
}

void setButtonTitle(eng::Node* node, const std::string& text) {
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) button->setTitleText(text);
}

void setEnabled(eng::Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) widget->setEnabled(enabled);
}

bool holdsItem(const char* id) {
    return ItemInven::getInstance()->getInvenItemWithId(1, id) != nullptr;
}

/// The gold and gem counts of a popup's "vc_panel", moved down by the
/// tall-screen half height.
void showVcPanel(eng::Node* base) {
    // Only popups whose layout carries a "vc_panel" get the counts. The numbers are filled in when
    // the popup is built, and nothing here refreshes them while it stays open.
    eng::Node* panel = child(base, "vc_panel");
    if (!panel) return;
    nodeMoveToBottomPos(panel, false);
    ShowVcPanelGoldNumGemNumInfo(panel);
}

}  // namespace

// ---- shared ----

eng::Node* GamePlayScene::newPopupLayout(const char* file, int z) {
    // Returns a holder even when the layout file cannot be loaded; the holder is then empty and
    // `popupBase` answers null for it. Callers can therefore store the result as the mark of an
    // open popup and remove it the same way in both cases. The holder is already a child of the
    // scene on return, so callers must not add it again.
    eng::Node* holder = eng::Node::create();
    addChild(holder, z);
    if (eng::Node* tree = eng::ui::createNode(file)) holder->addChild(tree);
    return holder;
}

// The handler gets the pressed node's name, read at the moment of release. That is how a map id
// travels from the show method to the press method: the button is renamed to the id, and the
// renaming may come before or after the binding. A node that is null or no widget is skipped.
void GamePlayScene::bindPopupButton(eng::Node* button, std::function<void(const std::string&)> handler) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(button);
    if (!widget) return;
    widget->addTouchEventListener(
        [this, handler = std::move(handler)](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            // Only a finished touch counts, and the lock is tested at the press rather than at
            // binding. A release that comes while `inputLock_` is not ready is dropped, not kept
            // for later.
            if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
            auto* pressed = dynamic_cast<eng::Node*>(sender);
            handler(pressed ? pressed->getName() : std::string());
        });
}

namespace {

/// The "base" of the layout a popup holder holds.
eng::Node* popupBase(eng::Node* holder) {
    // The layout tree must stay the first child of the holder, since this looks nowhere else.
    // `moveAdDungeon` adds its cover to the same holder at a higher z for that reason among
    // others: the tree keeps its place in front of the list.
    if (!holder || holder->getChildren().empty()) return nullptr;
    return holder->getChildren().front()->getChildByName("base");
}

}  // namespace

// ---- the revive popup ----

void GamePlayScene::showRevivePopUp() {
    // Leads to three ways out: a video, a revive scroll or giving up. The video button starts
    // disabled and is opened only if a video can be shown; the scroll button is bound only while a
    // scroll is held. Inside an ad dungeon the question and the last button's title change and the
    // warning stays hidden, because giving up there does not go back to the last save.
    if (hudLayer_) hudLayer_->hideHudMenu();
    removeRevivePopupNode();
    const bool inDungeon = !GameCommonInfo::getInstance()->adDungeonMapId.empty();
    revivePopup_ = newPopupLayout(kRevivePopupFile, kHudZ + 1);
    eng::Node* base = popupBase(revivePopup_);
    showVcPanel(base);
    setText(child(base, "text_title"), getLocalString("Revive"));
    setText(child(base, "text_question"),
            getLocalString(inDungeon ? "text_continue_question" : "text_revive_question"));

    eng::Node* video = child(base, "button_ad");
    setEnabled(video, false);
    if (isScrAdShowOk(kAdScreenRevive, nullptr, nullptr)) {
        setEnabled(video, true);
        bindPopupButton(video, [this](const std::string&) { pressAdReviveButton(); });
    }
    setText(child(video, "text"), getLocalString("Free"));

    eng::Node* scroll = child(base, "btn_scr_revive");
    if (holdsItem(kReviveScrollId))
        bindPopupButton(scroll, [this](const std::string&) { pressScrollReviveButton(); });
    else
        setEnabled(scroll, false);
    setText(child(scroll, "text"), getLocalString(kReviveScrollId));

    eng::Node* warning = child(base, "text_warning");
    if (warning) warning->setVisible(false);
    eng::Node* die = child(base, "btn_die");
    bindPopupButton(die, [this](const std::string&) { pressReviveDieButton(); });
    if (inDungeon) {
        setButtonTitle(die, getLocalString("btn_give_up"));
    } else {
        setButtonTitle(die, getLocalString("btn_die_warn"));
        if (warning) {
            warning->setVisible(true);
            setText(warning, getLocalString("btn_die_warn2"));
        }
    }
    deathCountdown_ = 0.f;
    setShowMinTime();
}

void GamePlayScene::removeRevivePopupNode() {
    if (!revivePopup_) return;
    revivePopup_->removeFromParent();
    revivePopup_ = nullptr;
}

void GamePlayScene::pressAdReviveButton() {
    // The revive is counted even when no video turns out to be available.
    GameCommonInfo::getInstance()->addAdReviveCount();
    int network = 0;
    if (isAdShowOk(&network, kAdKindRevive)) adShowScreen(network, kAdKindRevive);
    setShowMinTime();
}

void GamePlayScene::pressScrollReviveButton() {
    // The scroll is looked up again because the popup may have been open for a while since the
    // button was bound. Nothing is spent yet: the scroll goes only when the question that opens
    // here is answered with yes.
    if (!holdsItem(kReviveScrollId)) return;
    showReviveUseScrollAskPopup();
    setShowMinTime();
}

void GamePlayScene::showReviveUseScrollAskPopup() {
    removeAskPopUpNode();
    askPopup_ = newPopupLayout(kAskPopupFile, kHudZ + 1);
    askPopupCounted_ = false;  // the revive popup under it already stops play
    eng::Node* box = child(popupBase(askPopup_), "box_popup_message");
    setText(child(box, "text_contents"), getLocalString("msg_use_revive_scroll"));
    eng::Node* yes = child(box, "button_yes");
    bindPopupButton(yes, [this](const std::string&) { pressReviveUseScrollAskPopupYesButton(); });
    setButtonTitle(yes, getLocalString("Yes"));
    eng::Node* no = child(box, "button_no");
    bindPopupButton(no, [this](const std::string&) { pressCommonMsgPopUpNoButton(); });
    setButtonTitle(no, getLocalString("No"));
}

void GamePlayScene::pressReviveUseScrollAskPopupYesButton() {
    setShowMinTime();
    // One scroll is taken before the revive. The question is closed here and the revive popup
    // beneath it by `heroLeaderRevive`, so both are gone when play resumes.
    ItemInven::getInstance()->delInvenItemWithID(1, kReviveScrollId, 1);
    removeAskPopUpNode();
    heroLeaderRevive();
}

void GamePlayScene::pressReviveDieButton() {
    GameSound* sound = GameSound::getInstance();
    sound->gameStopBackgroundMusic(true);
    sound->setDeathMusicKey("");
    GameCommonInfo* common = GameCommonInfo::getInstance();
    // A set `adDungeonMapId` decides between the two ways out. The early return in this branch
    // matters: without it a death in a dungeon would also load the last save point.
    if (!common->adDungeonMapId.empty()) {
        // The area's give-up event leads out of the dungeon; the popup stays
        // until it acts.
        setShowMinTime();
        common->adDungeonMapId.clear();
        if (GameMsgEvent* events = GameMsgEvent::peekInstance()) events->checkAdDungeonGiveUp();
        return;
    }
    // Back to the title at the last save: the data are read again from the
    // files once this scene is gone (the road the pause menu's Quit takes).
    setShowMinTime();
    goLastSavePointLoadingScene(true);
}

// Brings the leader back in place and resumes play. It undoes the traces of the death in turn:
// buffs and debuffs, attached nodes, hit points and mana, the body, the running skills, the AI
// state and the visibility. The popup, HUD, music and play state are restored even if there is no
// leader, so the scene does not stay stuck in the death state.
void GamePlayScene::heroLeaderRevive() {
    GameUnitB2DBodyNode* leader = leaderUnit_;
    if (leader) {
        if (leader->skillNode) leader->skillNode->allSkillBuffDebuffApplyTimeinit();
        if (leader->mapAnchorNode) leader->mapAnchorNode->removeAllChildren();
        if (leader->overlayNode) leader->overlayNode->removeAllChildren();
        // Hit points and mana are filled before the HUD gauges and the bar over the unit are
        // refreshed below; the other way round they would be drawn from the values at death.
        leader->setUnitHP(leader->maxHp);
        leader->setUnitMP(leader->maxMp);
        if (hudLayer_) {
            hudLayer_->setHUDLeaderGaugeBar(leader, 0);
            hudLayer_->setHUDLeaderGaugeBar(leader, 1);
        }
        leader->changeHpBarGauge();
        if (leader->body && mapNode_) leader->setReviveB2DBody(mapNode_->world);
        if (leader->skillNode) leader->skillNode->resetRunSkillInfo();
        if (GameAINode* ai = leader->aiNode) {
            // The state is written directly first, so that the change to idle starts from
            // `AI_STATE_MOVE` whatever state the death left behind.
            ai->aiState = AI_STATE_MOVE;
            ai->changeAiStat(AI_STATE_IDLE);
        }
        leader->setVisible(true);
        if (eng::Node* skeleton = leader->getPresentSkeleton()) skeleton->setVisible(true);
        leader->heroRemoved = 0;
        if (GameAINode* ai = leader->aiNode) ai->unbeatableTime = kReviveUnbeatSeconds;
        leader->changeUnbeatAniNode(true);
        leader->addRevieParticle();
    }
    if (hudLayer_) hudLayer_->allSkillBtnTouch();
    GameSound* sound = GameSound::getInstance();
    sound->setDeathMusicKey("");
    sound->gamePlayBackgroundMusic();
    sound->gamePlayEffect("sdfx_recovery", false);
    removeRevivePopupNode();
    if (hudLayer_) hudLayer_->showHudMenu();
    playState_ = PLAY_STATE_PLAYING;
}

// ---- yes/no popups ----

void GamePlayScene::removeAskPopUpNode() {
    if (!askPopup_) return;
    askPopup_->removeFromParent();
    askPopup_ = nullptr;
    // The count is lowered only for a question that raised it. The scroll question leaves
    // `askPopupCounted_` false, so closing it does not take away a raise that belongs to another
    // popup. The null test above makes a second call do nothing, which keeps raises and drops
    // paired.
    if (askPopupCounted_) delRunSubPopupCount();
    askPopupCounted_ = false;
}

void GamePlayScene::pressCommonMsgPopUpNoButton() {
    removeAskPopUpNode();
    setShowMinTime();
}

// Shared by the save and the boss question, which differ only in text and yes handler. An open
// question is removed first, so its raise is given back before the new one is taken. The map id is
// kept as the name of the yes button; both buttons must be looked up by their layout names before
// that renaming, as "button_yes" no longer finds the button afterwards.
void GamePlayScene::showMapQuestion(const char* textKey, const std::string& mapId,
                                    void (GamePlayScene::*yesHandler)(const std::string&)) {
    removeAskPopUpNode();
    askPopup_ = newPopupLayout(kAskPopupFile, kHudZ + 1);
    addRunSubPopupCount();
    askPopupCounted_ = true;
    eng::Node* box = child(popupBase(askPopup_), "box_popup_message");
    setText(child(box, "text_contents"), getLocalString(textKey));
    eng::Node* yes = child(box, "button_yes");
    eng::Node* no = child(box, "button_no");
    bindPopupButton(yes, [this, yesHandler](const std::string& id) { (this->*yesHandler)(id); });
    bindPopupButton(no, [this](const std::string&) { pressCommonMsgPopUpNoButton(); });
    setButtonTitle(yes, getLocalString("Yes"));
    setButtonTitle(no, getLocalString("No"));
    if (yes) yes->setName(mapId);
    setShowMinTime();
}

void GamePlayScene::showSaveAskPopup(const std::string& mapId) {
    showMapQuestion("msg_ask_save", mapId, &GamePlayScene::pressSaveAskPopupYesButton);
}

void GamePlayScene::pressSaveAskPopupYesButton(const std::string& mapId) {
    GameProgress* progress = GameProgress::getInstance();
    // An empty id or "-1" stands for no map: the save still runs, but the current map, the last
    // saved map and the tutorial flag stay as they are. With a real id all three are updated
    // before `savePlayAllData` is called.
    if (!mapId.empty() && mapId != "-1") {
        progress->setCurrentMapId(mapId);
        progress->lastSavedMapId = mapId;
        if (progress->tutorialFlag) progress->tutorialFlag = 0;
    }
    const bool saved = progress->savePlayAllData();
    removeAskPopUpNode();
    // Only a save that was written is reported as one.
    showShortMessage(kShortMessagePlain, getLocalString(saved ? "msg_data_saved" : kSaveFailedKey),
                     getCommonColor("color_gold"), kShortMessageSeconds, "", false);
    setShowMinTime();
}

void GamePlayScene::showBossCombatAskPopup(const std::string& mapId) {
    showMapQuestion("msg_ask_boss_move", mapId, &GamePlayScene::pressBossCombatAskPopupYesButton);
}

void GamePlayScene::pressBossCombatAskPopupYesButton(const std::string& mapId) {
    // The name is copied: the popup and its button go below.
    const std::string target = mapId;
    moveArea(target);
    removeAskPopUpNode();
    setShowMinTime();
}

// ---- achievement rewards ----

void GamePlayScene::checkShowAchievementRewardPopup() {
    GameCommonInfo* common = GameCommonInfo::getInstance();
    for (int slot = 0; slot < kGameAchievementCount; ++slot) {
        GAME_ACHIEVEMENT_INFO& achievement = common->achievementList[slot];
        if (!achievement.unlocked || achievement.rewardTaken) continue;
        const ACHIEVEMENT_REWARD& reward = kAchievementRewards[slot];
        if (reward.kind == REWARD_GEMS) {
            ItemInven::getInstance()->addGem(reward.amount);
        } else {
            ST_ITEM item;
            setFixedItem(&item, kReviveScrollId);
            item.count = reward.amount;
            ItemInven::getInstance()->addaddItemToInven(&item, false);
        }
        // Marked as taken in the shared list, through the reference, before the popup is shown.
        // Without this mark the check that runs on closing would find the same slot and pay it
        // again.
        achievement.rewardTaken = 1;
        showGameAchievementRewardPopup(slot, reward.kind);
        return;
    }
    common->achievementRewardFlag = 0;
    removeAchRewardPopUpNode();
}

void GamePlayScene::showGameAchievementRewardPopup(int slot, int kind) {
    // A popup replaced here gives back its raise before the new one takes one.
    removeAchRewardPopUpNode();
    achievementPopup_ = newPopupLayout(kAchievementPopupFile, kAchievementZ);
    eng::Node* base = popupBase(achievementPopup_);
    if (auto* layout = dynamic_cast<eng::ui::Layout*>(base)) layout->setBackGroundColorOpacity(0);
    eng::Node* box = child(base, "box_popup_message");
    setText(child(box, "text_title"), getLocalString("acv_rwd"));
    // Both texts are picked by the zero-based slot, so slot 2 uses "acv_2" and "acv_rwd_2". The
    // amount is not inserted into them; a change in the reward table does not alter the text by
    // itself.
    setText(child(box, "text_contents"), getLocalString("acv_" + std::to_string(slot)));
    setText(child(box, "text_message"), getLocalString("acv_rwd_" + std::to_string(slot)));
    if (auto* icon = dynamic_cast<eng::ui::ImageView*>(child(box, "icon")))
        icon->loadTexture(kind == REWARD_SCROLL ? kScrollIcon : kGemIcon);
    for (const char* name : {"button_ok", "button_close"})
        bindPopupButton(child(box, name),
                        [this](const std::string&) { pressGameAchievementRewardPopupCloseButton(); });
    addRunSubPopupCount();
}

void GamePlayScene::pressGameAchievementRewardPopupCloseButton() {
    // The order counts: the popup is removed before the check, which may put up the next one in
    // the same member.
    setShowMinTime();
    removeAchRewardPopUpNode();
    checkShowAchievementRewardPopup();
}

void GamePlayScene::removeAchRewardPopUpNode() {
    if (!achievementPopup_) return;
    achievementPopup_->removeFromParent();
    achievementPopup_ = nullptr;
    delRunSubPopupCount();
}

// ---- the ad-dungeon offer ----

void GamePlayScene::showAdDumgeonAskPopup(const std::string& mapId, const std::string& stepEvent, int step) {
    removeAdArenaPopupNode();
    arenaPopup_ = newPopupLayout(kArenaPopupFile, kHudZ + 1);
    // Reset only after the old offer is gone, because the removal reads this flag to decide
    // whether `adDungeonMapId` is dropped. From here on, closing the offer without a move forgets
    // the entry.
    adDungeonMoved_ = false;
    eng::Node* base = popupBase(arenaPopup_);
    showVcPanel(base);
    setText(child(base, "text_title"), getLocalString("arena"));
    setText(child(base, "text_name"), getLocalString(adDungeonStepNameKey(stepEvent, step)));
    setText(child(base, "text_question"), getLocalString("arena_ask"));

    eng::Node* video = child(base, "button_ad");
    if (video) video->setName(mapId);
    if (isScrAdShowOk(kAdScreenArena, nullptr, nullptr))
        bindPopupButton(video, [this](const std::string& id) { pressAdDunButton(id); });
    else
        setEnabled(video, false);
    setText(child(video, "text"), getLocalString("Free"));

    eng::Node* ticket = child(base, "btn_scr_revive");
    if (ticket) ticket->setName(mapId);
    if (holdsItem(kArenaTicketId))
        bindPopupButton(ticket, [this](const std::string& id) { pressAdDunTicketButton(id); });
    else
        setEnabled(ticket, false);
    setText(child(ticket, "text"), getLocalString(kArenaTicketId));

    eng::Node* quit = child(base, "btn_die");
    bindPopupButton(quit, [this](const std::string&) { pressAdDunPopupCloseButton(); });
    setButtonTitle(quit, getLocalString("arena_quit"));
    setShowMinTime();
}

void GamePlayScene::pressAdDunButton(const std::string& mapId) {
    setShowMinTime();
    int network = 0;
    int kind = 0;
    // Asked again although the button was bound only when a video was ready, both because that can
    // change and because this call delivers the network and kind. If it fails, neither the entry
    // nor the dungeon count has been touched. Otherwise the target is stored before the video
    // starts, for `moveAdDungeon` to read.
    if (!isScrAdShowOk(kAdScreenArena, &network, &kind)) return;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    common->adDungeonMapId = mapId;
    common->addAdDungeonCount();
    adShowScreen(network, kind);
}

bool GamePlayScene::isGemShopOpen() const {
    return hudLayer_ && hudLayer_->getHudShop();
}

void GamePlayScene::checkAdFreeOkShopItem() {
    if (HudShopNode* shop = hudLayer_ ? hudLayer_->getHudShop() : nullptr) shop->checkAdFreeOkShopItem();
}

void GamePlayScene::moveAdDungeon() {
    if (arenaPopup_) {
        if (eng::Node* cover = eng::ui::createNode(kEmptyLayerFile)) {
            arenaPopup_->addChild(cover, 1);
            // Opacity runs from 0 to 255, so 100 leaves the cover at about 39 percent and the
            // offer shows through it.
            if (eng::Node* base = cover->getChildByName("base")) base->setOpacity(kDimCoverOpacity);
        }
    }
    // Copied: the move may reset what it reads. A move that does not act
    // leaves the entry unused, so closing the offer still forgets it.
    const std::string target = GameCommonInfo::getInstance()->adDungeonMapId;
    adDungeonMoved_ = moveArea(target);
}

void GamePlayScene::pressAdDunTicketButton(const std::string& mapId) {
    if (!holdsItem(kArenaTicketId)) return;
    setShowMinTime();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    const std::string target = mapId;  // the popup and its button may go with the move
    // The target is stored before the move and cleared again if the move does not act, so a failed
    // try leaves no dungeon entry. The ticket and the dungeon count follow only after success.
    common->adDungeonMapId = target;
    // The ticket pays only for a move that acts: an unknown area keeps it.
    if (!moveArea(target)) {
        common->adDungeonMapId.clear();
        return;
    }
    adDungeonMoved_ = true;
    ItemInven::getInstance()->delInvenItemWithID(1, kArenaTicketId, 1);
    common->addAdDungeonCount();
}

void GamePlayScene::pressAdDunPopupCloseButton() {
    setShowMinTime();
    removeAdArenaPopupNode();
}

void GamePlayScene::removeAdArenaPopupNode() {
    if (!arenaPopup_) return;
    arenaPopup_->removeFromParent();
    arenaPopup_ = nullptr;
    // A video entry that was never paid out leaves no dungeon behind.
    if (!adDungeonMoved_) GameCommonInfo::getInstance()->adDungeonMapId.clear();
    adDungeonMoved_ = false;
}

// ---- the boss panel ----

void GamePlayScene::showBossInfo(const std::string& charId) {
    // The old panel goes first, so a call that finds no match ends with no panel at all. If
    // several monsters share the id, the first one in `monsterList` is taken. The gauge is a node
    // inside the panel's tree, and the unit becomes `UNIT_TYPE_BOSS` only once it has been found.
    removeBossInfo();
    if (!mapNode_) return;
    GameUnitB2DBodyNode* boss = nullptr;
    for (GameUnitB2DBodyNode* unit : mapNode_->monsterList) {
        if (unit->charId == charId) {
            boss = unit;
            break;
        }
    }
    if (!boss) return;
    bossUnit_ = boss;
    bossPanel_ = eng::Node::create();
    bossPanel_->setPosition(eng::Vec2(0.f, halfHeight()));
    addChild(bossPanel_, kHudZ + 2);
    eng::Node* tree = eng::ui::createNode(kBossPanelFile);
    if (tree) bossPanel_->addChild(tree);
    bossHpGauge_ = child(child(child(tree, "base"), "bossinfo_panel"), "gauge_hp");
    setBossMonHpGauge();
    boss->unitType = UNIT_TYPE_BOSS;
}

void GamePlayScene::setBossMonHpGauge() {
    auto* gauge = dynamic_cast<eng::ui::LoadingBar*>(bossHpGauge_);
    if (!gauge || !bossUnit_) return;
    const float max = bossUnit_->maxHp;
    // 150 of 600 hit points give 25 percent. A maximum of zero or less shows an empty gauge
    // instead of dividing by it.
    gauge->setPercent(max > 0.f ? bossUnit_->unitHp / max * 100.f : 0.f);
}

void GamePlayScene::removeBossInfo() {
    // The gauge pointer must be cleared together with the panel, since the gauge is removed along
    // with it and `setBossMonHpGauge` would otherwise reach a node that is gone.
    if (bossPanel_) bossPanel_->removeFromParent();
    bossPanel_ = nullptr;
    bossHpGauge_ = nullptr;
    bossUnit_.reset();
}

// ---- the quest progress notice ----

void GamePlayScene::showQuestInfoMessage(bool bold, const QUEST_INFO& quest) {
    // The notice node is built once and then only hidden and shown again, so the shift of its
    // position below is applied a single time. With a half height of 80 the base moves up by 200 -
    // 80 = 120. Later calls rewrite the line and start the five seconds anew.
    if (!questInfoPopup_) {
        questInfoPopup_ = eng::ui::createNode(bold ? kQuestNoticeBoldFile : kQuestNoticeFile);
        if (!questInfoPopup_) return;
        addChild(questInfoPopup_, kQuestNoticeZ);
        questInfoPopup_->setVisible(false);
        if (eng::Node* base = questInfoPopup_->getChildByName("base")) {
            if (auto* layout = dynamic_cast<eng::ui::Layout*>(base)) layout->setBackGroundColorOpacity(0);
            base->setPositionY(base->getPositionY() + kQuestNoticeRise - halfHeight());
            // The notice shows no icon (the layout keeps it in the message box).
            if (eng::Node* icon = child(child(base, "box_popup_message"), "icon")) icon->setVisible(false);
        }
    }
    eng::Node* box = child(questInfoPopup_->getChildByName("base"), "box_popup_message");
    if (auto* label = dynamic_cast<eng::ui::Text*>(child(box, "text_contents"))) {
        const std::string name = quest.killFlag ? getLocalString(quest.killFlag->flagId) : std::string();
        char line[512];
        // Shows kills done, not kills left: a goal of 10 with 3 remaining reads "7/10". A quest
        // without a kill flag gets an empty name, and a line too long for the buffer is cut off
        // but still terminated.
        std::snprintf(line, sizeof line, "%s %d/%d", name.c_str(),
                      quest.killGoalCount - quest.killRemainCount, quest.killGoalCount);
        label->setString(line);
        label->setTextColor(eng::Color4B(getCommonColor3B("color_gold"), 255));
    }
    questInfoPopup_->setVisible(true);
    questInfoTime_ = kQuestNoticeSeconds;
}

void GamePlayScene::checkQuestActInfoNodeShowTime(float dt) {
    // A time of zero or less means the notice is not running, so the hiding below happens once, on
    // the step that crosses zero. A new message during the countdown just sets the time back to
    // the full value.
    if (questInfoTime_ <= 0.f) return;
    questInfoTime_ -= dt;
    if (questInfoTime_ <= 0.f && questInfoPopup_) questInfoPopup_->setVisible(false);
}

// ---- the wave-clear banner ----

void GamePlayScene::showWaveClearWinPopup() {
    // No member points to the banner: the holder removes itself after three seconds and takes the
    // image and particles with it. Two calls in a row give two independent banners. On a 1280 by
    // 720 window the centre is at (640, 480), two thirds up; a missing image or particle file only
    // leaves that part out.
    eng::Node* holder = eng::Node::create();
    addChild(holder);
    const eng::Vec2 at(winSize_.width / 2.f, winSize_.height * 2.f / 3.f);
    if (eng::Sprite* win = eng::Sprite::create(kWinImage)) {
        win->setPosition(at);
        holder->addChild(win);
    }
    eng::Node* sparkle = eng::Node::create();
    sparkle->setPosition(at);
    holder->addChild(sparkle, 1);
    if (eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create(kWaveParticleTexture, 500)) {
        sparkle->addChild(batch);
        if (eng::ParticleSystem* particle = eng::ParticleSystem::create(kWaveParticle)) {
            particle->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
            particle->setBlendAdditive(true);
            particle->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            particle->setPosition(eng::Vec2(0.f, 0.f));
            batch->addChild(particle);
        }
    }
    holder->runAction(
        eng::Sequence::create(eng::DelayTime::create(kWaveBannerSeconds), eng::RemoveSelf::create()));
}
