/*
 * Runs the HUD shown during play: it binds the layout's buttons, places slots and pad, and opens
 * and closes the screens above the game. Screens that stop play raise a count on the parent scene
 * and give it back on closing, each through its own flag, so a repeated close cannot unbalance it.
 * An input lock is restarted around screen changes, and listeners that test it ignore touches
 * until it is ready. checkShowMinTime() ticks that lock and the open screens, while
 * frameTickUpdate() drives effects and cooldowns. Child screens are held as plain pointers,
 * cleared when the node is removed.
 */
#include "hud/GamePlayHUDLayer.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/GameFileDataInfo.h"
#include "core/GameProgress.h"
#include "core/GameSound.h"
#include "core/HeroBandInfo.h"
#include "core/HeroSkillRules.h"
#include "core/TableCells.h"
#include "eng/Action.h"
#include "eng/Director.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "frontend/AdServices.h"
#include "heromenu/HudHeroBaseLayer.h"
#include "hud/HudActBtnOpenAniLayer.h"
#include "hud/HudPauseLayer.h"
#include "hud/HudScreenStandIn.h"
#include "hud/ScreenHelpers.h"
#include "hud/ShortMessage.h"
#include "hud/VirtualPadLayer.h"
#include "play/GamePlayScene.h"
#include "play/TileMapCombineNode.h"
#include "shop/GamePopupShopNode.h"
#include "shop/HudShopNode.h"
#include "units/AttackBulletAniEventNode.h"
#include "units/GameUnitB2DBodyNode.h"
#include "units/UnitEffects.h"
#if GAME_DEVTOOLS
#include "devtools/CheatItemInvenPopup.h"
#include "devtools/CheatMainPopup.h"
#include "devtools/CheatMapInfoPopup.h"
#endif

namespace {

// Draw order among the layer's children, higher on top: the HUD shop (5) covers the pause and hero
// screens (3), and the event cover (10) covers them all. The map shop shares the pad's level.
constexpr int kFocusLineZ = -1;
constexpr int kPadZ = 1;
constexpr int kScreenZ = 3;
constexpr int kHudShopZ = 5;
constexpr int kEvtCoverZ = 10;
constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";

// The band and the mastery rules reach the HUD through these hooks.
void bandRemoveSummonIcon(GamePlayHUDLayer* /*hud*/, eng::Node* icon) {
    if (icon) icon->removeFromParent();
}

void bandShowSummonIcons(GamePlayHUDLayer* hud) {
    if (hud) hud->showHudSummonUnitIcon();
}

void masteryUnlockPopup(GamePlaySceneServices* /*scene*/) {
    // The scene passed in is not used; the running one is looked up, so the call does nothing
    // between play scenes or before the scene has its HUD.
    GamePlayScene* scene = GamePlayScene::getRunningPlayScene();
    if (scene && scene->getHudLayer()) scene->getHudLayer()->showSkillMasterUnlockPopup();
}

}  // namespace

GamePlayHUDLayer* GamePlayHUDLayer::create() {
    return eng::createWithInit(new GamePlayHUDLayer());
}

GamePlayHUDLayer::~GamePlayHUDLayer() = default;

GamePlayScene* GamePlayHUDLayer::playScene() const {
    // The HUD must be a direct child of the scene. During init() it has no parent yet and this
    // gives null, so callers test the result and skip their scene work.
    return dynamic_cast<GamePlayScene*>(getParent());
}

void GamePlayHUDLayer::raiseSubPopup(bool& raised) {
    // One flag stands for one raise: opening the same kind of screen twice without closing it
    // still counts once.
    if (raised) return;
    if (GamePlayScene* scene = playScene()) scene->addRunSubPopupCount();
    raised = true;
}

// Each holder lowers the count only when it raised it: a closer of a screen
// that was never open, or of a notice that does not stop play, leaves it.
void GamePlayHUDLayer::lowerSubPopup(bool& raised) {
    if (!raised) return;
    if (GamePlayScene* scene = playScene()) scene->delRunSubPopupCount();
    raised = false;
}

void GamePlayHUDLayer::bindTouchEnded(eng::Node* node, void (GamePlayHUDLayer::*handler)()) {
    // A missing node, or one that is not a widget, is passed over, so lookups can be handed in
    // unchecked. The lock is read when the touch ends, not when the listener is bound.
    auto* widget = dynamic_cast<eng::ui::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([this, handler](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
        (this->*handler)();
    });
}

bool GamePlayHUDLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    base_ = root->getChildByName("base");
    if (!base_) return false;
    // The HUD starts locked, and the buttons that test the lock stay dead until it reports ready.
    inputLock_.ready = false;
    topPanel_ = base_->getChildByName("top_panel");
    controlPanel_ = base_->getChildByName("control_panel");
    // These two panels are required; the parts looked up below are optional and may stay null.
    if (!topPanel_ || !controlPanel_) return false;
    nodeMoveToTopPos(topPanel_, false);
    nodeMoveToBottomPos(controlPanel_, false);

    bindTouchEnded(topPanel_->getChildByName("button_pause"), &GamePlayHUDLayer::showPauseLayer);
    if (auto* shop = dynamic_cast<eng::ui::Widget*>(topPanel_->getChildByName("button_shop"))) {
        shop->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
            GameCommonInfo* common = GameCommonInfo::getInstance();
            // Opening the shop clears the value 1 alone, which ends the blinking mark; another
            // non-zero value keeps its steady mark.
            if (common->shopNewsFlag == 1) common->shopNewsFlag = 0;
            checkShowShopNewItemAlert();
            showHudShopNode(1, 0);
        });
    }
    // The play scene binds "button_map" to its minimap.
    partyPanel_ = topPanel_->getChildByName("party_panel");
    if (auto* party = dynamic_cast<eng::ui::Widget*>(partyPanel_)) {
        party->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED && inputLock_.ready) showHudHeroBaseLayer(0);
        });
    }
    if (partyPanel_) {
        lowHpBox_ = partyPanel_->getChildByName("redbox");
        if (lowHpBox_) lowHpBox_->setVisible(false);
        buffPanel_ = partyPanel_->getChildByName("buff_panel");
    }
    areaNamePanel_ = topPanel_->getChildByName("area_name_panel");
    if (areaNamePanel_) areaNamePanel_->setVisible(false);
    quickSlotButton_ = controlPanel_->getChildByName("btn_quickslot");
    if (auto* quick = dynamic_cast<eng::ui::Widget*>(quickSlotButton_)) {
        // The home is the untouched layout place. It has to be read before
        // checkCustomizeControlPos() adds the saved offset further down, or that offset would
        // count twice from then on.
        quickSlotHome_ = quick->getPosition();
        quick->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
            if (GamePlayScene* scene = playScene()) scene->showHudQuickSlotNode();
            setShowMinTime();
        });
    }
    // The developer button shows only where the developer tools are built
    // in; elsewhere it stays hidden and unbound.
    if (auto* cheat = dynamic_cast<eng::ui::Widget*>(topPanel_->getChildByName("cheat_btn"))) {
#if GAME_DEVTOOLS
        cheat->setVisible(true);
        cheat->addTouchEventListener(
            [this](eng::Ref* w, eng::ui::Widget::TouchEventType type) { pressCheatButton(w, type); });
#else
        cheat->setVisible(false);
#endif
    }

    actButton_ = controlPanel_->getChildByName<eng::ui::Button>("npc_click_btn");
    if (actButton_) {
        actLabel_ = actButton_->getChildByName<eng::ui::Text>("text");
        actBarBg_ = actButton_->getChildByName("time_bar_bg");
        actBar_ = actBarBg_ ? actBarBg_->getChildByName<eng::ui::LoadingBar>("time_bar") : nullptr;
        for (eng::Node* n : {static_cast<eng::Node*>(actButton_), static_cast<eng::Node*>(actLabel_),
                             actBarBg_, static_cast<eng::Node*>(actBar_)})
            if (n) n->setVisible(false);
        actButton_->setTag(0);
        // Unlike the other buttons, this one forwards every touch phase, and the lock is not
        // tested here.
        actButton_->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            interactionButtonTouch(static_cast<int>(type));
        });
        actButtonHome_ = actButton_->getPosition();
    }

    init_skill_slot();
    init_potion_slot();

    // Gauge indices 0, 1 and 2 stand for hp, mp and exp.
    if (eng::Node* gaugePanel = partyPanel_ ? partyPanel_->getChildByName("gauge_panel") : nullptr) {
        gauges_[0] = eng::findPath<eng::ui::LoadingBar>(gaugePanel, "gauge_bar_hp/gauge_hp");
        gauges_[1] = eng::findPath<eng::ui::LoadingBar>(gaugePanel, "gauge_bar_mp/gauge_mp");
        gauges_[2] = eng::findPath<eng::ui::LoadingBar>(gaugePanel, "gauge_bar_exp/gauge_exp");
    }
    messagePanel_ = topPanel_->getChildByName("message_panel");
    if (messagePanel_) {
        messagePanel_->setVisible(false);
        for (int i = 0; i < 3; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "text_%d", i);
            messageLines_[i] = messagePanel_->getChildByName<eng::ui::Text>(name);
            if (!messageLines_[i]) continue;
            messageLines_[i]->setVisible(false);
            messageLineHomes_[i] = messageLines_[i]->getPosition();
        }
    }
    if (auto* petBox =
            partyPanel_ ? dynamic_cast<eng::ui::Widget*>(partyPanel_->getChildByName("box_pet")) : nullptr) {
        petBox->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            // Opens the same menu as the party panel, on tab 4 instead of tab 0.
            if (type == eng::ui::Widget::TouchEventType::ENDED && inputLock_.ready) showHudHeroBaseLayer(4);
        });
    }
    monsterPanel_ = topPanel_->getChildByName("atk_monsterinfo_panel");
    if (monsterPanel_) monsterPanel_->setVisible(false);

    // The cover is built once and hidden, so showing it later is just a change of visibility.
    addCutsceneCoverNode();
    showCutsceneCover(false);

    pad_ = virtualPadLayer::create();
    if (pad_) addChild(pad_, kPadZ);
    // This layer stays a child for good; being visible is what counts as open, and the back key
    // tests exactly that.
    holdLayer_ = HudActBtnOpenAniLayer::create();
    if (holdLayer_) {
        holdLayer_->setVisible(false);
        addChild(holdLayer_, kPadZ);
    }

    hideGetDropGoldSymbol();
    changeHeroLeaderSkillPotionSlotPos();
    // Needs the button homes recorded above and the pad already created, since it moves all of
    // them by the saved offsets.
    checkCustomizeControlPos();
    checkShowShopNewItemAlert();

    // The hooks are free functions that hold no pointer to this layer; they take the HUD as an
    // argument or look it up when called, so they do not depend on this object staying alive.
    BandHudHooks hooks;
    hooks.removeSummonIcon = bandRemoveSummonIcon;
    hooks.showHudSummonUnitIcon = bandShowSummonIcons;
    HeroBandInfo::setHudHooks(hooks);
    setMasteryUnlockPopupHook(masteryUnlockPopup);
    return true;
}

// ---- frame ----

void GamePlayHUDLayer::setShowMinTime() {
    inputLock_.start();
}

// Showing and hiding both restart the lock, so a touch that falls into the switch is not taken as
// a press.
void GamePlayHUDLayer::showHudMenu() {
    setVisible(true);
    setShowMinTime();
}

void GamePlayHUDLayer::hideHudMenu() {
    setVisible(false);
    setShowMinTime();
}

// Passes the tick to the open screens that keep a lock of their own, then ticks the HUD's. The map
// shop and the hold layer also get their frame updates here and not from frameTickUpdate().
void GamePlayHUDLayer::checkShowMinTime(float dt) {
    if (pauseLayer_) pauseLayer_->checkShowMinTime(dt);
    if (heroMenu_) heroMenu_->checkShowMinTime(dt);
    if (popupShop_) {
        popupShop_->checkShowMinTime(dt);
        popupShop_->frameTickUpdate(dt);
    }
    if (popupShopStandIn_) popupShopStandIn_->checkShowMinTime(dt);
    if (hudShop_) hudShop_->checkShowMinTime(dt);
    if (holdLayer_) holdLayer_->frameTickUpdate(dt);
    inputLock_.tick(dt);
}

void GamePlayHUDLayer::frameTickUpdate(float dt) {
    checkScreenEffAniNode();
    checkAttackedMonsterInfo(dt);
    checkHeroLeaderSkillBtnStatus(dt);
    checkSkillBtnChangeCoolTime(dt);
    checkPotionBtnChangeCoolTime(dt);
}

// The back key closes the first open screen of this list, in this order:
// the ask popup, the HUD shop, the developer popup, (the wave announcement
// swallows the key), the pause menu, the hero menu (the area's music comes
// back), the HUD popup, the map shop popup, the key-lock popup, the
// skill-unlock notice.
bool GamePlayHUDLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK || !isVisible()) return false;
    if (askPopup_) {
        removeAskPopUpNode();
    } else if (hudShop_) {
        // The screen is offered the key first and may use it for something inside itself; it is
        // closed only when it leaves the key unconsumed. The pause menu, hero menu and map shop
        // follow the same pattern.
        if (!hudShop_->checkOnKeyReleased(code, event)) removeHudShopNode();
    } else if (cheatNode_) {
        removeCheatNode();
    } else if (wavePopup_) {
        // swallowed until the announcement ends
    } else if (pauseLayer_) {
        if (!pauseLayer_->checkOnKeyReleased(code, event)) removePauseLayer();
    } else if (heroMenu_) {
        if (!heroMenu_->checkOnKeyReleased(code, event)) {
            removeHeroBaseLayer();
            GameSound* sound = GameSound::getInstance();
            // The menu's music key must be cleared before playback is requested, or the request
            // would still be made under the menu's key.
            sound->setScreenMusicKey("");
            sound->gamePlayBackgroundMusic();
        }
    } else if (popupNode_) {
        removePopupNode();
    } else if (popupShop_) {
        if (!popupShop_->checkOnKeyReleased(code, event)) removePopupShopNode();
    } else if (popupShopStandIn_) {
        removePopupShopNode();
    } else if (holdLayer_ && holdLayer_->isVisible()) {
        holdLayer_->hideHoldButtonLayer();
    } else if (skillUnlockPopup_) {
        // Moves on instead of merely closing: the current notice goes, and the next one in the
        // list, if there is one, takes its place.
        showSkillMasterUnlockPopup();
    } else {
        return false;
    }
    return true;
}

void GamePlayHUDLayer::checkCustomizeControlPos() {
    // Places are computed from home plus offset, not from the current position, so repeated calls
    // do not drift. A home of (900, 120) with an offset of (-30, 15) gives (870, 135); a zero
    // offset gives the home.
    const OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
    if (actButton_) actButton_->setPosition(actButtonHome_ + o.act_btn);
    if (quickSlotButton_) quickSlotButton_->setPosition(quickSlotHome_ + o.quickslot);
    for (int i = 0; i < kSkillSlots; ++i)
        if (slots_[i].box) slots_[i].box->setPosition(slotHomes_[i] + o.sk_box[i]);
    // Item slots sit behind the skill slots in slots_ and slotHomes_, while their saved offsets
    // start again at index 0.
    for (int i = 0; i < kItemSlots; ++i)
        if (slots_[kSkillSlots + i].box)
            slots_[kSkillSlots + i].box->setPosition(slotHomes_[kSkillSlots + i] + o.pt_box[i]);
    if (pad_) pad_->checkVpdCustomizeControlPos();
}

eng::Node* GamePlayHUDLayer::getMapButton() const {
    return topPanel_ ? topPanel_->getChildByName("button_map") : nullptr;
}

// ---- area banner ----

void GamePlayHUDLayer::startAreaNameAni(const std::string& mapId) {
    // Counted before any check, so requests that end up showing nothing are recorded too.
    ++requests_.areaName;
    requests_.areaNameMapId = mapId;
    if (!areaNamePanel_) return;
    // Stops a banner still running; otherwise its closing callback could hide the new one.
    areaNamePanel_->stopAllActions();
    areaNamePanel_->setVisible(false);
    // An id without a map_data row gets no banner, and the previous one has already been hidden.
    if (!tableRow("map_data", mapId)) return;
    setPathText(areaNamePanel_, "area_name", getLocalString(mapId));
    areaNamePanel_->setScaleX(1.0f);
    // Starts flattened, so the banner unfolds in 0.5 s, stands for 2 s and folds away in 0.2 s,
    // 2.7 s in all.
    areaNamePanel_->setScaleY(0.0f);
    areaNamePanel_->setVisible(true);
    areaNamePanel_->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.5f, 1.0f, 1.0f), eng::DelayTime::create(2.0f),
        eng::ScaleTo::create(0.2f, 1.0f, 0.0f), eng::CallFunc::create([this] { hideAreaNamePanel(); })));
}

void GamePlayHUDLayer::hideAreaNamePanel() {
    if (areaNamePanel_) areaNamePanel_->setVisible(false);
}

// ---- screens ----

void GamePlayHUDLayer::showPauseLayer() {
    ++requests_.pauseLayer;
    GamePlayScene* scene = playScene();
    // No pause menu opens while the scene is loading or its title layer is up; the request has
    // been counted all the same.
    if (scene && (scene->hasLoadingHolder() || scene->getTitleLayer())) return;
    // Closing an earlier menu also lowers the count and resumes the director, so the raise and
    // pause below start from a balanced state.
    removePauseLayer();
    pauseLayer_ = HudPauseLayer::create();
    if (!pauseLayer_) return;
    addChild(pauseLayer_, kScreenZ);
    raiseSubPopup(pauseRaised_);
    if (scene && scene->getMapNode()) scene->getMapNode()->checkCharacterAllMovePosDel();
    setShowMinTime();
    eng::Director::getInstance()->pause();
}

void GamePlayHUDLayer::removePauseLayer() {
    // This early return matters: without it, a call with no menu open would still resume the
    // director.
    if (!pauseLayer_) return;
    pauseLayer_->removeFromParent();
    pauseLayer_ = nullptr;
    hideAdMobScreen(ADMOB_PAUSE_BOTTOM_BANNER);
    lowerSubPopup(pauseRaised_);
    eng::Director::getInstance()->resume();
}

void GamePlayHUDLayer::showHudHeroBaseLayer(int tab) {
    removeHeroBaseLayer();
    GameSound* sound = GameSound::getInstance();
    // The key is set before playback is requested, so that the request is made under the menu's
    // key.
    sound->setScreenMusicKey("sdbgm_inventory");
    sound->gamePlayBackgroundMusic();
    raiseSubPopup(heroRaised_);
    GamePlayScene* scene = playScene();
    if (scene && scene->getMapNode()) scene->getMapNode()->checkCharacterAllMovePosDel();
    heroMenu_ = HudHeroBaseLayer::create(this);
    if (heroMenu_) {
        addChild(heroMenu_, kScreenZ);
        heroMenu_->heroBaseTopTapButtonRun(tab);
    }
    setShowMinTime();
}

// Does not touch the music: the back key path in checkOnKeyReleased() restores it after this call.
// changeUnitStat() runs on the leader at every close, whether or not the menu changed anything.
void GamePlayHUDLayer::removeHeroBaseLayer() {
    if (!heroMenu_) return;
    heroMenu_->removeFromParent();
    heroMenu_ = nullptr;
    GamePlayScene* scene = playScene();
    if (scene && scene->getLeaderUnit()) scene->getLeaderUnit()->changeUnitStat();
    lowerSubPopup(heroRaised_);
}

GameUnitB2DBodyNode* GamePlayHUDLayer::getLeaderUnit() const {
    GamePlayScene* scene = playScene();
    return scene ? scene->getLeaderUnit() : nullptr;
}

GameUnitB2DBodyNode* GamePlayHUDLayer::getPetUnit() const {
    GamePlayScene* scene = playScene();
    return scene ? scene->getPetUnit() : nullptr;
}

TileMapCombineNode* GamePlayHUDLayer::getMapNode() const {
    GamePlayScene* scene = playScene();
    return scene ? scene->getMapNode() : nullptr;
}

GamePlaySceneServices* GamePlayHUDLayer::getSceneServices() const {
    return playScene();
}

void GamePlayHUDLayer::refreshLeaderSkillButtons() {
    setHUDLeaderSkillButton(getLeaderUnit());
    allSkillBtnTouch();
}

void GamePlayHUDLayer::runPetUnitSummon(ST_PET_UNIT_INFO* pet) {
    if (TileMapCombineNode* map = getMapNode()) map->runPetUnitSummon(pet, true);
}

void GamePlayHUDLayer::removeSummonPetUnit() {
    if (TileMapCombineNode* map = getMapNode()) map->removeSummonPetUnit();
}

void GamePlayHUDLayer::showHudShopNode(int mode, int tab) {
    // Any mode other than 1 does nothing and leaves a shop that is already open as it is.
    if (mode != 1) return;
    removeHudShopNode();
    hudShop_ = HudShopNode::create(this);
    if (!hudShop_) return;
    addChild(hudShop_, kHudShopZ);
    raiseSubPopup(hudShopRaised_);
    hudShop_->showGemShop(tab);
}

void GamePlayHUDLayer::removeHudShopNode() {
    if (!hudShop_) return;
    // The field is cleared first: the shop may be closing itself.
    HudShopNode* shop = hudShop_;
    hudShop_ = nullptr;
    // Nothing below reads the shop pointer again, as the node may be gone after this.
    shop->removeFromParent();
    hideAdMobScreen(HudShopNode::kBannerName);
    lowerSubPopup(hudShopRaised_);
}

void GamePlayHUDLayer::checkShowShopNewItemAlert() {
    eng::Node* alert = topPanel_ ? eng::findPath(topPanel_, "button_shop/alert_new") : nullptr;
    if (!alert) return;
    // 0 hides the mark, 1 makes it blink, and any other value shows it steadily.
    const int flag = GameCommonInfo::getInstance()->shopNewsFlag;
    // A blink can be stopped in its dark phase with opacity 0, so full opacity is put back before
    // the visibility is decided.
    alert->stopAllActions();
    alert->setOpacity(255);
    alert->setVisible(flag != 0);
    if (flag != 1) return;
    // The zero-length fades switch the opacity at once: 0.8 s lit and 0.3 s dark, a cycle of 1.1
    // s.
    alert->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(0.f, 255), eng::DelayTime::create(0.8f),
                              eng::FadeTo::create(0.f, 0), eng::DelayTime::create(0.3f))));
}

// The map shop raises the count once while it is open, whichever kind it
// is; a type outside 0..8, or a shop whose layout is incomplete, opens
// nothing. The old shop goes first, so two are never open together.
void GamePlayHUDLayer::showPopupShopNode(int type) {
    if (type < 0 || type >= POPUP_SHOP_TYPE_COUNT) return;
    removePopupShopNode();
    if (GamePopupShopNode::hasTypeBuilder(type)) {
        GamePopupShopNode* shop = GamePopupShopNode::create();
        if (!shop) return;
        shop->setHud(this);
        shop->setType(type);
        addChild(shop, kPadZ);
        // The builder runs after HUD, type and parent are set. On failure the shop is taken out
        // again before popupShop_ is assigned or the count raised, so there is nothing else to
        // undo.
        if (!shop->runTypeBuilder()) {
            shop->removeFromParent();
            return;
        }
        popupShop_ = shop;
    } else {
        popupShopStandIn_ = HudScreenStandIn::create("popup_shop", type);
        if (!popupShopStandIn_) return;
        addChild(popupShopStandIn_, kPadZ);
    }
    raiseSubPopup(popupShopRaised_);
}

void GamePlayHUDLayer::removePopupShopNode() {
    // At most one of the two pointers is set, and both kinds share one raised flag.
    if (!popupShop_ && !popupShopStandIn_) return;
    // The shop may be the caller (its close button): the dispatch holds it
    // for the length of the call.
    if (popupShop_) popupShop_->removeFromParent();
    if (popupShopStandIn_) popupShopStandIn_->removeFromParent();
    popupShop_ = nullptr;
    popupShopStandIn_ = nullptr;
    lowerSubPopup(popupShopRaised_);
}

eng::Node* GamePlayHUDLayer::getPopupShop() const {
    if (popupShop_) return popupShop_;
    return popupShopStandIn_;
}

// The holder node, not the popup inside it, marks the screen as open. With the developer tools
// built in, kinds 0, 1 and 2 choose the content; another kind leaves the holder empty, yet it
// still counts as a screen and the back key closes it.
void GamePlayHUDLayer::showCheatNode(int kind) {
    removeCheatNode();
    cheatNode_ = eng::Node::create();
    addChild(cheatNode_, kScreenZ);
    raiseSubPopup(cheatRaised_);
    setShowMinTime();
#if GAME_DEVTOOLS
    if (kind == 0) {
        if (CheatMainPopup* popup = CheatMainPopup::create()) cheatNode_->addChild(popup);
    } else if (kind == 1) {
        if (CheatMapInfoPopup* popup = CheatMapInfoPopup::create()) {
            cheatNode_->addChild(popup);
            popup->changeMapInfoValue();
        }
    } else if (kind == 2) {
        if (CheatItemInvenPopup* popup = CheatItemInvenPopup::create()) cheatNode_->addChild(popup);
    }
#else
    (void)kind;
#endif
}

void GamePlayHUDLayer::pressCheatButton(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED || !inputLock_.ready) return;
    showCheatNode(0);
}

void GamePlayHUDLayer::removeCheatNode() {
    if (cheatNode_) cheatNode_->removeFromParent();
    cheatNode_ = nullptr;
    // Called even when no node was open; the flag then makes it do nothing.
    lowerSubPopup(cheatRaised_);
}

// Replaces the HUD popup and returns the loaded tree, while popupNode_ keeps the holder around it.
// The old popup is gone even when the new layout fails to load. The count is not raised here:
// callers do that themselves if their popup stops play.
eng::Node* GamePlayHUDLayer::newPopupNode(const char* layout) {
    removePopupNode();
    eng::Node* tree = eng::ui::createNode(layout);
    if (!tree) return nullptr;
    popupNode_ = eng::Node::create();
    popupNode_->addChild(tree);
    addChild(popupNode_, kScreenZ);
    return tree;
}

void GamePlayHUDLayer::removePopupNode() {
    if (popupNode_) popupNode_->removeFromParent();
    popupNode_ = nullptr;
    // The list and the quest rows are dropped along with the popup, so later code does not work on
    // a tree that was removed.
    listView_ = nullptr;
    questRows_.clear();
    lowerSubPopup(popupRaised_);
}

// This question has no raised flag, so closing it leaves the scene's count alone.
void GamePlayHUDLayer::removeAskPopUpNode() {
    if (askPopup_) askPopup_->removeFromParent();
    askPopup_ = nullptr;
}

void GamePlayHUDLayer::showWaveInfoPopUp() {
    GameCommonInfo::getInstance()->initSetElement();
    removeWaveInfoPopUpNode();
    GamePlayScene* scene = playScene();
    WAVE_PLAY_INFO* wave = scene ? &scene->getWaveInfo() : nullptr;
    if (wave) {
        TileMapCombineNode* map = scene->getMapNode();
        // The counters for the new wave start from the monsters now on the map and from zero
        // kills.
        wave->counters[WAVE_MONSTERS] = map ? static_cast<int>(map->monsterList.size()) : 0;
        wave->counters[WAVE_KILLS] = 0;
    }
    if (eng::Node* panel = topPanel_->getChildByName("wave_info_panel")) {
        panel->setVisible(true);
        // The kill and target fields are hidden for the announcement, though their captions are
        // filled in below; just the wave caption and number are shown.
        for (const char* hidden : {"mon_info", "mon_txt", "target_info", "target_txt"})
            if (eng::Node* n = panel->getChildByName(hidden)) n->setVisible(false);
        setPathText(panel, "mon_info", getLocalString("Kill"));
        setPathText(panel, "target_info", getLocalString("Target"));
        setPathText(panel, "wave_info", getLocalString("Wave"));
        char text[32];
        // Announces the wave after currentWave, counted from one: with five waves, -1 reads "1 /
        // 5" and 0 reads "2 / 5". Without a scene the text is "1 / 0".
        std::snprintf(text, sizeof text, "%d / %d", wave ? wave->currentWave + 2 : 1,
                      wave ? wave->waveCount : 0);
        setPathText(panel, "wave_txt", text);
        for (const char* shown : {"wave_info", "wave_txt"})
            if (eng::Node* n = panel->getChildByName(shown)) n->setVisible(true);
    }
    wavePopup_ = eng::Node::create();
    addChild(wavePopup_, kScreenZ);
    eng::Node* part = eng::ui::createNode("res/part_wave_text.csb");
    if (part) {
        wavePopup_->addChild(part);
        char text[32];
        std::snprintf(text, sizeof text, "Wave %d", wave ? wave->currentWave + 2 : 1);
        setPathText(part, "base/text_wave", text);
    }
    // The announcement's effect: its end starts the next wave and takes the
    // announcement away.
    TileMapCombineNode* map = scene ? scene->getMapNode() : nullptr;
    ONE_SHOT_EFFECT fx = makeOneShotEffect(map, "ready_wave.json");
    if (!fx.animation) return;
    fx.watcher->waveStart = true;
    // The marker's position is relative to its own parent, but the effect hangs on the holder, so
    // the point goes through world space into the holder's space.
    if (eng::Node* point = eng::findPath(part, "base/num_point"))
        fx.animation->setPosition(
            wavePopup_->convertToNodeSpace(point->getParent()->convertToWorldSpace(point->getPosition())));
    // Both parts go into the holder, so removing the announcement removes the effect and its
    // watcher too.
    wavePopup_->addChild(fx.animation);
    wavePopup_->addChild(fx.watcher);
}

// The announcement does not raise the count; its removal lowers it only
// when something raised it for the announcement (nothing does today).
void GamePlayHUDLayer::removeWaveInfoPopUpNode() {
    if (wavePopup_) wavePopup_->removeFromParent();
    wavePopup_ = nullptr;
    lowerSubPopup(waveRaised_);
}

// Shows one notice per call and calls itself again after 3 s. With two notices waiting, the first
// call shows one, the second call the other, and the third finds the list empty and just closes
// the popup.
void GamePlayHUDLayer::showSkillMasterUnlockPopup() {
    ++requests_.skillUnlockPopup;
    // Comes before the empty check on purpose: that is how the last notice disappears.
    removeSkillUnlockPopupNode();
    GameCommonInfo* common = GameCommonInfo::getInstance();
    if (common->unlockNoticeList.empty()) return;
    // Must be a copy, because the entry is erased on the next line and its fields are read until
    // the end.
    const COMMON_ID_INT_INFO notice = common->unlockNoticeList.front();
    common->unlockNoticeList.erase(common->unlockNoticeList.begin());
    eng::Node* tree = eng::ui::createNode("res/popup_open_skill.csb");
    if (!tree) return;
    skillUnlockPopup_ = tree;
    addChild(tree, kScreenZ);
    // The value 1 marks a mastery, looked up in mastery_data; anything else is an id in
    // skill_data. The two tables keep name and icon in different cells, hence the paired lookups.
    const bool mastery = notice.value == 1;
    const std::string name = mastery ? rowCellText(tableRow("mastery_data", notice.id), 0)
                                     : rowCellText(tableRow("skill_data", notice.id), 1);
    setPathText(tree, "base/name", getLocalString(name));
    eng::Node* iconPanel = eng::findPath(tree, "base/skillicon_panel");
    eng::Node* part = eng::ui::createNode("res/part_skill_icon.csb");
    if (iconPanel && part) {
        iconPanel->addChild(part);
        eng::Node* icons = eng::findPath(part, "base/icon_panel");
        if (icons) {
            // All the backgrounds are hidden first, so the one chosen below is the only one
            // visible.
            for (const char* n : {"slotbg", "slotbg_b", "lock_bg"})
                if (eng::Node* c = icons->getChildByName(n)) c->setVisible(false);
            // Passive skills get "slotbg_b"; active skills and all masteries get "slotbg".
            const bool passive =
                !mastery && rowCellText(tableRow("skill_data", notice.id), 8) == "pattern_passive";
            if (eng::Node* bg = icons->getChildByName(passive ? "slotbg_b" : "slotbg")) bg->setVisible(true);
            if (auto* icon = icons->getChildByName<eng::ui::ImageView>("icon")) {
                icon->loadTexture(
                    mastery ? "res/icon/mastery/" + rowCellText(tableRow("mastery_data", notice.id), 2)
                            : "res/icon/skillicon/" + rowCellText(tableRow("skill_data", notice.id), 3));
            }
        }
        part->runAction(eng::Sequence::create(
            eng::DelayTime::create(3.0f), eng::CallFunc::create([this] { showSkillMasterUnlockPopup(); })));
    } else if (part) {
        tree->addChild(part);
    }
}

void GamePlayHUDLayer::removeSkillUnlockPopupNode() {
    if (skillUnlockPopup_) skillUnlockPopup_->removeFromParent();
    skillUnlockPopup_ = nullptr;
}

void GamePlayHUDLayer::showHelpHud(int mode) {
    // Modes from 9000 up are those showEvtHelpPopup() asks for, and they appear on difficulty 0
    // alone. Lower modes are shown on any difficulty.
    if (mode >= 9000 && GameProgress::getInstance()->difficulty != 0) return;
    const std::string& lang = GameCommonInfo::getInstance()->getLanguageType();
    // Any language other than "ko" and "jp" gets the English layout.
    const char* layout = lang == "ko"   ? "res/help_playhud_kr.csb"
                         : lang == "jp" ? "res/help_playhud_jp.csb"
                                        : "res/help_playhud_en.csb";
    eng::Node* tree = newPopupNode(layout);
    if (!tree) return;
    eng::Node* base = tree->getChildByName("base");
    if (base) {
        if (auto* close = dynamic_cast<eng::ui::Widget*>(base->getChildByName("btn_close"))) {
            close->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) removePopupNode();
            });
        }
        nodeMoveToBottomPos(eng::findPath(base, "bg_panel_pad/bottom_panel"), false);
        nodeMoveToTopPos(eng::findPath(base, "bg_panel_pad/top_panel"), false);
        // Mode 9001 is the event help with mode 1: the pad, top and extra parts are hidden and the
        // rest of the overlay stays.
        if (mode == 9001) {
            for (const char* path : {"bg_panel_pad/bottom_panel/panel_dpad", "btn_dpad",
                                     "bg_panel_pad/top_panel", "bg_panel_pad/panel_etc"})
                if (eng::Node* n = eng::findPath(base, path)) n->setVisible(false);
        }
    }
    // Has to come after newPopupNode(), which lowers the count of the popup it replaces through
    // this same flag.
    raiseSubPopup(popupRaised_);
}

// Event help overlays other than the HUD help do not stop play: they raise
// nothing, so closing them lowers nothing.
void GamePlayHUDLayer::showEvtHelpPopup(const std::string& layout, int mode) {
    if (layout == "help_playhud.csb") {
        // The offset tells event requests from direct ones: event mode 1 arrives there as 9001.
        showHelpHud(mode + 9000);
        return;
    }
    // An overlong layout name is ignored, and the popup already open stays.
    if (layout.size() > 1023) return;
    eng::Node* tree = newPopupNode("res/ui_emty_layer.csb");
    if (!tree) return;
    // The empty layer is there just as a carrier, so its background is made fully transparent and
    // the game stays visible around the help.
    if (auto* base = dynamic_cast<eng::ui::Layout*>(tree->getChildByName("base")))
        base->setBackGroundColorOpacity(0);
    if (eng::Node* help = eng::ui::createNode("res/" + layout)) tree->addChild(help);
}

void GamePlayHUDLayer::showEventCommonMsgPopup(const std::string& layout, const std::string& titleKey,
                                               const std::string& textKey) {
    // Two layout names are known. Any other returns before newPopupNode() runs, so an open popup
    // is left in place.
    const char* file = layout == "popup_tutorial"         ? "res/popup_tutorial.csb"
                       : layout == "popup_common_message" ? "res/popup_common_message.csb"
                                                          : nullptr;
    if (!file) return;
    eng::Node* tree = newPopupNode(file);
    if (!tree) return;
    eng::Node* box = eng::findPath(tree, "base/box_popup_message");
    if (box) {
        // An empty key or "-1" means no title; the title text then keeps the state the layout
        // gives it.
        if (!titleKey.empty() && titleKey != "-1") {
            setPathText(box, "text_title", getLocalString(titleKey));
            if (eng::Node* t = box->getChildByName("text_title")) t->setVisible(true);
        }
        setPathText(box, "text_contents", getLocalString(textKey));
        // Both buttons simply close the popup; a layout that has just one of them works too.
        for (const char* name : {"button_close", "button_ok"}) {
            if (auto* b = dynamic_cast<eng::ui::Widget*>(box->getChildByName(name))) {
                b->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                    if (type == eng::ui::Widget::TouchEventType::ENDED) removePopupNode();
                });
            }
        }
    }
    raiseSubPopup(popupRaised_);
}

void GamePlayHUDLayer::addCutsceneCoverNode() {
    // Built once; later calls keep the existing cover and its current visibility.
    if (cutsceneCover_) return;
    eng::Node* tree = eng::ui::createNode("res/ui_cutscene_cover.csb");
    if (!tree) return;
    cutsceneCover_ = eng::Node::create();
    cutsceneCover_->addChild(tree);
    if (eng::Node* skip = eng::findPath(tree, "base/button_skip")) skip->setVisible(false);
    addChild(cutsceneCover_, kPadZ);
}

void GamePlayHUDLayer::showCutsceneCover(bool show) {
    if (cutsceneCover_) cutsceneCover_->setVisible(show);
}

void GamePlayHUDLayer::showEvtCoverNode(int mode) {
    // Mode 1 puts up a fresh cover and mode 0 takes it away; other values leave the present cover
    // untouched. It is separate from the cutscene cover, though built from the same layout, and
    // lies above the HUD's screens.
    if (mode != 0 && mode != 1) return;
    removeEvtCoverNode();
    if (mode == 0) return;
    evtCover_ = eng::ui::createNode("res/ui_cutscene_cover.csb");
    if (!evtCover_) return;
    if (eng::Node* skip = eng::findPath(evtCover_, "base/button_skip")) skip->setVisible(false);
    addChild(evtCover_, kEvtCoverZ);
}

void GamePlayHUDLayer::removeEvtCoverNode() {
    if (evtCover_) evtCover_->removeFromParent();
    evtCover_ = nullptr;
}

// ---- EventHudServices ----

void GamePlayHUDLayer::showMessage(int layout, const std::string& text, int colour, float seconds,
                                   const std::string& icon, bool cardPortrait) {
    // Hung on the HUD's parent where there is one, so hiding the HUD does not hide the message;
    // without a parent the HUD carries it itself.
    eng::Node* parent = getParent() ? getParent() : this;
    showShortMessage(parent, layout, text, colour, seconds, icon, cardPortrait);
}
