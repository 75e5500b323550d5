// A unit's skeletons on the bundled rigs: shared facing nodes, mirror-only
// turns, costume images by facing and slot, the body-skin armour, tint and
// aura by hit status, hit flashes in frame time and the hp bar.
#include "UnitsFixture.h"
#include "core/ItemRecord.h"
#include "eng/ProgressTimer.h"
#include "eng/Scene.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

using eng::spine::SkeletonAnimation;

namespace {

class UnitSkeletons : public UnitsTest {
  protected:
    void SetUp() override {
        UnitsTest::SetUp();
        load();
        eng::Scene* scene = harness.runScene();
        map = TileMapCombineNode::create();
        map->world = new b2World(b2Vec2(0.0f, 0.0f));
        scene->addChild(map);
    }

    GameUnitB2DBodyNode* place(const std::string& id, int type, ST_HERO_INFO* hero = nullptr) {
        GameUnitB2DBodyNode* u = GameUnitB2DBodyNode::create();
        u->unitType = type;
        u->unitSide = type <= UNIT_TYPE_SPECIAL_PET ? UNIT_SIDE_HERO : UNIT_SIDE_MONSTER;
        u->charId = id;
        u->heroInfo = hero;
        u->setContentSize(eng::Size(40, 40));
        map->addChild(u);
        u->setDirectionAnimation();
        return u;
    }

    /// The texture shown in a slot of a skeleton, or "".
    static std::string slotImage(SkeletonAnimation* sk, const char* slot) {
        eng::spine::Slot* s = sk ? sk->findSlot(slot) : nullptr;
        const auto* region = s ? dynamic_cast<const eng::spine::RegionAttachment*>(s->attachment) : nullptr;
        return region ? region->path : std::string();
    }

    EngineHarness harness;
    TileMapCombineNode* map = nullptr;
};

}  // namespace

TEST_F(UnitSkeletons, FacingsShareNodesAndTurnByMirroring) {
    GameUnitB2DBodyNode* u = place("chmon_wolf_b", UNIT_TYPE_MONSTER);
    ASSERT_EQ(u->skeletonList.size(), 2u);  // a south and a north file, one skin
    EXPECT_EQ(u->directionSkeletons[0].skeleton, u->directionSkeletons[6].skeleton);
    EXPECT_EQ(u->directionSkeletons[3].skeleton, u->directionSkeletons[5].skeleton);
    EXPECT_NE(u->directionSkeletons[0].skeleton, u->directionSkeletons[4].skeleton);
    // Every skeleton comes from the merged skin of its set.
    EXPECT_EQ(u->skeletonList.front().skin, "black");
    EXPECT_EQ(map->skeletonCache.size(), 2u);
    SkeletonAnimation* south = u->directionSkeletons[0].skeleton;
    EXPECT_TRUE(south->isVisible());
    EXPECT_FALSE(u->directionSkeletons[4].skeleton->isVisible());
    EXPECT_EQ(south->getCurrent(0)->animation->name, "stand");
    // South to east shares the node: only the mirror sign changes.
    u->changeMoveDirectionAnimation(DIRECTION_EAST);
    EXPECT_TRUE(south->isVisible());
    EXPECT_LT(south->getScaleX(), 0.0f);
    u->changeMoveDirectionAnimation(DIRECTION_NORTH);
    EXPECT_FALSE(south->isVisible());
    EXPECT_TRUE(u->getPresentSkeleton()->isVisible());
    EXPECT_GT(u->getPresentSkeleton()->getScaleX(), 0.0f);
    // A second wolf reuses the cached renderers.
    place("chmon_wolf_b", UNIT_TYPE_MONSTER);
    EXPECT_EQ(map->skeletonCache.size(), 2u);
    // Animations play on every skeleton; none hides them all.
    u->changeUnitAnimation("walk", true);
    for (const auto& e : u->skeletonList) EXPECT_EQ(e.node->getCurrent(0)->animation->name, "walk");
    u->changeUnitAnimation("", true);
    for (const auto& e : u->skeletonList) EXPECT_FALSE(e.node->isVisible());
    // No row: a shadow and no skeletons.
    GameUnitB2DBodyNode* none = place("chmon_none", UNIT_TYPE_MONSTER);
    EXPECT_TRUE(none->skeletonList.empty());
    EXPECT_NE(none->shadow, nullptr);
    EXPECT_EQ(none->getPresentSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(GameUnitB2DBodyNode::getPointHitBoxMaxY(nullptr), 0.0f);
}

TEST_F(UnitSkeletons, CostumesBySlotAndFacing) {
    ST_HERO_INFO hero;
    initHeroInfo(&hero);
    hero.heroId = "chhero_heyni";
    GameUnitB2DBodyNode* u = place("chhero_heyni", UNIT_TYPE_LEADER, &hero);
    // The default flag costume: north and south images in their own skeletons.
    EXPECT_EQ(slotImage(u->directionSkeletons[4].skeleton, "flag"),
              "res/effects/char_effect/costume_ne/flag1.png");
    EXPECT_EQ(slotImage(u->directionSkeletons[0].skeleton, "flag"),
              "res/effects/char_effect/costume_se/flag1.png");
    // Weapon slots show their default images; any other slot its folder's image.
    EXPECT_EQ(slotImage(u->directionSkeletons[0].skeleton, "whip1"),
              "res/effects/char_effect/whip/whip999.png");
    u->changeSlotImage("sword1", "sword3");
    EXPECT_EQ(slotImage(u->directionSkeletons[4].skeleton, "sword1"),
              "res/effects/char_effect/sword/sword3.png");
    // Names that leave the tree or miss their file change nothing.
    for (const char* bad : {"../../secret", "missing7"}) {
        u->changeSlotImage("sword1", bad);
        EXPECT_EQ(slotImage(u->directionSkeletons[0].skeleton, "sword1"),
                  "res/effects/char_effect/sword/sword3.png");
    }
    // While attacking with the whip the whip slot keeps the animation's own image.
    COMBAT_SKILL_INFO whip = makeCombatSkillRecord("skd_melee_whip", 1, 0);
    u->skillNode->runningSkill = &whip;
    u->aiNode->aiState = AI_STATE_ATTACK;
    setBasicCostumeSlotImageName("whip1", "whip999", &u->costumeSlots);
    u->directionSkeletons[0].skeleton->setAttachment("whip1", "slot_whip1");
    u->changeUnitAnimation("attack", false);
    EXPECT_EQ(slotImage(u->directionSkeletons[0].skeleton, "whip1"),
              "res/effects/char_effect/whip/whip999.png");
    u->aiNode->aiState = AI_STATE_IDLE;
    u->changeUnitAnimation("stand", true);
    EXPECT_EQ(slotImage(u->directionSkeletons[0].skeleton, "whip1"),
              "res/effects/char_effect/whip/whip999.png");
}

TEST_F(UnitSkeletons, BodySkinArmourChangesTheSkeletonSet) {
    ST_ITEM armour;
    armour.itemId = "fit_demon_armor";
    armour.groupType = ITY_EQUIP;
    armour.count = 1;
    int64_t key = -1;
    ASSERT_TRUE(ItemInven::getInstance()->addaddItemToEquipItemInven(&armour, true, &key));
    ST_HERO_INFO hero;
    initHeroInfo(&hero);
    hero.heroId = "chhero_heyni";
    hero.equipSlots[1] = key;
    GameUnitB2DBodyNode* u = place("chhero_heyni", UNIT_TYPE_HERO, &hero);
    ASSERT_FALSE(u->skeletonList.empty());
    EXPECT_EQ(u->skeletonList.front().skin, "demon");
    // Taking it off and rebuilding brings the plain set back.
    hero.equipSlots[1] = -1;
    u->changeEquipCostumeItemShowCharAni();
    EXPECT_EQ(u->skeletonList.front().skin, "normal");
    EXPECT_EQ(u->skeletonList.size(), 2u);
}

TEST_F(UnitSkeletons, ColourAndAuraFollowTheHitStatus) {
    GameUnitB2DBodyNode* u = place("chmon_wolf_b", UNIT_TYPE_MONSTER);
    struct Case {
        int status;
        int red;
        bool aura;
    };
    // In this order: the dormant tints keep an aura; only status 1 takes it away.
    for (const Case& c : {Case{0, 255, true}, Case{2, 104, true}, Case{3, 104, true}, Case{1, 255, false},
                          Case{4, 255, false}}) {
        u->hitStatus = c.status;
        u->changeAnimationColor();
        for (const auto& e : u->skeletonList) EXPECT_EQ(e.node->getColor().r, c.red) << c.status;
        EXPECT_EQ(u->unbeatAura != nullptr, c.aura) << c.status;
    }
    // Invincible twice: still one aura; a summon shield keeps it.
    u->hitStatus = 0;
    u->changeAnimationColor();
    u->changeAnimationColor();
    int auras = 0;
    for (eng::Node* child : u->getChildren()) auras += child == u->unbeatAura ? 1 : 0;
    EXPECT_EQ(auras, 1);
    u->summonShield = 1;
    u->hitStatus = 1;
    u->changeAnimationColor();
    EXPECT_NE(u->unbeatAura, nullptr);
    u->gateState = 0;
    u->changeAnimationColor2();
    EXPECT_EQ(u->getPresentSkeleton()->getColor().g, 70);
}

TEST_F(UnitSkeletons, FlashesRunInFrameTime) {
    GameUnitB2DBodyNode* u = place("chmon_wolf_b", UNIT_TYPE_MONSTER);
    SkeletonAnimation* sk = u->getPresentSkeleton();
    u->hitWhiteFlashActionRun();
    harness.step(1);
    EXPECT_EQ(sk->getBlendFunc().dst, eng::spine::BLEND_ONE);
    harness.advance(0.16f);
    EXPECT_EQ(sk->getBlendFunc().dst, eng::spine::BLEND_ONE_MINUS_SRC_ALPHA);
    harness.advance(0.5f);
    EXPECT_EQ(sk->getBlendFunc().dst, eng::spine::BLEND_ONE_MINUS_SRC_ALPHA);
    u->hitTintActionRun();
    harness.step(1);
    EXPECT_EQ(sk->getColor().g, 0);
    harness.advance(0.5f);
    EXPECT_EQ(sk->getColor().g, 255);
}

TEST_F(UnitSkeletons, HpBarOverTheHitBox) {
    GameUnitB2DBodyNode* u = place("chmon_wolf_b", UNIT_TYPE_MONSTER);
    u->hpBarOffset = 10.0f;
    u->maxHp = 200.0f;
    u->unitHp = 50.0f;
    u->makeHpProgressBar();
    ASSERT_NE(u->hpBarFrame, nullptr);
    ASSERT_NE(u->hpGauge, nullptr);
    const float top = GameUnitB2DBodyNode::getPointHitBoxMaxY(u->getPresentSkeleton());
    EXPECT_GT(top, 0.0f);
    EXPECT_FLOAT_EQ(u->hpBarFrame->getPositionY(), 20.0f + top + 10.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<eng::ProgressTimer*>(u->hpGauge)->getPercentage(), 25.0f);
    struct Case {
        int status, aiType, type;
        const char* id;
        bool shown;
    };
    for (const Case& c :
         {Case{1, 1, 7, "chmon_wolf_b", true}, Case{2, 1, 7, "chmon_wolf_b", false},
          Case{1, AI_TYPE_NPC, 7, "chmon_wolf_b", false}, Case{1, 1, 8, "chmon_wolf_b", false},
          Case{1, 1, 9, "chmon_wolf_b", false}, Case{1, 0, 6, "chhero_cashu", false}}) {
        u->hitStatus = c.status;
        u->aiType = c.aiType;
        u->unitType = c.type;
        u->charId = c.id;
        u->checkShowHpBarByAtkAvailable();
        EXPECT_EQ(u->hpBarFrame->isVisible(), c.shown) << c.status << " " << c.aiType << " " << c.type;
    }
}
