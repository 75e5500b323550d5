/*
 * Builds the hero menu's frame and keeps at most one of its five tab layers open in the middle
 * panel. A tap on a tab button goes through pressTopTapButton to heroBaseTopTapButtonRun, which
 * removes the open tab, creates the new one with openTab and has it show its contents. Time ticks
 * and the back key are passed down to whichever tab is open, and button touches act only while
 * lock_ is ready. init opens no tab, so the creator has to call heroBaseTopTapButtonRun before the
 * panel shows anything.
 */
#include "heromenu/HudHeroBaseLayer.h"

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/GameSound.h"
#include "heromenu/HeroMenuHost.h"
#include "heromenu/HeroMenuUi.h"
#include "heromenu/HudPartInventoryLayer.h"
#include "heromenu/HudPartMasterLayer.h"
#include "heromenu/HudPartPetLayer.h"
#include "heromenu/HudPartQuestLayer.h"
#include "heromenu/HudPartSkillLayer.h"
#include "heromenu/InvenEquipSlotInfoNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// Creates the tab screen `Tab`, hangs it on `panel`, keeps it in `slot` and
/// links it back to `frame`; null (and nothing kept) when it does not build.
template <class Tab>
Tab* openTab(HudHeroBaseLayer* frame, eng::Node* panel, Tab*& slot) {
    Tab* layer = Tab::create();
    if (!layer) return nullptr;
    panel->addChild(layer);
    slot = layer;
    // The back link is set only after create and addChild, so a tab's init finds no frame.
    // Whatever needs the leader has to wait for the show call made once openTab has returned.
    layer->setHeroBaseLayer(frame);
    return layer;
}

}  // namespace

HudHeroBaseLayer* HudHeroBaseLayer::create(HeroMenuHost* host) {
    return eng::createWithInit(new HudHeroBaseLayer(host));
}

bool HudHeroBaseLayer::init() {
    if (!eng::Layer::init()) return false;
    lock_.time = 0.f;
    lock_.ready = false;
    currentTab_ = 0;
    base_ = heromenu::addLayoutBase(this, kLayoutFile);
    if (!base_) return false;
    topPanel_ = base_->getChildByName("top_panel");
    middlePanel_ = base_->getChildByName("middle_panel");
    vcPanel_ = base_->getChildByName("vc_panel");
    if (!topPanel_ || !middlePanel_) return false;
    // The layout may lack vc_panel, unlike top_panel and middle_panel, which later code uses
    // without a null check.
    if (vcPanel_) {
        nodeMoveToBottomPos(vcPanel_, false);
        ShowVcPanelGoldNumGemNumInfo(vcPanel_);
        heromenu::bindTouchEnded(vcPanel_, [this] {
            if (lock_.ready) pressVcPanelButton();
        });
    }
    heromenu::bindTouchEnded(base_->getChildByName("btn_close"), [this] {
        if (lock_.ready) pressCloseButton();
    });
    for (int i = 0; i < kTabCount; ++i) {
        eng::Node* button = topPanel_->getChildByName(kTabKeys[i]);
        if (!button) continue;
        button->setTag(i);
        heromenu::bindTouchEnded(button, [this, i] {
            if (lock_.ready) pressTopTapButton(i);
        });
        eng::Node* text = button->getChildByName("text");
        // Only the inventory label is shrunk back to its layout width.
        if (i == 0)
            heromenu::setLabelShrunk(text, getLocalString(kTabKeys[i]));
        else
            heromenu::setLabel(text, "", getLocalString(kTabKeys[i]));
    }
    setShowMinTime();
    return true;
}

// The tabs reach back into the frame while they go: the links are dropped
// before the children are cleaned up, so they never reach a frame that is
// on its way out (the HUD's removal recomputes the leader anyway).
void HudHeroBaseLayer::cleanup() {
    // With its frame link gone, the inventory tab's own cleanup skips the stat panel removal and
    // the changeUnitStat call that it makes on an ordinary tab change.
    if (inventory_) inventory_->detachFromFrame();
    inventory_ = nullptr;
    if (skill_) skill_->detachFromFrame();
    skill_ = nullptr;
    if (master_) master_->detachFromFrame();
    master_ = nullptr;
    if (quest_) quest_->detachFromFrame();
    quest_ = nullptr;
    if (pet_) pet_->detachFromFrame();
    pet_ = nullptr;
    eng::Layer::cleanup();
}

// The inventory pointer is cleared after its layer leaves the panel, not before: that tab's
// cleanup asks getInventoryLayer whether it is still the frame's tab, and would not drop a stat
// preview if the answer were already null. The pet tab alone is unlinked from the frame before it
// goes.
void HudHeroBaseLayer::removeMiddleInfoNode() {
    if (inventory_) {
        inventory_->removeFromParent();
        inventory_ = nullptr;
    }
    if (skill_) {
        skill_->removeFromParent();
        skill_ = nullptr;
    }
    if (master_) {
        master_->removeFromParent();
        master_ = nullptr;
    }
    if (quest_) {
        quest_->removeFromParent();
        quest_ = nullptr;
    }
    if (pet_) {
        pet_->detachFromFrame();
        pet_->removeFromParent();
        pet_ = nullptr;
    }
}

// Marks and panel follow the argument together: with 2 only the mastery button's "select" node
// stays visible. With -1 no mark is shown and currentTab_ becomes -1, so a tap on any of the five
// buttons then opens its tab.
void HudHeroBaseLayer::heroBaseTopTapButtonRun(int tab) {
    removeMiddleInfoNode();
    currentTab_ = tab;
    for (int i = 0; i < kTabCount; ++i) {
        eng::Node* button = topPanel_->getChildByName(kTabKeys[i]);
        if (eng::Node* select = button ? button->getChildByName("select") : nullptr)
            select->setVisible(i == tab);
    }
    if (tab == 0) {
        if (HudPartInventoryLayer* layer = openTab(this, middlePanel_, inventory_)) {
            layer->equipSlotButtonRun(0);
            layer->showStatPanelDetailInfo();
        }
    } else if (tab == 1) {
        if (HudPartSkillLayer* layer = openTab(this, middlePanel_, skill_)) layer->showSkillTree();
    } else if (tab == 2) {
        if (HudPartMasterLayer* layer = openTab(this, middlePanel_, master_)) layer->showMasteryTree();
    } else if (tab == 3) {
        if (HudPartQuestLayer* layer = openTab(this, middlePanel_, quest_)) layer->showQuestList();
    } else if (tab == 4) {
        if (HudPartPetLayer* layer = openTab(this, middlePanel_, pet_)) layer->showPetFellow();
    }
}

void HudHeroBaseLayer::checkShowMinTime(float dt) {
    if (inventory_) inventory_->checkShowMinTime(dt);
    if (skill_) skill_->checkShowMinTime(dt);
    if (master_) master_->checkShowMinTime(dt);
    if (quest_) quest_->checkShowMinTime(dt);
    if (pet_) pet_->checkShowMinTime(dt);
    lock_.tick(dt);
}

// At most one tab pointer is set, so the order of the tests does not matter. Without an open tab
// the key is left to the caller.
bool HudHeroBaseLayer::checkOnKeyReleased(eng::KeyCode code, eng::Event* event) {
    if (code != eng::KeyCode::KEY_BACK) return false;
    if (inventory_) return inventory_->checkOnKeyReleased(code, event);
    if (skill_) return skill_->checkOnKeyReleased(code, event);
    if (master_) return master_->checkOnKeyReleased(code, event);
    if (quest_) return quest_->checkOnKeyReleased(code, event);
    if (pet_) return pet_->checkOnKeyReleased(code, event);
    return false;
}

// A tap on the open tab is dropped, so that tab is not torn down and rebuilt. A real change
// restarts the frame's lock.
void HudHeroBaseLayer::pressTopTapButton(int tag) {
    if (tag < 0 || tag >= kTabCount || tag == currentTab_) return;
    heroBaseTopTapButtonRun(tag);
    setShowMinTime();
}

void HudHeroBaseLayer::pressCloseButton() {
    // The removal can end this layer's life, so the host is copied first and nothing of the layer
    // is read after removeHeroBaseLayer returns.
    HeroMenuHost* host = host_;
    if (host) host->removeHeroBaseLayer();
    GameSound* sound = GameSound::getInstance();
    sound->setScreenMusicKey("");
    sound->gamePlayBackgroundMusic();
}

void HudHeroBaseLayer::pressVcPanelButton() {
    if (host_) host_->showHudShopNode(1, 0);
}

InvenEquipSlotInfoNode* HudHeroBaseLayer::getEquipSlotQuestionOwner() const {
    InvenEquipSlotInfoNode* panel = inventory_ ? inventory_->getEquipPanel() : nullptr;
    return panel && panel->getPopup() ? panel : nullptr;
}

HudPartPetLayer* HudHeroBaseLayer::getPetSlotQuestionOwner() const {
    return pet_ && pet_->getAskPopup() ? pet_ : nullptr;
}

GameUnitB2DBodyNode* heroMenuLeader(const HudHeroBaseLayer* frame) {
    return frame && frame->host() ? frame->host()->getLeaderUnit() : nullptr;
}

ST_HERO_INFO* heroMenuLeaderHero(const HudHeroBaseLayer* frame) {
    GameUnitB2DBodyNode* unit = heroMenuLeader(frame);
    return unit ? unit->heroInfo : nullptr;
}
