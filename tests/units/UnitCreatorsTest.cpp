// The unit creators on a bundled area: the band at the entry, the monster
// level rule, event monsters beside their summoner, the pet runner and a
// summon skill's minions.
#include "AreaFixture.h"
#include "play/TileMapNode.h"
#include "units/GameAINode.h"
#include "units/GameSkillNode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

// Runs the unit creators against real area data and checks the units they leave in the map's
// lists. loadArea must come first in each test: it fills map, which is null until then, and the
// tests go on to read the leader from scene. New units land in heroList or monsterList according
// to their side, and the tests find them there by position or by count. Random choices are pinned
// by rolls(), whose values are used up strictly in the order in which the creators draw them.
class UnitCreators : public BundledAreaTest {
  protected:
    /// Loads the area (load steps 4 to 8) with a new game's band.
    void loadArea(const std::string& mapId) { map = loadBundledArea(holder, mapId, true); }

    /// A device whose next draws give these percent rolls in order.
    static std::shared_ptr<plat::SequenceRandomDevice> rolls(const std::vector<int>& values) {
        // Values are given as percent rolls and turned into the seeds that yield them, so a test
        // can state its rule in percent. A creator that draws one more number first would shift
        // all the values after it.
        std::vector<std::uint32_t> seeds;
        for (int v : values) seeds.push_back(seedForRoll(v));
        return std::make_shared<plat::SequenceRandomDevice>(seeds);
    }

    // Pets that were sent away may still be in heroList, marked as removed, so the list's size
    // would not tell how many are present. Needs a loaded map.
    int petUnits() const {
        int n = 0;
        for (const auto* u : map->heroList) {
            const bool pet = u->unitType == UNIT_TYPE_PET || u->unitType == UNIT_TYPE_SPECIAL_PET;
            // The condition covers the whole && expression, since ?: binds more loosely; a unit
            // adds 1 only when it is a pet and not removed.
            n += pet && u->aiNode->aiState != AI_STATE_REMOVED ? 1 : 0;
        }
        return n;
    }

    TileMapCombineNode* map = nullptr;
};

}  // namespace

// Follows a new game's band and the area's own monsters through loading: records are linked to
// units, and attributes are derived from the leader's.
TEST_F(UnitCreators, TheBandAndTheMonstersEnterTheArea) {
    loadArea("map_field_1");
    ASSERT_NE(scene->leader, nullptr);
    GameUnitB2DBodyNode* leader = scene->leader;
    EXPECT_EQ(leader->unitType, UNIT_TYPE_LEADER);
    EXPECT_EQ(leader->heroInfo, &HeroBandInfo::getInstance()->heroes.front());
    EXPECT_NE(leader->partyArrow, nullptr);
    EXPECT_FLOAT_EQ(leader->followTime, 0.8f);
    EXPECT_FLOAT_EQ(leader->unitSize, 40.0f);
    // The special pet joined without its record's hit points being lost.
    ASSERT_EQ(petUnits(), 1);
    const GameUnitB2DBodyNode* pet = nullptr;
    for (const auto* u : map->heroList) pet = u->unitType == UNIT_TYPE_SPECIAL_PET ? u : pet;
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->petInfo, &HeroBandInfo::getInstance()->pets.front());
    // The pet's speed comes from the leader's, at nine tenths of it, and not from a fixed number.
    EXPECT_FLOAT_EQ(pet->unitAttr[ATTR_MOVE_SPEED], leader->unitAttr[ATTR_MOVE_SPEED] * 0.9f);
    EXPECT_GE(pet->attackInterval, 1.0f);
    // Monsters: serials count on, bodies carry them, the check id and status stay.
    ASSERT_EQ(map->monsterList.size(), 3u);
    // Starts from the highest serial on the hero side, so the monsters must have been made after
    // the band and listed in the order of their making. With 2 as the highest, the three monsters
    // would carry 3, 4 and 5.
    int serial = 0;
    for (const auto* u : map->heroList) serial = std::max(serial, u->unitSerial);
    for (const auto* u : map->monsterList) {
        EXPECT_EQ(u->unitSerial, ++serial);
        EXPECT_EQ(bodyUnit(u->body), u);
        EXPECT_EQ(u->unitSide, UNIT_SIDE_MONSTER);
        EXPECT_FLOAT_EQ(u->unitHp, u->maxHp);
        EXPECT_EQ(u->getLocalZOrder(), map->unitZOrder(u->getPositionY()));
    }
    const GameUnitB2DBodyNode* slime = map->monsterList.back();
    EXPECT_EQ(slime->checkId, "field_slime");
    EXPECT_EQ(slime->eventId, "evt_field_slime");
    EXPECT_EQ(slime->hitStatus, 2);
    // Status 2 has to be set before the body is made, since a monster with that status gets a
    // static body.
    EXPECT_EQ(slime->body->GetType(), b2_staticBody);
    EXPECT_EQ(slime->tameable, 1);
}

// Levels below 10 are not rolled. From 10 up, the first roll picks a direction. Below 50, a second
// roll under 50 takes one level off and otherwise nothing changes. From 50 up, a second roll under
// 30 adds two levels, under 60 one, and otherwise none. Each difficulty step then adds 100: level
// 10 with rolls 0 and 0 at difficulty 2 gives 9 + 200 = 209.
TEST_F(UnitCreators, MonsterLevelRule) {
    loadArea("map_village");
    struct Case {
        int level, r1, r2, difficulty, expected;
    };
    const Case cases[] = {
        {9, 0, 0, 0, 9},     {10, 49, 49, 0, 9},  {10, 49, 50, 0, 10},
        {10, 50, 29, 0, 12}, {10, 99, 30, 0, 11}, {10, 70, 59, 0, 11},
        {10, 70, 60, 0, 10}, {10, 0, 0, 2, 209},  {9, 0, 0, 1, 109},
    };
    for (const Case& c : cases) {
        GameProgress::getInstance()->difficulty = c.difficulty;
        // A fresh device for each row, so that every row starts at its own first roll whatever the
        // row before it used.
        plat::ScopedRandomDevice device(rolls({c.r1, c.r2}));
        EXPECT_EQ(map->getMonsterLevel(c.level, true), c.expected) << c.level << " " << c.r1 << " " << c.r2;
    }
    GameProgress::getInstance()->difficulty = 2;
    plat::ScopedRandomDevice device(rolls({0, 0}));
    // The difficulty is still 2 here, so the result of 9 instead of 209 comes from the second
    // argument alone.
    EXPECT_EQ(map->getMonsterLevel(10, false), 9);  // a summoned monster: no difficulty bonus
    // Arena areas take the leader's level band, whatever the difficulty.
    GameProgress::getInstance()->currentMapId = "dun_balrog_arena4";
    scene->leader->unitLevel = 47;
    // Neither the given level 1 nor the bonus for difficulty 2 shows in the result; 43 comes from
    // the leader's 47.
    EXPECT_EQ(map->getMonsterLevel(1, true), 43);
    // Having "arena" in its name does not make a map an arena: this one is refused and the next is
    // accepted.
    EXPECT_EQ(isArenaMap("dun_balrog_arena6"), 0);
    EXPECT_EQ(isArenaMap("dun_graywolf_arena"), 1);
}

// addEvtOneMonster gives back null for an unknown character id and for a missing sub map, so
// callers have to check the result.
TEST_F(UnitCreators, EventMonstersAndSummonedUnits) {
    loadArea("map_field_1");
    // A given level of 0 falls back on this one, which the rolled unit below depends on.
    map->mapLevel = 30;
    TileMapNode* sub = map->subMapList.front();
    GameUnitB2DBodyNode* leader = scene->leader;
    EXPECT_EQ(map->addEvtOneMonster("chmon_none", "-1", 5, 1, leader->getPosition(), sub, nullptr), nullptr);
    EXPECT_EQ(map->addEvtOneMonster("chmon_wolf_b", "-1", 5, 1, leader->getPosition(), nullptr, nullptr),
              nullptr);
    GameUnitB2DBodyNode* five =
        map->addEvtOneMonster("chmon_wolf_b", "-1", 5, 1, leader->getPosition(), sub, nullptr);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->unitLevel, 5);
    // The id "-1" stands for none and is stored as an empty string, while a real one such as
    // "pack" is kept as given.
    EXPECT_EQ(five->checkId, "");
    {
        // The new unit's AI draws its wave re-order time and its idle stay
        // time first, then come the two level rolls.
        plat::ScopedRandomDevice device(rolls({0, 0, 50, 0}));
        GameUnitB2DBodyNode* rolled =
            map->addEvtOneMonster("chmon_wolf_b", "pack", 0, 1, leader->getPosition(), sub, nullptr);
        // Level 0 becomes the map's 30, and the rolls 50 and 0 add two, which makes 32.
        EXPECT_EQ(rolled->unitLevel, 32);
        EXPECT_EQ(rolled->checkId, "pack");
    }
    // A hero-side summoner makes a skill summon beside it: melee in front,
    // ranged behind, half its size plus 50 pixels away.
    leader->facingAngle = 0.0f;
    const eng::Vec2 at = leader->getPosition();
    GameUnitB2DBodyNode* melee = map->addEvtOneMonster("chmon_wolf_b", "-1", 3, 1, at, sub, leader);
    GameUnitB2DBodyNode* ranged = map->addEvtOneMonster("chmon_ghost_w", "-1", 3, 1, at, sub, leader);
    ASSERT_NE(melee, nullptr);
    ASSERT_NE(ranged, nullptr);
    EXPECT_EQ(melee->unitType, UNIT_TYPE_SKILL_SUMMON);
    EXPECT_EQ(melee->unitSide, UNIT_SIDE_HERO);
    EXPECT_FLOAT_EQ(melee->aiNode->idleStayTime, 0.5f);
    EXPECT_FLOAT_EQ(melee->aiNode->lifetime, 999999.0f);  // no running skill
    EXPECT_EQ(melee->unitLevel, 3);                       // no difficulty rule under a summoner
    // For a leader of size 40 this is 20 + 50 = 70 pixels. The tolerance of 30 leaves room for
    // scatter and still tells front from back: 40 to 100 pixels ahead or behind.
    const float reach = leader->unitSize * 0.5f + 50.0f;
    EXPECT_NEAR(melee->getPositionX(), at.x + reach, 30.0f);
    EXPECT_NEAR(ranged->getPositionX(), at.x - reach, 30.0f);
    // It is made by the monster creator but belongs to the hero side, and it must be listed there
    // exactly once.
    EXPECT_EQ(std::count(map->heroList.begin(), map->heroList.end(), melee), 1);
}

// Only one pet may be out at a time. The new game's special pet is already in the area, so a count
// of 1 after the summon means that it was sent away.
TEST_F(UnitCreators, ASecondPetSendsTheFirstAway) {
    loadArea("map_field_1");
    HeroBandInfo* band = HeroBandInfo::getInstance();
    ST_PET_UNIT_INFO wolf;
    initPetUnitInfo(&wolf);
    wolf.unitId = "chmon_wolf_b";
    wolf.petKey = 4242;
    wolf.level = 3;
    wolf.attackKey = "attack_fire";
    wolf.attackValue = 7.0f;
    wolf.maxHp = wolf.hp = 90.0f;
    band->pets.push_back(wolf);
    // Taken after the push_back, because the record in the band is a copy and wolf itself is no
    // longer the one in use.
    ST_PET_UNIT_INFO* record = &band->pets.back();
    map->runPetUnitSummon(record, true);
    EXPECT_EQ(petUnits(), 1);
    EXPECT_EQ(band->summonedPetKey, 4242);
    ASSERT_NE(scene->pet, nullptr);
    const GameUnitB2DBodyNode* pet = scene->pet;
    EXPECT_EQ(pet->unitType, UNIT_TYPE_PET);
    EXPECT_LE(pet->unitSize, 30.0f);
    EXPECT_FLOAT_EQ(pet->unitAttr[ATTR_ATTACK_NORMAL], 0.0f);
    // The record's attack_fire value goes to this slot while the normal attack stays at 0. The
    // result is above 7 because the record's value is only part of it.
    EXPECT_GT(pet->unitAttr[ATTR_ATTACK_NORMAL + 2], 7.0f);
    EXPECT_FLOAT_EQ(pet->unitHp, 90.0f);
    // Without a "subskill" ability the sub-skill is gone; the basic attack stays.
    for (const auto& r : pet->skillList) EXPECT_NE(r.skillKind, SKILL_KIND_SKILL) << r.skillId;
    // A dead pet record is not summoned.
    record->aliveState = 0;
    map->runPetUnitSummon(record, true);
    EXPECT_EQ(petUnits(), 1);
}

// childUnitSummonRun takes no arguments and works from the caster's running skill, so that has to
// be set before the first cast.
TEST_F(UnitCreators, SummonSkillMinions) {
    loadArea("map_field_1");
    TileMapNode* sub = map->subMapList.front();
    GameUnitB2DBodyNode* caster = map->addEvtOneMonster(
        "chmon_imp_c", "-1", 9, 1, scene->leader->getPosition() + eng::Vec2(200, 0), sub, nullptr);
    ASSERT_NE(caster, nullptr);
    COMBAT_SKILL_INFO* bomb = caster->getSelectedSkillInfo("skd_spore_bomb");
    ASSERT_NE(bomb, nullptr);
    // Its passive is learned at level 0 here, so it adds nothing.
    caster->skillNode->runningSkill = bomb;
    // A count is kept rather than an iterator, as it stays right however the list grows during the
    // casts.
    const size_t before = map->monsterList.size();
    std::vector<size_t> placed;
    for (int cast = 0; cast < 3; ++cast) {
        const size_t n = map->monsterList.size();
        caster->childUnitSummonRun();
        placed.push_back(map->monsterList.size() - n);
    }
    // A cast places two minions while there is room for three in all: two, then the one that is
    // left, then none. With the room used up, the skill becomes unavailable and its cooldown
    // starts at the full delay.
    EXPECT_EQ(placed, (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(bomb->summonAvailable, 0);
    EXPECT_FLOAT_EQ(bomb->summonCooldown, bomb->summonDelay);
    for (auto it = std::next(map->monsterList.begin(), static_cast<long>(before));
         it != map->monsterList.end(); ++it) {
        EXPECT_EQ((*it)->summonerSerial, caster->unitSerial);
        EXPECT_EQ((*it)->summonedMinion, 1);
        // The minion's own skill takes its level from the summoning skill, so a stronger cast
        // makes stronger minions.
        EXPECT_EQ((*it)->getSelectedSkillInfo("skd_spore_suicide")->skillLevel, bomb->skillLevel);
        EXPECT_LE(std::fabs((*it)->getPositionX() - caster->getPositionX()), 4.0f);
    }
}

TEST_F(UnitCreators, TheFinalBossSendsItsGuardsToTheirPoints) {
    loadArea("map_field_1");
    TileMapNode* sub = map->subMapList.front();
    const eng::Vec2 at = scene->leader->getPosition() + eng::Vec2(300, 0);
    GameUnitB2DBodyNode* boss = map->addEvtOneMonster(kFinalBossCharId, "-1", 20, 1, at, sub, nullptr);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->unitType, UNIT_TYPE_BOSS);
    EXPECT_EQ(boss->body->GetType(), b2_staticBody);
    // Two named points, at x 100 and 101 with the same y of 200. They carry the sub map's name and
    // must be in the list before the cast that looks for them.
    for (int i = 0; i < 2; ++i) {
        map->nickPointList.push_back({sub->mapName, "SP" + std::to_string(i), 100.0f + i, 200.0f});
    }
    COMBAT_SKILL_INFO* guards = boss->getSelectedSkillInfo("skd_boss_ishugil_5");
    ASSERT_NE(guards, nullptr);
    boss->skillNode->runningSkill = guards;
    const size_t before = map->monsterList.size();
    boss->childUnitSummonRun();
    ASSERT_EQ(map->monsterList.size(), before + 1);
    const GameUnitB2DBodyNode* guard = map->monsterList.back();
    // The caster stands elsewhere, so y 200 shows that a point was used. Which of the two it was
    // is left open.
    EXPECT_FLOAT_EQ(guard->getPositionY(), 200.0f);
    // Node and body must move together: the body's x times 32 has to give the node's x again.
    EXPECT_NEAR(guard->body->GetPosition().x * 32.0f, guard->getPositionX(), 1e-3f);
    EXPECT_EQ(boss->summonShield, 1);
}

// A retired record stays in the band's list with state 3, so the list grows to three while one
// summon is active. Levels are clamped from 1 to 300, with 0 kept as it is: -3 becomes 1 and 500
// becomes 300.
TEST_F(UnitCreators, AScrollSummonRetiresTheOldestAtCapacityAndClampsItsLevel) {
    loadArea("map_field_1");
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->summons.clear();
    // Capacity 1 (no mastery bonus): the second summon retires the first.
    EXPECT_EQ(map->runScrollUnitSummon("chmon_wolf_b", 0), 1);
    ASSERT_EQ(band->summons.size(), 1u);
    EXPECT_EQ(band->summons.front().level, 0);  // a level-0 scroll stores 0
    EXPECT_EQ(band->summons.front().state, 1);
    EXPECT_FLOAT_EQ(band->summons.front().secondsLeft, 1200.0f);
    GameUnitB2DBodyNode* first = map->heroList.back();
    // The unit points straight at its record inside the band's list, so the records must not move
    // while units refer to them.
    ASSERT_EQ(first->summonInfo, &band->summons.front());
    EXPECT_EQ(first->unitType, UNIT_TYPE_SUMMON);
    EXPECT_FLOAT_EQ(band->summons.front().hp, first->maxHp);

    EXPECT_EQ(map->runScrollUnitSummon("chmon_slime_g", -3), 1);
    // Retiring kills the unit but must not free it during the call, since first is still read
    // here.
    EXPECT_EQ(first->aiNode->aiState, AI_STATE_DEAD);
    EXPECT_FLOAT_EQ(first->unitHp, 0.0f);
    EXPECT_EQ(band->summons.front().state, 3);
    EXPECT_EQ(band->summons.back().level, 1);
    GameUnitB2DBodyNode* second = map->heroList.back();
    EXPECT_EQ(second->summonInfo, &band->summons.back());
    EXPECT_EQ(second->aiNode->aiState, AI_STATE_IDLE);

    // The retired record is skipped: the next summon retires the second.
    EXPECT_EQ(map->runScrollUnitSummon("chmon_wolf_b", 500), 1);
    EXPECT_EQ(second->aiNode->aiState, AI_STATE_DEAD);
    EXPECT_EQ(band->summons.back().level, 300);
    EXPECT_EQ(band->summons.size(), 3u);
}
