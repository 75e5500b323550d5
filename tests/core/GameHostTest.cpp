// game-host on the bundled data, run as the build made it.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// Appends what the host printed to `out`; returns its exit status.
int runHost(const std::string& args, std::string& out) {
    const testsupport::ProgramRun run = testsupport::runBuiltProgram("game-host", args);
    // Output is added, not replaced, so a caller that makes several runs must clear `out` between
    // them if a check is meant for the latest run alone.
    out += run.out;
    return run.status;
}

}  // namespace

TEST(GameHost, PrintsTheBundledData) {
    // The host gets a writable folder of its own, so the run does not depend on files left by an
    // earlier one.
    testsupport::TempFolder writable;
    std::string out;
    ASSERT_EQ(runHost("--tables --lang ko --writable '" + writable.path() + "'", out), 0) << out;
    EXPECT_NE(out.find("tables: 68 loaded, 0 missing or unreadable"), std::string::npos) << out;
    EXPECT_NE(out.find("version"), std::string::npos) << out;
    EXPECT_NE(out.find("strings (ko): "), std::string::npos) << out;
    // The line break belongs to the search: together with the check above it says that a count is
    // printed and that it is not zero.
    EXPECT_EQ(out.find("strings (ko): 0\n"), std::string::npos) << out;
}

// Status 2 stands for a command line that cannot be used (an unknown language, an option without
// its value), status 1 for a valid one whose data is not there.
TEST(GameHost, BadOptionsAndFolders) {
    std::string out;
    EXPECT_EQ(runHost("--lang fr", out), 2);
    EXPECT_EQ(runHost("--res", out), 2);
    EXPECT_EQ(runHost("--res /no/such/res", out), 1);
    // `out` holds the text of all three runs by now; the message is looked for anywhere in it.
    EXPECT_NE(out.find("no res folder"), std::string::npos) << out;
}

TEST(GameHost, PrintsABundledArea) {
    std::string out;
    ASSERT_EQ(runHost("--area map_village", out), 0) << out;
    // The area is built from two sub-maps, so the fragments cover the placing of the second one,
    // the boundary between them and a path that has a leg on it.
    for (const char* expected :
         {"area map_village (Village)", "sub-maps: 2", "map_village_b.tmx at (1024, 512)", "grid 69 x 35",
          "boundary point to map_village_a.tmx", "bounds: left 0, right 3072, bottom 0, top 1536",
          "bodies: ", "pt_start on map_village_a.tmx", "sample path: pt_start", "leg on map_village_b.tmx"}) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    }
    // Without this, text left from the village could satisfy the checks on the dungeon.
    out.clear();
    ASSERT_EQ(runHost("--area map_dungeon_1", out), 0) << out;
    EXPECT_NE(out.find("kept shapes: 1 gate_dgn_1"), std::string::npos) << out;
    EXPECT_NE(out.find("monster chmon_bat_s"), std::string::npos) << out;
    out.clear();
    // An area name without a data row ends in status 1, like the missing folder above, and not in
    // the usage status 2.
    EXPECT_EQ(runHost("--area map_nowhere", out), 1);
    EXPECT_NE(out.find("no map_data row"), std::string::npos) << out;
}

TEST(GameHost, ListsTheUnitsOfAnAreaTheSameForASeed) {
    // The fixed seed is what allows exact unit numbers, kinds and counts to be expected below;
    // another seed may give other lines.
    const testsupport::ProgramRun run = testsupport::runHostTwice("--area map_dungeon_1 --seed 3");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* expected : {"units: 2 heroes, 8 on the monster list",
                                 "[1] kind 2 side 1 chhero_heyni level 1", "kind 6 side 1 chhero_cashu",
                                 "chobj_gate", "body static", "kind 8 side 2 chmon_dmlord", " stand\n"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
}

TEST(GameHost, RunsAnAreaFightTheSameForASeed) {
    const testsupport::ProgramRun run = testsupport::runHostTwice("--area map_field_1 --seed 7 --fight 600");
    ASSERT_EQ(run.status, 0) << run.out;
    std::string out;
    EXPECT_NE(run.out.find("fight: 600 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("chmon_slime_g MOVE"), std::string::npos) << run.out;  // monsters wander
    // A frame count that is not a number is refused as a bad command line, with status 2.
    EXPECT_EQ(runHost("--area map_field_1 --fight many", out), 2);
}

TEST(GameHost, BossRoomFightCastsFiresAndHitsTheSameForASeed) {
    const testsupport::ProgramRun run =
        testsupport::runHostTwice("--area map_dungeon_1_boss --seed 3 --fight 600");
    ASSERT_EQ(run.status, 0) << run.out;
    // Each fragment is searched from the start of the output, so the test shows that these events
    // happen but not in which order.
    for (const char* expected :
         {"[1] casts skd_melee_sword", "skd_melee_sword hits [10]",     // the leader's swing
          "[10] casts skd_boss_ishugil_2", "fires skd_boss_ishugil_2",  // the boss's fan
          "fires skd_boss_ishugil_0", "casts skd_fireball", "skd_fireball hits [1]"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
}

TEST(GameHost, TheFieldFightPlaysToItsEndTheSameForASeed) {
    // This fight gets 3000 frames, five times as many as the ones above, because it has to last
    // until the field is cleared.
    const testsupport::ProgramRun run = testsupport::runHostTwice("--area map_field_1 --seed 3 --fight 3000");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* expected :
         {"[1] hit [3]: code 0, amounts 30 0 0 0 0 0 0 0 0, damage 30",  // the leader's swing on the wolf
          "[3] hit [1]: code 0", "[3] chmon_wolf_b dies", "[1] gains 26 xp", "picks up 13 gold",
          "[1] reaches level 2", "the field is cleared"}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
}
