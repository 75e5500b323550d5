/*
 * Keeps the game-wide flags, the language code and the player's options in one instance made on
 * first use. It starts with default options; stored ones replace them when loadOptionDataFromFile
 * is called. Setting the language first sees to the font file, then passes the code on to
 * GameFileDataInfo and reloads the texts if the code changed. Saving and loading walk the same two
 * lists of names and fields, so the JSON names cannot drift apart.
 */
#include "core/GameCommonInfo.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/CommonUtil.h"
#include "core/GameFileDataInfo.h"
#include "core/JsonValue.h"
#include "core/LocalDataFiles.h"
#include "eng/FileUtils.h"

namespace {

// Null before the first getInstance and after destroyInstance; a later getInstance then makes a
// new object with default options.
GameCommonInfo* g_instance = nullptr;

// A folder of the same name does not count, while a link to a regular file does, because stat
// follows links.
bool plainFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

GameCommonInfo* GameCommonInfo::getInstance() {
    if (!g_instance) g_instance = new GameCommonInfo();
    return g_instance;
}

void GameCommonInfo::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

bool GameCommonInfo::hasInstance() {
    return g_instance != nullptr;
}

GameCommonInfo::GameCommonInfo() {
    initGameOptionData();
}

void GameCommonInfo::setFirstLoadCommonInfoData() {
    firstLoadFlag = 1;
    showTitleFlag = 1;
    shopBaseLevel = 5;
}

void GameCommonInfo::initGameOptionData() {
    options_ = OPTION_DATA{};
}

// Resets every option except the six switches copied here, so the button and box offsets return to
// their defaults. A new switch that should survive the reset must be copied too.
void GameCommonInfo::initControlGameOptionData() {
    OPTION_DATA fresh;
    fresh.vc_pad = options_.vc_pad;
    fresh.s_bgm = options_.s_bgm;
    fresh.s_eff = options_.s_eff;
    fresh.sc_sk_eff = options_.sc_sk_eff;
    fresh.b_atk_ctr_type = options_.b_atk_ctr_type;
    fresh.s_add = options_.s_add;
    options_ = fresh;
}

void GameCommonInfo::init_debug_info() {
    for (int& s : debugSwitch) s = 0;
    cheatMoveSpeed = 0;
    cheatValue = 0;
}

void GameCommonInfo::setLanguageType(int platformCode) {
    // Copied before the code is overwritten, as the comparison at the end needs the old value.
    const std::string previous = languageCode_;
    if (platformCode == 8) {
        languageCode_ = "ko";
    } else if (platformCode == 9) {
        languageCode_ = "jp";
    } else {
        languageCode_ = "en";
    }
    checkUseNanumGothicBoldFont(languageCode_);
    // Must come before the reload, so that the new code is already set when the texts are loaded.
    GameFileDataInfo::setLanguageCode(languageCode_);
    if (languageCode_ != previous) reloadStringTable();
}

void GameCommonInfo::checkUseNanumGothicBoldFont(const std::string& language) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string target = files->getWritablePath() + "res/font/WZ_default.ttf";
    if (language == "jp") {
        // The copy in the writable folder is not kept for "jp". When there is none, remove just
        // fails, and the result is ignored.
        std::remove(target.c_str());
        return;
    }
    // An existing copy is left as it is, so the font is copied only when the target is absent.
    if (plainFileExists(target)) return;
    static const char* const kSource = "res/font/row_WZ_default.ttf";
    const std::vector<std::string> paths = files->getSearchPaths();
    std::string source = (paths.empty() ? std::string() : paths.front()) + kSource;
    // On this engine the default resource folder is not the first search
    // path but the file utility's root: the shipped font is found there.
    if (!files->isFileExist(source)) source = kSource;
    if (!files->isFileExist(source)) return;
    fileCopy(files->fullPathForFilename(source), target);
}

void GameCommonInfo::reloadStringTable() {
    GameFileDataInfo::getInstance()->loadLocalKeyStringData();
}

// ---- the options file ----

namespace {

// The switches in file order with their fields.
std::vector<std::pair<const char*, int*>> switchMembers(OPTION_DATA& o) {
    // The pointers lead into `o` itself, so loading can write through the same list that saving
    // reads. They are valid only as long as `o` lives.
    return {{"vc_pad", &o.vc_pad}, {"s_bgm", &o.s_bgm},         {"s_eff", &o.s_eff},
            {"s_add", &o.s_add},   {"sc_sk_eff", &o.sc_sk_eff}, {"b_atk_ctr_type", &o.b_atk_ctr_type}};
}

// Owns its names, since those of the boxes are put together at run time and a plain pointer to
// them would dangle.
struct OffsetMember {
    std::string x, y;
};

// The offsets in file order with their fields.
std::vector<std::pair<OffsetMember, eng::Vec2*>> offsetMembers(OPTION_DATA& o) {
    std::vector<std::pair<OffsetMember, eng::Vec2*>> list = {
        {{"vpd_x", "vpd_y"}, &o.vpd},
        {{"act_btn_x", "act_btn_y"}, &o.act_btn},
        {{"quickslot_x", "quickslot_y"}, &o.quickslot},
    };
    // Gives the name pairs ending in _0 to _3, each tied to the box with that index; changing the
    // pattern would orphan values already stored.
    for (int i = 0; i < 4; ++i) {
        list.push_back(
            {{"sk_box_pos_x_" + std::to_string(i), "sk_box_pos_y_" + std::to_string(i)}, &o.sk_box[i]});
    }
    for (int i = 0; i < 3; ++i) {
        list.push_back(
            {{"pt_box_pos_x_" + std::to_string(i), "pt_box_pos_y_" + std::to_string(i)}, &o.pt_box[i]});
    }
    return list;
}

}  // namespace

bool GameCommonInfo::saveOptionData() {
    cJSON* root = cJSON_CreateObject();
    if (!root) return false;
    for (const auto& [name, value] : switchMembers(options_)) cJSON_AddNumberToObject(root, name, *value);
    for (const auto& [names, offset] : offsetMembers(options_)) {
        cJSON_AddNumberToObject(root, names.x.c_str(), offset->x);
        cJSON_AddNumberToObject(root, names.y.c_str(), offset->y);
    }
    const bool ok = writeJsonLocalDataFile(LOCAL_DATA_OPTIONS, root);
    // The tree is freed whether or not the write succeeded; `ok` carries the outcome to the
    // caller.
    cJSON_Delete(root);
    return ok;
}

void GameCommonInfo::loadOptionDataFromFile() {
    cJSON* root = readJsonLocalDataFile(LOCAL_DATA_OPTIONS);
    // With no readable options file the current values stay in force.
    if (!root) return;
    // The stored choices are kept as they are, so a control type chosen in
    // the control popup lasts across starts.
    for (const auto& [name, value] : switchMembers(options_)) cJSON_GetObjectItemValue(root, name, *value);
    for (const auto& [names, offset] : offsetMembers(options_)) {
        cJSON_GetObjectItemValue(root, names.x.c_str(), offset->x);
        cJSON_GetObjectItemValue(root, names.y.c_str(), offset->y);
    }
    cJSON_Delete(root);
}
