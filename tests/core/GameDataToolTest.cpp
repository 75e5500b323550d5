// The gamedata tool, run as the build made it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/EncryptedDataFile.h"
#include "support/ContainerReference.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using ToolRun = testsupport::ProgramRun;

// The arguments reach the program as shell text: the pipe test below passes `&`, `;` and `wait`
// through here. A path therefore has to go through q() first, or the shell splits it and acts on
// any special characters in it.
ToolRun gamedata(const std::string& args) {
    return testsupport::runBuiltProgram("gamedata", args);
}

// Single quotes keep the shell from touching anything inside, so `s` must not hold a single quote
// itself, as that would end the quoting early.
std::string q(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

// Each direction of the tool is paired with the reference container code instead of with the
// tool's own other half. An error made the same way in packing and unpacking would cancel out in a
// plain round trip, but not here.
TEST(GameDataTool, RoundTripWithIndependentContainer) {
    testsupport::TempFolder dir;
    const auto& keys = EncryptedDataKeys::builtIn();
    // The second row has a comma inside its text. Packing works on bytes and not on cells, so the
    // text has to come back unchanged.
    std::string text = "key,text\ngreet,Hello, world\n";
    dir.write("ref.csv", containerref::writeContainer(text, keys.key1, keys.key2));
    ASSERT_EQ(gamedata("unpack " + q(dir.file("ref.csv")) + " " + q(dir.file("out.csv"))).status, 0);
    EXPECT_EQ(dir.read("out.csv"), text);

    dir.write("plain.csv", text);
    ASSERT_EQ(gamedata("pack " + q(dir.file("plain.csv")) + " " + q(dir.file("packed.csv"))).status, 0);
    std::string packed = dir.read("packed.csv");
    std::string back;
    ASSERT_TRUE(containerref::readContainer(std::vector<unsigned char>(packed.begin(), packed.end()),
                                            keys.key1, keys.key2, back));
    EXPECT_EQ(back, text);

    // Other keys: packed with them, readable only with them.
    const unsigned char k1[16] = "first.key.abcde", k2[16] = "other.key.fghij";
    // Both literals have 15 characters, so the terminating zero fills the sixteenth byte. The run
    // with --key1 and --key2 below passes the same 15 characters and has to arrive at the same 16
    // bytes.
    dir.write("other.csv", containerref::writeContainer(text, k1, k2));
    // No key options here, so the tool tries its default keys on a container made with others.
    // That has to end in status 2 with a message, not in a file of garbage reported as success.
    ToolRun wrong = gamedata("unpack " + q(dir.file("other.csv")) + " " + q(dir.file("x.csv")));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.out.find("damaged container"), std::string::npos) << wrong.out;
    ASSERT_EQ(gamedata("--key1 first.key.abcde --key2 other.key.fghij unpack " + q(dir.file("other.csv")) +
                       " " + q(dir.file("y.csv")))
                  .status,
              0);
    EXPECT_EQ(dir.read("y.csv"), text);
    // The key given has 24 characters, more than the 16 bytes a key holds.
    EXPECT_EQ(gamedata("--key1 this.key.is.far.too.long unpack a b").status, 2);
}

// Each command line must end in status 2 and print something, whether the fault lies in the data
// (cut container, absent file) or in the command itself (unknown word, too few arguments).
TEST(GameDataTool, BadInputsGiveMessages) {
    testsupport::TempFolder dir;
    std::vector<unsigned char> good = EncryptedDataFile::pack("a,b\n");
    // Only the first 40 bytes are kept, which needs a container of at least that size. The text
    // packed is just 4 bytes long, so the container's own overhead has to supply the rest.
    dir.write("cut.csv", std::vector<unsigned char>(good.begin(), good.begin() + 40));
    // The last two entries are spelled out as std::string because a braced list in a range-for
    // needs one element type; bare literals next to strings would not compile.
    for (const std::string& args : {"unpack " + q(dir.file("cut.csv")) + " " + q(dir.file("o")),
                                    "unpack " + q(dir.file("missing")) + " " + q(dir.file("o")),
                                    "cell " + q(dir.file("cut.csv")) + " a 1", std::string("frobnicate"),
                                    std::string("pack onlyone")}) {
        ToolRun r = gamedata(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_FALSE(r.out.empty()) << args;
    }
}

// Lookup has to give the same answers for a plain and for a packed table, so the whole case list
// runs once on each file.
TEST(GameDataTool, CellAndStringAnswerLikeTheGame) {
    testsupport::TempFolder dir;
    // Row k holds empty cells in the middle and at the end, and a second row repeats its key. The
    // cases below show that empty cells are not counted (x is cell 1, y is cell 2, cell 3 does not
    // exist) and that the first row with a key wins.
    std::string table = "id,a,b\nk,,x,y,\nk,second,row\n";
    dir.write("t.csv", table);
    dir.write("t.packed", EncryptedDataFile::pack(table));
    for (const char* file : {"t.csv", "t.packed"}) {
        struct Case {
            std::string args;
            int status;
            std::string out;
        };
        // Status 0 means the cell was found, 1 that there is no such cell, 2 that the index is not
        // a number. So "-1" gives 1, being a whole number without a cell, while "one" gives 2. "id
        // 0" gives 1 because the header does not count as a row.
        const Case cases[] = {
            {"k 0", 0, "k\n"}, {"k 1", 0, "x\n"},  {"k 2", 0, "y\n"}, {"k 3", 1, ""},
            {"k -1", 1, ""},   {"nokey 0", 1, ""}, {"id 0", 1, ""},   {"k one", 2, "not a whole number"},
        };
        for (const Case& c : cases) {
            ToolRun r = gamedata("cell " + q(dir.file(file)) + " " + c.args);
            EXPECT_EQ(r.status, c.status) << file << " " << c.args;
            // On success the whole output must match. Otherwise `out` is only a fragment to look
            // for, and an empty fragment is found in any text, so the status 1 cases test the
            // status alone.
            if (c.status == 0)
                EXPECT_EQ(r.out, c.out) << c.args;
            else
                EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << ": " << r.out;
        }
    }
    // Three rules in one file: the text runs on past its first comma ("Hi, you"), the first of two
    // equal keys wins, and the single backslash that `\\` leaves in the file is printed as a line
    // break.
    dir.write("s.csv", EncryptedDataFile::pack("key,text\ngreet,Hi, you\ngreet,later\nmulti,a\\b\n"));
    EXPECT_EQ(gamedata("string " + q(dir.file("s.csv")) + " greet").out, "Hi, you\n");
    EXPECT_EQ(gamedata("string " + q(dir.file("s.csv")) + " multi").out, "a\nb\n");
    ToolRun missing = gamedata("string " + q(dir.file("s.csv")) + " nothing_here");
    // An unknown string key is no error: the key itself is printed in place of the text.
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, "nothing_here\n");
}

// The test first shows that the packed shipped data has no problems, then plants six and expects
// exactly those. Any replaced table that other data refers to has to have those references emptied
// as well, or extra reports would change the total.
TEST(GameDataTool, CheckReportsFileAndLine) {
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    // This baseline gives the later count its meaning: whatever is reported afterwards comes from
    // the changes below.
    ToolRun clean = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(clean.status, 0) << clean.out;

    dir.write("res/data/item_data.csv", "item_id,name,desc\nsword,n,d\nshort,n\nsword,again,x\nlong," +
                                            std::string(2100, 'x') + ",z\n");
    dir.write("res/data/x_box_value_data.csv", "g,i,c,k\ng1,a,1,0\ng1,b,2,0\n");  // several rows per key
    // the shipped English strings follow, so the dialogues keep their keys
    std::ifstream shipped(std::string(GAME_SOURCE_DIR) + "/data/res/strings/strings_en.csv");
    // The extra parentheses around the first iterator keep this a variable definition; without
    // them the line would be parsed as a function declaration.
    std::string shippedText((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // If there were no line break, find() would give npos, npos + 1 wraps to 0 and nothing would
    // be erased.
    shippedText.erase(0, shippedText.find('\n') + 1);  // its header
    dir.write("res/strings/strings_en.csv", "key,text\na,1\n,nokey\na,2\n" + shippedText);
    // A deleted table is itself one of the six problems expected below.
    std::filesystem::remove(dir.file("res/data/skill_data.csv"));
    // The event scripts would report the items this small item table lacks,
    // and so would the quest rewards: this world has no quests.
    std::filesystem::remove_all(dir.file("res/mevent"));
    // These tables are cut down to a header instead of being deleted, because a missing table
    // would be reported and raise the count.
    dir.write("res/data/quest_data.csv", "quest_id\n");
    dir.write("res/data/quest_reward_data.csv", "quest_id\n");
    dir.write("res/data/extra_bonus_data.csv", "bonus_box_id\n");
    // Nor does it sell anything in its shop.
    dir.write("res/dataJson/SHOP_DATA.json", "{\"shop_data\": []}");
    dir.write("res/data/package_item_data.csv", "package_id\n");
    // Nor does its workshop craft or teach anything.
    for (const char* table : {"item_craft_recipe_data", "recipe_train", "common_train_data"})
        dir.write(std::string("res/data/") + table + ".csv", "id\n");
    // Nor are its pets let go for gifts.
    dir.write("res/data/tame_mon_data.csv", "char_id,portrait,dismantle_key,card_item_id\n");
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1);
    std::string item = dir.file("res/data/item_data.csv");
    std::string en = dir.file("res/strings/strings_en.csv");
    // Five of the problems carry a path and a line number, and the missing table makes the sixth.
    // The total at the end catches reports that nobody listed here.
    for (const std::string& expected :
         {item + ":3: row \"short\" has 2 cells, the header 3",
          item + ":4: duplicate key \"sword\" (first on line 2", item + ":5: line of 2107 characters",
          en + ":3: line without a key", en + ":4: duplicate key \"a\"",
          std::string("missing table \"skill_data\""), std::string("6 problems")})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    // Key g1 stands twice in this table, yet the table must not be mentioned: repeated keys are
    // allowed there, unlike in item_data.
    EXPECT_EQ(r.out.find("x_box_value_data"), std::string::npos) << r.out;
}

TEST(GameDataTool, PackTreePacksContainerFoldersOnly) {
    testsupport::TempFolder dir;
    dir.write("src/data/t.csv", std::string("h\na,b\n"));
    dir.write("src/mevent/area/e.json", std::string("{}"));
    dir.write("src/ui/layout.csb", std::string("binary\1\2"));
    dir.write("src/readme.txt", std::string("top"));
    dir.write("src/strings/.gitkeep", std::string());
    // An input that is already a container is kept as it is.
    dir.write("src/dialog/d.json", EncryptedDataFile::pack("{\"d\":1}"));
    ASSERT_EQ(gamedata("pack-tree " + q(dir.file("src")) + " " + q(dir.file("dst"))).status, 0);
    std::string text;
    ASSERT_TRUE(getFileDataText(dir.file("dst/data/t.csv"), text));
    EXPECT_EQ(text, "h\na,b\n");
    ASSERT_TRUE(getFileDataText(dir.file("dst/mevent/area/e.json"), text));
    EXPECT_EQ(text, "{}");
    // Had the input been packed a second time, reading it once would give the bytes of the inner
    // container and not this text.
    ASSERT_TRUE(getFileDataText(dir.file("dst/dialog/d.json"), text));
    EXPECT_EQ(text, "{\"d\":1}");
    EXPECT_EQ(dir.read("dst/ui/layout.csb"), std::string("binary\1\2"));
    EXPECT_EQ(dir.read("dst/readme.txt"), "top");
    EXPECT_FALSE(std::filesystem::exists(dir.file("dst/strings/.gitkeep")));
}

TEST(GameDataTool, CheckReportsUnreadableEntriesAndGoesOn) {
    // Symbolic link loops where the check reads a table, a string file and a layout: each is reported
    // with its path and the check still runs to its summary.
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    namespace fs = std::filesystem;
    // The real table has to go first, since create_symlink fails when the name is already taken.
    fs::remove(dir.file("res/data/skill_data.csv"));
    // A relative target is resolved in the link's own folder, so this link points at itself and
    // opening it fails.
    fs::create_symlink("skill_data.csv", dir.file("res/data/skill_data.csv"));
    // This loop takes two links: strings_xx.csv leads to loop_b and loop_b leads back.
    fs::create_symlink("loop_b", dir.file("res/strings/strings_xx.csv"));
    fs::create_symlink("strings_xx.csv", dir.file("res/strings/loop_b"));
    fs::create_symlink("broken.csb", dir.file("res/broken.csb"));
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1) << r.out;
    for (const std::string& file : {dir.file("res/data/skill_data.csv"),
                                    dir.file("res/strings/strings_xx.csv"), dir.file("res/broken.csb")})
        EXPECT_NE(r.out.find(file + ": cannot be read"), std::string::npos) << file << "\n" << r.out;
    // Four links were made but three problems are expected: loop_b only closes the loop and is not
    // reported under its own name.
    EXPECT_NE(r.out.find("3 problems"), std::string::npos) << r.out;
}

// Unpacking onto a link, a device or a pipe must write through the existing entry. A tool that
// wrote a temporary file and renamed it over the output would pass on a regular file but would
// replace the entry in these cases.
TEST(GameDataTool, OutputsThatAreNotRegularFilesAreWrittenThrough) {
    testsupport::TempFolder dir;
    namespace fs = std::filesystem;
    const std::string text = "key,text\ngreet,Hello\n";
    dir.write("plain.csv", text);
    // This path is already quoted, so it goes into the command lines as it stands and must not
    // pass through q() again.
    const std::string packed = q(dir.file("packed.csv"));
    ASSERT_EQ(gamedata("pack " + q(dir.file("plain.csv")) + " " + packed).status, 0);

    // A symbolic link stays a link; its target gets the bytes.
    dir.write("target.csv", "old");
    fs::create_symlink(dir.file("target.csv"), dir.file("link.csv"));
    ASSERT_EQ(gamedata("unpack " + packed + " " + q(dir.file("link.csv"))).status, 0);
    // The link check and the content check belong together: a replaced link would still read back
    // the right text under its own name, but the target would keep "old".
    EXPECT_TRUE(fs::is_symlink(dir.file("link.csv")));
    EXPECT_EQ(dir.read("target.csv"), text);

    // A link to a device (nothing on the system is touched: the link lives in the test's folder).
    fs::create_symlink("/dev/null", dir.file("null.csv"));
    EXPECT_EQ(gamedata("unpack " + packed + " " + q(dir.file("null.csv"))).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("null.csv")));

    // A pipe: a reader gets the text and the pipe stays a pipe.
    const std::string pipe = q(dir.file("pipe"));
    // mkfifo makes the pipe for the owner to read and write, and it fails if the name already
    // exists.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the tool runs in the
    // background while cat reads. The timeout ends cat after 10 seconds if no writer turns up, and
    // `wait` lets the tool finish before the shell exits.
    ToolRun piped = gamedata("unpack " + packed + " " + pipe + " & timeout 10 cat " + pipe + "; wait");
    // The output must be the text and nothing else, so the tool may not print anything of its own
    // here. The status is not checked, because a bare `wait` returns 0 whatever the tool returned.
    EXPECT_EQ(piped.out, text);
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));

    // A regular file is still replaced whole, and a new file is made.
    dir.write("regular.csv", "old");
    ASSERT_EQ(gamedata("unpack " + packed + " " + q(dir.file("regular.csv"))).status, 0);
    EXPECT_EQ(dir.read("regular.csv"), text);
    // The folder "sub" does not exist yet, so the tool has to create it on the way.
    ASSERT_EQ(gamedata("unpack " + packed + " " + q(dir.file("sub/new.csv"))).status, 0);
    EXPECT_EQ(dir.read("sub/new.csv"), text);
}

// Three areas are damaged in different ways: one parts file is gone, one is not valid JSON, and
// one is valid but names a faulty map and a map that does not exist.
TEST(GameDataTool, CheckFindsBrokenAreas) {
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    std::filesystem::remove(dir.file("res/mjson/map_field_1.json"));
    // The array and the object are left open, so parsing fails at the end of the text.
    dir.write("res/mjson/map_village.json", "{\"info\": [");  // plain text is read as it is
    dir.write("res/mjson/map_prologue.json",
              R"({"info": [{"mapinfo": [{"id": "map_flat.tmx"}, {"id": "gone.tmx"}]}]})");
    // This one map gives four of the seven problems: its orientation, the lack of a "base" layer
    // and two of its three polygons. In the first polygon the corner at 5,2 turns the other way
    // from the rest, so it is not convex; the second has only two points. The third is a proper
    // square and must not be reported.
    dir.write("res/map/map_flat.tmx",
              "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"64\" tileheight=\"32\">"
              "<objectgroup name=\"collision_line\">"
              "<object x=\"1\" y=\"2\"><polygon points=\"0,0 10,0 10,10 5,2\"/></object>"
              "<object x=\"3\" y=\"4\"><polygon points=\"0,0 10,0\"/></object>"
              "<object x=\"5\" y=\"6\"><polygon points=\"0,0 10,0 10,10 0,10\"/></object>"
              "</objectgroup></map>");
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1);
    const std::string flat = dir.file("res/map/map_flat.tmx");
    // Polygons are identified by the x and y of their object, which is why the three objects have
    // different positions. Four map faults, two parts files and one absent map make up the total
    // of 7.
    for (const std::string& expected :
         {dir.file("res/mjson/map_field_1.json") + ": missing map-parts file of area \"map_field_1\"",
          dir.file("res/mjson/map_village.json") + ": not valid JSON", flat + ": map is not isometric",
          flat + ": no tile layer \"base\"", flat + ": collision polygon at (1, 2) is not convex",
          flat + ": collision polygon at (3, 4) has 2 points",
          dir.file("res/map/gone.tmx") + ": missing map file", std::string("7 problems")}) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

// Each shop entry has a single fault, so every message can be traced to one entry. Five entries
// and one package row make the six problems.
TEST(GameDataTool, ShopCheckReportsEntriesTheShopCannotSell) {
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    // The first four entries share these valid prices. The fifth writes its own, because its
    // negative price_en is the fault under test.
    const std::string prices = R"("price_en": 1, "price_ja": 1, "price_ko": 1)";
    dir.write(
        "res/dataJson/SHOP_DATA.json",
        EncryptedDataFile::pack(
            R"({"shop_data": [)"
            R"({"id": "no_such_item", "price_type": "gem", "icon": "N", )" +
            prices + "}," + R"({"id": "itpthp_s", "price_type": "ruby", "icon": "N", )" + prices + "}," +
            R"({"id": "itpthp_m", "price_type": "gem", "icon": "../x.png", )" + prices + "}," +
            R"({"id": "itbox_rune", "price_type": "gem", "icon": "N", "event_type": 7, )" + prices + "}," +
            R"({"id": "itpthp_l", "price_type": "gold", "icon": "N", "price_en": -1, )"
            R"("price_ja": 1, "price_ko": 1}]})"));
    // The first package row is checked too, and reported on its own line.
    dir.write("res/data/package_item_data.csv",
              "package_id,item1,count1\nitpkg_starter,no_such_piece,1\nitpkg_hunter,itpthp_s,2\n");
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* expected :
         {"\"no_such_item\" names nothing", "\"itpthp_s\": price type \"ruby\"", "icon \"../x.png\"",
          "\"itbox_rune\": event type 7 on an opening", "\"itpthp_l\": price_en missing or negative",
          "package_item_data.csv:2: item \"no_such_piece\" is not in item_data", "6 problems"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// The three tables lean on one another: trainings teach recipes and recipes name items. Each has
// one row in order beside the faulty one, so the total of 5 also shows that good rows stay
// unreported.
TEST(GameDataTool, ShopCheckReportsRecipesTheWorkshopCannotMake) {
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    dir.write("res/data/item_craft_recipe_data.csv",
              "item_id,name,gold,material1,count1,material2,count2\n"
              "fit_iron_helm,Helm,500,itmat_iron,3,-1,-1\n"
              "no_such_item,Nothing,10,itmat_iron,1,-1,-1\n"
              "fit_loop_sword,Sword,10,no_such_material,1,itmat_iron,0\n");
    // fit_fan_charm counts as unknown because the recipe table written above, which replaces the
    // shipped one, has no row for it.
    dir.write("res/data/recipe_train.csv",
              "train_id,name,gold,recipe1,recipe2\n"
              "trn_a,A,300,fit_iron_helm,-1\n"
              "trn_b,B,300,fit_iron_helm,fit_fan_charm\n");
    // A required_train of -1 means no prerequisite, so trn_a passes, while trn_b asks for a
    // training that does not exist.
    dir.write("res/data/common_train_data.csv",
              "train_id,name_key,desc_key,icon,required_train,leader_level\n"
              "trn_a,n,d,i.png,-1,1\n"
              "trn_b,n,d,i.png,trn_gone,1\n");
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1) << r.out;
    // The fragments start at the end of the file name, so "recipe_data.csv:3" matches the report
    // on item_craft_recipe_data.csv.
    for (const char* expected :
         {"recipe_data.csv:3: recipe item \"no_such_item\" is not in item_data",
          "recipe_data.csv:4: material \"no_such_material\" is not in item_data",
          "recipe_data.csv:4: material \"itmat_iron\" needs a count above 0",
          "recipe_train.csv:3: taught recipe \"fit_fan_charm\" has no recipe row",
          "common_train_data.csv:3: prerequisite \"trn_gone\" is no training", "5 problems"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// Only the four planted faults are looked for. No total is expected, so further reports would not
// fail this test.
TEST(GameDataTool, ShopCheckReportsRuneSlotCodesTrainingsAndEggCandidates) {
    testsupport::TempFolder dir;
    ASSERT_EQ(
        gamedata("pack-tree " + q(std::string(GAME_SOURCE_DIR) + "/data/res") + " " + q(dir.file("res")))
            .status,
        0);
    dir.write("res/data/item_rune_option_data.csv",
              EncryptedDataFile::pack("rune_id,option,value,slot\nitrune_fire_1,attack_fire,5,w\n"
                                      "itrune_water_2,attack_water,9.5,0\n"));
    dir.write("res/data/rune_upgrade_train.csv",
              EncryptedDataFile::pack(
                  "train_id,text,gold,recipe1,recipe2\nitrune_fire_2,t,1,itrune_fire_2,itrune_nope\n"));
    // The white egg's row hatches nothing; the wolf egg's names a monster with no character row.
    std::string dismantle;
    // The packed copy is read back as plain text so that two rows can be changed while the rest of
    // the table stays as shipped.
    ASSERT_TRUE(getFileDataText(dir.file("res/data/dismantle_data.csv"), dismantle));
    // The search takes in the line break before the key and the comma after it, so "dis_egg" does
    // not match the row of "dis_egg_white". The key must be in the table: a failed search gives
    // npos + 1 = 0, and the first line would be overwritten.
    const auto replaceRow = [&](const std::string& key, const std::string& row) {
        const size_t at = dismantle.find("\n" + key + ",") + 1;
        dismantle.replace(at, dismantle.find('\n', at) - at, row);
    };
    replaceRow("dis_egg_white", "dis_egg_white,-1");
    replaceRow("dis_egg", "dis_egg,chmon_nobody");
    dir.write("res/data/dismantle_data.csv", EncryptedDataFile::pack(dismantle));
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* expected :
         {"item_rune_option_data.csv:3: rune \"itrune_water_2\": slot code \"0\" is not w, a or s",
          "rune_upgrade_train.csv:2: taught rune recipe \"itrune_nope\" has no upgrade row",
          "egg \"itegg_white\" hatches nothing", "egg pet \"chmon_nobody\" has no char_data row"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

// The faults are added to the shipped tables instead of replacing them, so the existing rows stay
// valid and only the eight planted problems are counted.
TEST(GameDataTool, HeroMenuCheckReportsSlotsFramesAndRows) {
    testsupport::TempFolder dir;
    const std::string src = std::string(GAME_SOURCE_DIR) + "/data/res/";
    ASSERT_EQ(gamedata("pack-tree " + q(src) + " " + q(dir.file("res"))).status, 0);
    // This reads from the source tree, not from the packed copy in the temporary folder, so the
    // text can be extended directly and packed afterwards.
    auto sourceText = [&](const std::string& name) {
        std::ifstream in(src + name);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string tree = sourceText("ui_menu_mastery.csb");
    const size_t at = tree.find("\"mastery_sell\"");
    // replace() throws when given npos, so the test has to stop here if the slot is no longer in
    // the file.
    ASSERT_NE(at, std::string::npos);
    // 14 is the length of the name with its two quotes (12 + 2); the quotes are part of both the
    // search and the replacement.
    tree.replace(at, 14, "\"mastery_nope\"");
    dir.write("res/ui_menu_mastery.csb", tree);
    // itcard_x gives two problems, an icon without a frame and a dismantle row that does not
    // exist. itmat_short gives one for its icon cell. itcard_y has a good icon and a row that
    // exists, so only the contents of that row are at fault.
    dir.write("res/data/item_data.csv",
              EncryptedDataFile::pack(sourceText("data/item_data.csv") +
                                      "itcard_x,n,d,ity_card,card_missing.png,1,0,0,dis_none\n"
                                      "itmat_short,n,d,ity_material,abc,1,0,0,-1\n"
                                      "itcard_y,n,d,ity_card,card_wolf.png,1,0,0,dis_nothing\n"));
    // None of the candidates of dis_nothing makes an item. The farewell row has three candidates
    // where five are needed, and "bogus" is not an item.
    dir.write("res/data/dismantle_data.csv",
              EncryptedDataFile::pack(sourceText("data/dismantle_data.csv") +
                                      "dis_nothing,rit_sword_0,-1,no_item\n"
                                      "dis_farewell_short,CARD,itmat_iron,bogus\n"));
    // The last cell is the card that "CARD" in the farewell row stands for. As itcard_none does
    // not exist, this one pet gives three of the eight problems: too few candidates, no card and
    // an unknown item.
    dir.write("res/data/tame_mon_data.csv",
              EncryptedDataFile::pack(sourceText("data/tame_mon_data.csv") +
                                      "chmon_x,portrait_cashu.png,dis_farewell_short,itcard_none\n"));
    ToolRun r = gamedata("check " + q(dir.file("res")));
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* expected :
         {"tree slot \"mastery_nope\" is not in mastery_data", "no frame \"card_missing\" for \"itcard_x\"",
          "card \"itcard_x\" has no dismantle_data row \"dis_none\"",
          "\"itmat_short\": icon cell \"abc\" names no frame",
          "row \"dis_nothing\" of card \"itcard_y\" has no candidate that makes an item",
          "chmon_x: farewell row dis_farewell_short holds 3 candidates, the roll weighs five",
          "chmon_x: \"CARD\" of dis_farewell_short names no card item (\"itcard_none\")",
          "chmon_x: farewell candidate \"bogus\" is not in item_data", "8 problems"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}
