#include "units/GameUnitB2DBodyNode.h"

#include "units/GameAINode.h"
#include "units/GameSkillNode.h"

GameUnitB2DBodyNode* GameUnitB2DBodyNode::create() {
    return eng::createWithInit(new GameUnitB2DBodyNode());
}

bool GameUnitB2DBodyNode::init() {
    unitType = UNIT_TYPE_NONE;
    unitSide = UNIT_SIDE_NONE;
    charId.clear();
    checkId.clear();
    unitSerial = -1;
    body = nullptr;
    summonInfo = nullptr;
    lastPosition = followPosition = homePosition = eng::Vec2();
    followTime = 0.0f;
    facingAngle = 270.0f;
    unitDirection = 0;
    partyArrow = nullptr;
    mapAnchorNode = nullptr;
    subMap = nullptr;
    movePointList.clear();
    if (!Node::init()) return false;
    aiNode = GameAINode::create();
    if (aiNode) {
        aiNode->unit = this;
        addChild(aiNode);
    }
    skillNode = GameSkillNode::create();
    if (skillNode) addChild(skillNode);
    return true;
}

void GameUnitB2DBodyNode::removeMovePointInfoList() {
    movePointList.clear();
}

void GameUnitB2DBodyNode::setMoveAction() {}

void GameUnitB2DBodyNode::changeMoveDirectionAnimation(int direction) {
    unitDirection = direction;
}

GameAINode* GameAINode::create() {
    return eng::createWithInit(new GameAINode());
}

bool GameAINode::init() {
    aiState = AI_STATE_IDLE;
    standStill = false;
    targetUnit = nullptr;
    return Node::init();
}

void GameAINode::gameAiUpdate(float /*dt*/) {}

void GameAINode::changeAiStat(int state) {
    aiState = state;
}

GameSkillNode* GameSkillNode::create() {
    return eng::createWithInit(new GameSkillNode());
}

bool GameSkillNode::init() {
    runningSkillPattern = -1;
    queuedRunCount = 0;
    return Node::init();
}

void GameSkillNode::clearRunSkillQueue() {
    queuedRunCount = 0;
}

void GameSkillNode::skillBuffDebuffUpdate(float /*dt*/) {}
