// gamedata check, dialogue: every dialogue id that quest_data (cells 6 to 8)
// and the map event scripts (EVENT_RUN_DIALOG, EVENT_CHECK_DIALOG_END) name
// is in the lines file of every language; every dialogue id is in all three
// files and unique ignoring case; every text and speaker key of a line is in
// that language's strings (monologue speaker keys are
// kinds of line, not names); every portrait names a safe file that exists.
// Quest rewards: every quest_data row has a quest_reward_data row, and every
// "rwt_item" of it and every item of extra_bonus_data is in item_data and
// can be made as a fixed item (not a random-only "rit_" id).
#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "CheckRegistry.h"
#include "GameDataTool.h"
#include "core/DataTable.h"
#include "eng/ResourceName.h"

namespace fs = std::filesystem;

namespace {

// These codes complete the names of both the dialog_ and the strings_ files, so a code added here
// makes the check expect both files for that language.
constexpr const char* kLanguages[] = {"ko", "jp", "en"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for the bytes of non-ASCII text.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Uses the built-in keys of a default Options and drops the error text, so a caller either reports
// its own message or passes over the file.
bool read(const std::string& path, std::string& text) {
    std::string error;
    return gamedata::readDocument(path, gamedata::Options().keys, text, error);
}

/// Ids named after `keyword` + "," in every script under mevent/.
void scriptDialogueIds(const std::string& root, std::map<std::string, std::string>& ids) {
    const fs::path folder = fs::path(root) / "mevent";
    std::error_code ec;
    // A tree without mevent/ simply adds no ids. The error_code overload returns false instead of
    // throwing when the folder is absent.
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string text;
        // A script that cannot be read is passed over quietly here; the events check walks the
        // same folder and reports it.
        if (!entry.is_regular_file() || !read(entry.path().string(), text)) continue;
        // The comma is part of the keyword, so a longer keyword with the same beginning does not
        // match and the id starts right after the match.
        for (const char* keyword : {"EVENT_RUN_DIALOG,", "EVENT_CHECK_DIALOG_END,"}) {
            for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                const size_t from = at + std::char_traits<char>::length(keyword);
                // The id runs to the next comma, quote, newline or space. In
                // "EVENT_RUN_DIALOG,dlg_a,1" the keyword is 17 characters long, so from is 17, end
                // is 22 and the id is the five characters "dlg_a". With no such character left,
                // the rest of the text is the id.
                const size_t end = text.find_first_of(",\"\n ", from);
                const std::string id = text.substr(from, end == std::string::npos ? end : end - from);
                // emplace keeps the first place an id was seen, so a missing dialogue is reported
                // with one source even when several scripts name it.
                if (!id.empty()) ids.emplace(id, entry.path().string());
            }
        }
    }
}

// Gathers the item ids first and the reward ids next, because the later loops over quests and
// bonuses test against the finished sets.
void checkQuestRewards(const gamedata::CheckContext& ctx) {
    const std::string& root = ctx.root();
    const std::string questFile = root + "data/quest_data.csv";
    const std::string rewardFile = root + "data/quest_reward_data.csv";
    const std::string bonusFile = root + "data/extra_bonus_data.csv";
    DataRowList quests, rewards, items, bonuses;
    gamedata::readTableRows(questFile, quests);
    // Only the reward table is reported as unreadable. Any other table that fails to load leaves
    // its row list empty, so an unreadable item table shows up as every reward and bonus item
    // being unknown.
    if (!gamedata::readTableRows(rewardFile, rewards))
        ctx.problem(rewardFile, 0, "quest reward table missing or unreadable");
    gamedata::readTableRows(root + "data/item_data.csv", items);
    std::set<std::string> itemIds, rewardIds;
    for (const auto& row : items)
        if (!row.empty()) itemIds.insert(row[0]);
    for (const auto& row : rewards) {
        if (row.empty()) continue;
        rewardIds.insert(row[0]);
        for (size_t group = 0; group < 3; ++group) {
            // Each reward group takes five cells, starting at cell 1, and its kind is the third of
            // them. The groups therefore have their kind in cells 3, 8 and 13 and the item id in
            // cells 4, 9 and 14.
            const size_t kind = 1 + group * 5 + 2;
            // Testing kind + 1 covers both cells read below, so a short row just has fewer groups.
            if (kind + 1 >= row.size() || row[kind] != "rwt_item") continue;
            const std::string& id = row[kind + 1];
            if (!itemIds.count(id))
                ctx.problem(rewardFile, 0,
                            "reward item \"" + id + "\" of \"" + row[0] + "\" not in item_data");
            else if (id.rfind("rit_", 0) == 0)
                ctx.problem(rewardFile, 0,
                            "reward item \"" + id + "\" of \"" + row[0] + "\" is made only at random");
        }
    }
    for (const auto& row : quests)
        if (!row.empty() && !rewardIds.count(row[0]))
            ctx.problem(rewardFile, 0, "quest \"" + row[0] + "\" has no reward row");
    gamedata::readTableRows(bonusFile, bonuses);
    for (const auto& row : bonuses) {
        // Cells of "-1" are removed before the rest is read in pairs. A row "q1,-1,-1,itm_a,5"
        // leaves "itm_a" and "5", so the id is found at index 0; the second cell of a pair is not
        // checked.
        std::vector<std::string> cells;
        for (size_t i = 1; i < row.size(); ++i)
            if (row[i] != "-1") cells.push_back(row[i]);
        for (size_t i = 0; i < cells.size(); i += 2) {
            const std::string& id = cells[i];
            // Gold and gems are currencies without an item_data row, so they must leave before the
            // lookup.
            if (id == "rwt_gold" || id == "rwt_gem") continue;
            if (!itemIds.count(id))
                ctx.problem(bonusFile, 0, "bonus item \"" + id + "\" of \"" + row[0] + "\" not in item_data");
            else if (id.rfind("rit_", 0) == 0)
                ctx.problem(bonusFile, 0,
                            "bonus item \"" + id + "\" of \"" + row[0] + "\" is made only at random");
        }
    }
}

// The registered entry point. It checks rewards and portraits, gathers the wanted ids from quests
// and scripts, tests each language against them, and last compares the languages with each other.
void checkDialogues(const gamedata::CheckContext& ctx) {
    checkQuestRewards(ctx);
    const std::string& root = ctx.root();
    const std::string illustFile = root + "dialog/char_illust.json";
    std::string illustText;
    if (!read(illustFile, illustText)) {
        ctx.problem(illustFile, 0, "portrait file missing or unreadable");
    } else {
        // Malformed JSON gives a null doc. The cJSON type test, loop and delete all accept null,
        // so it ends as the one "no array" problem.
        cJSON* doc = cJSON_Parse(illustText.c_str());
        const cJSON* list = doc ? cJSON_GetObjectItem(doc, "char_illust") : nullptr;
        const cJSON* item = nullptr;
        if (!cJSON_IsArray(list)) ctx.problem(illustFile, 0, "no \"char_illust\" array");
        cJSON_ArrayForEach(item, list) {
            const cJSON* f = cJSON_GetObjectItem(item, "f");
            const std::string file = cJSON_IsString(f) ? f->valuestring : "";
            // The name is tested before it is joined to a path, so a rejected name is never looked
            // up on disk.
            if (!eng::isSafeResourceName(file))
                ctx.problem(illustFile, 0, "portrait file name \"" + file + "\" is not a safe resource name");
            else if (!fs::exists(root + "illust/" + file))
                ctx.problem(illustFile, 0, "portrait \"" + file + "\" missing under illust/");
        }
        cJSON_Delete(doc);
    }

    // Ids the game asks for, with where they are named.
    std::map<std::string, std::string> wanted;
    std::string questText;
    if (read(root + "data/quest_data.csv", questText)) {
        DataRowList rows;
        DataTable::parse(questText.data(), questText.size(), rows);
        for (const auto& row : rows)
            for (size_t cell = 6; cell <= 8 && cell < row.size(); ++cell)
                if (!row[cell].empty() && row[cell] != "-1")
                    wanted.emplace(row[cell], root + "data/quest_data.csv");
    }
    scriptDialogueIds(root, wanted);

    // A language gets an entry only after its lines file was read, so a missing file is one
    // problem and not one for each id. The final comparison takes every ordered pair: an id absent
    // only from "en" is reported twice, once against "ko" and once against "jp".
    std::map<std::string, std::set<std::string>> idsByLanguage;
    for (const char* lang : kLanguages) {
        const std::string file = root + "dialog/dialog_" + lang + ".json";
        std::string text;
        if (!read(file, text)) {
            ctx.problem(file, 0, "lines file missing or unreadable");
            continue;
        }
        std::string stringsText;
        StringTableMap strings;
        if (read(root + "strings/strings_" + lang + ".csv", stringsText))
            StringTable::parse(stringsText.data(), stringsText.size(), strings);
        cJSON* doc = cJSON_Parse(text.c_str());
        if (!cJSON_IsObject(doc)) ctx.problem(file, 0, "not a JSON object");
        std::set<std::string>& ids = idsByLanguage[lang];
        const cJSON* member = nullptr;
        cJSON* object = cJSON_IsObject(doc) ? doc : nullptr;
        cJSON_ArrayForEach(member, object) {
            const std::string id = member->string ? member->string : "";
            // Ids are stored in lower case, so "Dlg_A" after "dlg_a" fails to insert. The insert
            // comes before the list test, so an id with a malformed value still counts as present.
            if (!ids.insert(lower(id)).second)
                ctx.problem(file, 0, "dialogue id \"" + id + "\" twice (ignoring case)");
            if (!cJSON_IsArray(member)) {
                ctx.problem(file, 0, "dialogue \"" + id + "\" is not a list of lines");
                continue;
            }
            const cJSON* line = nullptr;
            cJSON_ArrayForEach(line, member) {
                for (const char* field : {"t", "n"}) {
                    const cJSON* key = cJSON_GetObjectItem(line, field);
                    // the monologue keys are kinds of line, never shown as names
                    const bool monologue = cJSON_IsString(key) && std::string(field) == "n" &&
                                           (std::string(key->valuestring).rfind("mono_", 0) == 0);
                    if (monologue) continue;
                    if (!cJSON_IsString(key)) {
                        ctx.problem(file, 0, "a line of \"" + id + "\" has no \"" + field + "\"");
                    } else if (!strings.count(key->valuestring)) {
                        ctx.problem(file, 0,
                                    "\"" + std::string(key->valuestring) + "\" of \"" + id +
                                        "\" not in strings_" + lang + ".csv");
                    }
                }
                // cJSON_IsNumber is false for null too, so an absent "s" and one of another type
                // give the same problem.
                if (!cJSON_IsNumber(cJSON_GetObjectItem(line, "s")))
                    ctx.problem(file, 0, "a line of \"" + id + "\" has no side \"s\"");
            }
        }
        // The ids are std::string copies, so the set outlives the document and serves the
        // comparison after the loop.
        cJSON_Delete(doc);
        for (const auto& [id, where] : wanted)
            if (!ids.count(lower(id)))
                ctx.problem(file, 0, "dialogue \"" + id + "\" named in " + where + " missing");
    }
    // The same ids in every language.
    for (const auto& [lang, ids] : idsByLanguage)
        for (const auto& [other, otherIds] : idsByLanguage)
            for (const auto& id : ids)
                if (!otherIds.count(id))
                    ctx.problem(root + "dialog/dialog_" + other + ".json", 0,
                                "dialogue \"" + id + "\" of dialog_" + lang + ".json missing");
}

}  // namespace

// The macro defines a static bool whose initialiser registers the check during static
// initialisation, so no other code here has to call it.
GAMEDATA_REGISTER_CHECK("dialogue", checkDialogues);
