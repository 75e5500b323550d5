// Generated events for map objects: each set as data, the weighted draws on
// fixed rolls, the placed-at-once events and the locked variants.
#include <gtest/gtest.h>

#include "core/GameCommonInfo.h"
#include "core/GameRandom.h"
#include "core/ItemInven.h"
#include "events/EventDump.h"
#include "events/RecordingEventWorld.h"
#include "plat/RandomDevice.h"

using namespace eventtest;

namespace {

/// A device value whose first draw rolls `r` (uniformRand(0, 100000) % 100).
std::uint32_t deviceValueForRoll(int r) {
    for (std::uint32_t v = 0; v < 1000000; ++v) {
        // The sequence holds just this one value and the device lasts for one iteration, so each
        // candidate is judged on a first draw.
        plat::ScopedRandomDevice d(
            std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{v}));
        if (uniformRand(0, 100000) % 100 == r) return v;
    }
    // Marks the test as failed but goes on, so the 0 returned is only a filler.
    ADD_FAILURE() << "no device value rolls " << r;
    return 0;
}

// Fixture for statements that generate events. It lists the object rows the generators may place,
// all plain ones with no image or offset. The healing shrine has no rows here, and a test below
// depends on that.
struct Generators : EventEngineTest, ::testing::Test {
    Generators() {
        for (const char* id :
             {"obj_shrine_mp_on", "obj_shrine_mp_off", "obj_com_maneki_neko", "obj_com_treasure_box_a",
              "obj_com_treasure_box_b", "obj_com_drop_stone_dark", "obj_com_special_golden_box", "obj_portal",
              "obj_puzzle_portal_a_key", "obj_puzzle_portal_a"})
            world.objects[id] = {id, "-1", "0", "0", "1", "0", "-1", "-1"};
        // Only this flag is known, so neko_unknown can stand for one that is not listed.
        addFlags(world, {"neko_1"});
    }
    // The tests change inventories and their sizes, which live in singletons and would reach the
    // next test.
    ~Generators() override {
        ItemInven::destroyInstance();
        GameCommonInfo::destroyInstance();
    }
    // Runs the statement directly, without the queue. The generated events join the engine's list,
    // and those with MAP_START are also carried out at once if their conditions hold.
    void execute(const std::string& statement) {
        ST_EVENT_ACTION a;
        ASSERT_TRUE(parseEventAction(statement, a, 1, engine->parseContext())) << statement;
        engine->msgEventOneAction(&a);
    }
    /// Every event: id, trigger, conditions and actions, one line each.
    std::string events() const {
        // Keeps list order and ends each event with a line break, so one string comparison covers
        // ids, triggers, conditions and actions together.
        std::string s;
        for (const auto& e : engine->eventList) {
            s += e.id + " " + getEventTriggerWord(e.trigger);
            for (const auto& c : e.conditions) s += " if(" + dumpCondition(c) + ")";
            for (const auto& a : e.actions) s += " do(" + dumpAction(a) + ")";
            s += "\n";
        }
        return s;
    }
};

}  // namespace

TEST_F(Generators, ManaShrineUsesTheFirstNumbersAndPlacesAtOnce) {
    execute("EVENT_SPAWN_MP_SHRINE,field,pt_a,shrine_1");
    // One statement takes three numbers: 0 for the placing event, 1 for the click event and 2 for
    // the event id given to the used shrine. That last id is only a name on the object, as no
    // event with it is listed.
    EXPECT_EQ(events(),
              "evt_spawn_mp_shrine_0 MAP_START do(3 "
              "T[shrine_1|field|pt_a|-1|-1|-1|evt_get_shrine_mp_1|obj_shrine_mp_on] "
              "I[0] R[0,0,1])\n"
              "evt_get_shrine_mp_1 DIRECT_NPC_CLICK do(35 T[msg_recover_mp|color_gold] I[] R[]) do(20 "
              "T[shrine_1] I[] R[]) "
              "do(3 T[shrine_1|field|pt_a|-1|-1|-1|evt_off_mp_shrine_2|obj_shrine_mp_off] I[0] R[0,0,1]) "
              "do(85 T[] I[] "
              "R[])\n");
    EXPECT_EQ(world.calls.size(), 1u);
    EXPECT_EQ(world.calls[0].rfind("object shrine_1 ev=evt_get_shrine_mp_1", 0), 0u);
    EXPECT_FALSE(engine->eventList[0].actions[0].ran);  // the listed copy stays unmarked
    EXPECT_EQ(engine->idSerial, 3);
    // A healing shrine with no object rows: ids consumed, nothing placed,
    // the click event keeps its other actions.
    execute("EVENT_SPAWN_HP_SHRINE,field,pt_b,shrine_2");
    EXPECT_EQ(engine->idSerial, 6);
    EXPECT_EQ(engine->getOneStageEventData("evt_spawn_hp_shrine_3"), nullptr);
    ASSERT_NE(engine->getOneStageEventData("evt_get_shrine_hp_4"), nullptr);
    // One action fewer than for the mana shrine, whose click event has four: the one that places
    // the used shrine is left out because it has no row.
    EXPECT_EQ(engine->getOneStageEventData("evt_get_shrine_hp_4")->actions.size(), 3u);
}

TEST_F(Generators, ArenaBoxWaitsForItsCall) {
    // With level -1 in the statement and a map level of 0, the generated drop carries level 10.
    world.mapLevel = 0;
    execute("EVENT_SET_BOX_ARENA_M,-1,field,pt_a");
    EXPECT_EQ(
        events(),
        "evt_spawn_special_box_0 ETC_TRIGGER do(3 "
        "T[sp_box_1|field|pt_a|-1|-1|-1|evt_spawn_special_box_2|obj_com_special_golden_box] I[0] R[0,0,1])\n"
        "evt_spawn_special_box_2 DIRECT_NPC_CLICK do(20 T[sp_box_1] I[] R[]) do(156 "
        "T[mon_common_box_arena_m|10|field|pt_a] I[] R[])\n");
    // ETC_TRIGGER events wait to be called, so listing them must not touch the map.
    EXPECT_TRUE(world.calls.empty());
    // The call only puts the event's actions in the queue, and gmMsgEventAction carries them out.
    // Both steps are needed before the box stands on the map.
    engine->checkRunCallEvent("evt_spawn_special_box_0");
    engine->gmMsgEventAction();
    EXPECT_EQ(world.placed.size(), 1u);
    // Stops the test on null, because the next line dereferences the same lookup.
    ASSERT_NE(engine->checkDirectNpcClickEventCondition("evt_spawn_special_box_2"), nullptr);
    engine->addListRunEvtAction(*engine->checkDirectNpcClickEventCondition("evt_spawn_special_box_2"));
    engine->gmMsgEventAction();
    EXPECT_EQ(world.calls.back(), "drops mon_common_box_arena_m lv=10 (100,200)");
}

TEST_F(Generators, LuckyCatDrawsOnFixedRolls) {
    struct Case {
        int roll;
        const char* object;
        const char* item;
    };
    // The rolls sit on the edges of the draw: 0 and 25 both give the first box, 26 is the first
    // roll for the second box, and 99, the highest roll, gives the stone.
    for (const Case& c : {Case{0, "obj_com_treasure_box_a", "ithbox0"},
                          {25, "obj_com_treasure_box_a", "ithbox0"},
                          {26, "obj_com_treasure_box_b", "ithbox1"},
                          {99, "obj_com_drop_stone_dark", "itstf_stone_dark"}}) {
        // A new engine gives each case an empty list and numbering from 0, so the fixed indexes
        // below stay valid. The pointer has to be fetched again because the old engine is gone.
        GameMsgEvent::destroyInstance();
        engine = world.bind();
        plat::ScopedRandomDevice d(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<std::uint32_t>{deviceValueForRoll(c.roll)}));
        execute("EVENT_NEKO_BATCH,neko_1,field,pt_a");
        ASSERT_EQ(engine->eventList.size(), 4u);
        // Event 2 places the reward and event 3 hands it out. The object id is the last of the
        // eight texts, and the item id follows ADD, so both must come from the same roll.
        EXPECT_EQ(engine->eventList[2].actions[0].texts[7], c.object) << c.roll;
        EXPECT_EQ(engine->eventList[3].actions[1].texts[1], c.item) << c.roll;
    }
    // While the flag is 0 the cat stands; at 1 the reward does.
    EXPECT_EQ(world.placed.back().kind, "obj_com_maneki_neko");
    EXPECT_EQ(events().substr(0, events().find('\n')),
              "evt_neko_batch_0 MAP_START if(27 name=neko_1 op=STATUS_EQUAL v=0) do(4 "
              "T[neko_1|field|pt_a|-1|-1|-1|evt_neko_batch_1|obj_com_maneki_neko] I[0] R[0,0,1])");
    // With the flag at 1 the cat's condition, equal to 0, fails and the reward is placed instead.
    world.flags.set("neko_1", 1);
    world.placed.clear();
    plat::ScopedRandomDevice d(
        std::make_shared<plat::SequenceRandomDevice>(std::vector<std::uint32_t>{deviceValueForRoll(30)}));
    execute("EVENT_NEKO_BATCH,neko_1,field,pt_a");
    ASSERT_EQ(world.placed.size(), 1u);
    EXPECT_NE(world.placed[0].kind, "obj_com_maneki_neko");
    // A flag in neither list places nothing.
    world.placed.clear();
    execute("EVENT_NEKO_BATCH,neko_unknown,field,pt_a");
    EXPECT_TRUE(world.placed.empty());
}

TEST_F(Generators, ChestDrawsAndChecksTheEquipmentSlots) {
    // 40 is the last roll that gives the first chest and 41 the first that gives the second.
    for (auto [roll, object] : {std::pair{40, "obj_com_treasure_box_a"}, {41, "obj_com_treasure_box_b"}}) {
        plat::ScopedRandomDevice d(std::make_shared<plat::SequenceRandomDevice>(
            std::vector<std::uint32_t>{deviceValueForRoll(roll)}));
        world.placed.clear();
        execute("EVENT_TBOX_TYPE_C_BATCH,field,pt_a");
        ASSERT_EQ(world.placed.size(), 1u);
        EXPECT_EQ(world.placed[0].kind, object) << roll;
    }
    // Starts the numbering again at 0, since the draws above have used up ids and the expected
    // text spells them out.
    GameMsgEvent::destroyInstance();
    engine = world.bind();
    execute("EVENT_TBOX_TYPE_A_BATCH,field,pt_a");
    // The click calls both ETC_TRIGGER events. Their conditions, smaller than 1 and at least 1,
    // exclude each other, so one click either shows the message or removes the chest and adds the
    // item.
    EXPECT_EQ(events(),
              "evt_tbox_spawn_batch_0 MAP_START do(3 "
              "T[evt_tbox_spawn_batch_1|field|pt_a|-1|-1|-1|evt_tbox_spawn_batch_2|obj_com_treasure_box_a] "
              "I[0] R[0,0,1])\n"
              "evt_tbox_spawn_batch_2 DIRECT_NPC_CLICK do(32 T[evt_tbox_spawn_batch_3] I[] R[]) do(32 "
              "T[evt_tbox_spawn_batch_4] I[] R[])\n"
              "evt_tbox_spawn_batch_3 ETC_TRIGGER if(83 op=STATUS_SMALLER v=1) do(35 "
              "T[msg_no_inven_space|color_gui_red_text] I[] R[])\n"
              "evt_tbox_spawn_batch_4 ETC_TRIGGER if(83 op=STATUS_GREATER_EQUAL v=1) do(20 "
              "T[evt_tbox_spawn_batch_1] I[] R[]) do(82 T[ADD|ithbox0] I[1] R[])\n");
    // A full equipment inventory keeps the chest and shows the message.
    ItemInven::getInstance()->getItemInvenP(0)->maxSize = 0;
    engine->addListRunEvtAction(*engine->checkDirectNpcClickEventCondition("evt_tbox_spawn_batch_2"));
    world.calls.clear();
    engine->gmMsgEventAction();
    // Only the message is recorded. A del_object call here would mean that the chest was lost
    // without giving its item.
    EXPECT_EQ(world.joined(), "message 0 msg_no_inven_space ff0000 3");
}

TEST_F(Generators, KeyGateSpawnsItsGateAndChecksTheKey) {
    execute("EVENT_SPAWN_PUZZLE_GATE_A,field,pt_a,gate_a");
    // The same pattern as the chest: two called events test the count of itkeyblue against 1 from
    // both sides. The second takes one key away before it removes the gate.
    EXPECT_EQ(events(),
              "evt_spawn_gate_key_0 MAP_START do(11 T[chmon_cm12|field|pt_a|gate_a|evt_spawn_gate_key_1] "
              "I[-1] R[])\n"
              "evt_spawn_gate_key_1 CHAR_CLICK do(32 T[evt_spawn_gate_key_2] I[] R[]) do(32 "
              "T[evt_spawn_gate_key_3] I[] R[])\n"
              "evt_spawn_gate_key_2 ETC_TRIGGER if(81 op=STATUS_SMALLER v=1 target=itkeyblue) do(35 "
              "T[msg_need_key_a|color_gui_red_text] I[] R[])\n"
              "evt_spawn_gate_key_3 ETC_TRIGGER if(81 op=STATUS_GREATER_EQUAL v=1 target=itkeyblue) do(82 "
              "T[DEL|itkeyblue] I[1] R[]) do(21 T[gate_a] I[] R[])\n");
    EXPECT_EQ(world.joined(),
              "monster chmon_cm12 check=gate_a lv=-1 hit=1 field (100,200) ev=evt_spawn_gate_key_1");
    // Calling the first event again places a second gate: its listed copy was never marked.
    engine->checkRunCallEvent("evt_spawn_gate_key_0");
    engine->gmMsgEventAction();
    EXPECT_EQ(world.spawns.size(), 2u);

    world.calls.clear();
    // The trigger passed in has to match the event's own, CHAR_CLICK, because the gate is a unit.
    // On success the event's actions are queued for the next line.
    ASSERT_TRUE(engine->checkHoldClickEvent("evt_spawn_gate_key_1", CHAR_CLICK));
    engine->gmMsgEventAction();
    // No key was added to the inventory, so the refusal is the whole result and the gate stays.
    EXPECT_EQ(world.joined(), "message 0 msg_need_key_a ff0000 3");
}

TEST_F(Generators, LockedVariantsLockWhatTheyPlace) {
    execute("EVENT_SPAWN_DIS_PUZZLE_GATE_B,field,pt_a,gate_b");
    // The lock names the gate, so it has to follow the placement, and here it is the last call
    // made.
    EXPECT_EQ(world.calls.back(), "key_gate OFF gate_b");
    EXPECT_EQ(engine->eventList[0].id, "evt_spawn_dis_gate_key_0");
    EXPECT_EQ(engine->eventList[0].actions[0].texts[0], "chmon_cm13");
    execute("EVENT_SPAWN_DIS_PUZZLE_PORTAL_A,field,pt_a,door_a,town,pt_gate,door_b");
    // Searched for anywhere in the list, because the portal statement goes on to make other calls.
    EXPECT_NE(std::find(world.calls.begin(), world.calls.end(), "key_portal OFF door_a"), world.calls.end());
    // The gate statement took numbers 0 to 3, so the portal's placing event is 4 and its click
    // event is 5.
    EXPECT_EQ(engine->getOneStageEventData("evt_spawn_dis_puzzle_portal_5")->trigger, NPC_CLICK);
}

TEST_F(Generators, PuzzlePortalOpensWithTheKeyAndCarriesTheParty) {
    execute("EVENT_SPAWN_PUZZLE_PORTAL_A,field,pt_a,door_a,town,pt_gate,door_b");
    ASSERT_EQ(engine->eventList.size(), 7u);
    EXPECT_EQ(engine->eventList[0].id, "evt_spawn_puzzle_portal_0");
    // The key check events keep the gate's id prefix but draw from the same counter, so number 2
    // follows straight on from the portal's 0 and 1.
    EXPECT_EQ(engine->eventList[2].id, "evt_spawn_gate_key_2");
    EXPECT_EQ(world.placed.size(), 2u);  // the key portal at A and the open portal at B
    EXPECT_EQ(world.placed[1].id, "door_b");

    // Put straight into inventory 1 with a count of 1, so that opening the portal uses up the last
    // key.
    ST_ITEM key;
    key.itemId = "itkeyblue";
    key.pk = 77;
    key.count = 1;
    ItemInven::getInstance()->getItemInvenP(1)->items.push_back(key);
    ASSERT_TRUE(engine->checkHoldClickEvent("evt_spawn_puzzle_portal_1", NPC_CLICK));
    // The indexes below count from the click, so the calls made while placing the portals must go
    // first.
    world.calls.clear();
    engine->gmMsgEventAction();
    EXPECT_EQ(ItemInven::getInstance()->getItemTotalCountWithID("itkeyblue"), 0);
    // The order matters: the locked portal is removed, then the party moves, and an open one named
    // door_a plus "in" takes its place with event 4, ready for the way back.
    EXPECT_EQ(world.calls[0], "del_object door_a");
    EXPECT_EQ(world.calls[1], "party town (0,0)");  // not a nick: the leader's place (none here)
    EXPECT_EQ(world.placed.back().id, "door_ain");
    EXPECT_EQ(world.placed.back().eventId, "evt_spawn_puzzle_portal_4");
}

TEST_F(Generators, ShuttlePortalLinksBothEnds) {
    execute("EVENT_NORMAL_SHUTTLE_PORTAL,obj_portal,field,pt_a,p_a,town,pt_gate,p_b");
    EXPECT_EQ(world.placed.size(), 2u);
    // Each end takes two numbers, one to place the portal and one for its click, which leaves the
    // counter at 4. Click event 1 leads to the far point and 3 leads back to the near one.
    EXPECT_EQ(dumpAction(engine->getOneStageEventData("evt_spawn_normal_portal_1")->actions[0]),
              "77 T[town|pt_gate] I[] R[]");
    EXPECT_EQ(dumpAction(engine->getOneStageEventData("evt_spawn_normal_portal_3")->actions[0]),
              "77 T[field|pt_a] I[] R[]");
    EXPECT_EQ(engine->idSerial, 4);
}
