// gamedata check, hero menu: the data the hero menu's tabs read.
//   - The tree slots of the skill tab (children of "tree_scroll" whose tag is
//     not 1) name skill_data ids, those of the mastery tab (every child but
//     "select") mastery_data ids.
//   - Every card and material (item_data cell 3 "ity_card" or "ity_material")
//     has its picture in the taming frame list: cell 4 without its
//     four-character ending.
//   - Every card's dismantle_data row (item_data cell 8) has a candidate that
//     makes an item (an item_data id that is no "rit_" random item).
//   - The pet tab's rows and frames (PetMenuCheck.cpp).
// A table that cannot be read is reported by the table checks; the checks
// that need it are left out. Each tab's checks are one function below; add a
// tab's checks beside them.
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "PetMenuCheck.h"
#include "core/DataTable.h"
#include "eng/ui/LayoutDocument.h"

namespace {

struct HeroMenuData {
    const gamedata::CheckContext& ctx;
    DataRowList items, dismantles, skills, masteries;
    std::set<std::string> itemIds;

    std::string file(const std::string& relative) const { return ctx.root() + relative; }
    const DataRow* dismantleRow(const std::string& key) const {
        for (const auto& row : dismantles)
            if (!row.empty() && row[0] == key) return &row;
        return nullptr;
    }
    size_t dismantleLine(const std::string& key) const {
        for (size_t r = 0; r < dismantles.size(); ++r)
            if (!dismantles[r].empty() && dismantles[r][0] == key) return r + 2;
        return 0;
    }
};

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// The slots of a tree layout, checked against the ids of one table.
void checkTreeSlots(const HeroMenuData& d, const char* layout, bool skillTree, const DataRowList& table,
                    const char* tableName) {
    const std::string path = d.file(layout);
    std::string text;
    if (!readText(path, text)) {
        d.ctx.problem(path, 0, "layout missing");
        return;
    }
    const auto doc = eng::ui::parseLayoutDocument(text, path);
    const eng::ui::NodeDesc* scroll =
        doc ? eng::ui::findDesc(doc->root, "base/tree_panel/tree_scroll") : nullptr;
    if (!scroll) {
        d.ctx.problem(path, 0, "no tree at \"base/tree_panel/tree_scroll\"");
        return;
    }
    const std::set<std::string> ids = gamedata::tableKeys(table);
    for (const auto& slot : scroll->children) {
        if (skillTree ? slot.tag == 1 : slot.name == "select") continue;
        if (!ids.count(slot.name))
            d.ctx.problem(path, 0, "tree slot \"" + slot.name + "\" is not in " + tableName);
    }
}

void checkCellFrames(const HeroMenuData& d) {
    const std::string path = d.file("illust/taming/taming_head.plist");
    const std::set<std::string> frames = gamedata::atlasFrameNames(path);
    if (frames.empty()) return;  // the pet tab's checks report an empty frame list
    const std::string itemFile = d.file("data/item_data.csv");
    for (size_t r = 0; r < d.items.size(); ++r) {
        const DataRow& row = d.items[r];
        if (row.size() < 5 || (row[3] != "ity_card" && row[3] != "ity_material")) continue;
        const std::string& icon = row[4];
        if (icon.size() <= 4) {
            d.ctx.problem(itemFile, r + 2, "\"" + row[0] + "\": icon cell \"" + icon + "\" names no frame");
            continue;
        }
        const std::string frame = icon.substr(0, icon.size() - 4);
        if (!frames.count(frame)) d.ctx.problem(path, 0, "no frame \"" + frame + "\" for \"" + row[0] + "\"");
    }
}

void checkCardDismantles(const HeroMenuData& d) {
    const std::string itemFile = d.file("data/item_data.csv");
    const std::string dismantleFile = d.file("data/dismantle_data.csv");
    for (size_t r = 0; r < d.items.size(); ++r) {
        const DataRow& row = d.items[r];
        if (row.size() < 4 || row[3] != "ity_card") continue;
        const std::string key = row.size() > 8 ? row[8] : "-1";
        const DataRow* dismantle = key == "-1" ? nullptr : d.dismantleRow(key);
        if (!dismantle) {
            d.ctx.problem(itemFile, r + 2,
                          "card \"" + row[0] + "\" has no dismantle_data row \"" + key + "\"");
            continue;
        }
        bool makes = false;
        for (size_t c = 1; c < dismantle->size(); ++c) {
            const std::string& id = (*dismantle)[c];
            makes = makes || (id.rfind("rit_", 0) != 0 && d.itemIds.count(id));
        }
        if (!makes)
            d.ctx.problem(
                dismantleFile, d.dismantleLine(key),
                "row \"" + key + "\" of card \"" + row[0] + "\" has no candidate that makes an item");
    }
}

void checkHeroMenu(const gamedata::CheckContext& ctx) {
    HeroMenuData d{ctx, {}, {}, {}, {}, {}};
    const bool items = gamedata::readTableRows(d.file("data/item_data.csv"), d.items);
    const bool dismantles = gamedata::readTableRows(d.file("data/dismantle_data.csv"), d.dismantles);
    d.itemIds = gamedata::tableKeys(d.items);
    if (gamedata::readTableRows(d.file("data/skill_data.csv"), d.skills))
        checkTreeSlots(d, "ui_menu_skill.csb", true, d.skills, "skill_data");
    if (gamedata::readTableRows(d.file("data/mastery_data.csv"), d.masteries))
        checkTreeSlots(d, "ui_menu_mastery.csb", false, d.masteries, "mastery_data");
    if (items) checkCellFrames(d);
    if (items && dismantles) checkCardDismantles(d);
    gamedata::checkHeroMenuPets(ctx);
}

}  // namespace

GAMEDATA_REGISTER_CHECK("hero menu", checkHeroMenu);
