#pragma once
// Shared set-up of the hit, buff and death tests: the AI fixture's bare map
// with the shipped tables, a scene that records what hits and deaths ask of
// it, fighters with rigs and serial numbers, and bullets of a given skill.
#include <memory>
#include <string>
#include <vector>

#include "plat/RandomDevice.h"
#include "support/GameDataScope.h"
#include "support/RollSeeds.h"
#include "units/AiFixture.h"
#include "units/AttackBullet.h"
#include "units/DamageCalc.h"
#include "units/DamageNumbers.h"

namespace combattest {

/// The play scene as hits and deaths see it.
class CombatScene : public aitest::AiScene {
  public:
    int getPlayState() const override { return playState; }
    void setPlayState(int state) override { playState = state; }
    int getSubPopupCount() const override { return popups; }
    void screenEffect_Shake_m() override { ++shakesM; }
    void screenEffect_Shake_s() override { ++shakesS; }
    void setDeathCountdown(float seconds) override { deathCountdown = seconds; }
    void setBossMonHpGauge() override { ++bossGauges; }
    void removeBossInfo() override { ++bossRemovals; }
    void showRevivePopUp() override { ++revivePopups; }
    GameUnitB2DBodyNode* getPetUnit() const override { return petUnit; }
    void setPetUnit(GameUnitB2DBodyNode* unit) override { petUnit = unit; }
    eng::Node* addLeaderBuffDeBuff(const std::string& image) override {
        icons.push_back(image);
        eng::Node* icon = eng::Node::create();
        iconHolder->addChild(icon);
        return icon;
    }
    void setHUDLeaderBuffDeBuff(GameUnitB2DBodyNode*) override { ++buffRows; }
    void showAttackedMonsterInfo(GameUnitB2DBodyNode*) override { ++monsterPanels; }
    void showHudPetUnitIcon() override { ++petIcons; }
    void showLevelUpTutorial() override { ++tutorials; }
    void checkWavePlay(float) override { ++waveChecks; }

    int playState = 1, popups = 0;
    int shakesM = 0, shakesS = 0, bossGauges = 0, bossRemovals = 0, revivePopups = 0;
    float deathCountdown = 0.0f;
    GameUnitB2DBodyNode* petUnit = nullptr;
    std::vector<std::string> icons;
    eng::Node* iconHolder = nullptr;
    int buffRows = 0, monsterPanels = 0, petIcons = 0, tutorials = 0, waveChecks = 0;
};

inline COMBAT_SKILL_DAMAGE_INFO entry(const char* kind, const char* attr, int base, int perLevel = 0,
                                      float r1 = 0.0f, float r2 = 0.0f, const char* text = "-1") {
    COMBAT_SKILL_DAMAGE_INFO e;
    e.damageType = kind;
    e.damageAttr = attr;
    e.damageText = text;
    e.damageBase = base;
    e.damagePerLevel = perLevel;
    e.damageReal1 = r1;
    e.damageReal2 = r2;
    return e;
}

class CombatFixture : public aitest::AiFixture {
  protected:
    aitest::AiScene* makeScene() override {
        combat = new CombatScene();
        return combat;
    }
    void SetUp() override {
        AiFixture::SetUp();
        eng::FileUtils::getInstance()->addSearchPath(std::string(GAME_BINARY_DIR) + "/", false);
        combat->iconHolder = eng::Node::create();
        combat->addChild(combat->iconHolder);
        map->loadSkillElementalFeedbackData();
    }

    /// A unit with a rig, a serial number and attributes by name.
    GameUnitB2DBodyNode* fighter(int type, int side, const eng::Vec2& p) {
        GameUnitB2DBodyNode* u = unit(type, side, p);
        u->unitSerial = ++serials;
        rig(u);
        u->knockBackClass = 0;
        u->hitReaction = 0;
        return u;
    }
    static void set(GameUnitB2DBodyNode* u, const char* attr, float value) {
        u->unitAttr[getAttributeIndex(attr)] = value;
    }

    /// A skill of that pattern with the given entries (mode 0: flat values).
    static COMBAT_SKILL_INFO skillOf(int pattern, std::vector<COMBAT_SKILL_DAMAGE_INFO> entries,
                                     int kind = SKILL_KIND_SKILL, int level = 1) {
        COMBAT_SKILL_INFO s = makeCombatSkillRecord("sk_test", level, kind);
        s.patternType = pattern;
        s.damages = std::move(entries);
        return s;
    }

    /// A bullet of `owner` carrying `s`, at `p`, on the map's bullet list.
    AttackBullet* bulletOf(GameUnitB2DBodyNode* owner, const COMBAT_SKILL_INFO& s,
                           const eng::Vec2& p = {0, 0}) {
        AttackBullet* b = AttackBullet::create();
        b->skill = s;
        b->side = owner->unitSide;
        b->ownerSerial = owner->unitSerial;
        b->attackType = ATTACK_TYPE_FLAME_THROWER;  // neither block nor dodge
        b->setPosition(p);
        map->addAttackBullet(b, 0);
        return b;
    }

    /// Applies the bullet's own skill to `target`.
    static void hit(AttackBullet* b, GameUnitB2DBodyNode* target, bool* flag = nullptr) {
        b->applyAttackDamage(&b->skill, target,
                             HIT_POINT{target->getPositionX(), target->getPositionY(), 0.0f}, flag, nullptr);
    }

    testsupport::GameDataScope data;
    CombatScene* combat = nullptr;
    int serials = 0;
};

}  // namespace combattest
