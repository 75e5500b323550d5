// The pet rows of `gamedata check`'s hero menu step, on the bundled tree
// with broken farewell rows, a missing portrait and a missing ability icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/EncryptedDataFile.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

TEST(HeroMenuPetCheck, ReportsShortRowsCardsPortraitsAndIcons) {
    testsupport::TempFolder dir;
    // Wrapped in single quotes because the path becomes part of a command line.
    const std::string res = "'" + dir.file("res") + "'";
    // An assertion rather than an expectation: without the packed tree the edits below would have
    // nothing to work on.
    ASSERT_EQ(testsupport::runBuiltProgram("gamedata",
                                           "pack-tree '" + std::string(GAME_SOURCE_DIR) + "/data/res' " + res)
                  .status,
              0);
    dir.write("res/data/tame_mon_data.csv",
              EncryptedDataFile::pack("char_id,portrait,dismantle_key,card_item_id\n"
                                      "chmon_slime_g,portrait_slime_g.png,dis_pet_slime,-1\n"
                                      "chmon_wolf_b,no_frame.png,dis_short,itcard_wolf_b\n"
                                      "chmon_ghost_w,portrait_ghost_w.png,dis_none,itcard_ghost_w\n"
                                      "chhero_cashu,portrait_cashu.png,-1,-1\n"));
    // The bundled gift rows stay; one short row more.
    std::ifstream shipped(std::string(GAME_SOURCE_DIR) + "/data/res/data/dismantle_data.csv");
    std::string rows((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // Without a final line break the added row would be glued to the last bundled one.
    if (!rows.empty() && rows.back() != '\n') rows += '\n';
    // Four cells follow the key, but "-1" is not a candidate, so the check counts 3.
    dir.write("res/data/dismantle_data.csv",
              EncryptedDataFile::pack(rows + "dis_short,itmat_herb,-1,no_item,CARD\n"));
    std::filesystem::remove(dir.file("res/icon/attributeicon/pet_stun.png"));
    const testsupport::ProgramRun r = testsupport::runBuiltProgram("gamedata", "check " + res);
    EXPECT_EQ(r.status, 1) << r.out;
    // One problem for the slime, three for the wolf, one for the ghost and one for the icon make
    // 6. The space before "6 problems" keeps a total such as 16 from matching.
    for (const char* expected :
         {"tame_mon_data.csv:2: chmon_slime_g: \"CARD\" of dis_pet_slime names no card item (\"-1\")",
          "tame_mon_data.csv:3: chmon_wolf_b: portrait \"no_frame.png\" is no frame",
          "tame_mon_data.csv:3: chmon_wolf_b: farewell candidate \"no_item\" is not in item_data",
          "tame_mon_data.csv:3: chmon_wolf_b: farewell row dis_short holds 3 candidates",
          "tame_mon_data.csv:4: chmon_ghost_w: farewell row \"dis_none\" is not in dismantle_data",
          "skd_pet_stun: ability icon \"icon/attributeicon/pet_stun.png\" is missing", " 6 problems"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}
