// gamedata check, shop: the catalogue "dataJson/SHOP_DATA.json" parses and
// holds a "shop_data" array; every entry's id is a gem or gold amount,
// "shop_skill_point", a package with a package_item_data row or an item_data
// row; its price type is "gem" or "gold", its prices are not negative (a
// repeated id may give -1: it only lends its prices above 0) and
// its icon is "N" or a plain file name; event type 7 (an extra bonus box)
// is not on a box, gacha or egg. Every item of package_item_data is in
// item_data, and every egg's dismantle_data row names
// pets that tame_mon_data knows. The workshop: every recipe of
// item_craft_recipe_data makes an item_data item from item_data materials,
// each counted above 0; every recipe a training of recipe_train teaches has
// a recipe row; and every prerequisite of common_train_data names a
// training (of recipe_train or rune_upgrade_train).
// The socket shop and the hatchery: every rune of item_rune_option_data has
// the slot code "w", "a" or "s" in cell 3 (any other fits no equipment),
// every recipe a rune training teaches has a rune_upgrade_data row, and
// every egg has at least one candidate, each with a char_data row to hatch
// from.
#include <cjson/cJSON.h>

#include <cstdlib>
#include <set>
#include <string>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "core/DataTable.h"
#include "eng/ResourceName.h"

namespace {

bool read(const std::string& path, std::string& text) {
    std::string error;
    return gamedata::readDocument(path, gamedata::Options().keys, text, error);
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string textOf(const cJSON* o, const char* key) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(o, key);
    return cJSON_IsString(v) && v->valuestring ? v->valuestring : "";
}

void checkRunesAndEggs(const gamedata::CheckContext& ctx, const DataRowList& itemRows,
                       const DataRowList& dismantleRows) {
    const std::string& root = ctx.root();
    const std::string runeFile = root + "data/item_rune_option_data.csv";
    DataRowList runes, recipes, trainings, chars;
    gamedata::readTableRows(runeFile, runes);
    gamedata::readTableRows(root + "data/rune_upgrade_data.csv", recipes);
    gamedata::readTableRows(root + "data/rune_upgrade_train.csv", trainings);
    gamedata::readTableRows(root + "data/char_data.csv", chars);
    // Parsed rows start at the line after the header, line 2.
    for (size_t r = 0; r < runes.size(); ++r) {
        const std::string code = runes[r].size() > 3 ? runes[r][3] : "";
        if (code != "w" && code != "a" && code != "s")
            ctx.problem(runeFile, r + 2,
                        "rune \"" + runes[r][0] + "\": slot code \"" + code + "\" is not w, a or s");
    }
    const std::set<std::string> recipeIds = gamedata::tableKeys(recipes),
                                charIds = gamedata::tableKeys(chars);
    const std::string trainFile = root + "data/rune_upgrade_train.csv";
    for (size_t r = 0; r < trainings.size(); ++r)
        for (size_t c = 3; c < trainings[r].size() && c <= 4; ++c)
            if (trainings[r][c] != "-1" && !recipeIds.count(trainings[r][c]))
                ctx.problem(trainFile, r + 2,
                            "taught rune recipe \"" + trainings[r][c] + "\" has no upgrade row");
    const std::string dismantleFile = root + "data/dismantle_data.csv";
    for (const auto& item : itemRows) {
        if (item.size() < 9 || !startsWith(item[0], "itegg_")) continue;
        for (size_t r = 0; r < dismantleRows.size(); ++r) {
            if (dismantleRows[r].empty() || dismantleRows[r][0] != item[8]) continue;
            size_t candidates = 0;
            for (size_t c = 1; c < dismantleRows[r].size(); ++c) {
                if (dismantleRows[r][c] == "-1") continue;
                ++candidates;
                if (!charIds.count(dismantleRows[r][c]))
                    ctx.problem(dismantleFile, r + 2,
                                "egg pet \"" + dismantleRows[r][c] + "\" has no char_data row");
            }
            if (!candidates) ctx.problem(dismantleFile, r + 2, "egg \"" + item[0] + "\" hatches nothing");
        }
    }
}

void checkCatalogue(const gamedata::CheckContext& ctx, const std::set<std::string>& items,
                    const std::set<std::string>& packages) {
    const std::string file = ctx.root() + "dataJson/SHOP_DATA.json";
    std::string text;
    if (!read(file, text)) {
        ctx.problem(file, 0, "shop catalogue missing or unreadable");
        return;
    }
    cJSON* doc = cJSON_Parse(text.c_str());
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(doc, "shop_data");
    if (!cJSON_IsArray(array)) {
        ctx.problem(file, 0, "no \"shop_data\" array");
        cJSON_Delete(doc);
        return;
    }
    std::set<std::string> seen;
    const cJSON* e = nullptr;
    cJSON_ArrayForEach(e, array) {
        const std::string id = textOf(e, "id");
        // A repeat only lends its prices above 0 as regular prices.
        const bool repeat = !seen.insert(id).second;
        const bool known =
            startsWith(id, "shop_gem") || startsWith(id, "shop_gold") || id == "shop_skill_point" ||
            ((startsWith(id, "itpkg") || startsWith(id, "mapkg")) && packages.count(id)) || items.count(id);
        if (!known) ctx.problem(file, 0, "entry \"" + id + "\" names nothing the game can grant");
        const std::string priceType = textOf(e, "price_type");
        if (priceType != "gem" && priceType != "gold")
            ctx.problem(file, 0, "entry \"" + id + "\": price type \"" + priceType + "\"");
        for (const char* key : {"price_en", "price_ja", "price_ko"}) {
            const cJSON* p = cJSON_GetObjectItemCaseSensitive(e, key);
            if (!repeat && (!cJSON_IsNumber(p) || p->valuedouble < 0))
                ctx.problem(file, 0, "entry \"" + id + "\": " + key + " missing or negative");
        }
        const std::string icon = textOf(e, "icon");
        if (icon != "N" && (!eng::isSafeResourceName(icon) || icon.find('/') != std::string::npos))
            ctx.problem(file, 0, "entry \"" + id + "\": icon \"" + icon + "\" is no plain file name");
        const cJSON* type = cJSON_GetObjectItemCaseSensitive(e, "event_type");
        if (cJSON_IsNumber(type) && type->valueint == 7 &&
            (startsWith(id, "itbox") || startsWith(id, "itgacha_") || startsWith(id, "itegg_")))
            ctx.problem(file, 0, "entry \"" + id + "\": event type 7 on an opening");
    }
    cJSON_Delete(doc);
}

void checkWorkshopRecipes(const gamedata::CheckContext& ctx, const std::set<std::string>& items) {
    const std::string& root = ctx.root();
    const std::string recipeFile = root + "data/item_craft_recipe_data.csv";
    const std::string trainFile = root + "data/recipe_train.csv";
    const std::string commonFile = root + "data/common_train_data.csv";
    DataRowList recipes, trainings, runeTrainings, common;
    gamedata::readTableRows(recipeFile, recipes);
    gamedata::readTableRows(trainFile, trainings);
    gamedata::readTableRows(root + "data/rune_upgrade_train.csv", runeTrainings);
    gamedata::readTableRows(commonFile, common);
    // The parsed rows start at the first line after the header (line 2).
    for (size_t r = 0; r < recipes.size(); ++r) {
        const auto& row = recipes[r];
        if (row.empty()) continue;
        if (!items.count(row[0]))
            ctx.problem(recipeFile, r + 2, "recipe item \"" + row[0] + "\" is not in item_data");
        for (size_t c = 3; c + 1 < row.size(); c += 2) {
            if (row[c] == "-1" || row[c + 1] == "-1") continue;
            if (!items.count(row[c]))
                ctx.problem(recipeFile, r + 2, "material \"" + row[c] + "\" is not in item_data");
            if (std::atoi(row[c + 1].c_str()) <= 0)
                ctx.problem(recipeFile, r + 2, "material \"" + row[c] + "\" needs a count above 0");
        }
    }
    std::set<std::string> recipeIds = gamedata::tableKeys(recipes), trainIds = gamedata::tableKeys(trainings);
    for (size_t r = 0; r < trainings.size(); ++r)
        for (size_t c = 3; c < trainings[r].size(); ++c)
            if (trainings[r][c] != "-1" && !recipeIds.count(trainings[r][c]))
                ctx.problem(trainFile, r + 2, "taught recipe \"" + trainings[r][c] + "\" has no recipe row");
    for (size_t r = 0; r < runeTrainings.size(); ++r)
        if (!runeTrainings[r].empty()) trainIds.insert(runeTrainings[r][0]);
    for (size_t r = 0; r < common.size(); ++r)
        if (common[r].size() > 4 && common[r][4] != "-1" && !trainIds.count(common[r][4]))
            ctx.problem(commonFile, r + 2, "prerequisite \"" + common[r][4] + "\" is no training");
}

void checkShop(const gamedata::CheckContext& ctx) {
    const std::string& root = ctx.root();
    DataRowList itemRows, packageRows, dismantleRows, tameRows;
    gamedata::readTableRows(root + "data/item_data.csv", itemRows);
    gamedata::readTableRows(root + "data/package_item_data.csv", packageRows);
    gamedata::readTableRows(root + "data/dismantle_data.csv", dismantleRows);
    gamedata::readTableRows(root + "data/tame_mon_data.csv", tameRows);
    const std::set<std::string> items = gamedata::tableKeys(itemRows), tames = gamedata::tableKeys(tameRows);
    checkCatalogue(ctx, items, gamedata::tableKeys(packageRows));
    checkWorkshopRecipes(ctx, items);

    const std::string packageFile = root + "data/package_item_data.csv";
    for (size_t r = 0; r < packageRows.size(); ++r)
        for (size_t c = 1; c < packageRows[r].size(); c += 2)
            if (packageRows[r][c] != "-1" && !items.count(packageRows[r][c]))
                ctx.problem(packageFile, r + 2, "item \"" + packageRows[r][c] + "\" is not in item_data");
    const std::string dismantleFile = root + "data/dismantle_data.csv";
    for (const auto& row : itemRows) {
        if (row.size() < 9 || !startsWith(row[0], "itegg_")) continue;
        bool found = false;
        for (size_t r = 0; r < dismantleRows.size(); ++r) {
            if (dismantleRows[r].empty() || dismantleRows[r][0] != row[8]) continue;
            found = true;
            for (size_t c = 1; c < dismantleRows[r].size(); ++c)
                if (dismantleRows[r][c] != "-1" && !tames.count(dismantleRows[r][c]))
                    ctx.problem(dismantleFile, r + 2, "egg pet \"" + dismantleRows[r][c] + "\" cannot hatch");
        }
        if (!found) ctx.problem(dismantleFile, 0, "egg \"" + row[0] + "\" has no row \"" + row[8] + "\"");
    }
    checkRunesAndEggs(ctx, itemRows, dismantleRows);
}

}  // namespace

GAMEDATA_REGISTER_CHECK("shop", checkShop);
