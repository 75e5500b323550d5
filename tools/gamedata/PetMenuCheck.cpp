/*
 * Cross-checks the pet table against the tables and pictures it refers to, and reports each broken
 * reference to the check context. It first loads the tables and the frame names, then tests the
 * icons of the skills in the option table, then walks the pets for portrait and farewell row.
 * Without the pet table nothing is checked. The lookups return pointers into the loaded row lists,
 * so those lists must stay unchanged while the checks run.
 */
#include "PetMenuCheck.h"

#include <filesystem>
#include <set>
#include <string>

#include "GameDataTool.h"
#include "core/DataTable.h"

namespace {

const std::vector<std::string>* rowOf(const DataRowList& rows, const std::string& key) {
    for (const auto& row : rows)
        if (!row.empty() && row[0] == key) return &row;
    return nullptr;
}

// The farewell roll weighs the first five candidates.
constexpr size_t kFarewellCandidates = 5;

}  // namespace

void gamedata::checkHeroMenuPets(const CheckContext& ctx) {
    const std::string root = ctx.root();
    const std::string tameFile = root + "data/tame_mon_data.csv";
    DataRowList tames, dismantles, items;
    if (!gamedata::readTableRows(tameFile, tames)) return;  // the table checks report a missing table
    // The results of this read and the later ones are not tested: the checks go on with whatever
    // rows are there, and references into a table without rows are then reported as missing.
    gamedata::readTableRows(root + "data/dismantle_data.csv", dismantles);
    gamedata::readTableRows(root + "data/item_data.csv", items);
    const std::string atlas = root + "illust/taming/taming_head.plist";
    const std::set<std::string> frames = gamedata::atlasFrameNames(atlas);
    if (frames.empty()) ctx.problem(atlas, 0, "the portrait atlas holds no frames");

    // A skill a pet can roll shows its skill_data icon (cell 3) from the
    // attribute icons.
    DataRowList options, skills;
    const std::string optionFile = root + "data/tame_mon_random_option.csv";
    gamedata::readTableRows(optionFile, options);
    gamedata::readTableRows(root + "data/skill_data.csv", skills);
    for (size_t r = 0; r < options.size(); ++r) {
        for (size_t c = 1; c < options[r].size(); ++c) {
            const std::vector<std::string>* skill = rowOf(skills, options[r][c]);
            // A cell that is no skill_data id is passed over without a problem; only cells that do
            // name a skill need an icon.
            if (!skill) continue;
            const std::string icon = skill->size() > 3 ? (*skill)[3] : "";
            if (icon.empty() || !std::filesystem::is_regular_file(root + "icon/attributeicon/" + icon))
                ctx.problem(optionFile, r + 2,
                            options[r][c] + ": ability icon \"icon/attributeicon/" + icon + "\" is missing");
        }
    }

    for (size_t r = 0; r < tames.size(); ++r) {
        const std::vector<std::string>& row = tames[r];
        if (row.empty()) continue;
        const size_t line = r + 2;  // the header is line 1
        const std::string& id = row[0];
        // A row without a portrait cell is reported as well, with an empty name. The farewell
        // check below still runs after a bad portrait.
        if (row.size() < 2 || !frames.count(row[1]))
            ctx.problem(tameFile, line,
                        id + ": portrait \"" + (row.size() > 1 ? row[1] : "") + "\" is no frame of " +
                            "taming_head.plist");
        // A missing cell or "-1" means the pet has no farewell row, which is allowed.
        if (row.size() < 3 || row[2] == "-1") continue;
        const std::vector<std::string>* gift = rowOf(dismantles, row[2]);
        if (!gift) {
            ctx.problem(tameFile, line, id + ": farewell row \"" + row[2] + "\" is not in dismantle_data");
            continue;
        }
        size_t candidates = 0;
        for (size_t c = 1; c < gift->size(); ++c) {
            const std::string& pick = (*gift)[c];
            // A "-1" cell is an empty place and is not counted. A candidate with an unknown id is
            // reported but still counts, so cells "a", "-1", "CARD" give 2.
            if (pick == "-1") continue;
            ++candidates;
            if (pick == "CARD") {
                // "CARD" stands for the card in the pet's own cell 3, so pets sharing one farewell
                // row can each lead to a different card.
                const std::string card = row.size() > 3 ? row[3] : "-1";
                if (card == "-1" || !rowOf(items, card))
                    ctx.problem(tameFile, line,
                                id + ": \"CARD\" of " + row[2] + " names no card item (\"" + card + "\")");
            } else if (!rowOf(items, pick)) {
                ctx.problem(tameFile, line, id + ": farewell candidate \"" + pick + "\" is not in item_data");
            }
        }
        if (candidates < kFarewellCandidates)
            ctx.problem(tameFile, line,
                        id + ": farewell row " + row[2] + " holds " + std::to_string(candidates) +
                            " candidates, the roll weighs five");
    }
}
