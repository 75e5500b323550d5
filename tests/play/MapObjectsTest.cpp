/*
 * Checks how the map places, changes, finds and deletes its event objects and units, and how they
 * feed the action button and the touch selection. The map tests build a small scene tree around a
 * TileMapCombineNode with its own physics world, place objects or units through the fixture
 * helpers, call one map method and read the resulting records back. Timers run only when a test
 * advances the harness clock. Scripts must be loaded before the objects whose portal labels depend
 * on them. The last test needs no map and calls two free helper functions directly.
 */
#include <gtest/gtest.h>

#include "eng/FileUtils.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "eng/spine/SkeletonNodes.h"
#include "events/GameMsgEvent.h"
#include "events/RecordingEventWorld.h"
#include "events/ScriptText.h"
#include "play/B2Physics.h"
#include "play/MapSceneServices.h"
#include "play/TileMapCombineNode.h"
#include "support/EngineHarness.h"
#include "support/GameDataScope.h"
#include "units/CombatUtils.h"
#include "units/GameAINode.h"
#include "units/GameUnitB2DBodyNode.h"

namespace {

using eventtest::scriptText;

// The scene side of the map: records which targets the action button let go.
class ObjectScene : public eng::Layer, public MapSceneServices {
  public:
    static ObjectScene* create() { return eng::createWithInit(new ObjectScene()); }
    // The scene offers no leader, so tests that measure distances put one into the map's heroList
    // with leaderAt.
    GameUnitB2DBodyNode* getLeaderUnit() const override { return nullptr; }
    const std::vector<int>& getHeldKeys() const override { return keys; }
    bool hasHudLayer() const override { return false; }
    virtualPadLayer* getVirtualPad() const override { return nullptr; }
    void setActionButtonShow(bool, std::vector<ACTION_BUTTON_SHOW_UNIT_INFO>*) override {}
    // The pointer is stored as a mark of the call. The record behind it is on its way out, so
    // tests count these entries and don't dereference them.
    void forgetActionTarget(const MAP_OBJ_NODE* object, const GameUnitB2DBodyNode*) override {
        forgotten.push_back(object);
    }
    void setGamePlaySceneBgColorBgImg(const std::string&, const std::string&) override {}
    std::vector<int> keys;
    std::vector<const MAP_OBJ_NODE*> forgotten;
};

// Gives each test a fresh map that hangs two levels below an ObjectScene, so calls from the map to
// its scene can be observed in that scene.
class MapObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto dir = h.useTempWritablePath();
        // The picture has to exist before an object names it, and the folder joins the search path
        // next so that the relative name "res/obj/crate.png" resolves.
        EngineHarness::writePng(dir / "res/obj/crate.png", 40, 30);
        eng::FileUtils::getInstance()->addSearchPath(dir.string() + "/");
        scene = ObjectScene::create();
        h.runScene()->addChild(scene);
        eng::Node* holder = eng::Node::create();
        scene->addChild(holder);
        map = TileMapCombineNode::create();
        holder->addChild(map);
        map->loadAllSubTileMapInof();  // the world
        // Tests with bodies use this world directly, so a failed load ends the test here rather
        // than at a null pointer later.
        ASSERT_NE(map->world, nullptr);
    }
    // The message singleton outlives a single test. Some tests pass it a pointer to this fixture's
    // world, so it is destroyed here, while that member still exists, and no script carries over
    // into the next test.
    void TearDown() override { GameMsgEvent::destroyInstance(); }

    // Places a 40 x 30 picture anchored at the middle of its bottom edge. Ids may repeat, and "-1"
    // means no id or no event. Tests keep the returned pointer while they add more objects, so
    // objectList must not move its records when it grows; the pointer ends with its record.
    MAP_OBJ_NODE* crate(const std::string& id, eng::Vec2 at, float lifetime = 0.f, bool body = false,
                        const std::string& kind = "obj_crate", const std::string& event = "-1") {
        return map->addEvtOneObject(id, event, "res/obj/crate.png", {0.5f, 0.f}, at, 1.f, false, "-1", "",
                                    lifetime, body, kind);
    }
    // The leader has to be in heroList as well as among the map's children: the first makes it
    // known to the map's queries, the second gives it a position in map space.
    GameUnitB2DBodyNode* leaderAt(eng::Vec2 at) {
        GameUnitB2DBodyNode* leader = GameUnitB2DBodyNode::create();
        leader->unitType = UNIT_TYPE_LEADER;
        leader->setPosition(at);
        map->addChild(leader);
        map->heroList.push_back(leader);
        return leader;
    }
    // Compared with a count taken at the start of a test, so bodies that loading may have made
    // don't disturb the result.
    static int bodyCount(b2World* world) { return world->GetBodyCount(); }

    // Declared ahead of the harness, so it is constructed first and destroyed last, and the engine
    // runs entirely within its lifetime.
    testsupport::GameDataScope data;
    EngineHarness h;
    eventtest::RecordingEventWorld world;  // the event engine's view of the map
    ObjectScene* scene = nullptr;
    TileMapCombineNode* map = nullptr;
};

TEST_F(MapObjectsTest, PlacementBySkeletonSpriteOrNeither) {
    // The second argument is the nick and the first the id it stands for, so an object placed as
    // "smith" is stored as "village_a".
    map->addMapNameSetting("village_a", "smith");
    map->mapTop = 1000.f;
    // A distinctive value: an object placed with the top flag must show exactly this z order,
    // whatever its y.
    map->maxSubMapZ = 77;
    MAP_OBJ_NODE* torch = map->addEvtOneObject("smith", "-1", "-1", {}, {100, 200}, 2.f, false, "torch.json",
                                               "stand", 0, false, "t");
    ASSERT_NE(torch->objSkeleton, nullptr);
    EXPECT_EQ(torch->objId, "village_a");  // the nick resolved
    // Without the top flag the order follows y, one step above what a unit at the same height
    // gets.
    EXPECT_EQ(torch->objSkeleton->getLocalZOrder(), map->unitZOrder(200) + 1);
    EXPECT_FLOAT_EQ(torch->objSkeleton->getScale(), 2.f);
    ASSERT_NE(torch->objSkeleton->getCurrent(0), nullptr);

    MAP_OBJ_NODE* top = map->addEvtOneObject("c", "-1", "res/obj/crate.png", {0.5f, 0.f}, {5, 6}, 1.f, true,
                                             "-1", "", 0, false, "obj_crate");
    ASSERT_NE(top->objSprite, nullptr);
    EXPECT_EQ(top->objSprite->getLocalZOrder(), 77);
    EXPECT_EQ(top->objSprite->getAnchorPoint(), eng::Vec2(0.5f, 0.f));

    // Neither a picture nor a skeleton is named, with both "-1" and an empty string counting as
    // none. The record is kept all the same, so events can still find it by id.
    MAP_OBJ_NODE* hidden =
        map->addEvtOneObject("ghost", "evt_ghost", "-1", {}, {1, 1}, 1.f, false, "", "", 0, false, "k");
    EXPECT_EQ(hidden->objSprite, nullptr);
    EXPECT_EQ(hidden->objSkeleton, nullptr);
    EXPECT_EQ(map->getMapObjectInfo("ghost"), hidden);  // still searchable
    EXPECT_EQ(hidden->objEventId, "evt_ghost");
    // "-1" is not kept as text: both the id and the event id end up empty, so later code can test
    // for empty.
    MAP_OBJ_NODE* none =
        map->addEvtOneObject("-1", "-1", "res/missing.png", {}, {}, 1.f, false, "-1", "", 0, false, "");
    EXPECT_TRUE(none->objId.empty());
    EXPECT_TRUE(none->objEventId.empty());
}

TEST_F(MapObjectsTest, EventBodiesSitUnderTheNodeOrAtThePosition) {
    const int before = bodyCount(map->world);
    // The body must come out the same with a 40 px wide picture and with no node at all, so its
    // size doesn't depend on the picture.
    for (bool withNode : {true, false}) {
        MAP_OBJ_NODE* o = withNode ? crate("box", {320, 160}, 0, true)
                                   : map->addEvtOneObject("wall", "-1", "-1", {}, {320, 160}, 1.f, false,
                                                          "-1", "", 0, true, "k");
        ASSERT_NE(o->objBody, nullptr) << withNode;
        // An event body belongs to no unit, so code that turns a body into its unit has to cope
        // with null here.
        EXPECT_EQ(bodyUnit(o->objBody), nullptr);
        const b2Fixture* f = o->objBody->GetFixtureList();
        ASSERT_NE(f, nullptr);
        // In Box2D a positive group makes fixtures of the same group collide whatever their masks
        // say; the mask 0x0003 accepts the two lowest category bits.
        EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0003);
        const b2AABB box = f->GetAABB(0);
        // Box2D works in metres, here 32 px each. The box reaches 52 px left of the position, and
        // the polygon skin of 0.01 m adds 0.32 px: 320 - 52 - 0.32 = 267.68.
        EXPECT_NEAR(box.lowerBound.x * 32.f, 320.f - 52.f - 0.32f, 0.05f) << withNode;
        // The same sum for the upper edge: 160 + 22 + 0.32 = 182.32.
        EXPECT_NEAR(box.upperBound.y * 32.f, 160.f + 22.f + 0.32f, 0.05f) << withNode;
    }
    EXPECT_EQ(bodyCount(map->world), before + 2);
}

// An expiring lifetime must remove exactly the record it was started for. Going by id would fail
// twice here: the first "box" is the untimed one, and another record has no id at all.
TEST_F(MapObjectsTest, LifetimeRemovesItsOwnRecordWithItsBody) {
    const int before = bodyCount(map->world);
    crate("box", {10, 10});  // same id, no lifetime
    MAP_OBJ_NODE* timed = crate("box", {20, 20}, 5.f, true);
    crate("-1", {30, 30}, 5.f);  // no id, but a lifetime
    MAP_OBJ_NODE* early = crate("early", {40, 40}, 5.f);
    // Read now, because timed may not be dereferenced once its lifetime has run out; afterwards
    // the sprite's address serves for comparison only.
    eng::Sprite* timedSprite = timed->objSprite;
    ASSERT_EQ(map->objectList.size(), 4u);
    map->delMapObject("early", false);  // gone before its time, its timer with it
    (void)early;
    h.advance(4.9f);
    // At 4.9 s three records remain of four, as only "early" was deleted by hand. The next step
    // reaches 5.1 s and passes the 5 s limit of the other two.
    EXPECT_EQ(map->objectList.size(), 3u);
    EXPECT_EQ(bodyCount(map->world), before + 1);
    h.advance(0.2f);
    ASSERT_EQ(map->objectList.size(), 1u);
    EXPECT_EQ(map->objectList.front().objSprite->getPosition(),
              eng::Vec2(10, 10));  // the untimed "box" stays
    EXPECT_EQ(bodyCount(map->world), before);
    EXPECT_NE(map->objectList.front().objSprite, timedSprite);
}

// With false, delMapObject drops the first record of that id; with true, all of them. The counts
// run 3, 2, 0 while the scene is told of 1 and then 3 deletions, one per record.
TEST_F(MapObjectsTest, DeletionTakesNodesBodyAndTheActionButtonTarget) {
    MAP_OBJ_NODE* a = crate("door", {0, 0}, 0, true);
    crate("door", {1, 1});
    crate("door", {2, 2});
    eng::Node* click = eng::Node::create();
    map->addChild(click);
    a->objNode = click;
    // Holds a reference so the node survives its removal from the map and its parent can still be
    // read.
    eng::RefPtr<eng::Node> keepClick(click);
    map->delMapObject("door", false);
    EXPECT_EQ(map->objectList.size(), 2u);
    EXPECT_EQ(click->getParent(), nullptr);
    ASSERT_EQ(scene->forgotten.size(), 1u);
    map->delMapObject("door", true);
    EXPECT_TRUE(map->objectList.empty());
    EXPECT_EQ(scene->forgotten.size(), 3u);
    map->delMapObject("door", true);  // nothing left: nothing happens
}

TEST_F(MapObjectsTest, SettersClampAlphaAndNeverUnflip) {
    MAP_OBJ_NODE* o = crate("c", {0, 0});
    // Alpha is clamped to 0..1, multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so
    // 127, while 2.0 gives 255 and -1.0 gives 0.
    for (auto [alpha, opacity] : {std::pair{1.0f, 255}, {0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {0.0f, 0}}) {
        map->changeObjectAlpha("c", alpha);
        EXPECT_EQ(o->objSprite->getOpacity(), opacity) << alpha;
    }
    map->changeObjectFlipXY("c", 0, 1);
    EXPECT_FALSE(o->objSprite->isFlippedX());
    EXPECT_TRUE(o->objSprite->isFlippedY());
    // A zero means "leave as it is", so a flip once set can't be taken back through this call.
    map->changeObjectFlipXY("c", 0, 0);
    EXPECT_TRUE(o->objSprite->isFlippedY());
    map->changeObjectRotation("c", 45.f);
    EXPECT_FLOAT_EQ(o->objSprite->getRotation(), 45.f);
    map->changeObjectAlpha("nobody", 0.5f);  // unknown ids do nothing

    // The flip of a kind comes from its object_data row (the key is mirrored).
    MAP_OBJ_NODE* key = crate("key_a", {0, 0}, 0, false, "obj_puzzle_portal_a_key");
    EXPECT_TRUE(key->objSprite->isFlippedX());
    EXPECT_FALSE(key->objSprite->isFlippedY());
    EXPECT_FALSE(crate("plain", {0, 0}, 0, false, "obj_portal")->objSprite->isFlippedX());

    MAP_OBJ_NODE* portal = map->addEvtOneObject("p", "-1", "-1", {}, {0, 0}, 1.f, false, "portal.json",
                                                "stand", 0, false, "obj_portal");
    // Replaces "stand" on track 0, the track that placement started.
    map->changeObjectAnimation("p", "open");
    ASSERT_NE(portal->objSkeleton->getCurrent(0), nullptr);
    EXPECT_EQ(portal->objSkeleton->getCurrent(0)->animation->name, "open");
    map->changeObjectAlpha("p", 0.25f);
    // Skeletons follow the same cut as sprites: 0.25 * 255 = 63.75 becomes 63.
    EXPECT_EQ(portal->objSkeleton->getOpacity(), 63);

    map->deleteObjectEvent("-1");
    crate("e", {0, 0}, 0, false, "k", "evt_e");
    map->deleteObjectEvent("evt_e");
    // Only the event id is emptied; the object itself stays and is still found by its id.
    EXPECT_TRUE(map->getMapObjectInfo("e")->objEventId.empty());
}

TEST_F(MapObjectsTest, PuzzlePortalsLockAllOrOneAndChangeTheirTint) {
    MAP_OBJ_NODE* portal = crate("pa", {0, 0}, 0, false, "obj_puzzle_portal_a");
    MAP_OBJ_NODE* key = crate("pk", {0, 0}, 0, false, "obj_puzzle_portal_a_key");
    MAP_OBJ_NODE* other = crate("box", {0, 0}, 0, false, "obj_crate");
    MAP_OBJ_NODE* second = crate("pa", {0, 0}, 0, false, "obj_puzzle_portal_a");
    // "ALL" picks objects by kind, not by id: both portals and the key are locked and darkened,
    // while the crate keeps its state.
    map->setKeyPortalEnable("OFF", "ALL");
    for (MAP_OBJ_NODE* o : {portal, key, second}) {
        EXPECT_EQ(o->objEnabled, 0);
        EXPECT_EQ(o->objSprite->getColor(), eng::Color3B(104, 70, 42));
    }
    EXPECT_EQ(other->objEnabled, 1);
    map->setKeyPortalEnable("open", "pa");  // any word but "OFF" opens; only the first "pa"
    EXPECT_EQ(portal->objEnabled, 1);
    EXPECT_EQ(portal->objSprite->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(second->objEnabled, 0);
}

// An empty id with the position flag matches whatever stands at that exact point, so one pixel off
// fails. "-1" matches nothing. With the flag off the position is ignored and the id decides. With
// both an id and the flag, the sprite object "c" is found but the skeleton object "s" is not.
TEST_F(MapObjectsTest, SameObjectTestsByIdOrPosition) {
    crate("c", {10, 20});
    map->addEvtOneObject("s", "-1", "-1", {}, {30, 40}, 1.f, false, "torch.json", "stand", 0, false, "t");
    struct Case {
        const char* id;
        eng::Vec2 at;
        bool byPosition;
        int expected;
    };
    for (const Case& c :
         {Case{"-1", {10, 20}, true, 0}, Case{"", {10, 20}, true, 1}, Case{"", {30, 40}, true, 1},
          Case{"", {11, 20}, true, 0}, Case{"c", {10, 20}, true, 1}, Case{"s", {30, 40}, true, 0},
          Case{"c", {0, 0}, false, 1}, Case{"", {0, 0}, false, 0}, Case{"x", {0, 0}, false, 0}}) {
        EXPECT_EQ(map->isMapSameObjectExist(c.id, c.at, c.byPosition), c.expected)
            << c.id << " " << c.at.x << "," << c.at.y << " " << c.byPosition;
    }
    eng::Vec2 p;
    // The point comes from the skeleton here, as "s" has no sprite; the return value tells whether
    // the point was filled.
    ASSERT_EQ(map->isGetObjectPoint("s", p), 1);
    EXPECT_EQ(p, eng::Vec2(30, 40));
    EXPECT_EQ(map->isGetObjectPoint("nobody", p), 0);
}

TEST_F(MapObjectsTest, PortalLabelsNameTheTargetAreaOnce) {
    // Loaded before the portals, since placing an object already looks up its event to build the
    // label. Whether a label appears depends on the trigger, the action and a known target map.
    GameMsgEvent::getInstance()->loadEventScriptText(
        scriptText({{"to_field", "NPC_POS", "N", "EVENT_MOVE_AREA,map_field_1"},
                    {"to_nowhere", "DIRECT_NPC_CLICK", "N", "EVENT_MOVE_AREA,map_atlantis"},
                    {"boss", "DIRECT_NPC_CLICK", "N", "EVENT_ASK_BOSS_COMBAT,map_dungeon_1"},
                    {"talk", "NPC_CLICK", "N", "EVENT_MOVE_AREA,map_field_1"}}),
        &world);
    MAP_OBJ_NODE* field = crate("p1", {0, 0}, 0, false, "obj_portal", "to_field");
    MAP_OBJ_NODE* nowhere = crate("p2", {0, 0}, 0, false, "obj_portal", "to_nowhere");
    MAP_OBJ_NODE* boss = crate("p3", {0, 0}, 0, false, "obj_portal", "boss");
    MAP_OBJ_NODE* talk = crate("p4", {0, 0}, 0, false, "obj_portal", "talk");
    ASSERT_NE(field->objAreaLabel, nullptr);
    EXPECT_EQ(field->objAreaLabel->getString(), getLocalString("mapname_field_1"));
    EXPECT_EQ(field->objAreaLabel->getFontSize(), 26.f);
    // As a child of the portal's sprite, the label moves and disappears with it.
    EXPECT_EQ(field->objAreaLabel->getParent(), field->objSprite);
    EXPECT_EQ(nowhere->objAreaLabel, nullptr);  // no map_data row
    ASSERT_NE(boss->objAreaLabel, nullptr);
    EXPECT_EQ(talk->objAreaLabel, nullptr);  // a trigger that shows no label
    // Repeated calls must not stack labels: the sprite still has one child afterwards.
    map->showPotalMoveAreaName();
    map->showPotalMoveAreaName();
    EXPECT_EQ(field->objSprite->getChildrenCount(), 1u);
}

// The reach is strictly under 100 px, so 99 counts and 100 doesn't. An object without a node is
// treated as 1000 px away, even though this one was placed right on the leader.
TEST_F(MapObjectsTest, InteractionTargetsNearTheLeader) {
    GameMsgEvent::getInstance()->loadEventScriptText(
        scriptText({{"open_chest", "NPC_CLICK", "N", "EVENT_RUN_DIALOG,d"}}), &world);
    leaderAt({0, 0});
    MAP_OBJ_NODE* near = crate("near", {99, 0});
    near->objQuestIds = {"mq_town_1"};
    crate("far", {100, 0})->objQuestIds = {"mq_town_1"};
    MAP_OBJ_NODE* hidden =
        map->addEvtOneObject("h", "-1", "-1", {}, {0, 0}, 1.f, false, "-1", "", 0, false, "k");
    hidden->objQuestIds = {"mq_town_1"};  // no node: 1000 px away
    MAP_OBJ_NODE* chest = crate("chest", {0, 50}, 0, false, "k", "open_chest");
    MAP_OBJ_NODE* locked = crate("locked", {0, 60}, 0, false, "k", "open_chest");
    // A disabled object offers nothing, although it is in reach and its event would qualify.
    locked->objEnabled = 0;

    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list;
    map->checkActBtnShowUnitInClickDist(list);
    ASSERT_EQ(list.size(), 2u);
    // Kind 2 is an object with a quest, kind 3 an object with a click event. The list isn't sorted
    // by distance: the chest at 50 px comes after the crate at 99 px.
    EXPECT_EQ(list[0].kind, 2);
    EXPECT_EQ(list[0].object, near);
    EXPECT_FLOAT_EQ(list[0].distance, 99.f);
    EXPECT_EQ(list[1].kind, 3);
    EXPECT_EQ(list[1].object, chest);
    ASSERT_NE(list[1].event, nullptr);
    EXPECT_EQ(list[1].event->id, "open_chest");
    // Three objects carry this quest id; the first one placed is returned.
    EXPECT_EQ(map->getNpcObjectNodeByQuestId("mq_town_1"), near);
}

TEST_F(MapObjectsTest, QuestSymbolOfTheGiverGoes) {
    MAP_OBJ_NODE* giver = crate("npc", {0, 0});
    giver->objQuestIds = {"mq_town_1"};
    giver->objQuestSymbol = eng::Sprite::create("res/obj/crate.png");
    giver->objSprite->addChild(giver->objQuestSymbol);
    map->delQuestSymbolSprite("mq_other");
    EXPECT_NE(giver->objQuestSymbol, nullptr);
    // Both halves matter: the sprite leaves its parent and the record's pointer becomes null, so
    // nothing keeps pointing at a removed node.
    map->delQuestSymbolSprite("mq_town_1");
    EXPECT_EQ(giver->objQuestSymbol, nullptr);
    EXPECT_EQ(giver->objSprite->getChildrenCount(), 0u);
}

TEST_F(MapObjectsTest, LightFlashLastsThreeSeconds) {
    map->addLightAni({64, 32});
    ASSERT_FALSE(map->getChildren().empty());
    eng::Node* holder = map->getChildren().back();
    // Keeps the holder alive after the map lets it go, so its parent can be checked at 3.1 s.
    eng::RefPtr<eng::Node> keep(holder);
    EXPECT_EQ(holder->getPosition(), eng::Vec2(64, 32));
    ASSERT_EQ(holder->getChildrenCount(), 1u);  // the shipped light skeleton
    h.advance(2.9f);
    EXPECT_EQ(holder->getParent(), map);
    h.advance(0.2f);
    EXPECT_EQ(holder->getParent(), nullptr);
}

// Adds units to the map fixture. Monsters and NPCs share monsterList and differ by aiType; charId
// gives the kind of a unit and checkId the name by which events address it.
class MapUnitsTest : public MapObjectsTest {
  protected:
    GameUnitB2DBodyNode* monster(const std::string& charId, const std::string& checkId, eng::Vec2 at = {}) {
        GameUnitB2DBodyNode* unit = GameUnitB2DBodyNode::create();
        unit->charId = charId;
        unit->checkId = checkId;
        unit->unitType = UNIT_TYPE_MONSTER;
        unit->setPosition(at);
        map->addChild(unit);
        map->monsterList.push_back(unit);
        return unit;
    }
    GameUnitB2DBodyNode* npc(const std::string& charId, eng::Vec2 at) {
        GameUnitB2DBodyNode* unit = monster(charId, charId, at);
        unit->aiType = AI_TYPE_NPC;
        return unit;
    }
    /// A touch box skeleton (-30..30 by -5..90 around the unit) on its facing.
    void giveTouchBox(GameUnitB2DBodyNode* unit) {
        eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/");
        auto* skeleton = eng::spine::SkeletonAnimation::createWithFile("spine/unit.json", "spine/unit.atlas");
        // A failed ASSERT leaves only this helper, not the calling test, and gtest allows it only
        // in functions returning void.
        ASSERT_NE(skeleton, nullptr);
        // No frame runs between here and the tap, so the bones must be placed by hand before the
        // box can be measured.
        skeleton->updateWorldTransform();
        unit->addChild(skeleton);
        // Registered for the current facing only; a test that turns the unit afterwards would need
        // a skeleton for the new direction too.
        unit->directionSkeletons[unit->unitDirection].skeleton = skeleton;
    }
};

// Two independent switches: key gates change gateState, element gates change hitStatus. Which one
// applies follows from the charId, and "ALL" reaches every gate of that sort while a checkId
// reaches the first match.
TEST_F(MapUnitsTest, GatesOpenAndCloseByKindOrFirstCheckId) {
    GameUnitB2DBodyNode* key1 = monster("chmon_cm12", "gate_a");
    GameUnitB2DBodyNode* key2 = monster("chmon_cm16", "gate_b");
    GameUnitB2DBodyNode* elem = monster("chmon_cm4", "gate_c");
    GameUnitB2DBodyNode* elem2 = monster("chmon_cm11", "gate_c");
    GameUnitB2DBodyNode* wolf = monster("chmon_cm17", "gate_d");
    map->setKeyGateEnable("OFF", "ALL");
    EXPECT_EQ(key1->gateState, 0);
    EXPECT_EQ(key2->gateState, 0);
    EXPECT_EQ(elem->gateState, 1);  // element gates are no key gates
    EXPECT_EQ(wolf->gateState, 1);
    map->setKeyGateEnable("ON", "gate_a");
    EXPECT_EQ(key1->gateState, 1);
    EXPECT_EQ(key2->gateState, 0);

    map->setElementGateAtkAvailable("OFF", "ALL");
    EXPECT_EQ(elem->hitStatus, 0);
    EXPECT_EQ(elem2->hitStatus, 0);
    EXPECT_EQ(key1->hitStatus, HIT_STATUS_NORMAL);
    map->setElementGateAtkAvailable("Open", "gate_c");  // every word but "OFF" opens; the first only
    EXPECT_EQ(elem->hitStatus, 1);
    EXPECT_EQ(elem2->hitStatus, 0);

    key2->eventId = "evt_gate";
    eng::Vec2 at;
    // Starts as true so that the false expected below must have been written by the call; gate_b
    // is still shut from the "ALL" above.
    bool open = true;
    ASSERT_EQ(map->isGetObjectPointByEvtId("evt_gate", at, open), 1);
    EXPECT_FALSE(open);
    // Point queries cover units as well as objects, with the checkId in place of the object id.
    ASSERT_EQ(map->isGetObjectPoint("gate_b", at), 1);
}

TEST_F(MapUnitsTest, NpcLookUpsAndTheirQuestMarks) {
    GameUnitB2DBodyNode* smith = npc("chnpc_smith", {0, 0});
    // Shares the charId but lacks the NPC type, so it must not be what the NPC look-up returns.
    monster("chnpc_smith", "not_an_npc");
    smith->npcQuestIds = {"mq_town_1"};
    smith->questSymbol = eng::Sprite::create("res/obj/crate.png");
    smith->addChild(smith->questSymbol);
    EXPECT_EQ(map->getNpcUnitBodyNode("chnpc_smith"), smith);
    EXPECT_EQ(map->getNpcUnitBodyNodeByQuestId("mq_town_1"), smith);
    EXPECT_EQ(map->getNpcUnitBodyNodeByQuestId("mq_none"), nullptr);
    // The same call that clears marks on objects also clears them on units.
    map->delQuestSymbolSprite("mq_town_1");
    EXPECT_EQ(smith->questSymbol, nullptr);
}

// An NPC with both a quest and a click event yields a single entry of kind 1 that carries the
// event too. The reach is again strictly under 100 px, and a unit whose gateState is 0 is skipped
// even at 10 px.
TEST_F(MapUnitsTest, NearNpcsOfferQuestsAndClickEventsInOneEntry) {
    GameMsgEvent::getInstance()->loadEventScriptText(
        scriptText({{"talk", "NPC_CLICK", "N", "EVENT_RUN_DIALOG,d"}}), &world);
    leaderAt({0, 0});
    GameUnitB2DBodyNode* near = npc("chnpc_a", {0, 99});
    near->npcQuestIds = {"mq_town_1"};
    near->eventId = "talk";
    npc("chnpc_b", {0, -100})->npcQuestIds = {"mq_town_1"};
    GameUnitB2DBodyNode* closed = npc("chnpc_c", {10, 0});
    closed->eventId = "talk";
    closed->gateState = 0;
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list;
    map->checkActBtnShowUnitInClickDist(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[0].unit, near);
    ASSERT_NE(list[0].event, nullptr);  // the quest entry took the click event
    EXPECT_EQ(list[0].event->id, "talk");
}

TEST_F(MapUnitsTest, TapSelectsTheLastMonsterWhoseTouchBoxHoldsIt) {
    GameUnitB2DBodyNode* first = monster("chmon_wolf_b", "w1", {100, 100});
    GameUnitB2DBodyNode* second = monster("chmon_wolf_b", "w2", {110, 100});
    GameUnitB2DBodyNode* dead = monster("chmon_wolf_b", "w3", {105, 100});
    GameUnitB2DBodyNode* talker = npc("chnpc_a", {105, 100});
    GameUnitB2DBodyNode* guarded = monster("chmon_wolf_b", "w4", {105, 100});
    for (GameUnitB2DBodyNode* u : {first, second, dead, talker, guarded}) giveTouchBox(u);
    // The dead, the NPC and the invincible unit stand later in the list than second and their
    // boxes also hold the tap, so they would win if they weren't skipped.
    dead->aiNode->aiState = AI_STATE_DEAD;
    guarded->hitStatus = HIT_STATUS_INVINCIBLE;
    map->setPosition(eng::Vec2(0, 0));
    map->setScale(1.0f);
    EXPECT_EQ(map->checkMonsterTouch({105, 150}), second);  // both boxes hold it: the later one
    // The boxes reach 30 px to each side: first covers x from 70 to 130, second from 80 to 140, so
    // x = 75 hits first alone. Their top edge is y = 190, which is why a tap at 300 misses.
    EXPECT_EQ(map->checkMonsterTouch({75, 150}), first);
    EXPECT_EQ(map->checkMonsterTouch({105, 300}), nullptr);
    map->setScale(2.0f);  // taps come in the map's parent space
    // The tap is brought into map space before the test: (150, 300) / 2 = (75, 150), the point
    // that hit first above.
    EXPECT_EQ(map->checkMonsterTouch({150, 300}), first);
}

TEST(CombatUtilsTest, DefaultSkinBoxesAndActionButtonEntries) {
    EngineHarness h;
    eng::FileUtils::getInstance()->addSearchPath(GAME_SOURCE_DIR "/tests/fixtures/");
    auto* unit = eng::spine::SkeletonRenderer::createWithFile("spine/unit.json", "spine/unit.atlas");
    ASSERT_NE(unit, nullptr);
    unit->setSkin("red");  // the default skin's box counts, whatever skin is set
    std::vector<eng::Vec2> points;
    getDefaultSkinBoundingboxPoint(unit, "touch_box", "touch_box", points);
    // The corners run counterclockwise from the lower left, in the skeleton's own space.
    EXPECT_EQ(points, (std::vector<eng::Vec2>{{-30, -5}, {30, -5}, {30, 90}, {-30, 90}}));
    for (auto [slot, box] :
         {std::pair{"touch_box", "no_box"}, {"no_slot", "touch_box"}, {"", "touch_box"}, {"body", "body"}}) {
        // points carries over from call to call, so a count of four shows that these look-ups
        // neither empty the vector nor append to it.
        getDefaultSkinBoundingboxPoint(unit, slot, box, points);
        EXPECT_EQ(points.size(), 4u) << slot << "/" << box;
    }

    GameUnitB2DBodyNode* a = GameUnitB2DBodyNode::create();
    GameUnitB2DBodyNode* b = GameUnitB2DBodyNode::create();
    std::vector<ACTION_BUTTON_SHOW_UNIT_INFO> list = {
        {2, nullptr, nullptr, 5.f, nullptr}, {1, a, nullptr, 9.f, nullptr}, {1, a, nullptr, 3.f, nullptr}};
    // The first entry of the unit wins, not the nearest: 9 px is returned before 3 px. The result
    // points into the list, so it must not be used after the list grows.
    EXPECT_EQ(getOneActButtonUnitInfo(list, a), &list[1]);
    EXPECT_EQ(getOneActButtonUnitInfo(list, b), nullptr);
    // Null finds nothing, even though the first entry has a null unit.
    EXPECT_EQ(getOneActButtonUnitInfo(list, nullptr), nullptr);
}

}  // namespace
