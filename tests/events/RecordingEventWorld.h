/*
 * Takes the calls that the event engine makes while running actions and turns them into text
 * lines, so a test can compare a whole run with one expected string. Binding hands the engine this
 * one object for its receiver roles and as its map. Calls that change something add a line, and
 * some also change stored state such as flags, placed objects or HUD visibility. Queries answer
 * from plain public containers that a test fills beforehand, and they leave no line. The small
 * fixture at the end ties the lifetimes of world and engine together.
 */
#pragma once
// One stand-in for every receiver of the event engine: a small map with
// sub-maps, nicks and named points, flag lists, a leader and a party, object
// rows, and a log line for every call an action makes.

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "events/EventFlagLists.h"
#include "events/EventServices.h"
#include "events/GameMsgEvent.h"

namespace eventtest {

// Prints up to six significant digits without trailing zeros, so 2 gives "2" and 1.5 gives "1.5".
// Expected log lines must use the same short form.
inline std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}
inline std::string pt(const eng::Vec2& p) {
    return "(" + num(p.x) + "," + num(p.y) + ")";
}

// Nothing here checks whether a call makes sense; it is recorded in the order of arrival, and the
// test judges the result.
class RecordingEventWorld : public EventMapServices,
                            public EventSceneServices,
                            public EventUnitServices,
                            public EventCameraServices,
                            public EventHudServices,
                            public EventDialogServices,
                            public EventDropServices,
                            public EventDataTables {
  public:
    RecordingEventWorld() {
        subMaps = {"field", "town"};
        // Points are keyed by sub-map and point name together, so the same point name may exist in
        // two sub-maps.
        points[{"field", "pt_a"}] = eng::Vec2(100, 200);
        points[{"field", "pt_b"}] = eng::Vec2(300, 400);
        points[{"town", "pt_gate"}] = eng::Vec2(50, 60);
        // The three rows differ in what they can show: obj_sign has an image and "-1" in its last
        // two cells, obj_fx has no image but names fx.json and idle, and obj_plain has neither.
        objects["obj_sign"] = {"obj_sign", "sign.png", "10", "20", "1.5", "1", "-1", "-1"};
        objects["obj_fx"] = {"obj_fx", "-1", "5", "6", "2", "0", "fx.json", "idle"};
        objects["obj_plain"] = {"obj_plain", "-1", "5", "6", "1", "0", "-1", "-1"};
    }

    /// Binds this world to a fresh engine.
    GameMsgEvent* bind() {
        // The engine is a singleton, so a fresh one is given only if the previous instance was
        // destroyed. It receives raw pointers to this object, which therefore has to outlive their
        // use.
        GameMsgEvent* e = GameMsgEvent::getInstance();
        GameMsgEventReceivers r;
        r.scene = this;
        r.units = this;
        r.camera = this;
        r.hud = this;
        r.dialog = this;
        r.drops = this;
        r.tables = this;
        e->setReceivers(r);
        // The map is set on the engine itself, apart from the receiver struct.
        e->mapNode = this;
        return e;
    }

    void log(const std::string& line) { calls.push_back(line); }
    // Joins the lines with "; " in call order; no calls give an empty string.
    std::string joined() const {
        std::string s;
        for (const auto& c : calls) s += (s.empty() ? "" : "; ") + c;
        return s;
    }

    // ---- map ----
    void addMapNameSetting(const std::string& name, const std::string& nick) override {
        // The first name given for a nick stays, and a second registration is ignored without a
        // log line.
        for (const auto& n : nicks)
            if (n.first == nick) return;
        nicks.emplace_back(nick, name);
    }
    // On a miss `out` is left as it was, and hasTileMapNode below relies on that.
    bool getMapNameByMapNick(const std::string& nick, std::string& out) const override {
        for (const auto& n : nicks)
            if (n.first == nick) {
                out = n.second;
                return true;
            }
        return false;
    }
    bool hasTileMapNode(const std::string& subMap) const override {
        // Starts from the given text and lets the nick lookup overwrite it, so both a nick and a
        // plain sub-map name are accepted.
        std::string name = subMap;
        getMapNameByMapNick(subMap, name);
        return subMaps.count(name) > 0;
    }
    std::optional<eng::Vec2> getTilePosition(const std::string& subMap, int column, int row) const override {
        if (!hasTileMapNode(subMap)) return std::nullopt;
        // Tiles are 10 units wide and high with no offset: column 3, row 4 gives (30,40). An
        // unknown sub-map gives no position.
        return eng::Vec2(static_cast<float>(column * 10), static_cast<float>(row * 10));
    }
    std::optional<eng::Vec2> getNickPoint(const std::string& subMap,
                                          const std::string& point) const override {
        // The sub-map is matched as passed, without resolving a nick.
        const auto it = points.find({subMap, point});
        if (it == points.end()) return std::nullopt;
        return it->second;
    }
    eng::Vec2 getPosition() const override { return mapPosition; }
    float getScale() const override { return 1.0f; }
    void changeAllHeroLocation(const std::string& subMap, const eng::Vec2& p, bool flag) override {
        // The flag appears as " fx" at the end, and only when it is set.
        log("party " + subMap + " " + pt(p) + (flag ? " fx" : ""));
    }
    int getMapLevel() const override { return mapLevel; }
    void setMapLevel(int level) override {
        mapLevel = level;
        log("map_level " + std::to_string(level));
    }

    // ---- scene ----
    void showShortMessage(int, const std::string& text, int, float, const std::string&, bool) override {
        log("scene_message " + text);
    }
    bool isTitleLayerShown() const override { return false; }
    void showQuestInfoMessage(const QUEST_INFO& q) override { log("quest_info " + q.questId); }
    // Returns a pointer into this world's own flag lists, so a change made through it is seen by
    // later lookups.
    EVENT_FLAGE_DATA* isGetEventFlageArrayOneData(const std::string& name) override {
        return flags.find(name);
    }
    bool setEventFlageArrayOneData(const std::string& name, int value) override {
        // The line is written before the flag is looked up, so an attempt on a flag that doesn't
        // exist is logged as well. The return value tells whether it worked.
        log("flag " + name + "=" + std::to_string(value));
        return flags.set(name, value);
    }
    bool addEventFlageArrayOneData(const std::string& name, int amount) override {
        log("flag " + name + "+=" + std::to_string(amount));
        return flags.add(name, amount);
    }
    void resetPlayEventFlageArrayData() override {
        log("flags_reset");
        flags.resetPlay();
    }
    void setEventSequenceArrayOneData(const std::string& name, int value) override {
        log("seq " + name + "=" + std::to_string(value));
        // A successful change calls back into the engine, which may run further events before this
        // returns. Their lines follow the "seq" line because that one is logged first. An unknown
        // sequence name starts nothing.
        if (flags.set(name, value)) GameMsgEvent::getInstance()->checkRunSequenceEvent();
    }
    void moveArea(const std::string& mapId) override { log("move_area " + mapId); }
    void addNextEventDataNode(const std::string& id, float s) override {
        log("next_event " + id + " " + num(s));
    }
    void startWavePlay(const ST_EVENT_ACTION& a) override {
        log("wave_play " + std::to_string(a.waves.size()));
    }
    void initWavePlayInfo() override { log("wave_reset"); }
    int currentWaveIndex() const override { return waveIndex; }
    bool isMapSameObjectExist(const std::string& id, const eng::Vec2& p, bool atPosition) override {
        // Without `atPosition` the id alone decides. With it both coordinates must be exactly
        // equal, with no tolerance.
        for (const auto& o : placed)
            if (o.id == id && (!atPosition || (o.position.x == p.x && o.position.y == p.y))) return true;
        return false;
    }
    void addEvtOneObject(const EventObjectPlacement& o) override {
        // The object is stored as well as logged, so that the existence, position and delete calls
        // see it afterwards.
        placed.push_back(o);
        log("object " + o.id + " ev=" + o.eventId + " img=" + o.image + " skel=" + o.skeleton +
            " ani=" + o.animation + " anchor=" + pt(o.anchor) + " at=" + pt(o.position) +
            " scale=" + num(o.scale) + " top=" + std::to_string(o.topLayer) + " life=" + num(o.lifetime) +
            (o.body ? " body" : "") + " kind=" + o.kind + (o.light ? " light" : ""));
    }
    void delMapObject(const std::string& id, bool) override {
        // Logged even if no such object was placed.
        log("del_object " + id);
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i].id == id) {
                // Only the first object with the id is removed; the loop ends at once because
                // erasing shifts the entries behind it.
                placed.erase(placed.begin() + static_cast<long>(i));
                break;
            }
    }
    // This and the following object changes are only logged; the stored placement keeps its first
    // values.
    void changeObjectAlpha(const std::string& id, float v) override { log("alpha " + id + " " + num(v)); }
    void changeObjectRotation(const std::string& id, float v) override {
        log("rotation " + id + " " + num(v));
    }
    void changeObjectFlipXY(const std::string& id, int x, int y) override {
        log("flip " + id + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void changeObjectAnimation(const std::string& id, const std::string& a) override {
        log("obj_ani " + id + " " + a);
    }
    void deleteObjectEvent(const std::string& id) override { log("del_obj_event " + id); }
    void setElementGateAtkAvailable(const std::string& s, const std::string& t) override {
        log("element_gate " + s + " " + t);
    }
    void setKeyGateEnable(const std::string& s, const std::string& t) override {
        log("key_gate " + s + " " + t);
    }
    void setKeyPortalEnable(const std::string& s, const std::string& t) override {
        log("key_portal " + s + " " + t);
    }
    std::optional<eng::Vec2> isGetObjectPoint(const std::string& id) override {
        // With several objects of one id, the one placed first gives the point.
        for (const auto& o : placed)
            if (o.id == id) return o.position;
        return std::nullopt;
    }
    bool addNpcObjectQuest(const std::string& id, const std::string& q, const std::string& icon) override {
        // An id missing from `npcObjects` returns false and leaves no line, so a test can see
        // whether the engine then tries the units.
        if (!npcObjects.count(id)) return false;
        log("object_quest " + id + " " + q + " " + icon);
        return true;
    }
    std::optional<eng::Size> measureImage(const std::string& file) override {
        // Just one image has a known size, 20 by 40; other names act like files that can't be
        // measured.
        if (file == "sign.png") return eng::Size(20, 40);
        return std::nullopt;
    }

    // ---- units ----
    bool getLeaderInfo(EventLeaderInfo& out) const override {
        // Without a leader the call fails and `out` keeps its old content.
        if (!leader) return false;
        out = *leader;
        return true;
    }
    bool getLeaderPosition(eng::Vec2& out) const override {
        if (!leader) return false;
        out = leader->position;
        return true;
    }
    bool hasPartyHero(const std::string& id) const override { return party.count(id) > 0; }
    int isGetMonsterRemainNumberOneData(const std::string& id) const override {
        const auto it = remaining.find(id);
        // An id that was never entered counts as zero left.
        return it == remaining.end() ? 0 : it->second;
    }
    int isMapSameMonsterExist(const std::string& id) const override {
        // Existence is answered with the same count, so a result above zero means present.
        return isGetMonsterRemainNumberOneData(id);
    }
    // The fixed part is always printed and the optional parts only when set, which keeps expected
    // strings short.
    static std::string spawnText(const EventUnitSpawn& s) {
        std::string t = s.charId + " check=" + s.checkId + " lv=" + std::to_string(s.level) +
                        " hit=" + std::to_string(s.hitStatus) + " " + s.subMap + " " + pt(s.position);
        if (!s.eventId.empty()) t += " ev=" + s.eventId;
        // Below zero means not set for the stay time and the drop height. Zero is a real value, so
        // a drop height of 0 prints " drop=0".
        if (s.hiddenStay >= 0) t += " hidden=" + num(s.hiddenStay);
        if (s.dropHeight >= 0) t += " drop=" + num(s.dropHeight);
        if (s.spawnLight) t += " light";
        if (s.unitType) t += " type=" + std::to_string(s.unitType);
        return t;
    }
    void addEvtOneMonster(const EventUnitSpawn& s) override {
        // Monsters are kept in `spawns` for checks on single fields, while heroes are only logged.
        // Neither changes the counts in `remaining`, which the test sets itself.
        spawns.push_back(s);
        log("monster " + spawnText(s));
    }
    void addEvtOneHero(const EventUnitSpawn& s) override { log("hero " + spawnText(s)); }
    void delMapMonster(const std::string& id, bool) override { log("del_monster " + id); }
    void getChangeHitStatusMonster(const std::string& id, int s) override {
        log("hit_status " + id + " " + std::to_string(s));
    }
    void eventChangeMonsterAni(const std::string& id, const std::string& a) override {
        log("monster_ani " + id + " " + a);
    }
    void eventChangeMonsterDirection(const std::string& id, const std::string& d) override {
        log("monster_dir " + id + " " + d);
    }
    void runRecoverHpMp(int which) override { log("recover " + std::to_string(which)); }
    void allMonsterSettingMoveToPoint(const std::string& s, const std::string& p) override {
        log("monsters_to " + s + " " + p);
    }
    void runDialogAllCharacterChangeIdleState() override { log("all_idle"); }
    void changeHeroAnimation(const std::string& a) override { log("hero_ani " + a); }
    void resetHeroAnimation() override { log("hero_ani_reset"); }
    bool addNpcUnitQuest(const std::string& id, const std::string& q, const std::string& icon) override {
        // Works like the object version above, but with the ids in `npcUnits`.
        if (!npcUnits.count(id)) return false;
        log("unit_quest " + id + " " + q + " " + icon);
        return true;
    }

    // ---- camera, popups, minimap ----
    void setFullScreenFadeInOutAni(int kind, float s, const eng::Color3B& c, int hold) override {
        // The colour is written as three decimal numbers, red, green, blue, as in "255,0,0".
        log("fade " + std::to_string(kind) + " " + num(s) + " " + std::to_string(c.r) + "," +
            std::to_string(c.g) + "," + std::to_string(c.b) + " " + std::to_string(hold));
    }
    void setMapScaleAni(float a, float b, float c, float cur) override {
        log("scale " + num(a) + " " + num(b) + " " + num(c) + " cur=" + num(cur));
    }
    void setMapShuttleScaleAni(float a, float b, float c, float d, float cur) override {
        log("shuttle_scale " + num(a) + " " + num(b) + " " + num(c) + " " + num(d) + " cur=" + num(cur));
    }
    void setCamMoveAni(int kind, const eng::Vec2& p, float s, float h) override {
        log("camera " + std::to_string(kind) + " " + pt(p) + " " + num(s) + " " + num(h));
    }
    void screenEffect_EvtShake(float a, float b) override { log("shake " + num(a) + " " + num(b)); }
    void showSaveAskPopup(const std::string& t) override { log("save_ask " + t); }
    void showBossCombatAskPopup(const std::string& t) override { log("boss_ask " + t); }
    void showBossInfo(const std::string& t) override { log("boss_info " + t); }
    void showAdDumgeonAskPopup(const std::string& m, const std::string& f, int v) override {
        log("ad_dungeon " + m + " " + f + " " + std::to_string(v));
    }
    bool hasMiniMap() const override { return miniMap; }
    void addSetMarkQuest(const std::string& a, const std::string& b, const std::string& c) override {
        log("mark " + a + " " + b + " " + c);
    }
    void addSetMarkQuestD(const std::string& a, const std::string& b, const std::string& c) override {
        log("mark_d " + a + " " + b + " " + c);
    }

    // ---- HUD ----
    void showMessage(int layout, const std::string& text, int colour, float s, const std::string& icon,
                     bool card) override {
        char c[16];
        // The colour is written as at least six hex digits, so 255 becomes "0000ff". Icon and card
        // follow only when given.
        std::snprintf(c, sizeof c, "%06x", colour);
        log("message " + std::to_string(layout) + " " + text + " " + c + " " + num(s) +
            (icon.empty() ? "" : " " + icon) + (card ? " card" : ""));
    }
    void startAreaNameAni(const std::string& k) override { log("area_name " + k); }
    void showEventCommonMsgPopup(const std::string& a, const std::string& b, const std::string& c) override {
        log("popup " + a + " " + b + " " + c);
    }
    bool isVisible() const override { return hudVisible; }
    void setVisible(bool v) override {
        // The state is kept, so a later isVisible call reports what an action last set.
        hudVisible = v;
        log(std::string("hud_visible ") + (v ? "1" : "0"));
    }
    void setActionButtonShow(bool show) override { log(std::string("action_button ") + (show ? "1" : "0")); }
    void showWayPointListPopup(const std::string& t) override { log("waypoints " + t); }
    void showWaveInfoPopUp() override { log("wave_info"); }
    void showPopupShopNode(int type) override { log("shop " + std::to_string(type)); }
    void showCutsceneCover(bool on) override { log(std::string("curtain ") + (on ? "1" : "0")); }
    void showEvtCoverNode(int k) override { log("cover " + std::to_string(k)); }
    void showEvtHelpPopup(const std::string& n, int v) override {
        log("help " + n + " " + std::to_string(v));
    }
    void showTargetInfo(const std::vector<std::string>& names, const std::string& t) override {
        std::string s = "targets " + t;
        for (const auto& n : names) s += " " + n;
        log(s);
    }

    // ---- dialogue, drops, tables ----
    void runDialog(const std::string& id) override { log("dialog " + id); }
    void makeEvtDropItems(const std::string& id, int level, const eng::Vec2& p) override {
        log("drops " + id + " lv=" + std::to_string(level) + " " + pt(p));
    }
    const std::vector<std::string>* objectRow(const std::string& id) const override {
        const auto it = objects.find(id);
        // The pointer leads into the map of this world and stays valid as long as that row isn't
        // removed. Null means that there is no such row.
        return it == objects.end() ? nullptr : &it->second;
    }
    const std::vector<std::string>* itemRow(const std::string& id) const override {
        // Item rows come from the loaded tables and not from this world, so a test that needs one
        // depends on that data.
        return loadedEventDataTables()->itemRow(id);
    }

    // Tests may clear this between steps to look at the lines of one action alone.
    std::vector<std::string> calls;
    std::set<std::string> subMaps;
    std::vector<std::pair<std::string, std::string>> nicks;  // nick, name
    std::map<std::pair<std::string, std::string>, eng::Vec2> points;
    std::map<std::string, std::vector<std::string>> objects;
    // Reflects additions and deletions, so it shows the objects present now, unlike `calls`, which
    // keeps the whole history.
    std::vector<EventObjectPlacement> placed;
    std::vector<EventUnitSpawn> spawns;
    // Empty at first, so a test that needs a leader must set one before the engine asks.
    std::optional<EventLeaderInfo> leader;
    std::set<std::string> party;
    std::map<std::string, int> remaining;
    std::set<std::string> npcObjects, npcUnits;
    EventFlagLists flags;
    eng::Vec2 mapPosition;
    int mapLevel = 0;
    // Starts at -1, below the first index; starting a wave play doesn't move it, so a test sets it
    // by hand.
    int waveIndex = -1;
    bool miniMap = true;
    bool hudVisible = true;
};

/// A fresh engine bound to a fresh world for each test; both go at the end.
class EventEngineTest {
  public:
    // Runs after the world's members are built, so the engine is bound to a complete object.
    EventEngineTest() { engine = world.bind(); }
    // The destructor body runs before the members go, so the engine is destroyed while the world
    // it points to still exists. The next test's getInstance then makes a new one.
    ~EventEngineTest() { GameMsgEvent::destroyInstance(); }
    RecordingEventWorld world;
    GameMsgEvent* engine = nullptr;
};

/// Adds play-scope flags to the world (value 0).
inline void addFlags(RecordingEventWorld& w, std::initializer_list<const char*> names) {
    // The entries are added directly and leave no log line, so `calls` still starts empty. Names
    // aren't checked for duplicates: one given twice makes two entries.
    for (const char* n : names) w.flags.playFlags.push_back({n, 0, -1});
}

}  // namespace eventtest
