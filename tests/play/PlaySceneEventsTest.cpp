// The play scene and the map events: the engine reaches the scene's flags,
// sequences, delayed steps, waves and HUD; the scene drains the queue in
// its tick, starts the map's events at 95 and ends the engine with itself.
#include "events/GameMsgEvent.h"
#include "hud/GamePlayHUDLayer.h"
#include "play/PlayFixture.h"
#include "play/PlaySceneEventReceivers.h"
#include "play/TileMapCombineNode.h"

namespace {

class PlaySceneEvents : public PlayFixture {
  protected:
    // The engine is a singleton, so it is destroyed here before the base class cleans up;
    // otherwise its queue and events would carry over into the next test.
    void TearDown() override {
        GameMsgEvent::destroyInstance();
        PlayFixture::TearDown();
    }
    /// A loaded scene whose engine reads `script` on a bare map node.
    GamePlayScene* sceneWithScript(const std::string& script) {
        // The scene finishes loading first and the script is read after that. The map made here is
        // a second one, not the one getMapNode() returns, and events that act on the map through
        // these services land on it.
        GamePlayScene* scene = loadedScene();
        map = TileMapCombineNode::create();
        scene->addChild(map);
        GameMsgEvent::getInstance()->loadEventScriptText(script, map->eventServices());
        return scene;
    }
    TileMapCombineNode* map = nullptr;
};

std::string entry(const std::string& id, const std::string& trigger, const std::string& condition,
                  const std::string& result) {
    // Joins the texts without escaping, so they must not hold quotes or backslashes. The two M
    // fields stay at N.
    return "{\"id\":\"" + id + "\",\"trigger\":\"" + trigger + "\",\"condition\":\"" + condition +
           "\",\"Mcondition\":\"N\",\"result\":\"" + result + "\",\"Mresult\":\"N\"}";
}

}  // namespace

TEST_F(PlaySceneEvents, TheTickDrainsTheQueueOnTheScenesFlags) {
    GamePlayScene* scene = sceneWithScript(
        "{\"events\":[" + entry("set", "ETC_TRIGGER", "N", "EVENT_SET_EVENT_FLAG,flg_town_talk,2") + "," +
        entry("later", "ETC_TRIGGER", "N", "EVENT_NEXT_EVENT,set,0.5") + "]}");
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    engine->checkRunCallEvent("later");
    // One tick takes the event off the queue, but its 0.5 s delay hasn't passed, so the flag is
    // still 0.
    h.step();
    EXPECT_TRUE(engine->runQueue.empty());
    EXPECT_EQ(scene->getOneEventFlageData("flg_town_talk")->value, 0);
    h.advance(0.6f);  // the delayed step calls "set" by its id
    EXPECT_EQ(scene->getOneEventFlageData("flg_town_talk")->value, 2);
}

TEST_F(PlaySceneEvents, SequenceFlagsRunTheSequenceEvents) {
    GamePlayScene* scene = sceneWithScript(
        "{\"events\":[" + entry("seq", "SEQ_TRIGGER", "CHECK_SEQ,flg_wolf_kill,1", "EVENT_SET_MAP_LEVEL,4") +
        "]}");
    // No event is called by name: setting the flag to the value in CHECK_SEQ is enough for the
    // next tick to run it.
    scene->setEventSequenceArrayOneData("flg_wolf_kill", 1);
    h.step();
    EXPECT_EQ(map->mapLevel, 4);
}

TEST_F(PlaySceneEvents, WavesAndTheHudGoThroughTheScene) {
    GamePlayScene* scene = sceneWithScript(
        R"({"events":[{"id":"w","trigger":"ETC_TRIGGER","condition":"N","Mcondition":"N",
            "result":"EVENT_WAVE_INIT,waves","Mresult":"N"}],"waves":[{"value":"w1"}],
            "w1":[{"value":"EVENT_WAVE_READY"}]})");
    // The result names the list waves, whose value w1 names a list of its own, and the wave keeps
    // that name.
    GameMsgEvent::getInstance()->checkRunCallEvent("w");
    h.step();
    EXPECT_EQ(scene->waveMode, 1);
    ASSERT_EQ(scene->getWaveInfo().waves.size(), 1u);
    EXPECT_EQ(scene->getWaveInfo().waves[0].name, "w1");

    // Built by hand and passed straight to the engine, so it needs neither the queue nor a tick
    // before the HUD has the request.
    ST_EVENT_ACTION name;
    name.kind = 18;
    name.texts = {"map_town"};
    GameMsgEvent::getInstance()->msgEventOneAction(&name);
    EXPECT_EQ(scene->getHudLayer()->requests().areaNameMapId, "map_town");
}

TEST_F(PlaySceneEvents, TheEngineEndsWithTheScene) {
    GamePlayScene* scene = sceneWithScript("{\"events\":[]}");
    // peekInstance() is used since it can give null, which the end of the test relies on.
    ASSERT_NE(GameMsgEvent::peekInstance(), nullptr);
    scene->getParent()->removeChild(scene);
    h.step();
    EXPECT_EQ(GameMsgEvent::peekInstance(), nullptr);
}

TEST_F(PlaySceneEvents, ObjectsGoOnTheScenesMap) {
    GamePlayScene* scene = sceneWithScript("{\"events\":[]}");
    PlaySceneEventReceivers* r = scene->eventReceivers();
    TileMapCombineNode* sceneMap = scene->getMapNode();
    ASSERT_NE(sceneMap, nullptr);
    EventObjectPlacement o;
    o.id = "sign_1";
    o.image = "res/control/party_arrow_green.png";  // an object shows by its image
    o.skeleton = "-1";
    o.position = {40, 50};
    o.kind = "obj_sign";
    r->addEvtOneObject(o);
    EXPECT_TRUE(r->isMapSameObjectExist("sign_1", {40, 50}, true));
    // One unit off on x is already a different place when the point counts.
    EXPECT_FALSE(r->isMapSameObjectExist("sign_1", {41, 50}, true));
    // The fallback (-1, -1) makes a missing object fail the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(r->isGetObjectPoint("sign_1").value_or(eng::Vec2(-1, -1)), eng::Vec2(40, 50));
    EXPECT_TRUE(r->addNpcObjectQuest("sign_1", "q_a", ""));
    // Adding the same quest again also reports success but leaves a single entry.
    EXPECT_TRUE(r->addNpcObjectQuest("sign_1", "q_a", ""));
    EXPECT_EQ(sceneMap->getMapObjectInfo("sign_1")->objQuestIds.size(), 1u);
    r->delMapObject("sign_1", true);
    EXPECT_FALSE(r->isMapSameObjectExist("sign_1", {}, false));
}

TEST_F(PlaySceneEvents, DropEventsScatterOnTheScenesMap) {
    GamePlayScene* scene = loadedScene();
    ASSERT_NE(scene->getMapNode(), nullptr);
    GameMsgEventReceivers r = scene->eventReceivers()->receivers();
    ASSERT_NE(r.drops, nullptr);
    // The number of drops varies, so only the lower bound is tested, against what the list held
    // before.
    const size_t before = scene->getMapNode()->dropList.size();
    r.drops->makeEvtDropItems("obj_field_chest", 10, eng::Vec2(50.0f, 60.0f));  // 4 to 6 drops
    EXPECT_GE(scene->getMapNode()->dropList.size(), before + 4);
}
