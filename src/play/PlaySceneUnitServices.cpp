// What the unit AI, the skill node and the hit, buff, death and level code
// ask of the play scene: the HUD's skill buttons, gauges, skill-press lock,
// attack button, buff row, monster panel, pet icon and level; wave play's
// check. Without a HUD the HUD calls do nothing.
#include "hud/GamePlayHUDLayer.h"
#include "play/GamePlayScene.h"
#include "play/WavePlay.h"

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

eng::Node* GamePlayScene::addLeaderBuffDeBuff(const std::string& image) {
    return hudLayer_ ? hudLayer_->addLeaderBuffDeBuff(image) : nullptr;
}

void GamePlayScene::setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode* unit) {
    if (hudLayer_) hudLayer_->setHUDLeaderBuffDeBuff(unit);
}

void GamePlayScene::showAttackedMonsterInfo(GameUnitB2DBodyNode* unit) {
    if (hudLayer_) hudLayer_->showAttackedMonsterInfo(unit);
}

void GamePlayScene::showHudPetUnitIcon() {
    if (hudLayer_) hudLayer_->showHudPetUnitIcon();
}

void GamePlayScene::setHUDLeaderLevel(GameUnitB2DBodyNode* unit) {
    if (hudLayer_) hudLayer_->setHUDLeaderLevel(unit);
}

void GamePlayScene::showLevelUpTutorial() {
    if (!hudLayer_) return;
    hudLayer_->showEventCommonMsgPopup("popup_common_message", "tuto_lvup_t", "tuto_lvup_d");
    if (!hudLayer_->isVisible()) hudLayer_->setVisible(true);
}

void GamePlayScene::checkWavePlay(float dt) {
    // Clearing the last wave shows the win banner.
    ::checkWavePlay(waveInfo_, false, waveMode, dt, gameMsgEventWaveServices(),
                    [this] { showWaveClearWinPopup(); });
}
