// Generated events for map objects: each generator builds a small set of
// ordinary events (placement, click, key checks, rewards) that read as data.
#include <cstdio>

#include "core/GameRandom.h"
#include "events/EventConditions.h"
#include "events/GameMsgEvent.h"

namespace {

// A prize as it appears on the map and in the bag: object is the row that gets placed and item is
// what clicking it gives, so both must describe the same prize. weight matters only to drawReward.
struct Reward {
    const char* object;
    const char* item;
    int weight;
};

// The weights add up to 100. drawReward looks for a number below 100, so a smaller sum could end
// the table too early and fall back to the first row.
const Reward kNekoRewards[] = {
    {"obj_com_treasure_box_a", "ithbox0", 25},
    {"obj_com_treasure_box_b", "ithbox1", 20},
    {"obj_com_treasure_box_c", "ithbox2", 7},
    {"obj_com_drop_key_blue", "itkeyblue", 10},
    {"obj_com_drop_key_red", "itkeyred", 7},
    {"obj_com_drop_key_black", "itkeyblack", 5},
    {"obj_com_drop_craft", "itstf_iron", 3},
    {"obj_com_drop_upgrade", "itstf_gold", 7},
    {"obj_com_drop_skill", "itstf_stone_mana", 7},
    {"obj_com_drop_blue", "itstf_stone_blue", 2},
    {"obj_com_drop_fire", "itstf_stone_fire", 2},
    {"obj_com_drop_yellow", "itstf_stone_yellow", 2},
    {"obj_com_drop_oriharcon", "itstf_oriharcon", 1},
    {"obj_com_drop_stone_dark", "itstf_stone_dark", 1},
    {"obj_com_drop_potion_white", "itstf_potion_white", 1},
};

const Reward kChestC[] = {
    {"obj_com_treasure_box_a", "ithbox0", 40},   {"obj_com_treasure_box_b", "ithbox1", 30},
    {"obj_com_drop_key_blue", "itkeyblue", 15},  {"obj_com_drop_key_red", "itkeyred", 10},
    {"obj_com_drop_key_black", "itkeyblack", 5},
};

const Reward kChestF[] = {
    {"obj_com_treasure_box_c", "ithbox2", 20},
    {"obj_com_drop_key_blue", "itkeyblue", 40},
    {"obj_com_drop_key_red", "itkeyred", 25},
    {"obj_com_drop_key_black", "itkeyblack", 15},
};

struct KeyLetter {
    const char* gate;
    const char* key;
    const char* message;
    const char* keyPortal;
    const char* openPortal;
};

// Row order matters: the builders index this table with the action code minus the first code of
// its range. Code 53 in the range from 51 gives index 2, the itkeyblack row, and so does code 74
// in the range from 72.
const KeyLetter kKeyLetters[] = {
    {"chmon_cm12", "itkeyblue", "msg_need_key_a", "obj_puzzle_portal_a_key", "obj_puzzle_portal_a"},
    {"chmon_cm13", "itkeyred", "msg_need_key_b", "obj_puzzle_portal_b_key", "obj_puzzle_portal_b"},
    {"chmon_cm14", "itkeyblack", "msg_need_key_c", "obj_puzzle_portal_c_key", "obj_puzzle_portal_c"},
    {"chmon_cm15", "itkeysilver", "msg_need_key_d", "obj_puzzle_portal_d_key", "obj_puzzle_portal_d"},
    {"chmon_cm16", "itkeygold", "msg_need_key_e", "obj_puzzle_portal_e_key", "obj_puzzle_portal_e"},
};

const char* const kArenaDropTables[] = {"mon_common_box_arena_s", "mon_common_box_arena_m",
                                        "mon_common_box_arena_l", "mon_common_box_hidden",
                                        "mon_common_box_ad"};

/// The weighted draw: the first entry whose running total reaches r.
template <size_t N>
const Reward& drawReward(const Reward (&table)[N]) {
    // With kChestC and r at 60, the totals run 40 and then 70, so the second row is returned. The
    // result refers into the table, which must outlive it.
    const int r = uniformRand(0, 100000) % 100;
    int total = 0;
    for (const Reward& entry : table) {
        total += entry.weight;
        if (total >= r) return entry;
    }
    return table[0];
}

ST_EVENT_ACTION action(int code, std::vector<std::string> texts, std::vector<int> ints = {}) {
    ST_EVENT_ACTION a;
    a.kind = code;
    a.texts = std::move(texts);
    a.ints = std::move(ints);
    return a;
}

// Stores the subject where checkOneCondition will read it: a flag is looked up by name, an item by
// target, and COND_INVENTORY reads neither. A further kind that is looked up by name has to join
// this test, or its subject ends up in target.
ST_EVENT_CONDITION condition(int kind, const std::string& subject, const char* op, int value) {
    ST_EVENT_CONDITION c;
    c.kind = kind;
    if (kind == COND_EVENT_FLAG)
        c.name = subject;
    else
        c.target = subject;
    setConditionOperator(op, c);
    c.value = value;
    return c;
}

/// One generated event, written as its id, trigger, conditions and actions.
class EventBuilder {
  public:
    EventBuilder(std::string id, int trigger) {
        event_.id = std::move(id);
        event_.trigger = trigger;
    }
    EventBuilder& when(ST_EVENT_CONDITION c) {
        event_.conditions.push_back(std::move(c));
        return *this;
    }
    // An absent action is skipped, so the result of placement can be chained without a test at
    // each call.
    EventBuilder& then(std::optional<ST_EVENT_ACTION> a) {
        if (a) event_.actions.push_back(std::move(*a));
        return *this;
    }
    EventBuilder& message(const std::string& key, const char* colour) {
        return then(action(35, {key, colour}));
    }
    EventBuilder& give(const std::string& item) { return then(action(82, {"ADD", item}, {1})); }
    EventBuilder& takeItem(const std::string& item) { return then(action(82, {"DEL", item}, {1})); }
    EventBuilder& moveTo(const std::string& subMap, const std::string& point) {
        return then(action(77, {subMap, point}));
    }
    EventBuilder& removeObject(const std::string& id) { return then(action(20, {id})); }
    EventBuilder& call(const std::string& id) { return then(action(32, {id})); }
    // Moves the event out, so it belongs at the end of a chain and may be called once per builder.
    ST_EVENT_DATA take() { return std::move(event_); }

  private:
    ST_EVENT_DATA event_;
};

}  // namespace

// The format must hold exactly one integer conversion, as n is the only argument. An id longer
// than 95 characters is cut, and ids that differ only beyond that point would become equal.
std::string GameMsgEvent::formatId(const char* format, int n) const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Lists the event and, for MAP_START, also tests and runs it now instead of waiting for
// checkMapStartEvent. A placement therefore runs inside this call, before the generator has
// appended the click event that it names.
void GameMsgEvent::appendGeneratedEvent(ST_EVENT_DATA event) {
    // Reached when the only action was a placement whose object has no row. The serials stay used,
    // and the generator's other events are still added.
    if (event.actions.empty()) return;
    const bool atOnce = event.trigger == MAP_START;
    appendEvent(event);
    if (!atOnce) return;
    // Run on the generator's own copy: the listed event stays unmarked.
    if (auto* actions = checkStageEventCondition(&event, nullptr)) {
        if (listener_) listener_->eventRun(event);
        runEvtActionBeforScreenOn(*actions);
    }
}

namespace {

// The placement of an object_data row at a named point, as the statement
// parser stores it; none without the row.
std::optional<ST_EVENT_ACTION> placement(const EventDataTables* tables, int code, const std::string& object,
                                         const std::string& subMap, const std::string& point,
                                         const std::string& instance, const std::string& click) {
    const std::vector<std::string>* row = tables->objectRow(object);
    if (!row) return std::nullopt;
    auto cell = [&](size_t c) { return c < row->size() ? (*row)[c] : std::string(); };
    // Position gives each text its meaning, so the order must stay: instance, sub map, point,
    // columns 1, 6 and 7, click event id, column 0. A column that a short row lacks becomes empty
    // text.
    ST_EVENT_ACTION a = action(code, {instance, subMap, point, cell(1), cell(6), cell(7), click, cell(0)},
                               {eventStatementInt(cell(5))});
    a.reals = {eventStatementReal(cell(2)), eventStatementReal(cell(3)), eventStatementReal(cell(4))};
    return a;
}

}  // namespace

// A code outside these ranges does nothing, and the ranges do not overlap, so the order of the
// tests is free. The neko generator is not reached from here, since it takes names instead of an
// action.
void GameMsgEvent::runGenerator(const ST_EVENT_ACTION& a) {
    const int code = a.kind;
    if (code == 50) return addDivisionEventByShuttlePortalBatchEvent(a);
    if (code >= 51 && code <= 55) return addDivisionEventByPuzzleGateBatchEvent(a);
    if (code >= 56 && code <= 60) return addDivisionEventByPuzzlePortalBatchEvent(a);
    if (code >= 61 && code <= 66) return addDivisionEventByTboxBatchEvent(a);
    if (code >= 67 && code <= 71) return addDivisionEventByDisPuzzleGateBatchEvent(a);
    if (code >= 72 && code <= 76) return addDivisionEventByDisPuzzlePortalBatchEvent(a);
    if (code == 86) return addDivisionEventByHpShrineBatchEvent(a);
    if (code == 87) return addDivisionEventByMpShrineBatchEvent(a);
    if (code >= 157 && code <= 161) return addDivisionEventByBoxBatchEvent(a);
}

void GameMsgEvent::addDivisionEventByBoxBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind < 157 || a.kind > 161 || a.texts.size() < 3) return;
    // The serials are reserved before anything is appended, so a later generator starts beyond
    // them. With idSerial at 12, the placing event ends in 12, the box is sp_box_13 and the click
    // event ends in 14.
    const int n = idSerial;
    idSerial += 3;
    const char* kId = "evt_spawn_special_box_%d";
    const std::string box = formatId("sp_box_%d", n + 1);
    // A "-1" level is the map's level when above 0, else 10 (as the drop
    // statement reads it).
    std::string level = a.texts[0];
    if (level == "-1")
        level = mapNode && mapNode->getMapLevel() > 0 ? std::to_string(mapNode->getMapLevel()) : "10";
    // ETC_TRIGGER keeps appendGeneratedEvent from running this at once; the box waits until the
    // event is run by its id, as checkRunCallEvent does.
    appendGeneratedEvent(EventBuilder(formatId(kId, n), ETC_TRIGGER)
                             .then(placement(tables(), 3, "obj_com_special_golden_box", a.texts[1],
                                             a.texts[2], box, formatId(kId, n + 2)))
                             .take());
    appendGeneratedEvent(
        EventBuilder(formatId(kId, n + 2), DIRECT_NPC_CLICK)
            .removeObject(box)
            .then(action(156, {kArenaDropTables[a.kind - 157], level, a.texts[1], a.texts[2]}))
            .take());
}

namespace {

// first, click and spent are id formats that take one serial each. recovery is the code of the
// action a click runs, not an amount.
struct ShrineNames {
    const char* first;
    const char* onObject;
    const char* click;
    const char* message;
    const char* offObject;
    const char* spent;
    int recovery;
};

const ShrineNames kMpShrine = {"evt_spawn_mp_shrine_%d",
                               "obj_shrine_mp_on",
                               "evt_get_shrine_mp_%d",
                               "msg_recover_mp",
                               "obj_shrine_mp_off",
                               "evt_off_mp_shrine_%d",
                               85};
const ShrineNames kHpShrine = {"evt_spawn_hp_shrine_%d",
                               "obj_shrine_hp_on",
                               "evt_get_shrine_hp_%d",
                               "msg_recover_hp",
                               "obj_shrine_hp_off",
                               "evt_off_hp_shrine_%d",
                               84};

}  // namespace

// Builds two events: one places the active object, the other answers its click with the message,
// the swap to the spent object and the recovery action. Both objects share one name, so the
// removal has to come before the second placement, or it would address the new object. Three
// serials are used, the last for the spent object's click id.
static void buildShrine(GameMsgEvent& engine, const ShrineNames& s, const ST_EVENT_ACTION& a,
                        const EventDataTables* tables) {
    if (a.texts.size() < 3) return;
    const int n = engine.idSerial;
    engine.idSerial += 3;
    const std::string& subMap = a.texts[0];
    const std::string& point = a.texts[1];
    const std::string& name = a.texts[2];
    char click[96], spent[96], first[96];
    std::snprintf(first, sizeof first, s.first, n);
    std::snprintf(click, sizeof click, s.click, n + 1);
    std::snprintf(spent, sizeof spent, s.spent, n + 2);
    engine.appendGeneratedEvent(EventBuilder(first, MAP_START)
                                    .then(placement(tables, 3, s.onObject, subMap, point, name, click))
                                    .take());
    engine.appendGeneratedEvent(EventBuilder(click, DIRECT_NPC_CLICK)
                                    .message(s.message, "color_gold")
                                    .removeObject(name)
                                    .then(placement(tables, 3, s.offObject, subMap, point, name, spent))
                                    .then(action(s.recovery, {}))
                                    .take());
}

void GameMsgEvent::addDivisionEventByMpShrineBatchEvent(const ST_EVENT_ACTION& a) {
    buildShrine(*this, kMpShrine, a, tables());
}

void GameMsgEvent::addDivisionEventByHpShrineBatchEvent(const ST_EVENT_ACTION& a) {
    buildShrine(*this, kHpShrine, a, tables());
}

// The object's name is also the name of the flag that chooses between two states. At 0 the neko
// object is placed, and its click runs action 28 with that name and 1. At 1 the reward object is
// placed, and its click gives the item. The reward is drawn once, so object and item come from the
// same row.
void GameMsgEvent::addDivisionEventByNekoBatchEvent(const std::string& name, const std::string& subMap,
                                                    const std::string& point) {
    const int n = idSerial;
    idSerial += 4;
    const char* kId = "evt_neko_batch_%d";
    const Reward& reward = drawReward(kNekoRewards);
    appendGeneratedEvent(
        EventBuilder(formatId(kId, n), MAP_START)
            .when(condition(COND_EVENT_FLAG, name, "STATUS_EQUAL", 0))
            .then(placement(tables(), 4, "obj_com_maneki_neko", subMap, point, name, formatId(kId, n + 1)))
            .take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 1), DIRECT_NPC_CLICK)
                             .message("msg_find_neko", "color_gold")
                             .removeObject(name)
                             .then(action(28, {name}, {1}))
                             .take());
    appendGeneratedEvent(
        EventBuilder(formatId(kId, n + 2), MAP_START)
            .when(condition(COND_EVENT_FLAG, name, "STATUS_EQUAL", 1))
            .then(placement(tables(), 4, reward.object, subMap, point, name, formatId(kId, n + 3)))
            .take());
    appendGeneratedEvent(
        EventBuilder(formatId(kId, n + 3), DIRECT_NPC_CLICK).removeObject(name).give(reward.item).take());
}

// Builds a two-way pair from the object row T[0]. Portal T[3] stands at T[1], T[2] and leads to
// T[4], T[5], where portal T[6] stands and leads back. With fewer than seven texts nothing is
// added and no serial is used.
void GameMsgEvent::addDivisionEventByShuttlePortalBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.texts.size() < 7) return;
    const int n = idSerial;
    idSerial += 4;
    const char* kId = "evt_spawn_normal_portal_%d";
    const auto& T = a.texts;
    appendGeneratedEvent(EventBuilder(formatId(kId, n), MAP_START)
                             .then(placement(tables(), 3, T[0], T[1], T[2], T[3], formatId(kId, n + 1)))
                             .take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 1), DIRECT_NPC_CLICK).moveTo(T[4], T[5]).take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 2), MAP_START)
                             .then(placement(tables(), 3, T[0], T[4], T[5], T[6], formatId(kId, n + 3)))
                             .take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 3), DIRECT_NPC_CLICK).moveTo(T[1], T[2]).take());
}

namespace {

// Appends the two outcomes of a key test: the refusal as n + 2 and the caller's opening event,
// already built as n + 3. One asks for fewer than one key and the other for at least one, so
// exactly one holds for a given count. open is emptied here and must not be reused.
void keyChecks(GameMsgEvent& engine, const char* prefix, int n, const KeyLetter& k, EventBuilder& open) {
    char id[96];
    std::snprintf(id, sizeof id, prefix, n + 2);
    engine.appendGeneratedEvent(EventBuilder(id, ETC_TRIGGER)
                                    .when(condition(COND_ITEM, k.key, "STATUS_SMALLER", 1))
                                    .message(k.message, "color_gui_red_text")
                                    .take());
    engine.appendGeneratedEvent(open.take());
}

}  // namespace

// Serial n places the gate, n + 1 answers the click, n + 2 refuses and n + 3 opens. The click
// calls both outcomes and leaves the choice to their key conditions. Callers must check the code
// range first, because it indexes kKeyLetters without a test here.
static void buildKeyGate(GameMsgEvent& engine, const ST_EVENT_ACTION& a, int firstCode, const char* prefix,
                         bool locked) {
    if (a.texts.size() < 3) return;
    const KeyLetter& k = kKeyLetters[a.kind - firstCode];
    const int n = engine.idSerial;
    engine.idSerial += 4;
    auto id = [&](int i) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, prefix, n + i);
        return std::string(buffer);
    };
    const auto& T = a.texts;
    engine.appendGeneratedEvent(
        EventBuilder(id(0), MAP_START).then(action(11, {k.gate, T[0], T[1], T[2], id(1)}, {-1})).take());
    // Follows the append because that call, with a map present, has already run the placement of
    // the gate named T[2].
    if (locked && engine.receivers().scene) engine.receivers().scene->setKeyGateEnable("OFF", T[2]);
    engine.appendGeneratedEvent(EventBuilder(id(1), CHAR_CLICK).call(id(2)).call(id(3)).take());
    EventBuilder open(id(3), ETC_TRIGGER);
    open.when(condition(COND_ITEM, k.key, "STATUS_GREATER_EQUAL", 1))
        .takeItem(k.key)
        .then(action(21, {T[2]}));
    keyChecks(engine, prefix, n, k, open);
}

void GameMsgEvent::addDivisionEventByPuzzleGateBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind >= 51 && a.kind <= 55) buildKeyGate(*this, a, 51, "evt_spawn_gate_key_%d", false);
}

void GameMsgEvent::addDivisionEventByDisPuzzleGateBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind >= 67 && a.kind <= 71) buildKeyGate(*this, a, 67, "evt_spawn_dis_gate_key_%d", true);
}

// Two id formats share seven serials: with n at 20, the portal format uses 20, 21, 24, 25 and 26,
// the key format 22 and 23. The key gates use the same key formats, and only the common idSerial
// keeps those ids apart. T[0], T[1] is the near place and T[3], T[4] the far one.
static void buildPuzzlePortal(GameMsgEvent& engine, const ST_EVENT_ACTION& a, int firstCode,
                              const char* portalPrefix, const char* keyPrefix, bool locked,
                              const EventDataTables* tables) {
    if (a.texts.size() < 6) return;
    const KeyLetter& k = kKeyLetters[a.kind - firstCode];
    const int n = engine.idSerial;
    engine.idSerial += 7;
    auto q = [&](int i) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, portalPrefix, n + i);
        return std::string(buffer);
    };
    auto key = [&](int i) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, keyPrefix, n + i);
        return std::string(buffer);
    };
    const auto& T = a.texts;
    engine.appendGeneratedEvent(
        EventBuilder(q(0), MAP_START).then(placement(tables, 3, k.keyPortal, T[0], T[1], T[2], q(1))).take());
    if (locked && engine.receivers().scene) engine.receivers().scene->setKeyPortalEnable("OFF", T[2]);
    engine.appendGeneratedEvent(EventBuilder(q(1), NPC_CLICK).call(key(2)).call(key(3)).take());
    EventBuilder open(key(3), ETC_TRIGGER);
    // The open portal takes the place of the keyed one under a new name, so p1 becomes p1in. If it
    // has no row, only that action is left out and the key is still taken.
    open.when(condition(COND_ITEM, k.key, "STATUS_GREATER_EQUAL", 1))
        .takeItem(k.key)
        .removeObject(T[2])
        .moveTo(T[3], T[4])
        .then(placement(tables, 3, k.openPortal, T[0], T[1], T[2] + "in", q(4)));
    keyChecks(engine, keyPrefix, n, k, open);
    engine.appendGeneratedEvent(EventBuilder(q(4), DIRECT_NPC_CLICK).moveTo(T[3], T[4]).take());
    // The return portal has no key condition and is placed during generation, before the near side
    // is unlocked.
    engine.appendGeneratedEvent(EventBuilder(q(5), MAP_START)
                                    .then(placement(tables, 3, k.openPortal, T[3], T[4], T[5], q(6)))
                                    .take());
    engine.appendGeneratedEvent(EventBuilder(q(6), DIRECT_NPC_CLICK).moveTo(T[0], T[1]).take());
}

void GameMsgEvent::addDivisionEventByPuzzlePortalBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind >= 56 && a.kind <= 60)
        buildPuzzlePortal(*this, a, 56, "evt_spawn_puzzle_portal_%d", "evt_spawn_gate_key_%d", false,
                          tables());
}

void GameMsgEvent::addDivisionEventByDisPuzzlePortalBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind >= 72 && a.kind <= 76)
        buildPuzzlePortal(*this, a, 72, "evt_spawn_dis_puzzle_portal_%d", "evt_spawn_dis_gate_key_%d", true,
                          tables());
}

// Codes 61 and 64 use box a, 62 and 65 use box b, 63 draws from kChestC and 66 from kChestF. The
// choice is made once, so the placed object and the given item agree; a draw may also yield a key
// instead of a box.
void GameMsgEvent::addDivisionEventByTboxBatchEvent(const ST_EVENT_ACTION& a) {
    if (a.kind < 61 || a.kind > 66 || a.texts.size() < 2) return;
    static const Reward kBoxA = {"obj_com_treasure_box_a", "ithbox0", 100};
    static const Reward kBoxB = {"obj_com_treasure_box_b", "ithbox1", 100};
    const Reward& chest = a.kind == 63                     ? drawReward(kChestC)
                          : a.kind == 66                   ? drawReward(kChestF)
                          : (a.kind == 61 || a.kind == 64) ? kBoxA
                                                           : kBoxB;
    // Serial n + 1 names the object and no event. With idSerial at 8, the object is
    // evt_tbox_spawn_batch_9 and its click event is evt_tbox_spawn_batch_10.
    const int n = idSerial;
    idSerial += 5;
    const char* kId = "evt_tbox_spawn_batch_%d";
    const std::string box = formatId(kId, n + 1);
    appendGeneratedEvent(
        EventBuilder(formatId(kId, n), MAP_START)
            .then(placement(tables(), 3, chest.object, a.texts[0], a.texts[1], box, formatId(kId, n + 2)))
            .take());
    // Both follow-ups are called, and their opposite slot conditions let one through. With no free
    // slot only the message is shown and the object stays. The slot test applies to key prizes as
    // well.
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 2), DIRECT_NPC_CLICK)
                             .call(formatId(kId, n + 3))
                             .call(formatId(kId, n + 4))
                             .take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 3), ETC_TRIGGER)
                             .when(condition(COND_INVENTORY, "", "STATUS_SMALLER", 1))
                             .message("msg_no_inven_space", "color_gui_red_text")
                             .take());
    appendGeneratedEvent(EventBuilder(formatId(kId, n + 4), ETC_TRIGGER)
                             .when(condition(COND_INVENTORY, "", "STATUS_GREATER_EQUAL", 1))
                             .removeObject(box)
                             .give(chest.item)
                             .take());
}
