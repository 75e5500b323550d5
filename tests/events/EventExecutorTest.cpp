// The executor: each statement against the calls its receivers record.
#include <gtest/gtest.h>

#include <set>

#include "core/GameCommonInfo.h"
#include "core/GameSound.h"
#include "core/ItemInven.h"
#include "events/RecordingEventWorld.h"
#include "plat/RandomDevice.h"
#include "support/GameDataScope.h"

using namespace eventtest;

namespace {

// Fixture for single statements. The base supplies the recording world and the engine bound to it,
// and the constructor gives that world the few facts the expected lines depend on. The leader
// holds two positions: party moves that fall back to the leader report (7,8), while a camera reset
// reports (70,80).
struct Executor : EventEngineTest, ::testing::Test {
    Executor() {
        world.mapLevel = 35;
        world.leader = EventLeaderInfo{"ch_hero", 10, {7, 8}, {70, 80}};
        // Added to camera targets given as tiles: tile (1,2) is (10,20) on the map, so the
        // expected camera line reads (1010,2020).
        world.mapPosition = {1000, 2000};
        world.addMapNameSetting("field", "nick_field");
        // One id is known as an object and the other as a unit. The quest giver statements choose
        // between object_quest and unit_quest by these two lists.
        world.npcObjects = {"npc_board"};
        world.npcUnits = {"ch_elder"};
        // An image row with 10 and 20 in its third and fourth columns. The expected line still has
        // at=(100,200) and anchor=(0,0), so neither number moves a placement that has no skeleton.
        world.objects["obj_bad"] = {"obj_bad", "nope.png", "10", "20", "1", "0", "-1", "-1"};
        addFlags(world, {"flg_a", "tgt_a", "tgt_b"});
        // Drops whatever the set-up itself recorded, so that a test reading the calls directly
        // starts from an empty list.
        world.calls.clear();
    }
    // Tests here write gate, quest and waypoint data into this singleton, and it would otherwise
    // carry over into the next test.
    ~Executor() override { GameCommonInfo::destroyInstance(); }

    /// Parses one statement and executes it; the recorded calls.
    std::string run(const std::string& statement, bool ran = false) {
        ST_EVENT_ACTION a;
        EventParseContext ctx = engine->parseContext();
        // The statement is tried with 1 and then with 2 as the third argument, so one table can
        // mix statements from both forms. One that neither accepts gives "unparsed", which keeps a
        // misspelt statement from passing as a case that expects no calls.
        if (!parseEventAction(statement, a, 1, ctx) && !parseEventAction(statement, a, 2, ctx))
            return "unparsed";
        // Cleared only after parsing, so the result holds what the execution did and nothing from
        // the test's own preparation. Placements, flags and the map level in the world are kept
        // between runs.
        world.calls.clear();
        // Sets the mark of an action that has already been executed, which a freshly parsed one
        // would not carry.
        a.ran = ran;
        // The return value is 1 even for statements that do nothing, so the recorded calls are
        // what tells the outcomes apart.
        EXPECT_EQ(engine->msgEventOneAction(&a), 1);
        return world.joined();
    }
};

}  // namespace

// The rows run in order against one world and one engine, so an earlier row can affect a later
// one. EVENT_SET_MAP_LEVEL,12 replaces the 35 from the fixture, and the later EVENT_DROP_ITEM with
// level -1 then reports lv=12. Moving either row changes the expected text.
TEST_F(Executor, EachStatementReachesItsReceiver) {
    struct Case {
        const char* statement;
        // Calls in the order they were made, joined with "; ". An empty string means that no
        // receiver was called.
        const char* calls;
    };
    // Tiles are 10 units wide here, so tile (3,4) becomes (30,40), while pt_a is (100,200) and
    // pt_b is (300,400). A skeleton object adds its own offset, which takes pt_a to (105,206) for
    // obj_fx. An unknown map stops a spawn or a party move altogether, but on a known map a
    // missing point still spawns the object or monster, at (0,0). A drop is stricter and does
    // nothing without its point.
    const Case cases[] = {
        // Object placements: tile or point position, anchor from the image, offset for skeletons.
        {"EVENT_SPAWN_OBJECT,obj_sign,field,1,2,sign_1,evt_sign",
         "object sign_1 ev=evt_sign img=sign.png skel=-1 ani=-1 anchor=(0.5,0.5) at=(10,20) scale=1.5 top=1 "
         "life=-1 kind=obj_sign"},
        {"EVENT_SPAWN_ARROW,obj_plain,field,3,4",
         "object obj_plain ev=-1 img=-1 skel=-1 ani=-1 anchor=(0,0) at=(30,40) scale=1 top=0 life=10 "
         "kind=obj_plain"},
        {"EVENT_SPAWN_ARROW_L,obj_plain,field,pt_a",
         "object field ev=-1 img=-1 skel=-1 ani=-1 anchor=(0,0) at=(100,200) scale=1 top=0 life=10 "
         "kind=obj_plain"},
        {"EVENT_SPAWN_OBJECT_L,obj_bad,field,pt_a,bad_1,-1",
         "object bad_1 ev=-1 img=nope.png skel=-1 ani=-1 anchor=(0,0) at=(100,200) scale=1 top=0 life=-1 "
         "kind=obj_bad"},
        {"EVENT_SPAWN_COL_OBJECT_L,obj_plain,field,pt_b,col_1,evt_c",
         "object col_1 ev=evt_c img=-1 skel=-1 ani=-1 anchor=(0,0) at=(300,400) scale=1 top=0 life=-1 body "
         "kind=obj_plain"},
        {"EVENT_SPAWN_OBJECT_L_FX,obj_fx,field,pt_a,fx_1,-1",
         "object fx_1 ev=-1 img=-1 skel=fx.json ani=idle anchor=(0,0) at=(105,206) scale=2 top=0 life=-1 "
         "kind=obj_fx light"},
        {"EVENT_SPAWN_OBJECT_L,obj_plain,nowhere,pt_a,x_1,-1", ""},
        {"EVENT_SPAWN_OBJECT_L,obj_plain,nick_field,pt_missing,x_2,-1",
         "object x_2 ev=-1 img=-1 skel=-1 ani=-1 anchor=(0,0) at=(0,0) scale=1 top=0 life=-1 kind=obj_plain"},
        // Units.
        {"EVENT_SPAWN_MONSTER,chmon_a,5,field,3,4", "monster chmon_a check=-1 lv=5 hit=1 field (30,40)"},
        {"EVENT_SPAWN_MONSTER_CHECK,chmon_a,5,field,3,4,c1,0",
         "monster chmon_a check=c1 lv=5 hit=0 field (30,40)"},
        {"EVENT_SPAWN_MONSTER_L,chmon_a,5,field,pt_a,c1",
         "monster chmon_a check=c1 lv=5 hit=1 field (100,200)"},
        {"EVENT_SPAWN_MONSTER_L,chmon_a,5,field,pt_none,c1",
         "monster chmon_a check=c1 lv=5 hit=1 field (0,0)"},
        {"EVENT_SPAWN_MONSTER_L,chmon_a,5,nowhere,pt_a,c1", ""},
        {"EVENT_SPAWN_GATE_L,chmon_g,5,field,pt_a,g1,0",
         "monster chmon_g check=g1 lv=5 hit=0 field (100,200)"},
        {"EVENT_SPAWN_NPC,ch_elder,1,field,pt_a,n1,evt_talk",
         "monster ch_elder check=n1 lv=1 hit=1 field (100,200) ev=evt_talk"},
        {"EVENT_SPAWN_HERO,ch_ally,3,field,pt_b,h1,evt_ally",
         "hero ch_ally check=h1 lv=3 hit=1 field (300,400) ev=evt_ally"},
        // Party moves: tile position; leader's place unless the name is a nick with that point.
        {"EVENT_MOVE_MAP,field,2,3", "party field (20,30)"},
        {"EVENT_MOVE_MAP_L,field,pt_a", "party field (7,8)"},
        {"EVENT_MOVE_MAP_L,nick_field,pt_a", "party nick_field (100,200)"},
        {"EVENT_MOVE_MAP_L_FX,nick_field,pt_b", "party nick_field (300,400) fx"},
        {"EVENT_MOVE_MAP_L_FX,field,pt_b", "party field (7,8)"},
        {"EVENT_MOVE_MAP_L,nowhere,pt_a", ""},
        {"EVENT_MOVE_AREA,map_dungeon_1", "move_area map_dungeon_1"},
        {"EVENT_SET_MAP_LEVEL,12", "map_level 12"},
        {"EVENT_SHOW_MAP_NAME,mapname_town", "area_name mapname_town"},
        // Things on the map.
        {"EVENT_DISAPPEAR_OBJECT,no_such_object", ""},
        {"EVENT_DISAPPEAR_MONSTER,gate_1", ""},
        {"EVENT_CHANGE_HIT_STATUS,c1,0", "hit_status c1 0"},
        {"EVENT_CHECK_MONSTER_ANI,c1,attack", "monster_ani c1 attack"},
        {"EVENT_CHECK_MONSTER_DIRECTION,c1,left", "monster_dir c1 left"},
        {"EVENT_MOVE_MONSTER_POINT_L,field,pt_a", "monsters_to field pt_a"},
        {"EVENT_SET_OBJECT_ALPHA,o1,0.5", "alpha o1 0.5"},
        {"EVENT_SET_OBJECT_ROTATION,o1,90", "rotation o1 90"},
        {"EVENT_SET_OBJECT_FLIP,o1,1,0", "flip o1 0 1"},
        {"EVENT_CHANGE_OBJ_ANI,o1,open", "obj_ani o1 open"},
        {"EVENT_DELETE_OBJ_EVENT,evt_x", "del_obj_event evt_x"},
        {"EVENT_SET_ELEMENT_GATE,OFF,ALL", "element_gate OFF ALL"},
        {"EVENT_SET_KEY_GATE,ON,g1", "key_gate ON g1"},
        {"EVENT_SET_KEY_PORTAL,OFF,ALL", "key_portal OFF ALL"},
        {"EVENT_SET_RECOVER_HP", "recover 1"},
        {"EVENT_SET_RECOVER_MP", "recover 2"},
        {"EVENT_CHANGE_HERO_ANI,pray", "hero_ani pray"},
        {"EVENT_RESET_HERO_ANI", "hero_ani_reset"},
        // Camera and screen.
        {"EVENT_FADE_OUT,0.5,color_black,1", "fade 2 0.5 0,0,0 1"},
        {"EVENT_FADE_IN,0.5,color_black", "fade 1 0.5 0,0,0 0"},
        {"EVENT_RUN_SCALE,1,1.5,2", "scale 1 1.5 2 cur=1"},
        {"EVENT_SHUTTLE_SCALE,1,1.5,2,3", "shuttle_scale 1 1.5 2 3 cur=1"},
        {"EVENT_SHUTTLE_CAMERA,field,1,2,0.5,1", "camera 0 (1010,2020) 0.5 1"},
        {"EVENT_MOVE_CAMERA,field,1,2,0.5", "camera 1 (1010,2020) 0.5 0"},
        {"EVENT_RESET_CAMERA,0.5", "camera 0 (70,80) 0.5 0"},
        {"EVENT_OBJECT_MOVE_CAMERA,no_such_object,0.5", ""},
        {"EVENT_SHAKE,3,2", "shake 3 2"},
        {"EVETN_FX_CUT,2", "cover 2"},
        {"EVENT_SET_CURTAIN,on", "curtain 1"},
        {"EVENT_SET_CURTAIN,off", "curtain 0"},
        // Flags, texts, dialogue, HUD and popups.
        {"EVENT_SET_EVENT_FLAG,flg_a,3", "flag flg_a=3"},
        {"EVENT_ADD_EVENT_FLAG,flg_a,2", "flag flg_a+=2"},
        {"EVENT_RESET_EVENT_FLAG,x", "flags_reset"},
        {"SET_SEQ,flg_a,1", "seq flg_a=1"},
        {"EVENT_RUN_DIALOG,dlg_a", "all_idle; dialog dlg_a"},
        {"EVENT_RUN_TEXT,msg_key,color_gold", "message 0 msg_key f0ca73 3"},
        {"EVENT_RUN_TEXT3,msg_key,color_gold", "message 2 msg_key f0ca73 3"},
        {"EVENT_NEXT_EVENT,evt_b,1.5", "next_event evt_b 1.5"},
        {"EVENT_SET_POPUP,a,b,c", "popup a b c"},
        {"EVENT_OPEN_WAYPOINT,wp", "waypoints wp"},
        {"EVENT_SAVE_POINT,msg_save", "save_ask msg_save"},
        {"EVENT_ASK_BOSS_COMBAT,msg_boss", "boss_ask msg_boss"},
        {"EVENT_SET_BOSS_COMBAT,boss_1", "boss_info boss_1"},
        {"EVENT_WAVE_READY", "wave_info"},
        {"EVENT_WAVE_INIT,no_list", "wave_play 0"},
        {"EVENT_TARGET_INIT,no_list,txt", ""},
        {"EVENT_RUN_TUTO_PLAYHUD,help_move,1", "help help_move 1"},
        {"EVENT_SET_MARK_QUEST,q_a,field,pt_a", "mark q_a field pt_a"},
        {"EVENT_SET_MARK_QUEST_D,q_a,field,pt_a", "mark_d q_a field pt_a"},
        {"EVENT_DROP_ITEM,drop_a,-1,field,pt_a", "drops drop_a lv=12 (100,200)"},  // the level set above
        {"EVENT_DROP_ITEM,drop_a,7,field,pt_none", ""},
        {"EVENT_MOVE_AD_DUN,map_ad", "ad_dungeon map_ad  0"},
        // Shops.
        {"EVENT_SHOP_WEAPON", "shop 1"},
        {"EVENT_SHOP_ARMOR", "shop 2"},
        {"EVENT_SHOP_SCROLL", "shop 3"},
        {"EVENT_SHOP_POTION", "shop 4"},
        {"EVENT_SHOP_RESET", "shop 0"},
        {"EVENT_SHOP_SOCKET", "shop 6"},
        {"EVENT_SHOP_POTION_BOX", "shop 5"},
        {"EVENT_SHOP_CRAFT", "shop 7"},
        {"EVENT_SHOP_HATCH", "shop 8"},
        // Accepted, no effect.
        {"EVENT_SHOP_AD", ""},
        {"EVENT_SET_MEDAL,m", ""},
        {"EVENT_ARENA_SET_RANDOM_BOX,box,a,-1,-1,-1,-1", ""},
        {"EVENT_MAP_NAME_SET,town,nick_town", ""},
    };
    // A mismatch does not stop the loop, so one run reports all the failing rows, each with its
    // statement.
    for (const Case& c : cases) EXPECT_EQ(run(c.statement), c.calls) << c.statement;
}

// For these kinds the ran mark suppresses the whole effect. The mark is set by hand through the
// second argument of run, so no earlier execution is needed.
TEST_F(Executor, OnceOnlyKindsSkipAnActionThatRan) {
    for (const char* s : {"EVENT_SPAWN_MONSTER_L,chmon_a,5,field,pt_a,c1", "EVENT_FADE_IN,0.5,color_black",
                          "EVENT_RESET_CAMERA,0.5", "EVENT_CHECK_MONSTER_ANI,c1,attack",
                          "EVENT_MULTI_SPAWN_SPREAD_L,chmon_a,5,field,pt_a,c1,3"})
        EXPECT_EQ(run(s, true), "") << s;
    // The contrast case: a dialogue ignores the mark and opens again.
    EXPECT_EQ(run("EVENT_RUN_DIALOG,dlg_a", true), "all_idle; dialog dlg_a");
}

// Relies on run keeping the world's placements between calls, since a repeated placement can be
// refused only if the first one is still there.
TEST_F(Executor, PlacementsAndGatesCheckWhatIsOnTheMap) {
    EXPECT_NE(run("EVENT_SPAWN_OBJECT_L,obj_plain,field,pt_a,p_1,-1"), "");
    EXPECT_EQ(run("EVENT_SPAWN_OBJECT_L,obj_plain,field,pt_a,p_1,-1"), "");  // same name, same place
    // The name alone does not block a placement. The same p_1 at pt_b differs in position and is
    // accepted.
    EXPECT_NE(run("EVENT_SPAWN_OBJECT_L,obj_plain,field,pt_b,p_1,-1"), "");
    // The deletion is recorded because p_1 is on the map. The statement table expects nothing for
    // a name that is not.
    EXPECT_EQ(run("EVENT_DISAPPEAR_OBJECT,p_1"), "del_object p_1");
    // Placed by hand to give the object a known position. The camera goes to (5,6) as it stands,
    // without the map position (1000,2000) that tile targets have added.
    world.placed.push_back({});
    world.placed.back().id = "cam_obj";
    world.placed.back().position = {5, 6};
    EXPECT_EQ(run("EVENT_OBJECT_SHUTTLE_CAMERA,cam_obj,0.5,1"), "camera 0 (5,6) 0.5 1");
    // With one monster remaining under this check name the deletion goes through. Without the
    // entry the same statement records nothing, as the table expects.
    world.remaining["gate_1"] = 1;
    EXPECT_EQ(run("EVENT_DISAPPEAR_MONSTER,gate_1"), "del_monster gate_1");
    // The gate statement makes the same deletion and then announces it with a message, in that
    // order.
    EXPECT_EQ(run("EVENT_DISAPPEAR_GATE,gate_1"), "del_monster gate_1; message 0 msg_gate_opened 00ff00 3");
}

TEST_F(Executor, HudFlagsAndTargets) {
    // With the HUD hidden, the popup is followed by a call that shows the HUD again. In the table,
    // where it is not hidden, the popup is the only call.
    world.hudVisible = false;
    EXPECT_EQ(run("EVENT_SET_POPUP,a,b,c"), "popup a b c; hud_visible 1");
    // Filled in by hand because the action needs flag names, and the parsed statement with no_list
    // yields no calls at all. The kind reads its caption from texts and the flags to count from
    // names.
    ST_EVENT_ACTION targets;
    targets.kind = 100;
    targets.texts = {"txt"};
    targets.names = {"tgt_a", "tgt_b"};
    // Starts at 4 so that the reset to 0 is a real change. The fixture has already added both
    // target flags to the world.
    world.flags.set("tgt_a", 4);
    world.calls.clear();
    engine->msgEventOneAction(&targets);
    // Both flags go to 0 and the wave is reset before the targets are shown, so the HUD is given
    // the list only after the old counts are gone.
    EXPECT_EQ(world.joined(), "flag tgt_a=0; flag tgt_b=0; wave_reset; targets txt tgt_a tgt_b");
    // The quest mark depends on the mini map. With it on, the same statement records "mark q_a
    // field pt_a" in the table.
    world.miniMap = false;
    EXPECT_EQ(run("EVENT_SET_MARK_QUEST,q_a,field,pt_a"), "");
    // Without a HUD the HUD calls do nothing; without a map nothing runs.
    GameMsgEventReceivers r = engine->receivers();
    // r is a local copy, so the missing HUD takes effect only through setReceivers. It then stays
    // missing for the rest of the test.
    r.hud = nullptr;
    engine->setReceivers(r);
    EXPECT_EQ(run("EVENT_RUN_TEXT,msg_key,color_gold"), "");
    EXPECT_EQ(run("EVENT_TARGET_INIT,no_list,txt"), "");
    // Setting a flag makes no HUD call in the table, so the empty result here comes from the
    // missing map. run still expects the return value 1.
    engine->mapNode = nullptr;
    EXPECT_EQ(run("EVENT_SET_EVENT_FLAG,flg_a,3"), "");
}

// The offer carries the name and value of a flag action that is waiting in the queue. With an
// empty queue the table expects an empty name and 0, which is why that line has two spaces before
// the 0.
TEST_F(Executor, AdDungeonOfferReadsTheFirstQueuedFlagAction) {
    ST_EVENT_ACTION flag;
    parseEventAction("EVENT_SET_EVENT_FLAG,flg_a,3", flag, 1, engine->parseContext());
    engine->addListOneRunEvtAction(flag);
    EXPECT_EQ(run("EVENT_MOVE_AD_DUN,map_ad"), "ad_dungeon map_ad flg_a 3");
    // The queued action is only read, not taken out, so it is still there to run later.
    EXPECT_EQ(engine->runQueue.size(), 1u);
}

TEST_F(Executor, ShortActionsDoNothing) {
    // The element statements write to this singleton and record no call, so an empty result alone
    // would not prove that nothing changed. The difficulty is compared with its earlier value as
    // well.
    const int before = GameCommonInfo::getInstance()->gateDifficulty;
    EXPECT_EQ(run("ELE_NOR_WIND"), "");
    EXPECT_EQ(GameCommonInfo::getInstance()->gateDifficulty, before);
    // Each of these kinds gets a single text and no ints or reals. The executor has to notice the
    // short lists, still return 1 and make no call, instead of reading past their ends.
    for (int code : {0, 3, 9, 12, 19, 28, 35, 80, 94, 137, 156, 182}) {
        ST_EVENT_ACTION a;
        a.kind = code;
        a.texts = {"x"};
        world.calls.clear();
        EXPECT_EQ(engine->msgEventOneAction(&a), 1);
        EXPECT_EQ(world.joined(), "") << code;
    }
}

// Much of the effect here lands in singletons and not in recorded calls, so several results of run
// are ignored and the stored values are read back.
TEST_F(Executor, ElementsQuestGiversWaypointsAndMusic) {
    run("ELE_HEL_FIRE");
    // The index of fire is taken from the first statement and not written out.
    // EVENT_SET_ELEMENT,fire must later arrive at the same index after the reset to -1.
    const int fire = GameCommonInfo::getInstance()->gateElement;
    EXPECT_GE(fire, 0);
    EXPECT_EQ(GameCommonInfo::getInstance()->gateDifficulty, 2);
    run("EVENT_RESET_ELEMENT");
    EXPECT_EQ(GameCommonInfo::getInstance()->gateElement, -1);
    run("EVENT_SET_ELEMENT,fire");
    EXPECT_EQ(GameCommonInfo::getInstance()->gateElement, fire);

    // The quest has to be in the list first, because the icon is chosen from its status. An id
    // that is not listed, such as q_unknown, records nothing.
    QUEST_INFO q;
    q.questId = "q_elder";
    q.status = QUEST_ACCEPTED;
    GameCommonInfo::getInstance()->questInfoList.push_back(q);
    EXPECT_EQ(run("APPLY_QUEST_NPC,npc_board,q_elder"),
              "object_quest npc_board q_elder res/icon/quest_accept.png");
    EXPECT_EQ(run("APPLY_QUEST_NPC,ch_elder,q_elder"),
              "unit_quest ch_elder q_elder res/icon/quest_accept.png");
    EXPECT_EQ(run("APPLY_QUEST_NPC,ch_elder,q_unknown"), "");
    GameCommonInfo::getInstance()->questInfoList.back().status = QUEST_COMPLETED;
    // A completed quest still reaches the unit, but with an empty icon path, hence the space at
    // the end of the expected text.
    EXPECT_EQ(run("APPLY_QUEST_NPC,ch_elder,q_elder"), "unit_quest ch_elder q_elder ");

    // Both numbers start at 0, so the status of 1 read below can only come from the unlock.
    GameCommonInfo::getInstance()->waypointList.push_back({"map_town", "n", 0, 0});
    EXPECT_EQ(run("EVENT_UNLOCK_WAYPOINT,map_town"), "action_button 0");
    EXPECT_EQ(GameCommonInfo::getInstance()->waypointList.back().status, 1);

    // A key is set first so that clearing it with -1 can be seen.
    GameSound::getInstance()->setEventMusicKey("sdbgm_old");
    run("EVENT_RUN_SOUND,-1");
    EXPECT_EQ(GameSound::getInstance()->getEventMusicKey(), "");
    run("EVENT_RUN_SOUND,sdbgm_event");
    EXPECT_EQ(GameSound::getInstance()->getEventMusicKey(), "sdbgm_event");
    // The fixture's destructor does not cover the sound singleton, so this test removes it itself.
    GameSound::destroyInstance();
}

TEST_F(Executor, SeveralMonstersWalkSpreadHideAndDrop) {
    // A fixed seed makes the draws repeatable. The device stays installed until the end of the
    // test, and walk puts its own in place for the length of each call.
    plat::ScopedRandomDevice random(std::make_shared<plat::SeededRandomDevice>(3));
    run("EVENT_MULTI_SPAWN_SPREAD_L,chmon_a,5,field,pt_a,c1,10");
    ASSERT_EQ(world.spawns.size(), 10u);
    const eng::Vec2 p(100, 200);
    // The spread has nine cells and starts at the point itself. The tenth monster, index 9, wraps
    // round to the first cell, so it stands on the point again.
    EXPECT_EQ(world.spawns[0].position, p);
    EXPECT_EQ(world.spawns[9].position, p);
    // Collects the distinct offsets. Three values on each axis give 3 x 3 = 9 cells, so nine
    // entries mean that no cell was used twice before the wrap.
    std::set<std::pair<float, float>> cells;
    for (size_t i = 0; i < 9; ++i) {
        const eng::Vec2 d = world.spawns[i].position - p;
        EXPECT_TRUE((d.x == -60 || d.x == 0 || d.x == 60) && (d.y == -60 || d.y == 0 || d.y == 60));
        cells.insert({d.x, d.y});
    }
    EXPECT_EQ(cells.size(), 9u);

    world.spawns.clear();
    run("EVENT_MULTI_SPAWN_MONSTER_L_FX,chmon_a,5,field,pt_a,c1,5");
    ASSERT_EQ(world.spawns.size(), 5u);
    // Each position is measured from the one before, starting at the point. After five steps of at
    // most 4 a monster can be up to 20 away on an axis, so comparing with the point itself would
    // be too strict.
    eng::Vec2 last = p;
    for (const auto& s : world.spawns) {
        EXPECT_FLOAT_EQ(s.hiddenStay, 0.6f);
        const eng::Vec2 step = s.position - last;  // the walk adds up: at most 4 px a step on each axis
        EXPECT_LE(std::abs(step.x), 4.0f);
        EXPECT_LE(std::abs(step.y), 4.0f);
        last = s.position;
    }
    world.spawns.clear();
    run("EVENT_MULTI_SPAWN_MONSTER_L_FX2,chmon_a,5,field,pt_a,c1,4");
    // The height is drawn from a half-open range: 300 is allowed, 400 is not.
    for (const auto& s : world.spawns) EXPECT_TRUE(s.dropHeight >= 300 && s.dropHeight < 400) << s.dropHeight;
    world.spawns.clear();
    run("EVENT_MULTI_SPAWN_MONSTER_L_FX3,chmon_a,5,field,pt_a,c1,2");
    for (const auto& s : world.spawns) EXPECT_TRUE(s.spawnLight);

    // The same seed gives the same walk.
    auto walk = [&](std::uint64_t seed) {
        // A new device for each call starts the sequence from its beginning, so two calls with the
        // same seed see the same draws.
        plat::ScopedRandomDevice r(std::make_shared<plat::SeededRandomDevice>(seed));
        world.spawns.clear();
        run("EVENT_MULTI_SPAWN_MONSTER_L,chmon_a,5,field,pt_a,c1,6");
        std::vector<std::pair<float, float>> out;
        for (const auto& s : world.spawns) out.emplace_back(s.position.x, s.position.y);
        return out;
    };
    EXPECT_EQ(walk(11), walk(11));
}

TEST_F(Executor, JarsFillShuffledPointsByKind) {
    // The x coordinate identifies the point, from 10 for pot_1 to 90 for pot_9. Without pot_4, no
    // jar may stand at 40.
    for (int n = 1; n <= 9; ++n)
        world.points[{"field", "pot_" + std::to_string(n)}] = eng::Vec2(n * 10.0f, 0);
    world.points.erase({"field", "pot_4"});
    plat::ScopedRandomDevice random(std::make_shared<plat::SeededRandomDevice>(5));
    // Asks for five jars, of which at most two have unit type 9. The shuffle decides which names
    // are drawn.
    run("EVENT_SET_POT,field,2,5,pot_1,pot_9");
    int kind9 = 0, kind10 = 0;
    std::set<float> used;
    for (const auto& s : world.spawns) {
        EXPECT_EQ(s.charId, "chmon_jar0");
        kind9 += s.unitType == 9;
        kind10 += s.unitType == 10;
        used.insert(s.position.x);
    }
    // Five of nine names are drawn; a drawn name without a point is skipped.
    EXPECT_LE(world.spawns.size(), 5u);
    // Only one of the nine names lacks a point, so five drawn names lose at most one and leave
    // four or five jars.
    EXPECT_GE(world.spawns.size(), 4u);
    EXPECT_LE(kind9, 2);
    // As many distinct x values as jars means that no point was filled twice.
    EXPECT_EQ(used.size(), world.spawns.size());
    EXPECT_EQ(used.count(40.0f), 0u);
    // Counts clamp to the list; names of two stems, or without numbers, place nothing.
    for (const char* s : {"EVENT_SET_POT,field,20,50,pot_1,pot_3", "EVENT_SET_POT,field,1,2,pot_1,jar_3",
                          "EVENT_SET_POT,field,1,2,pot,pot", "EVENT_SET_POT,nowhere,1,2,pot_1,pot_3"}) {
        world.spawns.clear();
        run(s);
        // pot_1 to pot_3 is a list of three, so even a request for 50 stays within 3.
        EXPECT_LE(world.spawns.size(), 3u) << s;
    }
    // The loop would also accept a few jars, so the case with two different stems is run again and
    // must place none.
    world.spawns.clear();
    run("EVENT_SET_POT,field,1,2,pot_1,jar_3");
    EXPECT_TRUE(world.spawns.empty());
}

// Works with the loaded item tables, since the loot message and its icon come from real rows. It
// does not use the fixture, so it binds the engine itself and destroys it at the end.
TEST(ExecutorItems, AddShowsTheLootMessageAndDelTakesFromEquipmentFirst) {
    testsupport::GameDataScope data;
    RecordingEventWorld world;
    GameMsgEvent* engine = world.bind();
    auto run = [&](const std::string& s) {
        ST_EVENT_ACTION a;
        EXPECT_TRUE(parseEventAction(s, a, 1, engine->parseContext()));
        world.calls.clear();
        engine->msgEventOneAction(&a);
        return world.joined();
    };
    ItemInven* inven = ItemInven::getInstance();
    const std::string card = run("EVENT_MAIN_SET_ITEM,ADD,itcard_wolf,2");
    EXPECT_EQ(inven->getItemTotalCountWithID("itcard_wolf"), 2);
    // The card's icon drops its last four characters and shows as a portrait.
    const std::string icon = (*loadedEventDataTables()->itemRow("itcard_wolf"))[4];
    // The leading space makes the match start at a field of its own, and the suffix " card" tells
    // that the icon is shown as a portrait.
    EXPECT_NE(card.find(" " + icon.substr(0, icon.size() - 4) + " card"), std::string::npos) << card;
    EXPECT_EQ(card.rfind("message 0 ", 0), 0u);
    // The item name must have been put into the message, leaving no placeholder.
    EXPECT_EQ(card.find("%s"), std::string::npos);
    EXPECT_EQ(run("EVENT_SET_ITEM,ADD,no_such_item,1"), "");

    // The same id in both inventories: the equipment one goes first.
    ST_ITEM a;
    a.itemId = "it_both";
    a.pk = 901;
    a.count = 1;
    inven->getItemInvenP(0)->items.push_back(a);
    a.pk = 902;
    a.count = 3;
    inven->getItemInvenP(1)->items.push_back(a);
    run("EVENT_SET_ITEM,DEL,it_both,1");
    EXPECT_EQ(inven->getInvenItemWithId(0, "it_both"), nullptr);
    ASSERT_NE(inven->getInvenItemWithId(1, "it_both"), nullptr);
    EXPECT_EQ(inven->getInvenItemWithId(1, "it_both")->count, 3);
    // A word other than ADD and DEL leaves the count as it was.
    run("EVENT_SET_ITEM,OTHER,it_both,1");
    EXPECT_EQ(inven->getInvenItemWithId(1, "it_both")->count, 3);
    GameMsgEvent::destroyInstance();
}
