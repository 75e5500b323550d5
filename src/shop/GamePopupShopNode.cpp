/*
 * Builds the in-game shop popup and handles its presses, with one node class for all shop types.
 * The type number picks a layout and title from a table and, in runTypeBuilder(), the builder for
 * its contents; buildShopFrame() loads the layout and wires the parts the shops share. Above the
 * layout lie two slots, one for a popup and one for an effect layer, and the back key looks at
 * them before the shop itself. Press handlers share one lock and do nothing until it is ready.
 * Closing goes through the HUD, which removes this node.
 */
#include "shop/GamePopupShopNode.h"

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/HeroBandInfo.h"
#include "core/HeroInfo.h"
#include "core/HeroSkillRules.h"
#include "core/PlaySceneServices.h"
#include "eng/ui/Layout.h"
#include "eng/ui/LayoutLoader.h"
#include "heromenu/HeroMenuUi.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "shop/ShopEffect.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Indexed directly by the type number, so the rows must stand in the order of the POPUP_SHOP_
// constants. A new type needs a row here and a case in both hasTypeBuilder() and runTypeBuilder().
constexpr POPUP_SHOP_TYPE_INFO kTypeInfo[POPUP_SHOP_TYPE_COUNT] = {
    {"res/ui_shop_psychic.csb", "title_skill_reset_shop"},
    {"res/ui_shop_weapon.csb", "title_weapon_shop"},
    {"res/ui_shop_weapon.csb", "title_weapon_shop"},
    {"res/ui_shop_scroll.csb", "title_scroll_upgrade_shop"},
    {"res/ui_shop_potion.csb", "title_potion_shop"},
    {"res/ui_shop_potion.csb", "title_potion_shop_box"},
    {"res/ui_shop_socket.csb", "title_socket_shop"},
    {"res/ui_shop_maker.csb", "title_workshop"},
    {"res/ui_shop_pet.csb", "title_hatchshop"},
};

// The animation layer and the popups lie above the shop's layout.
constexpr int kAnimationZ = 1;
constexpr int kPopupZ = 2;

}  // namespace

POPUP_SHOP_TYPE_INFO popupShopTypeInfo(int type) {
    // An unknown type gives a null layout, which buildShopFrame() takes as failure.
    if (type < 0 || type >= POPUP_SHOP_TYPE_COUNT) return {nullptr, nullptr};
    return kTypeInfo[type];
}

GamePopupShopNode* GamePopupShopNode::create() {
    return eng::createWithInit(new GamePopupShopNode());
}

GamePopupShopNode::~GamePopupShopNode() = default;

bool GamePopupShopNode::init() {
    if (!eng::Node::init()) return false;
    initItemInvenPopupInfo(&itemRecord_);
    initItemInvenPopupInfo(&secondItemRecord_);
    setShowMinTime();
    return true;
}

// Answers without building anything. Its cases must match those of runTypeBuilder(), or a type
// would be reported as buildable and then fail, or the reverse.
bool GamePopupShopNode::hasTypeBuilder(int type) {
    switch (type) {
        case POPUP_SHOP_SKILL_STAT_RESET:
        case POPUP_SHOP_WEAPON:
        case POPUP_SHOP_ARMOR:
        case POPUP_SHOP_SCROLL:
        case POPUP_SHOP_POTION:
        case POPUP_SHOP_POTION_BOX:
        case POPUP_SHOP_SOCKET:
        case POPUP_SHOP_MAKER:
        case POPUP_SHOP_PET_HATCH:
            return true;
        default:
            return false;
    }
}

// The potion shop and the potion box share one builder and differ only in its argument, 0 or 1. An
// unknown type returns false, as a builder can.
bool GamePopupShopNode::runTypeBuilder() {
    switch (type_) {
        case POPUP_SHOP_WEAPON:
            return showWeaponShopPopup();
        case POPUP_SHOP_ARMOR:
            return showArmorShopPopup();
        case POPUP_SHOP_SKILL_STAT_RESET:
            return showSkillStatResetShopPopup();
        case POPUP_SHOP_SCROLL:
            return showScrollShopPopup();
        case POPUP_SHOP_POTION:
            return showPotionShopPopup(0);
        case POPUP_SHOP_POTION_BOX:
            return showPotionShopPopup(1);
        case POPUP_SHOP_MAKER:
            return showMakerShopPopup(POPUP_SHOP_MAKER);
        case POPUP_SHOP_SOCKET:
            return showSocketShopPopup(type_);
        case POPUP_SHOP_PET_HATCH:
            return showPetHatchShopPopup(type_);
        default:
            return false;
    }
}

void GamePopupShopNode::bindHandler(eng::Node* node,
                                    void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType)) {
    // The callback keeps a bare this, so bind only widgets that go away together with this popup.
    heromenu::bindTouch(node, [this, handler](eng::ui::Widget* w, TouchType t) { (this->*handler)(w, t); });
}

bool GamePopupShopNode::buildShopFrame(int type) {
    const POPUP_SHOP_TYPE_INFO info = popupShopTypeInfo(type);
    if (!info.layout) return false;
    eng::Node* layout = eng::ui::createNode(info.layout);
    eng::Node* base = layout ? layout->getChildByName("base") : nullptr;
    // Tested before addChild(), so a missing layout or base leaves this node without a half-built
    // frame and root_ unchanged.
    if (!base) return false;
    addChild(layout);
    root_ = base;
    bindHandler(base->getChildByName("btn_close"), &GamePopupShopNode::pressShopNodeRemoveButton);
    heromenu::setLabel(base, "text_title", getLocalString(info.titleKey));
    vcPanel_ = base->getChildByName("vc_panel");
    // The panel is optional: a layout without it still builds, and vcPanel_ is then null.
    if (vcPanel_) {
        nodeMoveToBottomPos(vcPanel_, false);
        refreshVcPanel();
        bindHandler(vcPanel_, &GamePopupShopNode::pressVcPanelButton);
    }
    setShowMinTime();
    return true;
}

// ---------------------------------------------------------------- lock

void GamePopupShopNode::setShowMinTime() {
    lock_.start();
}

// Moves the lock on by the frame time. The handlers test lock_.ready, and those that call
// setShowMinTime() after accepting a press start the wait anew.
void GamePopupShopNode::checkShowMinTime(float dt) {
    lock_.tick(dt);
}

void GamePopupShopNode::frameTickUpdate(float dt) {
    petGrowFrameTick(dt);
}

// ---------------------------------------------------------------- close and back

void GamePopupShopNode::pressShopNodeRemoveButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    setShowMinTime();
    GamePlayHUDLayer* hud = HUD;
    if (!hud) return;
    // Leaving the potion shop while the leader has no HP brings up the revive popup. It is shown
    // before the shop is removed, since the removal must come last.
    if (type_ == POPUP_SHOP_POTION) {
        GameUnitB2DBodyNode* leader = hud->getLeaderUnit();
        auto* scene = dynamic_cast<GamePlayScene*>(hud->getParent());
        if (leader && scene && leader->unitHp <= 0.f) scene->showRevivePopUp();
    }
    hud->removePopupShopNode();  // this node goes; nothing may touch it after
}

// Closes one thing per key press, from the top down: with both a popup and a gained-item popup
// open, the first press removes only the popup. True means the key was used; a hidden shop leaves
// it to others.
bool GamePopupShopNode::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK || !isVisible()) return false;
    // While an effect layer is up the key is used up but closes nothing.
    if (aniLayer_) return true;
    if (popup_) {
        removePopupNode();
        return true;
    }
    if (part_.getGainedPopup()) {
        removeAddMatItemPopupNode();
        return true;
    }
    // The same way out as the close button for a leader without HP. In other cases the key is
    // returned unused and the shop stays open.
    if (type_ == POPUP_SHOP_POTION && HUD) {
        GameUnitB2DBodyNode* leader = HUD->getLeaderUnit();
        auto* scene = dynamic_cast<GamePlayScene*>(HUD->getParent());
        if (leader && scene && leader->unitHp <= 0.f) {
            scene->showRevivePopUp();
            HUD->removePopupShopNode();
            return true;
        }
    }
    return false;
}

void GamePopupShopNode::pressVcPanelButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready || !HUD) return;
    setShowMinTime();
    HUD->showHudShopNode(1, 0);
}

void GamePopupShopNode::refreshVcPanel() {
    ShowVcPanelGoldNumGemNumInfo(vcPanel_);
}

// ---------------------------------------------------------------- popup slots

void GamePopupShopNode::setPopupNode(eng::Node* popup) {
    // The old popup goes first, so the slot holds one at most, and passing null just empties it.
    // Do not pass the popup already in the slot, as it would be removed before being added again.
    removePopupNode();
    if (!popup) return;
    addChild(popup, kPopupZ);
    popup_ = popup;
}

void GamePopupShopNode::removePopupNode() {
    if (popup_) popup_->removeFromParent();
    // Cleared along with the removal, because checkOnKeyReleased() reads this pointer to tell
    // whether a popup is open.
    popup_ = nullptr;
}

void GamePopupShopNode::removeAniPopupNode() {
    if (aniLayer_) aniLayer_->removeFromParent();
    // Until this is null, checkOnKeyReleased() keeps swallowing the back key.
    aniLayer_ = nullptr;
}

void GamePopupShopNode::removeAddMatItemPopupNode() {
    part_.removeAddMatItemPopupNode();
}

void GamePopupShopNode::pressCommonMsgPopUpNoButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    setShowMinTime();
    removePopupNode();
}

// Unlike the No button, this leaves the lock ready, so the next press need not wait.
void GamePopupShopNode::pressPopupCloseButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    removePopupNode();
}

// ---------------------------------------------------------------- effect slot

eng::Node* GamePopupShopNode::showEffectAnimation(const SHOP_EFFECT_INFO& info) {
    // The slot holds one effect, so a running one is cut off before the new one starts.
    removeAniPopupNode();
    aniLayer_ = ShopEffectLayer::show(this, this, HUD ? HUD->getMapNode() : nullptr, info, kAnimationZ);
    return aniLayer_;
}

// ---------------------------------------------------------------- the part's host

float GamePopupShopNode::partSellBonusPercent() const {
    GameUnitB2DBodyNode* leader = HUD ? HUD->getLeaderUnit() : nullptr;
    if (!leader || !leader->heroInfo) return 0.f;
    const int index = getMasteryUpgradeInfoIndex("mastery_sell");
    // A negative index means the mastery was not found and must not reach the array. That case,
    // like a missing HUD, leader or hero info, gives a bonus of 0.
    return index >= 0 ? leader->heroInfo->masteryBonus[index] : 0.f;
}

void GamePopupShopNode::showPartMessage(const std::string& text, int colour, float seconds) {
    // Without a HUD or scene services the message is dropped silently.
    GamePlaySceneServices* scene = HUD ? HUD->getSceneServices() : nullptr;
    if (scene) scene->showShortMessage(SHORT_MSG_STANDARD, text, colour, seconds, "", false);
}

void GamePopupShopNode::pressShopTypeSellButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    // 1 stands for selling here, and 2 for dismantling in the handler below.
    hideShopBuyEquipItemList(1);
    setShowMinTime();
}

void GamePopupShopNode::pressShopTypeDismantleButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    hideShopBuyEquipItemList(2);
    setShowMinTime();
}

// ---------------------------------------------------------------- the runs' host

GameUnitB2DBodyNode* GamePopupShopNode::runPetUnit() {
    // Null without a HUD or when its parent is not a GamePlayScene, so callers must check the
    // result.
    auto* scene = HUD ? dynamic_cast<GamePlayScene*>(HUD->getParent()) : nullptr;
    return scene ? scene->getPetUnit() : nullptr;
}

void GamePopupShopNode::showHudPetUnitIcon() {
    if (HUD) HUD->showHudPetUnitIcon();
}
