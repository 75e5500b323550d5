// The reset shop (popup shop type 0): for 25000 gold each the leader's
// spent stat points or skill points come back. The Yes of each question
// tests the gold (and, for stats, the gem ceiling) again, because its
// button stays bound from the time the shop was built: pay, reset,
// recompute and save, then a two-stage effect over the button used, whose
// end closes the shop.

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/ItemInven.h"
#include "core/PlaySceneServices.h"
#include "eng/Action.h"
#include "heromenu/HeroMenuUi.h"
#include "hud/GamePlayHUDLayer.h"
#include "hud/ScreenHelpers.h"
#include "shop/GamePopupShopNode.h"
#include "shop/PopupShopRuns.h"
#include "shop/ShopSale.h"

namespace {

constexpr const char* kStepPanel = "shop_panel/step_0_panel";
constexpr const char* kResetFirstEffect = "socketing_effect";
constexpr const char* kResetSecondEffect = "socketing_effect_glow";

// The effect stands over the button: its position plus those of the step
// panel and the shop panel.
eng::Vec2 overButton(eng::Node* root, const char* button) {
    eng::Node* shopPanel = root ? root->getChildByName("shop_panel") : nullptr;
    eng::Node* step = shopPanel ? shopPanel->getChildByName("step_0_panel") : nullptr;
    eng::Node* b = step ? step->getChildByName(button) : nullptr;
    if (!b) return eng::Vec2();
    return b->getPosition() + step->getPosition() + shopPanel->getPosition();
}

}  // namespace

bool GamePopupShopNode::showSkillStatResetShopPopup() {
    if (!buildShopFrame(POPUP_SHOP_SKILL_STAT_RESET)) return false;
    eng::Node* step = eng::findPath(root_, kStepPanel);
    if (!step) return false;
    heromenu::setLabel(step, "text_title", getLocalString("ask_want_skill_reset"));
    const int gold = ItemInven::getInstance()->getGold();
    struct Choice {
        const char* box;
        const char* button;
        const char* label;
        int cost;
        void (GamePopupShopNode::*handler)(eng::ui::Widget*, TouchType);
    };
    for (const Choice& c : {Choice{"stat_gem_box", "btn_stat", "Stat", statResetCost_,
                                   &GamePopupShopNode::pressStatResetButton},
                            Choice{"skill_gold_box", "btn_skill", "Skills", skillResetCost_,
                                   &GamePopupShopNode::pressSkillResetButton}}) {
        eng::Node* num = eng::findPath(step, std::string(c.box) + "/num");
        heromenu::setLabel(num, "", std::to_string(c.cost));
        eng::Node* button = step->getChildByName(c.button);
        // The look is taken once: a button bound now stays bound, and its
        // question's Yes tests the gold again.
        if (gold < c.cost)
            heromenu::setTextColour(num, eng::Color3B(255, 0, 0));
        else
            bindHandler(button, c.handler);
        heromenu::setLabel(button, "text", getLocalString(c.label));
    }
    step->setScale(0.3f);
    step->runAction(eng::ScaleTo::create(0.3f, 1.0f));
    return true;
}

// ---------------------------------------------------------------- stat reset

void GamePopupShopNode::pressStatResetButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    if (ItemInven::getInstance()->getGem() > kShopGemLimit) return;
    showStatResetAskPopup();
    setShowMinTime();
}

void GamePopupShopNode::showStatResetAskPopup() {
    setPopupNode(createYesNoPopup(
        getLocalString("ask_stat_point_reset"),
        [this] { pressStatResetAskPopupYesButton(nullptr, TouchType::ENDED); },
        [this] { pressCommonMsgPopUpNoButton(nullptr, TouchType::ENDED); }));
}

void GamePopupShopNode::pressStatResetAskPopupYesButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    setShowMinTime();
    bool saved = false;
    if (!pointResetRun(PointResetKind::Stat, statResetCost_, this, &saved)) return;
    removePopupNode();
    showStatPointResetAni(1);
    showPartMessage(getLocalString(saved ? "msg_data_saved" : "msg_data_save_failed"),
                    getCommonColor("color_gold"), 3.0f);
}

// ---------------------------------------------------------------- skill reset

void GamePopupShopNode::pressSkillResetButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    showSkillResetAskPopup();
    setShowMinTime();
}

void GamePopupShopNode::showSkillResetAskPopup() {
    setPopupNode(createYesNoPopup(
        getLocalString("ask_skill_point_reset"),
        [this] { pressSkillResetAskPopupYesButton(nullptr, TouchType::ENDED); },
        [this] { pressCommonMsgPopUpNoButton(nullptr, TouchType::ENDED); }));
}

void GamePopupShopNode::pressSkillResetAskPopupYesButton(eng::ui::Widget* /*widget*/, TouchType type) {
    if (type != TouchType::ENDED || !lock_.ready) return;
    setShowMinTime();
    bool saved = false;
    if (!pointResetRun(PointResetKind::Skill, skillResetCost_, this, &saved)) return;
    removePopupNode();
    showSkillPointResetAni(1);
    showPartMessage(getLocalString(saved ? "msg_data_saved" : "msg_data_save_failed"),
                    getCommonColor("color_gold"), 3.0f);
}

// ---------------------------------------------------------------- effects and ends

void GamePopupShopNode::showStatPointResetAni(int stage) {
    showEffectAnimation(shopSkillEffect(stage == 1 ? kResetFirstEffect : kResetSecondEffect, "", false,
                                        stage == 1 ? ANI_END_STAT_POINT_RESET : ANI_END_STAT_POINT_RESET_END,
                                        overButton(root_, "btn_stat")));
}

void GamePopupShopNode::statPointResetAniEnd() {
    showPartMessage(getLocalString("msg_stat_point_reset"), 0x00FF00, 3.0f);
    if (HUD) HUD->removePopupShopNode();  // this node goes; nothing may touch it after
}

void GamePopupShopNode::showSkillPointResetAni(int stage) {
    showEffectAnimation(
        shopSkillEffect(stage == 1 ? kResetFirstEffect : kResetSecondEffect, "", false,
                        stage == 1 ? ANI_END_SKILL_POINT_RESET : ANI_END_SKILL_POINT_RESET_END,
                        overButton(root_, "btn_skill")));
}

void GamePopupShopNode::skillPointResetAniEnd() {
    showPartMessage(getLocalString("msg_skill_point_reset"), 0x00FF00, 3.0f);
    if (HUD) HUD->removePopupShopNode();
}
