#include "hud/CustomizeControlNode.h"

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "eng/Sprite.h"
#include "eng/ui/LayoutLoader.h"
#include "eng/ui/UI.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/HudSlotDrawing.h"
#include "hud/ScreenHelpers.h"
#include "hud/VirtualPadLayer.h"
#include "play/GamePlayScene.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
constexpr const char* kTamingHeadAtlas = "res/illust/taming/taming_head.plist";

GameUnitB2DBodyNode* playLeader() {
    GamePlayScene* scene = GamePlayScene::getRunningPlayScene();
    return scene ? scene->getLeaderUnit() : nullptr;
}

// The pad circle's default centre, when the HUD has a pad with a circle.
bool padHome(GamePlayHUDLayer* hud, eng::Vec2* home) {
    // A missing HUD, pad or circle gives false and leaves *home untouched, so the caller must test
    // the result before using the value.
    virtualPadLayer* pad = hud ? hud->getVirtualPad() : nullptr;
    if (!pad || !pad->padCircleNode) return false;
    *home = pad->circleHome;
    return true;
}

}  // namespace

CustomizeControlNode* CustomizeControlNode::create(CustomizeControlOpener* opener) {
    return eng::createWithInit(new CustomizeControlNode(opener));
}

CustomizeControlNode::~CustomizeControlNode() = default;

bool CustomizeControlNode::init() {
    // Stands until setCustomizeControPos() stores the real kind, which Reset later passes back in.
    openerKind_ = kOpenerPause;
    if (!eng::Node::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTamingHeadAtlas);
    eng::Node* root = eng::ui::createNode(kLayoutFile);
    if (!root) return false;
    addChild(root);
    baseNode_ = root->getChildByName("base");
    // The layout and its "base" are the required parts; the controls looked up below may be absent
    // and are tested one by one.
    if (!baseNode_) return false;

    if (auto* back = baseNode_->getChildByName<eng::ui::Widget>("button_back")) {
        back->addTouchEventListener([this](eng::Ref*, TouchType type) {
            if (type == TouchType::ENDED) pressPopUpCloseButton();
        });
        nodeMoveToTopPos(back, false);
    }
    if (eng::Node* menu = baseNode_->getChildByName("menu_panel")) {
        nodeMoveToTopPos(menu, false);
        // This row serves twice: it is itself the caption text, and it is the parent of the Reset
        // and Save buttons.
        eng::Node* row = menu->getChildByName("menu_action_0");
        if (auto* text = dynamic_cast<eng::ui::Text*>(row))
            text->setString(getLocalString("Customize Control"));
        if (auto* reset = row ? row->getChildByName<eng::ui::Button>("btn_strok") : nullptr) {
            reset->setTitleText(getLocalString("Reset"));
            reset->addTouchEventListener([this](eng::Ref*, TouchType type) {
                if (type == TouchType::ENDED) pressResetButton();
            });
        }
        saveButton_ = row ? row->getChildByName<eng::ui::Button>("btn_save") : nullptr;
        if (saveButton_) {
            saveButton_->setTitleText(getLocalString("Save"));
            saveButton_->addTouchEventListener([this](eng::Ref*, TouchType type) {
                if (type == TouchType::ENDED) pressSaveButton();
            });
        }
        // Nothing has been moved yet, so Save starts disabled whatever state the layout gives it.
        changeSaveButtonStat(false);
    }

    // Ties a widget to its member handler. The listener captures the widget, so the handler
    // receives the typed control and not the bare sender. A null widget is skipped, which lets the
    // lookups below be passed in unchecked.
    auto bindDrag = [this](eng::ui::Widget* w,
                           void (CustomizeControlNode::*handler)(eng::ui::Widget*, TouchType)) {
        if (!w) return;
        w->setTouchEnabled(true);
        w->addTouchEventListener(
            [this, w, handler](eng::Ref*, TouchType type) { (this->*handler)(w, type); });
    };
    padCircle_ = baseNode_->getChildByName<eng::ui::Widget>("virtual_pad_circle");
    bindDrag(padCircle_, &CustomizeControlNode::pressVpadButton);
    nodeMoveToBottomPos(padCircle_, false);
    eng::Node* control = baseNode_->getChildByName("control_panel");
    nodeMoveToBottomPos(control, false);
    if (control) {
        npcButton_ = control->getChildByName<eng::ui::Widget>("npc_click_btn");
        quickSlotButton_ = control->getChildByName<eng::ui::Widget>("btn_quickslot");
        bindDrag(npcButton_, &CustomizeControlNode::pressNpcClickButton);
        bindDrag(quickSlotButton_, &CustomizeControlNode::pressQuickSlotButton);
        // Gives the drag starts a valid value even before the first touch or
        // setCustomizeControPos().
        if (npcButton_) npcStart_ = npcButton_->getPosition();
        if (quickSlotButton_) quickStart_ = quickSlotButton_->getPosition();
    }
    // Generic because the two box arrays differ in length, four and three, and are therefore
    // different types.
    auto initBoxes = [&](auto& boxes, const char* panelName, const char* directName, bool skill,
                         void (CustomizeControlNode::*handler)(eng::ui::Widget*, TouchType)) {
        eng::Node* panel = control ? control->getChildByName(panelName) : nullptr;
        eng::Node* direct = control ? control->getChildByName(directName) : nullptr;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            HUD_POTION_BOX_INFO& s = boxes[i];
            char name[16];
            // Both panels use the same child names: the item boxes are "box_skill_0" to
            // "box_skill_2" under "potion_panel".
            std::snprintf(name, sizeof name, "box_skill_%d", i);
            s.box = panel ? panel->getChildByName<eng::ui::Button>(name) : nullptr;
            if (!s.box) continue;
            // The slot handlers find their array index through this tag, so it must equal the
            // position in the array.
            s.box->setTag(i);
            bindDrag(s.box, handler);
            readHudSlotPlaces(s, direct);
            decorateHudSlot(s, skill);
        }
    };
    initBoxes(skillBoxes_, "skill_panel", "skill_panel_direct", true,
              &CustomizeControlNode::pressHeroLeaderSkillButton);
    initBoxes(itemBoxes_, "potion_panel", "potion_panel_direct", false,
              &CustomizeControlNode::pressHeroLeaderPotionButton);
    return true;
}

// Works from the defaults and the options, not from where the controls stand now, so a repeated
// call drops unsaved drags. Reset relies on this. A default of (100, 80) with a saved offset of
// (20, -10) puts a control at (120, 70).
void CustomizeControlNode::setCustomizeControPos(int opener) {
    openerKind_ = opener;
    GamePlayHUDLayer* hud = opener_ ? opener_->customizeHud() : nullptr;
    const OPTION_DATA& o = GameCommonInfo::getInstance()->getOptionData();
    if (padCircle_) {
        eng::Vec2 home;
        if (padHome(hud, &home)) {
            padCircle_->setVisible(true);
            padCircle_->setPosition(home + o.vpd);
        } else {
            // With no default centre an offset has nothing to be added to, so the circle is
            // hidden; pressSaveButton() makes the same padHome() test and then leaves the stored
            // pad offset alone.
            padCircle_->setVisible(false);
        }
        padStart_ = padCircle_->getPosition();
    }
    // Without a HUD there are no defaults, and the buttons and boxes stay where they are.
    if (hud) {
        if (npcButton_) npcButton_->setPosition(hud->getActButtonHome() + o.act_btn);
        if (quickSlotButton_) quickSlotButton_->setPosition(hud->getQuickSlotHome() + o.quickslot);
    }
    if (npcButton_) npcStart_ = npcButton_->getPosition();
    if (quickSlotButton_) quickStart_ = quickSlotButton_->getPosition();
    setHUDLeaderSkillButton();
    setHUDLeaderPotionButton();
    for (int i = 0; i < kSkillBoxes; ++i) {
        if (!skillBoxes_[i].box) continue;
        if (hud) skillBoxes_[i].box->setPosition(hud->getSlotHome(i) + o.sk_box[i]);
        skillStarts_[i] = skillBoxes_[i].box->getPosition();
    }
    for (int j = 0; j < kItemBoxes; ++j) {
        if (!itemBoxes_[j].box) continue;
        // The HUD numbers its slots with the skills first, so item box j has the home at
        // kSkillSlots + j, while its saved offset is indexed by j alone.
        if (hud)
            itemBoxes_[j].box->setPosition(hud->getSlotHome(GamePlayHUDLayer::kSkillSlots + j) + o.pt_box[j]);
        itemStarts_[j] = itemBoxes_[j].box->getPosition();
    }
    // The places now match the stored offsets, so there is nothing to save.
    changeSaveButtonStat(false);
}

void CustomizeControlNode::setHUDLeaderSkillButton() {
    // The leader is null when no play scene is running; it is handed to the slot drawing all the
    // same.
    GameUnitB2DBodyNode* leader = playLeader();
    for (int i = 0; i < kSkillBoxes; ++i) drawHudSkillSlot(skillBoxes_[i], leader, i);
}

void CustomizeControlNode::setHUDLeaderPotionButton() {
    GameUnitB2DBodyNode* leader = playLeader();
    for (int j = 0; j < kItemBoxes; ++j) drawHudItemSlot(itemBoxes_[j], leader, j);
}

// ---- drags ----

void CustomizeControlNode::drag(eng::Node* node, eng::Vec2& start, eng::ui::Widget* widget, TouchType type) {
    if (!node || !widget) return;
    if (type == TouchType::BEGAN) {
        // The place before the touch is the base for every MOVED event of this drag.
        start = node->getPosition();
    } else if (type == TouchType::MOVED) {
        // Adds the whole travel of the finger to the remembered start, so steps do not accumulate.
        // From a start of (200, 150), a touch that began at (50, 60) and is now at (80, 40) puts
        // the node at (230, 130). A move enables Save even when the node ends up where it was.
        node->setPosition(start + (widget->getTouchMovePosition() - widget->getTouchBeganPosition()));
        changeSaveButtonStat(true);
    }
}

void CustomizeControlNode::pressVpadButton(eng::ui::Widget* widget, TouchType type) {
    drag(padCircle_, padStart_, widget, type);
}

void CustomizeControlNode::pressNpcClickButton(eng::ui::Widget* widget, TouchType type) {
    drag(npcButton_, npcStart_, widget, type);
}

void CustomizeControlNode::pressQuickSlotButton(eng::ui::Widget* widget, TouchType type) {
    drag(quickSlotButton_, quickStart_, widget, type);
}

void CustomizeControlNode::pressHeroLeaderSkillButton(eng::ui::Widget* widget, TouchType type) {
    // A null widget yields -1, which the range check rejects along with tags past the last box.
    const int i = widget ? widget->getTag() : -1;
    if (i >= 0 && i < kSkillBoxes) drag(skillBoxes_[i].box, skillStarts_[i], widget, type);
}

void CustomizeControlNode::pressHeroLeaderPotionButton(eng::ui::Widget* widget, TouchType type) {
    const int j = widget ? widget->getTag() : -1;
    if (j >= 0 && j < kItemBoxes) drag(itemBoxes_[j].box, itemStarts_[j], widget, type);
}

// ---- save, reset, close ----

void CustomizeControlNode::pressSaveButton() {
    GamePlayHUDLayer* hud = opener_ ? opener_->customizeHud() : nullptr;
    GameCommonInfo* common = GameCommonInfo::getInstance();
    OPTION_DATA& o = common->getOptionData();
    // The reverse of setCustomizeControPos(): place minus default. A pad circle at (120, 70) with
    // its default at (100, 80) stores (20, -10). Without a HUD the offsets keep their values, but
    // the options are still written below.
    if (hud) {
        eng::Vec2 home;
        if (padCircle_ && padHome(hud, &home)) o.vpd = padCircle_->getPosition() - home;
        if (npcButton_) o.act_btn = npcButton_->getPosition() - hud->getActButtonHome();
        if (quickSlotButton_) o.quickslot = quickSlotButton_->getPosition() - hud->getQuickSlotHome();
        for (int i = 0; i < kSkillBoxes; ++i)
            if (skillBoxes_[i].box) o.sk_box[i] = skillBoxes_[i].box->getPosition() - hud->getSlotHome(i);
        for (int j = 0; j < kItemBoxes; ++j)
            if (itemBoxes_[j].box)
                o.pt_box[j] =
                    itemBoxes_[j].box->getPosition() - hud->getSlotHome(GamePlayHUDLayer::kSkillSlots + j);
    }
    // The moves stay unsaved (Save enabled) when the file was not written.
    const bool written = common->saveOptionData();
    // Done even after a failed write, because the options in memory already hold the new offsets.
    if (hud) hud->checkCustomizeControlPos();
    if (written) changeSaveButtonStat(false);
}

void CustomizeControlNode::pressResetButton() {
    setCustomizeControPos(openerKind_);
    changeSaveButtonStat(false);
}

void CustomizeControlNode::changeSaveButtonStat(bool enabled) {
    // Enabled governs whether the button takes touches and bright governs how it looks, so the two
    // are changed together.
    if (!saveButton_) return;
    saveButton_->setEnabled(enabled);
    saveButton_->setBright(enabled);
}

bool CustomizeControlNode::isSaveEnabled() const {
    // Without a Save button this is false, and the editor closes without a question.
    return saveButton_ && saveButton_->isEnabled();
}

void CustomizeControlNode::pressPopUpCloseButton() {
    if (isSaveEnabled()) {
        showUnSaveAskPopup();
        return;
    }
    // Keep this as the last step: the opener may free the node during the call, so no member may
    // be used after it.
    if (opener_) opener_->removeCustomizeControlNode();
}

void CustomizeControlNode::showUnSaveAskPopup() {
    // Drops an earlier question first, so two are not stacked.
    removeAskPopupNode();
    askPopup_ = createYesNoPopup(
        getLocalString("ask_custom_reset"), [this] { pressAskPopupYesButton(); },
        [this] { pressAskPopupNoButton(); });
    if (askPopup_) addChild(askPopup_, 1);
}

void CustomizeControlNode::pressAskPopupYesButton() {
    if (opener_) opener_->removeCustomizeControlNode();
}

void CustomizeControlNode::pressAskPopupNoButton() {
    // Save stays enabled, so the next press of the back button asks again.
    removeAskPopupNode();
}

void CustomizeControlNode::removeAskPopupNode() {
    if (askPopup_) askPopup_->removeFromParent();
    askPopup_ = nullptr;
}

bool CustomizeControlNode::checkOnKeyReleased(eng::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::KeyCode::KEY_BACK || !isVisible() || !askPopup_) return false;
    removeAskPopupNode();
    return true;
}
