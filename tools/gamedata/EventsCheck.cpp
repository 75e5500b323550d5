// gamedata check, events: every map event script under mevent/ read by the
// game's own statement parsers, reporting what the game would drop or
// ignore without a word: statements that match no keyword, object rows
// and flags that no table defines, named lists that do not exist, called
// event ids that no event has, tokens with edge spaces, top-level keys that
// collide ignoring case, and no-monster-remains latches paired with another
// condition.
#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "core/DataTable.h"
#include "events/EventDataTables.h"
#include "events/EventMapServices.h"
#include "events/EventStatements.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::unordered_map<std::string, std::vector<std::string>>;

// Indexes a table by its first cell. A table that cannot be read gives an empty map without a
// report, and each lookup in it then misses.
Rows readTable(const std::string& root, const char* name) {
    Rows rows;
    std::string text, error;
    if (!gamedata::readDocument(root + "data/" + name + ".csv", gamedata::Options().keys, text, error))
        return rows;
    DataRowList list;
    DataTable::parse(text.data(), text.size(), list);
    for (auto& row : list)
        if (!row.empty()) rows.emplace(row[0], row);  // the first row of a key stays
    return rows;
}

// Lets the statement parsers look up rows in the tree being checked. It is built once per run and
// shared by every script. The maps never change after construction, so the returned row pointers
// stay valid as long as this object.
class TreeTables : public EventDataTables {
  public:
    explicit TreeTables(const std::string& root)
        : objects_(readTable(root, "object_data")), items_(readTable(root, "item_data")) {}
    const std::vector<std::string>* objectRow(const std::string& id) const override {
        return find(objects_, id);
    }
    const std::vector<std::string>* itemRow(const std::string& id) const override { return find(items_, id); }

  private:
    static const std::vector<std::string>* find(const Rows& rows, const std::string& id) {
        const auto it = rows.find(id);
        return it == rows.end() ? nullptr : &it->second;
    }
    Rows objects_, items_;
};

/// The nick table a script builds while it is parsed; nothing else of a map.
class NickMap : public EventMapServices {
  public:
    // The first name given to a nick stays; a later one for the same nick is ignored.
    void addMapNameSetting(const std::string& name, const std::string& nick) override {
        nicks_.emplace(nick, name);
    }
    bool getMapNameByMapNick(const std::string& nick, std::string& out) const override {
        const auto it = nicks_.find(nick);
        if (it == nicks_.end()) return false;
        out = it->second;
        return true;
    }
    // No map is loaded here, so this and the position look-ups below answer as if every node and
    // point existed. A statement is thus not refused for map content this check cannot see.
    bool hasTileMapNode(const std::string&) const override { return true; }
    std::optional<eng::Vec2> getTilePosition(const std::string&, int, int) const override {
        return eng::Vec2();
    }
    std::optional<eng::Vec2> getNickPoint(const std::string&, const std::string&) const override {
        return eng::Vec2();
    }
    eng::Vec2 getPosition() const override { return {}; }
    float getScale() const override { return 1.0f; }
    void changeAllHeroLocation(const std::string&, const eng::Vec2&, bool) override {}
    int getMapLevel() const override { return 0; }
    void setMapLevel(int) override {}

  private:
    std::map<std::string, std::string> nicks_;
};

// The objects each generator places.
std::vector<std::string> generatorObjects(int code) {
    static const char* const kLetters = "abcde";
    if (code == 49)
        return {"obj_com_maneki_neko",      "obj_com_treasure_box_a", "obj_com_treasure_box_b",
                "obj_com_treasure_box_c",   "obj_com_drop_key_blue",  "obj_com_drop_key_red",
                "obj_com_drop_key_black",   "obj_com_drop_craft",     "obj_com_drop_upgrade",
                "obj_com_drop_skill",       "obj_com_drop_blue",      "obj_com_drop_fire",
                "obj_com_drop_yellow",      "obj_com_drop_oriharcon", "obj_com_drop_stone_dark",
                "obj_com_drop_potion_white"};
    if (code == 86) return {"obj_shrine_hp_on", "obj_shrine_hp_off"};
    if (code == 87) return {"obj_shrine_mp_on", "obj_shrine_mp_off"};
    if ((code >= 56 && code <= 60) || (code >= 72 && code <= 76)) {
        // Both code ranges map to the same five letters by their offset: 58 - 56 and 74 - 72 are
        // both 2, which gives "c", so either code needs "obj_puzzle_portal_c_key" and
        // "obj_puzzle_portal_c".
        const std::string k(1, kLetters[(code >= 72 ? code - 72 : code - 56)]);
        return {"obj_puzzle_portal_" + k + "_key", "obj_puzzle_portal_" + k};
    }
    if (code == 61 || code == 64) return {"obj_com_treasure_box_a"};
    if (code == 62 || code == 65) return {"obj_com_treasure_box_b"};
    if (code == 63)
        return {"obj_com_treasure_box_a", "obj_com_treasure_box_b", "obj_com_drop_key_blue",
                "obj_com_drop_key_red", "obj_com_drop_key_black"};
    if (code == 66)
        return {"obj_com_treasure_box_c", "obj_com_drop_key_blue", "obj_com_drop_key_red",
                "obj_com_drop_key_black"};
    if (code >= 157 && code <= 161) return {"obj_com_special_golden_box"};
    // Any other code places nothing through a generator, so the caller has no object rows to test.
    return {};
}

// Ids the generators give their events at run time.
bool isGeneratedId(const std::string& id) {
    static const char* const kPrefixes[] = {"evt_spawn_special_box_",
                                            "evt_spawn_mp_shrine_",
                                            "evt_spawn_hp_shrine_",
                                            "evt_get_shrine_",
                                            "evt_off_",
                                            "evt_neko_batch_",
                                            "evt_spawn_normal_portal_",
                                            "evt_spawn_gate_key_",
                                            "evt_spawn_dis_gate_key_",
                                            "evt_spawn_puzzle_portal_",
                                            "evt_spawn_dis_puzzle_portal_",
                                            "evt_tbox_spawn_batch_"};
    // Only the beginning is compared, so an id such as "evt_off_3" counts as generated and a call
    // to it is accepted without a matching event in the script.
    for (const char* p : kPrefixes)
        if (id.rfind(p, 0) == 0) return true;
    return false;
}

// Used only to word the problem after a statement failed to parse: for these keywords the object
// id in the second token is named as the cause.
bool isObjectSpawn(const std::string& keyword) {
    return keyword == "EVENT_SPAWN_OBJECT" || keyword == "EVENT_SPAWN_ARROW" ||
           keyword == "EVENT_SPAWN_ARROW_L" || keyword == "EVENT_SPAWN_OBJECT_L" ||
           keyword == "EVENT_SPAWN_COL_OBJECT_L" || keyword == "EVENT_SPAWN_OBJECT_L_FX";
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Checks one script. Ids, calls and map nicks build up in the members during run, so each file
// needs its own checker, or one script's names would hide faults in the next. The context, tables
// and flags are held by reference and must outlive it.
class ScriptChecker {
  public:
    ScriptChecker(const gamedata::CheckContext& ctx, const std::string& file, const TreeTables& tables,
                  const std::set<std::string>& flags)
        : ctx_(ctx), file_(file), tables_(tables), flags_(flags) {}

    void run(const std::string& text) {
        cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
        if (!root) return problem("not a JSON document: the area has no events");
        // cJSON_GetObjectItem ignores case and returns the first match, so a second key that
        // differs only in case can never be reached. This runs first so that collisions are
        // reported even when "events" is missing.
        checkKeys(root);
        const cJSON* events = cJSON_GetObjectItem(root, "events");
        if (!cJSON_IsArray(events)) {
            cJSON_Delete(root);
            return problem("no \"events\" array: the area has no events");
        }
        // From here on list() and the parse contexts read the document through root_, so it must
        // stay alive until every event has been checked.
        root_ = root;
        const cJSON* entry = nullptr;
        // A first pass collects all the ids, so an event may call one that stands later in the
        // file.
        cJSON_ArrayForEach(entry, events) {
            const cJSON* id = cJSON_GetObjectItem(entry, "id");
            if (cJSON_IsString(id) && id->valuestring && !ids_.insert(id->valuestring).second)
                problem(std::string("event id \"") + id->valuestring +
                        "\" used twice: look-ups find the first");
        }
        // Events are parsed in file order with the same map_, so a nick set by one statement is
        // known to those after it. This pass also fills calls_, which the loop below resolves.
        cJSON_ArrayForEach(entry, events) checkEvent(entry);
        for (const auto& [id, where] : calls_)
            if (!ids_.count(id) && !isGeneratedId(id))
                problem(where + " calls \"" + id + "\", which no event has");
        cJSON_Delete(root);
    }

  private:
    void problem(const std::string& message) const { ctx_.problem(file_, 0, message); }

    void checkKeys(const cJSON* root) {
        std::map<std::string, std::string> seen;
        const cJSON* child = nullptr;
        cJSON_ArrayForEach(child, root) {
            if (!child->string) continue;
            // When the lower-case key is already there, emplace leaves the map alone and returns
            // the earlier entry. For "Wave_A" then "wave_a", the message can so name both
            // spellings.
            const auto [it, fresh] = seen.emplace(lower(child->string), child->string);
            if (!fresh)
                problem(std::string("keys \"") + it->second + "\" and \"" + child->string +
                        "\" match ignoring case: only the first is read");
        }
    }

    // Returns null after reporting a missing list. Callers may loop over the result anyway, since
    // cJSON_ArrayForEach does nothing for null. The list belongs to root_ and must not be freed.
    const cJSON* list(const std::string& name, const std::string& where) {
        const cJSON* l = cJSON_GetObjectItem(root_, name.c_str());
        if (!cJSON_IsArray(l)) {
            problem(where + " names the list \"" + name + "\", which does not exist");
            return nullptr;
        }
        return l;
    }

    void flag(const std::string& name, const std::string& where) {
        if (!flags_.count(name)) problem(where + ": flag \"" + name + "\" is defined by no flag table");
    }

    // Looks at the statement as written, before parsing, because a space kept in a token makes a
    // name differ from its table key and the later problem alone would not show why.
    void edgeSpaces(const std::string& statement, const std::string& where) {
        for (const std::string& t : tokenizeStatement(statement))
            if (t.front() == ' ' || t.back() == ' ')
                problem(where + ": token \"" + t + "\" has edge spaces (they stay in the token)");
    }

    // Parses the event's single condition, its condition list, its single result and its result
    // list, in that order, then judges the event as a whole from the conditions and actions that
    // were recognised.
    void checkEvent(const cJSON* entry) {
        const cJSON* idItem = cJSON_GetObjectItem(entry, "id");
        const std::string id = cJSON_IsString(idItem) && idItem->valuestring ? idItem->valuestring : "";
        const std::string where = "event \"" + id + "\"";
        const EventParseContext ctx{&map_, nullptr, &tables_, root_};

        std::vector<ST_EVENT_CONDITION> conditions;
        auto condition = [&](const std::string& s) {
            edgeSpaces(s, where);
            ST_EVENT_CONDITION c;
            parseEventCondition(s, c, ctx);
            // A kind still below zero after parsing means no keyword matched. Such a condition is
            // not stored, so it does not count as a partner of a latch below.
            if (c.kind < 0)
                return problem(where + ": condition \"" + s + "\" matches no keyword and is dropped");
            // In mode 1 a monster-kill condition is the no-monster-remains latch, whose name is a
            // flag; in other modes the name is not looked up as one.
            if (c.kind == COND_EVENT_FLAG || c.kind == COND_SEQ ||
                (c.kind == COND_MONSTER_KILL && c.mode == 1))
                flag(c.name, where);
            conditions.push_back(c);
        };
        int actions = 0;
        auto action = [&](const std::string& s) {
            edgeSpaces(s, where);
            if (checkAction(s, where, ctx)) ++actions;
        };
        // Runs one of the two lambdas over the list that the event names under `key`. "N" stands
        // for no text: as the list name it means the event uses no list, as an element it is
        // reported and skipped.
        auto listed = [&](const char* key, auto&& each) {
            const std::string name = statementText(cJSON_GetObjectItem(entry, key), 1);
            if (name == "N") return;
            const cJSON* l = list(name, where);
            const cJSON* element = nullptr;
            cJSON_ArrayForEach(element, l) {
                const std::string s = statementText(element, 2);
                if (s == "N")
                    problem(where + ": an element of \"" + name + "\" has no \"value\" text and is skipped");
                else
                    each(s);
            }
        };
        if (const std::string s = statementText(cJSON_GetObjectItem(entry, "condition"), 1); s != "N")
            condition(s);
        listed("Mcondition", condition);
        if (const std::string s = statementText(cJSON_GetObjectItem(entry, "result"), 1); s != "N") action(s);
        listed("Mresult", action);
        // Only recognised actions are counted, so an event whose results all fail gets a problem
        // for each of them and this one as well.
        if (actions == 0) problem(where + " has no action left and is dropped");
        const bool latch = std::any_of(conditions.begin(), conditions.end(), [](const ST_EVENT_CONDITION& c) {
            return c.kind == COND_MONSTER_KILL && c.mode == 1;
        });
        // The latch is itself in the list, so a size of 2 or more means it has company; a latch
        // alone passes.
        if (latch && conditions.size() > 1)
            problem(where +
                    " pairs a no-monster-remains latch with another condition: the latch can set its flag "
                    "while the event fails");
    }

    // Returns true when either of the two parse modes accepts the statement, even if a name in it
    // is then reported as unknown, so such an action still counts for the event.
    bool checkAction(const std::string& s, const std::string& where, const EventParseContext& ctx) {
        ST_EVENT_ACTION a;
        if (!parseEventAction(s, a, 1, ctx) && !parseEventAction(s, a, 2, ctx)) {
            const std::vector<std::string> tok = tokenizeStatement(s);
            if (!tok.empty() && isObjectSpawn(tok[0]) && tok.size() > 1)
                problem(where + ": \"" + s + "\" places \"" + tok[1] + "\", which has no object_data row");
            else
                problem(where + ": action \"" + s + "\" matches no keyword and is dropped");
            return false;
        }
        // A generator's objects are not written in the statement, so they come from its code: kind
        // 86 needs rows for both "obj_shrine_hp_on" and "obj_shrine_hp_off".
        for (const std::string& object : generatorObjects(a.kind))
            if (!tables_.objectRow(object))
                problem(where + ": \"" + s + "\" places \"" + object + "\", which has no object_data row");
        // Which text holds a name depends on the kind: a flag or an event id is in texts[0], an
        // item id in texts[1]. A new kind that refers to a table or list needs a case here to be
        // checked.
        switch (a.kind) {
            case 28:
            case 117:
            case 171:
                flag(a.texts[0], where);
                break;
            case 32:
            case 42:
                // Only noted here; run resolves the calls after the last event, so these problems
                // follow the others of the script.
                calls_.emplace_back(a.texts[0], where);
                break;
            case 82:
            case 94:
                if (!tables_.itemRow(a.texts[1]))
                    problem(where + ": item \"" + a.texts[1] + "\" has no item_data row");
                break;
            case 100:
            case 124: {
                const std::vector<std::string> tok = tokenizeStatement(s);
                // The list name is read again from the second token so that a missing list is
                // reported by name. For kind 100 the parsed names are flags; for kind 124 the wave
                // entries are statements, checked only if the list exists.
                const cJSON* l = list(tok[1], where);
                if (a.kind == 100) {
                    for (const auto& n : a.names) flag(n, where);
                } else if (l) {
                    for (const auto& wave : a.waves)
                        for (const auto& entry : wave.entries) checkWaveEntry(entry, where);
                }
                break;
            }
            default:
                break;
        }
        return true;
    }

    // A wave entry is JSON text of its own, so it is parsed once more to get at its statement.
    // Only the match with a keyword is tested; flags, items and calls inside it are not followed
    // up.
    void checkWaveEntry(const std::string& entry, const std::string& where) {
        cJSON* doc = cJSON_Parse(entry.c_str());
        const std::string s = statementText(doc, 2);
        // The statement is already copied into s, so the document can go before s is parsed.
        cJSON_Delete(doc);
        // Shares map_ with the events, so nicks resolve here too, but passes no script document.
        const EventParseContext ctx{&map_, nullptr, &tables_, nullptr};
        ST_EVENT_ACTION a;
        if (s == "N" || (!parseEventAction(s, a, 1, ctx) && !parseEventAction(s, a, 2, ctx)))
            problem(where + ": wave statement \"" + s + "\" matches no keyword");
    }

    const gamedata::CheckContext& ctx_;
    std::string file_;
    const TreeTables& tables_;
    const std::set<std::string>& flags_;
    NickMap map_;
    // Borrowed from run, which parses the document and deletes it.
    const cJSON* root_ = nullptr;
    std::set<std::string> ids_;
    // Pairs of the called id and the text that says which event calls it.
    std::vector<std::pair<std::string, std::string>> calls_;
};

void checkEventScripts(const gamedata::CheckContext& ctx) {
    const fs::path folder = fs::path(ctx.root()) / "mevent";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(files.begin(), files.end());
    const TreeTables tables(ctx.root());
    std::set<std::string> flags;
    // Both tables go into one set, so a flag is known if either table has it.
    for (const char* table : {"event_flag_data", "global_event_flag_data"})
        for (const auto& [key, row] : readTable(ctx.root(), table)) flags.insert(key);
    for (const fs::path& file : files) {
        std::string text, error;
        if (!gamedata::readDocument(file.string(), gamedata::Options().keys, text, error)) {
            // The message comes from readDocument, which tells an unreadable file from a container
            // that does not unpack. The other scripts are still checked.
            ctx.problem(file.string(), 0, error);
            continue;
        }
        ScriptChecker(ctx, file.string(), tables, flags).run(text);
    }
}

}  // namespace

// Registered under its own name, beside the dialogue check; neither relies on the other having
// run.
GAMEDATA_REGISTER_CHECK("events", checkEventScripts);
