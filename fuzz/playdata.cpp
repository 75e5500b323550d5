// Any text as the play-data document: every block reader takes it without
// crashing, and what they read can be written again.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>

#include "PackedGameData.h"
#include "core/GameCommonInfo.h"
#include "core/GameProgress.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"

namespace {

// Built once at start-up and copied into each fresh band, so no input has to go through
// addHeroToBand again.
ST_HERO_INFO g_heyni;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdata::setUpPackedGameData("fuzz-playdata");
    HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1);
    g_heyni = HeroBandInfo::getInstance()->heroes.front();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cJSON* doc = cJSON_ParseWithLength(reinterpret_cast<const char*>(data), size);
    if (!doc) return 0;
    // Drops what the previous input loaded, so a result depends on the current text alone. The
    // hero goes in before the load, which gives the block readers a band that is not empty.
    HeroBandInfo::destroyInstance();
    ItemInven::destroyInstance();
    GameCommonInfo::destroyInstance();
    HeroBandInfo* band = HeroBandInfo::getInstance();
    band->heroes.push_back(g_heyni);
    GameCommonInfo::getInstance()->initGameAchievementArray();

    GameProgress::getInstance()->loadPlayDataDocument(doc);
    // Freed before the checks and the writing, so nothing the readers keep may point into it.
    cJSON_Delete(doc);

    // Whatever numbers the text holds, a loaded level must end up within 1 to 300.
    for (const auto& h : band->heroes) {
        if (h.level < 1 || h.level > 300 || h.freeSkillPoints < 0 || h.freeStatPoints < 0) __builtin_trap();
    }
    cJSON* again = GameProgress::getInstance()->makePlayDataDocument();
    char* text = cJSON_PrintUnformatted(again);
    if (!text) __builtin_trap();
    cJSON_free(text);
    cJSON_Delete(again);
    return 0;
}
