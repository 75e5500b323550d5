#pragma once
// A stand-in play scene for the map tick, and helpers that put units with
// bodies on a bare map node.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "eng/Scene.h"
#include "hud/VirtualPadLayer.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace maptest {

class FakeMapScene : public eng::Scene, public MapSceneServices {
  public:
    GameUnitB2DBodyNode* getLeaderUnit() const override { return leader; }
    void setLeaderUnit(GameUnitB2DBodyNode* unit) override { leader = unit; }
    void setPetUnit(GameUnitB2DBodyNode* unit) override { pet = unit; }
    const std::vector<int>& getHeldKeys() const override { return keys; }
    bool hasHudLayer() const override { return hud; }
    virtualPadLayer* getVirtualPad() const override { return pad; }
    void setActionButtonShow(bool show, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>* list) override {
        actionButtonCalls.push_back(show);
        lastTargetCount = list ? static_cast<int>(list->size()) : -1;
    }
    void setGamePlaySceneBgColorBgImg(const std::string& colour, const std::string& image) override {
        bgColour = colour;
        bgImage = image;
    }

    GameUnitB2DBodyNode* leader = nullptr;
    GameUnitB2DBodyNode* pet = nullptr;
    std::vector<int> keys;
    bool hud = true;
    virtualPadLayer* pad = nullptr;
    std::vector<bool> actionButtonCalls;
    int lastTargetCount = -2;
    std::string bgColour, bgImage;
};

/// An AI that moves its unit's node by a fixed step every frame.
class StepAI : public GameAINode {
  public:
    void gameAiUpdate(float) override {
        ++frames;
        if (unit) unit->setPosition(unit->getPosition() + step);
    }
    eng::Vec2 step;
    int frames = 0;
};

/// A unit of that kind and side with a circle body of radius `radius` px
/// at `p`, added to the map node and to its list; its AI is a StepAI.
inline GameUnitB2DBodyNode* addUnit(TileMapCombineNode* map, int type, int side, const eng::Vec2& p,
                                    float radius = 10.0f) {
    GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
    unit->unitType = type;
    unit->unitSide = side;
    unit->removeChild(unit->aiNode);
    auto* ai = new StepAI();
    ai->init();
    ai->autorelease();
    ai->unit = unit;
    unit->aiNode = ai;
    unit->addChild(ai);
    unit->setPosition(p);
    unit->lastPosition = p;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = toMetres(p);
    def.fixedRotation = false;
    setBodyUnit(def, unit);
    unit->body = map->world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius * kMetresPerPixel;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.filter.groupIndex = 1;
    unit->body->CreateFixture(&fd);
    map->addChild(unit);
    (side == UNIT_SIDE_HERO ? map->heroList : map->monsterList).push_back(unit);
    return unit;
}

inline StepAI* stepAI(GameUnitB2DBodyNode* unit) {
    return static_cast<StepAI*>(unit->aiNode);
}

/// A static box wall (pixels) with no user data.
inline b2Body* addWall(b2World* world, const eng::Vec2& centre, float halfW, float halfH) {
    b2BodyDef def;
    def.position = toMetres(centre);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(halfW * kMetresPerPixel, halfH * kMetresPerPixel);
    body->CreateFixture(&box, 0.0f);
    return body;
}

}  // namespace maptest
