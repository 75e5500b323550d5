// Any payload through the event script loader, on a small map with nicks and
// object rows: no crash, and every kept event has actions whose kinds are
// action codes and whose arguments fit their code. The map-start and
// call-by-id roads then run on what was kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "events/GameMsgEvent.h"

namespace {

// Plays both the map and the data tables for the event engine, with fixed contents and no files.
// Most answers are constants, while lookups by name can fail, so a script can reach both the found
// and the not-found paths.
class FuzzMap : public EventMapServices, public EventDataTables {
  public:
    FuzzMap() {
        nicks_["nk_1"] = "field";
        // The rows differ in length on purpose of coverage, from a lone id to nine columns, so
        // code that reads a column by index also meets short rows.
        objects_["obj_sign"] = {"obj_sign", "sign.png", "10", "20", "1.5", "1", "-1", "-1"};
        objects_["obj_fx"] = {"obj_fx", "-1", "5", "6", "2"};
        objects_["obj_com_maneki_neko"] = {"obj_com_maneki_neko"};
        objects_["obj_portal"] = {"obj_portal", "-1", "0", "0", "1.0", "0", "portal.json", "stand", "0"};
    }
    void addMapNameSetting(const std::string& name, const std::string& nick) override {
        // emplace() keeps the first name given for a nick, so a script cannot redirect "nk_1".
        nicks_.emplace(nick, name);
    }
    bool getMapNameByMapNick(const std::string& nick, std::string& out) const override {
        const auto it = nicks_.find(nick);
        if (it == nicks_.end()) return false;
        out = it->second;
        return true;
    }
    bool hasTileMapNode(const std::string& s) const override { return s == "field" || nicks_.count(s); }
    std::optional<eng::Vec2> getTilePosition(const std::string&, int c, int r) const override {
        return eng::Vec2(static_cast<float>(c), static_cast<float>(r));
    }
    std::optional<eng::Vec2> getNickPoint(const std::string&, const std::string& p) const override {
        if (p.empty()) return std::nullopt;
        return eng::Vec2(1, 2);
    }
    eng::Vec2 getPosition() const override { return {}; }
    float getScale() const override { return 1.0f; }
    void changeAllHeroLocation(const std::string&, const eng::Vec2&, bool) override {}
    int getMapLevel() const override { return 7; }
    void setMapLevel(int) override {}
    const std::vector<std::string>* objectRow(const std::string& id) const override {
        const auto it = objects_.find(id);
        // The pointer stays valid for the map's lifetime, as the rows are not changed after the
        // constructor.
        return it == objects_.end() ? nullptr : &it->second;
    }
    const std::vector<std::string>* itemRow(const std::string&) const override { return nullptr; }

  private:
    std::map<std::string, std::string> nicks_;
    std::map<std::string, std::vector<std::string>> objects_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzMap map;
    GameMsgEvent* engine = GameMsgEvent::getInstance();
    GameMsgEventReceivers receivers;
    receivers.tables = &map;
    engine->setReceivers(receivers);
    engine->loadEventScriptText(std::string_view(reinterpret_cast<const char*>(data), size), &map);
    for (const ST_EVENT_DATA& e : engine->eventList) {
        // A kept event needs at least one action and a trigger from -1 up to kEventTriggerCount -
        // 1. A trap stops the process, which makes the fuzzer report the input.
        if (e.actions.empty() || e.trigger < -1 || e.trigger >= kEventTriggerCount) __builtin_trap();
        // Checked before anything is run, so the run marks must still be unset.
        for (const ST_EVENT_ACTION& a : e.actions)
            if (!eventActionArgumentsFit(a) || a.ran || a.runCount) __builtin_trap();
        for (const ST_EVENT_CONDITION& c : e.conditions)
            if (!isEventConditionCode(c.kind)) __builtin_trap();
    }
    engine->checkMapStartEvent();
    const size_t loaded = engine->eventList.size();
    // At most 64 events are called by id, which bounds the time one input can take: of 100 kept
    // events, the first 64 are called.
    for (size_t i = 0; i < loaded && i < 64; ++i) engine->checkRunCallEvent(engine->eventList[i].id);
    engine->gmMsgEventAction();
    // A single gmMsgEventAction() call must leave nothing queued.
    if (!engine->runQueue.empty()) __builtin_trap();
    // Done while map is still in scope, because the engine was given its address, and so that no
    // events carry over into the next input.
    GameMsgEvent::destroyInstance();
    return 0;
}
