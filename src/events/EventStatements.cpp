// The statement tables. Each row reads as the statement it accepts: keyword,
// token count (keyword included), code, parser, and the stored layout.
//
// Action layouts, one op per stored argument in order:
//   Tn text of token n      Nn token n through the nick table
//   In integer of token n   Rn real of token n     Pn real, negatives stored as 0
//   Fn integer of token n stored as a real         Qn quest status word of token n
//   Ln drop level of token n ("-1": the map's level when above 0, else "10")
//   T@c, I@c, R@c  cell c of the object_data row     T=word  the word itself
// Condition layouts:
//   nN name (N: through the nick table)  tU target (U: through the nick table)
//   q quest id (through the nick table)  o operator word   v integer value
//   s quest status word   b value 1 for "true"   d difficulty word
//   o=k, v=k, m=k  fixed operator, value, mode
#include "events/EventStatements.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/GameRandom.h"
#include "events/EventConditions.h"
#include "events/EventDataTables.h"
#include "events/EventMapServices.h"
#include "events/EventSceneServices.h"
#include "events/QuestFunctions.h"

namespace {

// Marks rows that need more than their layout. Object is handled before the layout runs, because
// its ops read cells of the row; the other action cases run after it and may use the texts it
// stored. NotRemain belongs to conditions.
enum class Special {
    None,
    Object,      // token 1 names an object_data row; no row: unrecognised
    Nick,        // registers nick token 1 for token 2 at parse time
    RandomBox,   // one candidate drawn and registered for the nick
    WaveInit,    // named lists of wave statements
    TargetInit,  // named list of target names
    NotRemain,   // resets its flag at parse time
};

using Tokens = std::vector<std::string_view>;
// Declared ahead of its definition because tokenizeStatement calls it first. The tokens are views
// into the text passed in, so that text must outlive them.
void tokenizeViews(std::string_view text, Tokens& tokens);

// Where a keyword's rows are, by token count. One keyword may have several rows:
// CHECK_QUEST_ACTIVE has one at 2 tokens and one at 4.
struct RowSlots {
    // Row 0 is a real row, so an empty slot has to be -1 and not 0.
    RowSlots() { byCount.fill(-1); }
    // Slot 0 stays empty. tables() writes here without a bounds check, so a row with nine or more
    // tokens needs a larger array first.
    std::array<int, 9> byCount;  // by token count, 1 to 8
    int anyCount = -1;           // a keyword taken with most counts
};

// One accepted action statement. The token count is part of the match, and -1 sends the row to
// anyCount. Several keywords may share a code, as the ELE_ rows do with 138 and 139.
struct ActionRow {
    const char* keyword;
    int tokens;
    int code;
    int parser;
    const char* layout;
    Special special = Special::None;
};

// Parser 1: every keyword of codes below 166.
const ActionRow kActionRows[] = {
    // Spawning map objects.
    {"EVENT_SPAWN_OBJECT", 7, 0, 1, "T5 T2 T@1 T@6 T@7 T6 T@0 I3 I4 I@5 R@2 R@3 R@4", Special::Object},
    {"EVENT_SPAWN_ARROW", 5, 1, 1, "T1 T2 T@1 T@6 T@7 T@0 I3 I4 I@5 R@2 R@3 R@4", Special::Object},
    {"EVENT_SPAWN_ARROW_L", 4, 2, 1, "T2 T3 T@1 T@6 T@7 T@0 I@5 R@2 R@3 R@4", Special::Object},
    {"EVENT_SPAWN_OBJECT_L", 6, 3, 1, "T4 T2 T3 T@1 T@6 T@7 T5 T@0 I@5 R@2 R@3 R@4", Special::Object},
    {"EVENT_SPAWN_COL_OBJECT_L", 6, 4, 1, "T4 T2 T3 T@1 T@6 T@7 T5 T@0 I@5 R@2 R@3 R@4", Special::Object},
    {"EVENT_SPAWN_OBJECT_L_FX", 6, 5, 1, "T4 T2 T3 T@1 T@6 T@7 T5 T@0 I@5 R@2 R@3 R@4", Special::Object},
    // Spawning units.
    {"EVENT_SPAWN_MONSTER", 6, 7, 1, "T1 T3 I4 I5 I2"},
    {"EVENT_SPAWN_MONSTER_CHECK", 8, 8, 1, "T1 T3 T6 I4 I5 I2 I7"},
    {"EVENT_SPAWN_MONSTER_L", 6, 9, 1, "T1 T3 T4 T5 I2"},
    {"EVENT_SPAWN_GATE_L", 7, 10, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_SPAWN_NPC", 7, 11, 1, "T1 T3 T4 T5 T6 I2"},
    {"EVENT_MULTI_SPAWN_MONSTER_L", 7, 12, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_MULTI_SPAWN_MONSTER_L_FX", 7, 13, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_MULTI_SPAWN_SPREAD_L", 7, 14, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_MULTI_SPAWN_MONSTER_L_FX2", 7, 15, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_MULTI_SPAWN_MONSTER_L_FX3", 7, 16, 1, "T1 T3 T4 T5 I2 I6"},
    {"EVENT_SPAWN_HERO", 7, 96, 1, "T1 T3 T4 T5 T6 I2"},
    {"EVENT_SET_POT", 6, 137, 1, "T1 T4 T5 I2 I3"},
    // Moving the party and naming.
    {"EVENT_MOVE_AREA", 2, 6, 1, "T1"},
    {"EVENT_MOVE_AD_DUN", 2, 163, 1, "T1"},
    {"EVENT_MOVE_MAP", 4, 19, 1, "T1 I2 I3"},
    {"EVENT_MOVE_MAP_L", 3, 77, 1, "T1 T2"},
    {"EVENT_MOVE_MAP_L_FX", 3, 98, 1, "T1 T2"},
    {"EVENT_MAP_NAME_SET", 3, 17, 1, "T1 T2"},
    {"EVENT_SHOW_MAP_NAME", 2, 18, 1, "T1"},
    {"EVENT_SET_MAP_LEVEL", 2, 116, 1, "I1"},
    // Map objects and monsters already on the map.
    {"EVENT_DISAPPEAR_OBJECT", 2, 20, 1, "T1"},
    {"EVENT_DISAPPEAR_MONSTER", 2, 21, 1, "T1"},
    {"EVENT_DISAPPEAR_GATE", 2, 101, 1, "T1"},
    {"EVENT_CHANGE_HIT_STATUS", 3, 39, 1, "T1 I2"},
    {"EVENT_CHECK_MONSTER_ANI", 3, 46, 1, "N1 T2"},
    {"EVENT_CHECK_MONSTER_DIRECTION", 3, 47, 1, "N1 T2"},
    {"EVENT_MOVE_MONSTER_POINT_L", 3, 95, 1, "T1 T2"},
    {"EVENT_SET_OBJECT_ALPHA", 3, 78, 1, "T1 R2"},
    {"EVENT_SET_OBJECT_ROTATION", 3, 79, 1, "T1 R2"},
    {"EVENT_SET_OBJECT_FLIP", 4, 80, 1, "T1 I3 I2"},
    {"EVENT_CHANGE_OBJ_ANI", 3, 88, 1, "T1 T2"},
    {"EVENT_DELETE_OBJ_EVENT", 2, 89, 1, "T1"},
    {"EVENT_SET_ELEMENT_GATE", 3, 90, 1, "T1 T2"},
    {"EVENT_SET_KEY_GATE", 3, 91, 1, "T1 T2"},
    {"EVENT_SET_KEY_PORTAL", 3, 92, 1, "T1 T2"},
    // Camera and screen.
    {"EVENT_FADE_OUT", 4, 22, 1, "P1 T2 I3"},
    {"EVENT_FADE_IN", 3, 23, 1, "P1 T2"},
    {"EVENT_RUN_SCALE", 4, 24, 1, "R1 P2 P3"},
    {"EVENT_SHUTTLE_SCALE", 5, 25, 1, "R1 P2 P3 P4"},
    {"EVENT_SHUTTLE_CAMERA", 6, 26, 1, "T1 I2 I3 R4 R5"},
    {"EVENT_MOVE_CAMERA", 5, 40, 1, "T1 I2 I3 R4"},
    {"EVENT_RESET_CAMERA", 2, 41, 1, "R1"},
    {"EVENT_OBJECT_MOVE_CAMERA", 3, 44, 1, "T1 R2"},
    {"EVENT_OBJECT_SHUTTLE_CAMERA", 4, 45, 1, "T1 R2 R3"},
    {"EVENT_SET_CURTAIN", 2, 134, 1, "T1"},
    // Flags, quests and waypoints.
    {"EVENT_SET_EVENT_FLAG", 3, 28, 1, "T1 I2"},
    {"EVENT_ADD_EVENT_FLAG", 3, 117, 1, "T1 I2"},
    {"EVENT_RESET_EVENT_FLAG", -1, 48, 1, ""},
    {"EVENT_SET_QUEST_STATUS", 3, 102, 1, "N1 Q2"},
    {"APPLY_QUEST_NPC", 3, 110, 1, "T1 N2"},
    {"EVENT_UNLOCK_WAYPOINT", 2, 118, 1, "T1"},
    {"EVENT_OPEN_WAYPOINT", 2, 121, 1, "T1"},
    {"EVENT_SAVE_POINT", 2, 122, 1, "T1"},
    // Sequencing, dialogue, texts and HUD.
    {"EVENT_CALL_EVENT", 2, 32, 1, "T1"},
    {"EVENT_NEXT_EVENT", 3, 42, 1, "T1 R2"},
    {"EVENT_RUN_DIALOG", 2, 34, 1, "T1"},
    {"EVENT_RUN_TEXT", 3, 35, 1, "T1 T2"},
    {"EVENT_RUN_TEXT3", 3, 37, 1, "T1 T2"},
    {"EVENT_SET_POPUP", 4, 93, 1, "T1 T2 T3"},
    {"EVENT_ASK_BOSS_COMBAT", 2, 123, 1, "T1"},
    {"EVENT_SET_BOSS_COMBAT", 2, 135, 1, "T1"},
    {"EVENT_SET_MEDAL", 2, 99, 1, "T1"},
    {"EVENT_TARGET_INIT", 3, 100, 1, "T2", Special::TargetInit},
    {"EVENT_WAVE_INIT", 2, 124, 1, "", Special::WaveInit},
    {"EVENT_WAVE_READY", 1, 125, 1, ""},
    {"EVENT_RUN_SOUND", 2, 136, 1, "T1"},
    {"EVENT_SET_RECOVER_HP", 1, 84, 1, ""},
    {"EVENT_SET_RECOVER_MP", 1, 85, 1, ""},
    // Shops.
    {"EVENT_SHOP_WEAPON", 1, 127, 1, ""},
    {"EVENT_SHOP_ARMOR", 1, 128, 1, ""},
    {"EVENT_SHOP_SCROLL", 1, 129, 1, ""},
    {"EVENT_SHOP_POTION", 1, 130, 1, ""},
    {"EVENT_SHOP_RESET", 1, 131, 1, ""},
    {"EVENT_SHOP_SOCKET", 1, 132, 1, ""},
    {"EVENT_SHOP_AD", 1, 133, 1, ""},
    // Items and drops.
    {"EVENT_SET_ITEM", 4, 82, 1, "T1 T2 I3"},
    {"EVENT_MAIN_SET_ITEM", 4, 94, 1, "T1 T2 I3"},
    {"EVENT_DROP_ITEM", 5, 156, 1, "N1 L2 T3 T4"},
    // Elements (the ELE_NOR_, ELE_NIG_ and ELE_HEL_ keywords with another
    // ending store only the difficulty word; see parseElementPrefix).
    {"EVENT_SET_ELEMENT", 2, 138, 1, "T1"},
    {"ELE_WATER", 1, 138, 1, "T=water"},
    {"ELE_FIRE", 1, 138, 1, "T=fire"},
    {"ELE_EARTH", 1, 138, 1, "T=earth"},
    {"ELE_MAGIC", 1, 138, 1, "T=magic"},
    {"EVENT_SET_ELEMENT_DIFF", 3, 139, 1, "T1 T2"},
    {"ELE_NOR_WATER", 1, 139, 1, "T=water T=normal"},
    {"ELE_NOR_FIRE", 1, 139, 1, "T=fire T=normal"},
    {"ELE_NOR_EARTH", 1, 139, 1, "T=earth T=normal"},
    {"ELE_NOR_MAGIC", 1, 139, 1, "T=magic T=normal"},
    {"ELE_NIG_WATER", 1, 139, 1, "T=water T=nightmare"},
    {"ELE_NIG_FIRE", 1, 139, 1, "T=fire T=nightmare"},
    {"ELE_NIG_EARTH", 1, 139, 1, "T=earth T=nightmare"},
    {"ELE_NIG_MAGIC", 1, 139, 1, "T=magic T=nightmare"},
    {"ELE_HEL_WATER", 1, 139, 1, "T=water T=hell"},
    {"ELE_HEL_FIRE", 1, 139, 1, "T=fire T=hell"},
    {"ELE_HEL_EARTH", 1, 139, 1, "T=earth T=hell"},
    {"ELE_HEL_MAGIC", 1, 139, 1, "T=magic T=hell"},
    {"EVENT_RESET_ELEMENT", 1, 162, 1, ""},
    // Generators of map-object events.
    {"EVENT_NEKO_BATCH", 4, 49, 1, "T1 T2 T3"},
    {"EVENT_NORMAL_SHUTTLE_PORTAL", 8, 50, 1, "T1 T2 T3 T4 T5 T6 T7"},
    {"EVENT_SPAWN_PUZZLE_GATE_A", 4, 51, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_PUZZLE_GATE_B", 4, 52, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_PUZZLE_GATE_C", 4, 53, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_PUZZLE_GATE_D", 4, 54, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_PUZZLE_GATE_E", 4, 55, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_PUZZLE_PORTAL_A", 7, 56, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_PUZZLE_PORTAL_B", 7, 57, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_PUZZLE_PORTAL_C", 7, 58, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_PUZZLE_PORTAL_D", 7, 59, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_PUZZLE_PORTAL_E", 7, 60, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_TBOX_TYPE_A_BATCH", 3, 61, 1, "T1 T2"},
    {"EVENT_TBOX_TYPE_B_BATCH", 3, 62, 1, "T1 T2"},
    {"EVENT_TBOX_TYPE_C_BATCH", 3, 63, 1, "T1 T2"},
    {"EVENT_TBOX_TYPE_D_BATCH", 3, 64, 1, "T1 T2"},
    {"EVENT_TBOX_TYPE_E_BATCH", 3, 65, 1, "T1 T2"},
    {"EVENT_TBOX_TYPE_F_BATCH", 3, 66, 1, "T1 T2"},
    {"EVENT_SPAWN_DIS_PUZZLE_GATE_A", 4, 67, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_DIS_PUZZLE_GATE_B", 4, 68, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_DIS_PUZZLE_GATE_C", 4, 69, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_DIS_PUZZLE_GATE_D", 4, 70, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_DIS_PUZZLE_GATE_E", 4, 71, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_DIS_PUZZLE_PORTAL_A", 7, 72, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_DIS_PUZZLE_PORTAL_B", 7, 73, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_DIS_PUZZLE_PORTAL_C", 7, 74, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_DIS_PUZZLE_PORTAL_D", 7, 75, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_DIS_PUZZLE_PORTAL_E", 7, 76, 1, "T1 T2 T3 T4 T5 T6"},
    {"EVENT_SPAWN_HP_SHRINE", 4, 86, 1, "T1 T2 T3"},
    {"EVENT_SPAWN_MP_SHRINE", 4, 87, 1, "T1 T2 T3"},
    {"EVENT_SET_BOX_ARENA_S", 4, 157, 1, "T1 T2 T3"},
    {"EVENT_SET_BOX_ARENA_M", 4, 158, 1, "T1 T2 T3"},
    {"EVENT_SET_BOX_ARENA_L", 4, 159, 1, "T1 T2 T3"},
    {"EVENT_SET_BOX_HIDDEN", 4, 160, 1, "T1 T2 T3"},
    {"EVENT_SET_BOX_AD", 4, 161, 1, "T1 T2 T3"},

    // Parser 2: codes 166 to 183.
    {"EVENT_SET_QUEST_ID", 3, 166, 2, "T1 T2", Special::Nick},
    {"EVENT_SET_MOB_ID", 3, 167, 2, "T1 T2", Special::Nick},
    {"EVENT_SET_GATE_ID", 3, 168, 2, "T1 T2", Special::Nick},
    {"EVENT_SET_OBJ_ID", 3, 169, 2, "T1 T2", Special::Nick},
    {"EVENT_SET_DROP_ID", 3, 170, 2, "T1 T2", Special::Nick},
    {"SET_SEQ", 3, 171, 2, "N1 I2"},
    {"EVENT_SHOP_POTION_BOX", 1, 173, 2, ""},
    {"EVETN_FX_CUT", 2, 174, 2, "I1"},
    {"EVENT_SHAKE", 3, 175, 2, "F1 F2"},
    {"EVENT_CHANGE_HERO_ANI", 2, 176, 2, "T1"},
    {"EVENT_RESET_HERO_ANI", 1, 177, 2, ""},
    {"EVENT_RUN_TUTO_PLAYHUD", 3, 178, 2, "T1 I2"},
    {"EVENT_SHOP_CRAFT", 1, 179, 2, ""},
    {"EVENT_ARENA_SET_RANDOM_BOX", 7, 180, 2, "T1 T2 T3 T4 T5 T6", Special::RandomBox},
    {"EVENT_SHOP_HATCH", 1, 181, 2, ""},
    {"EVENT_SET_MARK_QUEST", 4, 182, 2, "T1 T2 T3"},
    {"EVENT_SET_MARK_QUEST_D", 4, 183, 2, "T1 T2 T3"},
};

// One accepted condition statement. It has no parser number; the public row list reports 0 for it.
struct ConditionRow {
    const char* keyword;
    int tokens;
    int code;
    const char* layout;
    Special special = Special::None;
};

// Each digit in a layout must be below the row's token count, since parseEventCondition indexes
// the tokens with it unchecked. The two-token quest checks fix operator and value:
// CHECK_QUEST_REWARD stores STATUS_EQUAL and 3, while EVENT_CHECK_QUEST takes both from the
// statement.
const ConditionRow kConditionRows[] = {
    {"EVENT_CHECK_EVENT_FLAG", 4, 27, "n1 o2 v3"},
    {"EVENT_CHECK_MONSTER_KILL", 4, 38, "U1 o2 v3"},
    {"EVENT_CHECK_ITEM", 4, 81, "t1 o2 v3"},
    {"EVENT_CHECK_HERO_KILL", 4, 97, "t1 o2 v3"},
    {"EVENT_CHECK_QUEST", 4, 103, "q1 o2 s3"},
    {"CHECK_QUEST_ACTIVE", 4, 109, "q1 o2 b3"},
    {"EVENT_CHECK_LEADER", 3, 29, "t1 o2"},
    {"EVENT_CHECK_PARTY", 3, 30, "t1 o2"},
    {"EVENT_CHECK_INVENTORY", 3, 83, "o1 v2"},
    {"EVENT_CHECK_MONSTER_NOT_REMAIN", 3, 38, "m=1 U1 n2", Special::NotRemain},
    {"CHECK_DIFFICULTY", 3, 111, "o1 d2"},
    {"CHECK_LEVEL", 3, 115, "o1 v2"},
    {"CHECK_SEQ", 3, 172, "N1 o=0 v2"},
    {"EVENT_CHECK_DIALOG_END", 2, 43, "t1"},
    {"CHECK_QUEST_LOCKED", 2, 104, "q1 o=0 v=0"},
    {"CHECK_QUEST_UNLOCKED", 2, 105, "q1 o=0 v=1"},
    {"CHECK_QUEST_ACCEPTED", 2, 106, "q1 o=0 v=2"},
    {"CHECK_QUEST_REWARD", 2, 107, "q1 o=0 v=3"},
    {"CHECK_QUEST_COMPLETED", 2, 108, "q1 o=0 v=4"},
    {"CHECK_QUEST_ACTIVE", 2, 109, "q1 o=0 v=1"},
    {"EVENT_CHECK_OPEN_WAYPOINT", 2, 119, "n1 o=0 v=1"},
    {"EVENT_CHECK_CLOSE_WAYPOINT", 2, 120, "n1 o=0 v=0"},
    {"EVENT_CHECK_WAVE_CLEAR", 2, 126, "o=0 v1"},
    {"EVENT_CHECK_MONSTER_TAME_SUCCESS", 2, 164, "U1"},
    {"EVENT_CHECK_MONSTER_TAME_FAIL", 2, 165, "U1"},
    {"CHECK_DIF_NOR", 1, 112, "o=0 v=0"},
    {"CHECK_DIF_NIG", 1, 113, "o=0 v=1"},
    {"CHECK_DIF_HELL", 1, 114, "o=0 v=2"},
};

// ---- compiled layouts ----

struct Op {
    char kind;      // T N I R P F Q L (tokens), t i r (object cells), = (literal text)
    int index = 0;  // token or cell index
    std::string literal;
};

// Splits a layout into ops once, so parsing a statement does not read the layout text again. "T5
// T@1 T=water" becomes T with index 5, t with index 1, and = with the literal water.
std::vector<Op> compileActionLayout(const char* layout) {
    std::vector<Op> ops;
    const char* p = layout;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        Op op;
        const char kind = *p++;
        if (*p == '@') {
            ++p;
            op.kind = static_cast<char>(kind == 'T' ? 't' : kind == 'I' ? 'i' : 'r');
        } else if (*p == '=') {
            ++p;
            // A literal runs to the next space, so it cannot contain one. It has no index, which
            // is why the loop continues before the digits are read.
            op.kind = '=';
            while (*p && *p != ' ') op.literal.push_back(*p++);
            ops.push_back(op);
            continue;
        } else {
            op.kind = kind;
        }
        while (*p >= '0' && *p <= '9') op.index = op.index * 10 + (*p++ - '0');
        ops.push_back(op);
    }
    return ops;
}

// A row with its layout already split. The pointer refers to the static kActionRows, so it stays
// valid when the vector holding these grows.
struct CompiledAction {
    const ActionRow* row;
    std::vector<Op> ops;
};

// Lookup data derived from the two row tables. The map keys are views of the keyword literals,
// which live as long as the program, so no key text is copied.
struct Tables {
    std::vector<CompiledAction> actions;
    // Row index by keyword (the table's own literals) and token count.
    std::unordered_map<std::string_view, RowSlots> actionIndex;
    std::vector<const ConditionRow*> conditionRows;
    std::unordered_map<std::string_view, RowSlots> conditionIndex;
    // For each code, the largest number of texts, integers and reals that its rows store.
    EventActionNeeds needs[kEventCodeCount];
    bool conditionCode[kEventCodeCount] = {};
    std::vector<EventStatementRow> rows;
};

/// The row of a keyword at a token count, or -1.
int findRow(const std::unordered_map<std::string_view, RowSlots>& index, std::string_view keyword,
            size_t count) {
    // An exact token count wins over anyCount. The size test comes first because a statement can
    // have more tokens than byCount has slots; such a statement can still match an anyCount row.
    const auto it = index.find(keyword);
    if (it == index.end()) return -1;
    if (count < it->second.byCount.size() && it->second.byCount[count] >= 0) return it->second.byCount[count];
    // The flag reset takes every count but 1 and 7.
    if (it->second.anyCount >= 0 && count != 1 && count != 7) return it->second.anyCount;
    return -1;
}

// Builds the lookup data on first use and returns the same object afterwards. The language makes
// initialisation of the local static run once even when threads race for it, and nothing writes to
// it later.
const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        for (const ActionRow& row : kActionRows) {
            CompiledAction c{&row, compileActionLayout(row.layout)};
            EventActionNeeds n;
            for (const Op& op : c.ops) {
                // Counts which of the three vectors each op appends to. This grouping must agree
                // with the switch in parseEventAction, or the reserved sizes and the limits of
                // eventActionArgumentsFit would be off. The default takes R, P, F and r, which
                // store reals.
                switch (op.kind) {
                    case 'T':
                    case 'N':
                    case 'L':
                    case 't':
                    case '=':
                        ++n.texts;
                        break;
                    case 'I':
                    case 'Q':
                    case 'i':
                        ++n.ints;
                        break;
                    default:
                        ++n.reals;
                        break;
                }
            }
            // Rows that share a code are merged by taking the larger count for each vector, so the
            // result covers whichever keyword was written.
            EventActionNeeds& have = t.needs[row.code];
            have.texts = std::max(have.texts, n.texts);
            have.ints = std::max(have.ints, n.ints);
            have.reals = std::max(have.reals, n.reals);
            // Taken before the push below, so it is the position this row is about to get.
            const size_t index = t.actions.size();
            // Two rows with the same keyword and token count would share a slot, and the later one
            // would replace the earlier.
            RowSlots& slots = t.actionIndex[row.keyword];
            if (row.tokens < 0)
                slots.anyCount = static_cast<int>(index);
            else
                slots.byCount[static_cast<size_t>(row.tokens)] = static_cast<int>(index);
            t.actions.push_back(std::move(c));
            t.rows.push_back({row.keyword, row.tokens, row.code, row.parser});
        }
        // The text-only message kind that no statement writes.
        t.needs[36] = {2, 0, 0};
        // conditionRows is filled in table order, so an index stored here is also an index into
        // kConditionRows; parseEventCondition relies on that.
        for (const ConditionRow& row : kConditionRows) {
            t.conditionIndex[row.keyword].byCount[static_cast<size_t>(row.tokens)] =
                static_cast<int>(t.conditionRows.size());
            t.conditionRows.push_back(&row);
            t.conditionCode[row.code] = true;
            t.rows.push_back({row.keyword, row.tokens, row.code, 0});
        }
        // The two area conditions have no statement row, yet their codes must count as conditions
        // so that eventActionArgumentsFit refuses them as action kinds.
        t.conditionCode[COND_STEP_AREA] = true;
        t.conditionCode[COND_TOUCH_AREA] = true;
        return t;
    }();
    return t;
}

// Copies the token because strtoll needs a terminated string, and a view into the statement ends
// at a comma, not at a terminator.
int toInt(std::string_view s) {
    return eventStatementInt(std::string(s));
}

float toReal(std::string_view s) {
    return eventStatementReal(std::string(s));
}

// Gives the name behind a nick, or the text itself. The output starts as the text and the lookup
// leaves it unchanged on a miss, so a missing map and an unknown nick both fall through to the
// plain text.
std::string resolveNick(const EventParseContext& ctx, std::string_view text) {
    std::string out(text);
    if (ctx.map) ctx.map->getMapNameByMapNick(std::string(text), out);
    return out;
}

// Finds a top-level array of the script by name. Null covers a missing root, a missing key and a
// value that is not an array, so callers need one test. cJSON_GetObjectItem ignores letter case in
// the key.
const cJSON* namedList(const EventParseContext& ctx, const std::string& name) {
    if (!ctx.root) return nullptr;
    const cJSON* list = cJSON_GetObjectItem(ctx.root, name.c_str());
    return cJSON_IsArray(list) ? list : nullptr;
}

// The returned pointer belongs to the JSON tree, so callers copy the text and do not free it.
const char* valueText(const cJSON* element) {
    const cJSON* v = cJSON_GetObjectItem(element, "value");
    return cJSON_IsString(v) && v->valuestring ? v->valuestring : nullptr;
}

// Follows two levels of names: token 1 names a list whose "value" entries each name another list,
// and the elements of that one are the wave's statements. EVENT_WAVE_INIT,waves with entries w1
// and w2 gives two waves, filled from the top-level arrays w1 and w2.
void parseWaveInit(const Tokens& tok, ST_EVENT_ACTION& out, const EventParseContext& ctx) {
    out.waves.clear();
    const cJSON* list = namedList(ctx, std::string(tok[1]));
    if (!list) return;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, list) {
        const char* name = valueText(element);
        if (!name) continue;
        ST_WAVE_INFO wave;
        wave.name = name;
        if (const cJSON* statements = namedList(ctx, wave.name)) {
            const cJSON* s = nullptr;
            cJSON_ArrayForEach(s, statements) {
                // cJSON_Print allocates the text and hands over ownership, so it is copied and
                // then released with cJSON_free. Null means printing failed, and that statement is
                // left out.
                char* printed = cJSON_Print(s);
                if (!printed) continue;
                wave.entries.emplace_back(printed);
                cJSON_free(printed);
            }
        }
        // A wave whose list is missing or empty is dropped, so later waves move up: if w1 has no
        // statements, w2 becomes index 0.
        if (!wave.entries.empty()) out.waves.push_back(std::move(wave));
    }
}

// Token 1 names the list read here, while token 2 has already been stored as a text by the layout.
// Elements without a string value and empty names are skipped, and a missing list leaves no names.
void parseTargetInit(const Tokens& tok, ST_EVENT_ACTION& out, const EventParseContext& ctx) {
    out.names.clear();
    const cJSON* list = namedList(ctx, std::string(tok[1]));
    if (!list) return;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, list) {
        const char* name = valueText(element);
        if (name && *name) out.names.emplace_back(name);
    }
}

// A one-token keyword "ELE_NOR_...", "ELE_NIG_..." or "ELE_HEL_..." whose
// ending names no element: only the difficulty word is stored.
bool parseElementPrefix(std::string_view keyword, ST_EVENT_ACTION& out) {
    static const struct {
        const char* prefix;
        const char* difficulty;
    } kPrefixes[] = {{"ELE_NOR_", "normal"}, {"ELE_NIG_", "nightmare"}, {"ELE_HEL_", "hell"}};
    // A complete keyword such as ELE_NOR_FIRE has its own row and is matched before this is tried.
    // Another ending, such as ELE_NOR_X, leaves one text, "normal", under kind 139.
    for (const auto& p : kPrefixes) {
        if (keyword.compare(0, std::strlen(p.prefix), p.prefix) == 0) {
            out.texts.assign(1, p.difficulty);
            out.kind = 139;
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads the leading decimal number and ignores the rest: "12ab" gives 12, and text without a
// number gives 0. Values outside int are clamped, so "3000000000" gives 2147483647.
int eventStatementInt(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Like the integer form, it reads a leading number and gives 0 when there is none.
float eventStatementReal(const std::string& text) {
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Copies the tokens into strings, so the result does not depend on the text it came from.
std::vector<std::string> tokenizeStatement(std::string_view text) {
    Tokens views;
    tokenizeViews(text, views);
    return std::vector<std::string>(views.begin(), views.end());
}

namespace {

// Splits at commas after cutting the text at its first NUL and at kStatementMaxChars. Empty pieces
// are dropped and spaces are kept: "A,,5," gives A and 5. An empty argument therefore lowers the
// token count and can make the statement match another row or none.
void tokenizeViews(std::string_view text, Tokens& tokens) {
    tokens.clear();
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    text = text.substr(0, std::min(text.size(), kStatementMaxChars));
    size_t start = 0;
    // A trailing comma puts start exactly at the end; that pass finds an empty piece, adds nothing
    // and moves start past the end, which stops the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) tokens.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// Mode 2 takes the text from the item's "value" member, other modes from the item itself. The
// fallback "N" is no keyword of either table, so a malformed item is parsed as an unrecognised
// statement.
std::string statementText(const cJSON* item, int mode) {
    const cJSON* source = mode == 2 ? cJSON_GetObjectItem(item, "value") : item;
    if (!cJSON_IsString(source) || !source->valuestring) return "N";
    return source->valuestring;
}

// Fills only the fields its row's layout names, and leaves the record untouched when no row
// matches; pass a fresh record if no old values may remain.
// EVENT_CHECK_EVENT_FLAG,door,STATUS_GREATER_EQUAL,2 gives name door, op 2, value 2 and kind 27.
void parseEventCondition(std::string_view text, ST_EVENT_CONDITION& out, const EventParseContext& ctx) {
    // Kept per thread so its storage is reused from call to call. The views in it are valid only
    // while this call's text is, and a nested call on the same thread would overwrite them.
    thread_local Tokens tok;
    tokenizeViews(text, tok);
    if (tok.empty()) return;
    const int found = findRow(tables().conditionIndex, tok[0], tok.size());
    if (found < 0) return;
    const ConditionRow& row = kConditionRows[found];
    const char* p = row.layout;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char kind = *p++;
        if (*p == '=') {
            // A fixed number comes from the layout and uses no token. The scan after it stops at
            // the space that ends the entry.
            const int fixed = std::atoi(++p);
            while (*p && *p != ' ') ++p;
            if (kind == 'o') out.op = fixed;
            if (kind == 'v') out.value = fixed;
            if (kind == 'm') out.mode = fixed;
            continue;
        }
        // Token indexes in condition layouts are one digit. The index is within the tokens because
        // the row was matched by its exact count.
        const size_t index = static_cast<size_t>(*p++ - '0');
        const std::string_view arg = tok[index];
        switch (kind) {
            case 'n':
                out.name = arg;
                break;
            case 'N':
                out.name = resolveNick(ctx, arg);
                break;
            case 't':
                out.target = arg;
                break;
            case 'U':
                out.target = resolveNick(ctx, arg);
                break;
            case 'q':
                out.questId = resolveNick(ctx, arg);
                break;
            case 'o':
                // An unknown word leaves op unchanged, so on a fresh record it stays invalid and
                // the condition does not hold.
                setConditionOperator(std::string(arg), out);
                break;
            case 'v':
                out.value = toInt(arg);
                break;
            case 's':
                out.value = getQuestStatusType(std::string(arg));
                break;
            case 'b':
                out.value = arg == "true" ? 1 : 0;
                break;
            case 'd':
                out.value = getGamePlayDifficulty(std::string(arg));
                break;
            default:
                break;
        }
    }
    // The kind is set last, so a record left at -1 tells the caller that nothing was recognised.
    out.kind = row.code;
    // The flag is cleared while parsing, not when the condition is tested, so parsing the
    // statement again clears it again. The name was stored from token 2 by the layout just run; a
    // flag that neither list holds is passed over.
    if (row.special == Special::NotRemain && ctx.scene) ctx.scene->setEventFlageArrayOneData(out.name, 0);
}

// Matches keyword and token count, stores the arguments in layout order, then does the row's
// special work. False means not recognised, and the record is then unchanged. Some rows register
// nicks in the map as they are parsed, so the order in which statements are parsed matters.
bool parseEventAction(std::string_view text, ST_EVENT_ACTION& out, int parser, const EventParseContext& ctx) {
    thread_local Tokens tok;
    tokenizeViews(text, tok);
    if (tok.empty()) return false;
    const Tables& t = tables();
    const int index = findRow(t.actionIndex, tok[0], tok.size());
    const CompiledAction* found = index >= 0 ? &t.actions[static_cast<size_t>(index)] : nullptr;
    if (!found) {
        // The prefix form is tried only after the table lookup has failed, and only for a lone
        // keyword given to parser 1.
        if (parser == 1 && tok.size() == 1) return parseElementPrefix(tok[0], out);
        return false;
    }
    const ActionRow& row = *found->row;
    // A keyword is refused by the other parser: SET_SEQ is accepted with parser 2 and rejected
    // with parser 1.
    if (row.parser != parser) return false;

    const std::vector<std::string>* cells = nullptr;
    if (row.special == Special::Object) {
        // Token 1 goes through the nick table before the row lookup, so a nick registered earlier
        // in parsing can stand for an object key.
        const std::string id = resolveNick(ctx, tok[1]);
        cells = ctx.tables ? ctx.tables->objectRow(id) : nullptr;
        if (!cells) return false;
    }
    // A column the row does not have reads as empty text, which becomes 0 for a number. It
    // dereferences cells, so a layout that uses @ must be marked Special::Object; for other rows
    // the pointer is null.
    auto cell = [&](int c) -> std::string {
        return c >= 0 && static_cast<size_t>(c) < cells->size() ? (*cells)[static_cast<size_t>(c)] : "";
    };

    // Clearing lets a record be reused without mixing in old arguments. The waves and names lists
    // are cleared by their own parsers.
    out.texts.clear();
    out.ints.clear();
    out.reals.clear();
    // Reserves the largest sizes known for the code, so the pushes below need no reallocation.
    const EventActionNeeds& need = t.needs[row.code];
    out.texts.reserve(static_cast<size_t>(need.texts));
    out.ints.reserve(static_cast<size_t>(need.ints));
    out.reals.reserve(static_cast<size_t>(need.reals));
    for (const Op& op : found->ops) {
        // An index beyond the tokens reads as empty text instead of running past the vector.
        const std::string_view arg =
            op.index < static_cast<int>(tok.size()) ? tok[static_cast<size_t>(op.index)] : std::string_view();
        // Each op appends to one vector, so layout order, not token order, decides the position.
        // EVENT_SET_OBJECT_FLIP has T1 I3 I2: with arguments gate,1,0 it stores the text gate and
        // the integers 0, 1.
        switch (op.kind) {
            case 'T':
                out.texts.emplace_back(arg);
                break;
            case 'N':
                out.texts.push_back(resolveNick(ctx, arg));
                break;
            case 'I':
                out.ints.push_back(toInt(arg));
                break;
            case 'R':
                out.reals.push_back(toReal(arg));
                break;
            case 'P': {
                const float v = toReal(arg);
                out.reals.push_back(v < 0.0f ? 0.0f : v);
                break;
            }
            case 'F':
                // The token is read as an integer first, so "2.9" is stored as 2.0.
                out.reals.push_back(static_cast<float>(toInt(arg)));
                break;
            case 'Q':
                out.ints.push_back(getQuestStatusType(std::string(arg)));
                break;
            case 'L': {
                // Without a bound map the level counts as 0, so "-1" becomes "10"; on a map of
                // level 35 it becomes "35". Any other token is stored as written.
                const int level = ctx.map ? ctx.map->getMapLevel() : 0;
                out.texts.push_back(arg != "-1" ? std::string(arg)
                                    : level > 0 ? std::to_string(level)
                                                : std::string("10"));
                break;
            }
            case 't':
                out.texts.push_back(cell(op.index));
                break;
            case 'i':
                out.ints.push_back(toInt(cell(op.index)));
                break;
            case 'r':
                out.reals.push_back(toReal(cell(op.index)));
                break;
            case '=':
                out.texts.push_back(op.literal);
                break;
            default:
                break;
        }
    }
    switch (row.special) {
        case Special::Nick:
            // The statement gives the nick first, but addMapNameSetting takes the name first,
            // hence the swapped tokens. Names are resolved at parse time, so the nick affects
            // statements parsed after this one, not those already stored.
            if (ctx.map) ctx.map->addMapNameSetting(std::string(tok[2]), std::string(tok[1]));
            break;
        case Special::RandomBox: {
            // Drops the "-1" candidates. The search starts at the second text because the first is
            // the nick and has to stay at index 0.
            out.texts.erase(std::remove_if(out.texts.begin() + 1, out.texts.end(),
                                           [](const std::string& s) { return s == "-1"; }),
                            out.texts.end());
            // Counts the nick as well, so 2 is the least that leaves a candidate; the test below
            // also keeps the modulo from dividing by zero.
            const int n = static_cast<int>(out.texts.size());
            if (n >= 2 && ctx.map) {
                // The remainder picks one of n - 1 candidates and the + 1 skips the nick. With
                // three candidates n is 4, and a draw of 7 gives 7 % 3 + 1 = 2, the second
                // candidate. Only the nick table records the choice; the stored texts keep all
                // three.
                const int index = uniformRand(0, 100000) % (n - 1) + 1;
                ctx.map->addMapNameSetting(out.texts[static_cast<size_t>(index)], out.texts[0]);
            }
            break;
        }
        case Special::WaveInit:
            parseWaveInit(tok, out, ctx);
            break;
        case Special::TargetInit:
            parseTargetInit(tok, out, ctx);
            break;
        default:
            break;
    }
    out.kind = row.code;
    return true;
}

// Returns the first row with the code, so row order decides the name where keywords share one:
// kind 138 gives EVENT_SET_ELEMENT even if the statement was ELE_FIRE. Moving rows would change
// this result.
const char* eventActionKeyword(int code) {
    for (const ActionRow& row : kActionRows)
        if (row.code == code) return row.keyword;
    return "";
}

// Code 38 belongs to two keywords, so the mode has to choose: 1 gives
// EVENT_CHECK_MONSTER_NOT_REMAIN, any other mode EVENT_CHECK_MONSTER_KILL. For other codes in the
// table, mode 1 finds no row and gives an empty string.
const char* eventConditionKeyword(int code, int mode) {
    if (code == COND_STEP_AREA) return "STEP_POS";
    if (code == COND_TOUCH_AREA) return "TOUCH_POS";
    for (const ConditionRow& row : kConditionRows)
        if (row.code == code && (row.special == Special::NotRemain) == (mode == 1)) return row.keyword;
    return "";
}

// The range is tested first because conditionCode is a plain array indexed by the code.
bool isEventConditionCode(int code) {
    return code >= 0 && code < kEventCodeCount && tables().conditionCode[code];
}

EventActionNeeds eventActionNeeds(int code) {
    if (code < 0 || code >= kEventCodeCount) return {};
    return tables().needs[code];
}

// Checks upper limits only, so an action with fewer arguments than its layout passes: the prefix
// form of kind 139 has one text where two are allowed. Code that reads arguments by position
// cannot take their presence from this result. Condition codes are refused because both share one
// numbering.
bool eventActionArgumentsFit(const ST_EVENT_ACTION& action) {
    if (action.kind < 0 || action.kind >= kEventCodeCount || isEventConditionCode(action.kind)) return false;
    const EventActionNeeds n = eventActionNeeds(action.kind);
    return action.texts.size() <= static_cast<size_t>(n.texts) &&
           action.ints.size() <= static_cast<size_t>(n.ints) &&
           action.reals.size() <= static_cast<size_t>(n.reals);
}

// Lists the action rows in table order, then the condition rows. The reference stays valid for the
// life of the program.
const std::vector<EventStatementRow>& eventStatementRows() {
    return tables().rows;
}
