// Wave play against a fake event engine, and the unit setters that map
// events use on a bundled area.
#include "UnitsFixture.h"
#include "eng/spine/SkeletonNodes.h"
#include "play/GamePlayScene.h"
#include "play/MapTestSupport.h"
#include "play/TileMapNode.h"
#include "play/WavePlay.h"
#include "support/EngineHarness.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

/// Knows the statements "SPAWN,<id>" (first parser) and "SPAWN2,<id>"
/// (second parser); the WAVE_READY announcement moves to the next wave
/// and spawns it, as the announcement's end does in play.
class FakeWaveEngine : public WaveEventServices {
  public:
    // The text after the first comma becomes the one entry of texts. The character at index 5
    // picks the kind: "SPAWN,a" has the comma there and gives kind 1, "SPAWN2,b" has '2' there and
    // gives kind 2. A null item is refused like a missing value, because cJSON answers null for a
    // lookup in it and false for its type. Refusals of an unknown text still count in parses.
    bool parseWaveAction(const cJSON* item, ST_EVENT_ACTION* action) override {
        const cJSON* value = cJSON_GetObjectItem(item, "value");
        if (!cJSON_IsString(value)) return false;
        const std::string text = value->valuestring;
        ++parses;
        if (text.rfind("SPAWN,", 0) == 0 || text.rfind("SPAWN2,", 0) == 0) {
            action->kind = text[5] == '2' ? 2 : 1;
            action->texts = {text.substr(text.find(',') + 1)};
            return true;
        }
        return false;
    }
    // front() relies on parseWaveAction having put one text into each action it accepted.
    void addListRunEvtAction(std::vector<ST_EVENT_ACTION>& actions) override {
        for (const auto& a : actions) spawned.push_back(a.texts.front());
        ++queues;
    }
    // The wave number must go up before the spawn, which reads it from the same info. The call
    // runs inside checkWavePlay, so the test sees the next wave within the frame that announced
    // it.
    void addListOneRunEvtAction(const ST_EVENT_ACTION& action) override {
        if (action.kind != kEventWaveReadyCode) return;
        ++readies;
        ++info->currentWave;
        waveMonsterSpawn(*info, *this);
    }
    void waveClearEventActionCheck() override { clearChecks.push_back(frame); }

    // Not owned. It must be set before a WAVE_READY announcement arrives, since the handler
    // dereferences it unchecked.
    WAVE_PLAY_INFO* info = nullptr;
    std::vector<std::string> spawned;
    std::vector<int> clearChecks;
    int parses = 0, queues = 0, readies = 0, frame = 0;
};

// Each text is one event in JSON form, as the wave data holds it before parsing.
ST_WAVE_INFO wave(const std::string& name, std::vector<std::string> texts) {
    return ST_WAVE_INFO{name, std::move(texts)};
}

}  // namespace

TEST(WavePlay, ThreeWavesWithPausesAndTheWinPopup) {
    WAVE_PLAY_INFO info;
    initWavePlayInfo(&info);
    // The first wave puts an unreadable text between two good ones, and the second starts with a
    // statement the parser refuses. A bad entry must cost only itself: the expected spawns are
    // still a, b and later c.
    info.waves = {wave("w0", {R"({"value":"SPAWN,a"})", "not json", R"({"value":"SPAWN2,b"})"}),
                  wave("w1", {R"({"value":"UNKNOWN,x"})", R"({"value":"SPAWN,c"})"}),
                  wave("w2", {R"({"value":"SPAWN,d"})"})};
    info.waveCount = 3;
    FakeWaveEngine engine;
    engine.info = &info;
    int wins = 0;
    bool monstersLeft = true;
    // The frame number rises before the call, so a clear check records the number of the frame
    // that caused it. The third argument is the wave mode, here on.
    auto frame = [&] {
        ++engine.frame;
        checkWavePlay(info, monstersLeft, 1, 1.0f / 60.0f, engine, [&] { ++wins; });
    };
    waveMonsterSpawn(info, engine);
    // The first spawn moves the wave number from -1 to 0 by itself. Later the announcement raises
    // it and the spawn leaves it alone, so the number is 1 and not 2 after the first clear.
    EXPECT_EQ(info.currentWave, 0);
    EXPECT_EQ(info.running, 1);
    EXPECT_EQ(engine.spawned, (std::vector<std::string>{"a", "b"}));
    // While a monster (or an NPC) stands on the map nothing happens.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_TRUE(engine.clearChecks.empty());
    // Clearing the first wave acts at once: WAVE_CLEAR, then the next wave.
    monstersLeft = false;
    frame();
    EXPECT_EQ(engine.clearChecks.size(), 1u);
    EXPECT_EQ(engine.readies, 1);
    EXPECT_EQ(info.currentWave, 1);
    EXPECT_EQ(engine.spawned.back(), "c");
    // The second clear waits 5 s.
    const int clearedAt = engine.frame;
    while (engine.readies < 2 && engine.frame < clearedAt + 400) frame();
    // Five seconds are 300 frames, with two frames of tolerance. The loop above gives up after 400
    // frames, about 6.7 s, so a clear that never comes fails here instead of hanging the test.
    EXPECT_NEAR((engine.frame - clearedAt) / 60.0f, 5.0f, 2.0f / 60.0f);
    EXPECT_EQ(info.currentWave, 2);
    // The last wave: flag 2 and the win popup at once, WAVE_CLEAR 5 s later.
    frame();
    EXPECT_EQ(info.running, 2);
    EXPECT_EQ(wins, 1);
    // Counted after the winning frame, so the loop below waits for exactly one further clear
    // check.
    const size_t checks = engine.clearChecks.size();
    const int wonAt = engine.frame;
    while (engine.clearChecks.size() == checks && engine.frame < wonAt + 400) frame();
    EXPECT_NEAR((engine.frame - wonAt) / 60.0f, 5.0f, 2.0f / 60.0f);
    EXPECT_EQ(info.running, 0);
    // Ten more seconds with an empty map: once the flag is back at 0, neither the popup nor an
    // announcement may repeat.
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(engine.readies, 2);
}

// Each call breaks one condition alone. The map is empty and the flag is 1 in both, so only the
// wave number in the first and the mode in the second can hold the clear back. The engine's info
// stays null because no announcement may come.
TEST(WavePlay, NoWaveModeOrNoStartedWaveDoesNothing) {
    WAVE_PLAY_INFO info;
    initWavePlayInfo(&info);
    info.waveCount = 1;
    info.running = 1;
    FakeWaveEngine engine;
    checkWavePlay(info, false, 1, 0.1f, engine, nullptr);  // current wave -1 < start 0
    info.currentWave = 0;
    checkWavePlay(info, false, 0, 0.1f, engine, nullptr);  // wave mode off
    EXPECT_EQ(info.running, 1);
    EXPECT_TRUE(engine.clearChecks.empty());
}

namespace {

class UnitSetters : public UnitsTest {
  protected:
    // The order matters: the base set-up points the file search at the fixture folders and clears
    // the singletons, load() then fills the tables, and the area is built from them under a node
    // of the running scene.
    void SetUp() override {
        UnitsTest::SetUp();
        load();
        auto* scene = new maptest::FakeMapScene();
        scene->init();
        harness.runScene(scene);
        scene->autorelease();
        eng::Node* holder = eng::Node::create();
        scene->addChild(holder);
        map = loadBundledArea(holder, "map_field_1", false);
        sub = map->subMapList.front();
    }
    // The map calls find a unit by id or by checkId, so units sharing a checkId form a group. The
    // status is the hit status the unit starts with.
    GameUnitB2DBodyNode* spawn(const char* id, const char* checkId, int status) {
        return map->addEvtOneMonster(id, checkId, 3, status, eng::Vec2(600, 600), sub, nullptr);
    }

    // Null if the running scene is of another class.
    maptest::FakeMapScene* scene() const { return dynamic_cast<maptest::FakeMapScene*>(harness.scene()); }

    // Destroyed with the fixture object, thus after TearDown has dropped the data singletons but
    // before the base class's clock and folders go.
    EngineHarness harness;
    TileMapCombineNode* map = nullptr;
    TileMapNode* sub = nullptr;
};

}  // namespace

// Going from status 3 to 1 replaces a static body by a dynamic one, while going from 2 to 1 keeps
// the very same body.
TEST_F(UnitSetters, HitStatusChangesRemakeBodiesOnlyWhenWaking) {
    GameUnitB2DBodyNode* sleeper = spawn("chmon_wolf_b", "sleepers", 3);
    GameUnitB2DBodyNode* dormant = spawn("chmon_wolf_b", "dormant", 2);
    ASSERT_EQ(sleeper->body->GetType(), b2_staticBody);
    // Taken after both spawns. An equal count after waking shows that the old body left the world
    // when the new one came.
    const int bodies = map->world->GetBodyCount();
    const size_t children = sleeper->getChildren().size();
    map->getChangeHitStatusMonster("sleepers", 1);
    EXPECT_EQ(sleeper->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(map->world->GetBodyCount(), bodies);
    EXPECT_EQ(sleeper->getChildren().size(), children + 1);  // the revive effect
    EXPECT_TRUE(sleeper->hpBarFrame->isVisible());
    b2Body* before = dormant->body;
    map->getChangeHitStatusMonster("dormant", 1);
    EXPECT_EQ(dormant->body, before);  // recoloured only
    EXPECT_EQ(dormant->getPresentSkeleton()->getColor().g, 255);
}

TEST_F(UnitSetters, CountsRemovalsAndRecovery) {
    GameUnitB2DBodyNode* a = spawn("chmon_bat_s", "bats", 1);
    GameUnitB2DBodyNode* b = spawn("chmon_bat_s", "bats", 1);
    // Both units are counted under the shared check id as well as under the monster id.
    EXPECT_EQ(map->isMapSameMonsterExist("bats"), 2);
    EXPECT_EQ(map->isMapSameMonsterExist("chmon_bat_s"), 2);
    a->aiNode->aiState = AI_STATE_DEAD;
    // A dead unit still counts as remaining; it drops out only in the removed state.
    EXPECT_EQ(map->isGetMonsterRemainNumberOneData("bats"), 2);
    a->aiNode->aiState = AI_STATE_REMOVED;
    EXPECT_EQ(map->isGetMonsterRemainNumberOneData("bats"), 1);
    // Aims the leader at the unit about to be deleted, to show that the deletion clears the
    // pointer rather than leaving it dangling.
    scene()->leader->aiNode->targetUnit = a;
    const int bodies = map->world->GetBodyCount();
    map->delMapMonster("bats", false);
    EXPECT_EQ(map->isMapSameMonsterExist("bats"), 1);
    // With false only one of the two matches goes, and it is a, not b.
    EXPECT_EQ(std::find(map->monsterList.begin(), map->monsterList.end(), b) != map->monsterList.end(), true);
    EXPECT_EQ(scene()->leader->aiNode->targetUnit, nullptr);
    EXPECT_EQ(map->world->GetBodyCount(), bodies - 1);
    map->delMapMonster("chmon_bat_s", true);
    EXPECT_EQ(map->isMapSameMonsterExist("chmon_bat_s"), 0);
    // Recovery: living heroes only.
    GameUnitB2DBodyNode* leader = scene()->leader;
    leader->setUnitHP(5.0f);
    leader->setUnitMP(1.0f);
    // Kind 1 fills HP and leaves MP at 1; kind 2 fills MP.
    map->runRecoverHpMp(1);
    EXPECT_FLOAT_EQ(leader->unitHp, leader->maxHp);
    EXPECT_FLOAT_EQ(leader->unitMp, 1.0f);
    map->runRecoverHpMp(2);
    EXPECT_FLOAT_EQ(leader->unitMp, leader->maxMp);
    leader->setUnitHP(5.0f);
    // HP stays at 5 here, so it is the AI state, not an empty HP bar, that excludes the leader.
    leader->aiNode->aiState = AI_STATE_DEAD;
    map->runRecoverHpMp(1);
    EXPECT_FLOAT_EQ(leader->unitHp, 5.0f);
}

TEST_F(UnitSetters, AnimationDirectionAndEventCostumes) {
    GameUnitB2DBodyNode* u = spawn("chmon_wolf_b", "wolves", 1);
    map->eventChangeMonsterAni("wolves", "walk");
    EXPECT_EQ(u->getPresentSkeleton()->getCurrent(0)->animation->name, "walk");
    map->eventChangeMonsterDirection("wolves", "DIRECTION_NORTH");
    EXPECT_EQ(u->unitDirection, DIRECTION_NORTH);
    // The unit faces north beforehand, so south proves that an unknown name falls back to a
    // default instead of being ignored.
    map->eventChangeMonsterDirection("wolves", "nonsense");
    EXPECT_EQ(u->unitDirection, DIRECTION_SOUTH);
    // Two matching costume entries rebuild twice; the skeletons stay two.
    auto& costumes = GameCommonInfo::getInstance()->eventCostumeList;
    costumes.push_back(EVENT_COSTUME_INFO{0, "helmet", "helmet1"});
    costumes.push_back(EVENT_COSTUME_INFO{2, "helmet", "helmet1"});
    // Kept for comparing addresses only; it must not be dereferenced after the rebuild.
    eng::spine::SkeletonAnimation* old = u->getPresentSkeleton();
    map->checkEvtCostumeShowCharAni();
    EXPECT_NE(u->getPresentSkeleton(), old);
    // A rebuild replaces the skeletons. Appending would leave more than two after two matching
    // entries.
    EXPECT_EQ(u->skeletonList.size(), 2u);
}
