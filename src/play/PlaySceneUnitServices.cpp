// What the unit AI and the skill node ask of the play scene: the HUD's
// skill buttons, gauges, skill-press lock and attack button. Without a HUD
// the calls do nothing.
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"

void GamePlayScene::checkShowSkillButtonCoolTime(const std::string& skillId) {
    if (hudLayer_) hudLayer_->checkShowSkillButtonCoolTime(skillId);
}

void GamePlayScene::setHUDLeaderGaugeBar(GameUnitB2DBodyNode* unit, int kind) {
    if (hudLayer_) hudLayer_->setHUDLeaderGaugeBar(unit, kind);
}

void GamePlayScene::allSkillBtnTouch() {
    if (hudLayer_) hudLayer_->allSkillBtnTouch();
}

float GamePlayScene::getSkillPressLockTime() const {
    return hudLayer_ ? hudLayer_->getSkillLock() : 0.0f;
}

bool GamePlayScene::isAttackButtonHeld() const {
    // The basic attack is skill slot 0, the one slot the HUD holds down.
    return hudLayer_ && hudLayer_->getHeldSkillSlot() == 0;
}
