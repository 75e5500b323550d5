/*
 * Checks how comma-separated table text becomes rows and strings, how cells become numbers, and
 * how GameFileDataInfo loads, finds, drops and reloads tables. The text tests call the parsers
 * directly on literals. The fixture tests pack the same kind of text into files under a temporary
 * resource root, so they cover the path from file to lookup. GameFileDataInfo, the file utility
 * and the language code are shared by the whole process, so tests that touch them must put them
 * back, or later tests would see their tables, root or language.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/DataTable.h"
#include "core/EncryptedDataFile.h"
#include "core/GameFileDataInfo.h"
#include "core/TableCells.h"
#include "eng/FileUtils.h"
#include "support/TempFolder.h"

namespace {

// Parses into a new list, so a comparison sees only the rows this text yields.
DataRowList rowsOf(const std::string& text) {
    DataRowList rows;
    DataTable::parse(text.data(), text.size(), rows);
    return rows;
}

// Starts from an empty map. The check of merging into a filled map calls StringTable::parse itself
// for that reason.
StringTableMap stringsOf(const std::string& text) {
    StringTableMap map;
    StringTable::parse(text.data(), text.size(), map);
    return map;
}

}  // namespace

TEST(DataTableText, LineAndCellRules) {
    struct Case {
        const char* what;
        std::string text;
        DataRowList rows;
    };
    // The first line is dropped whatever it holds, so each text that expects rows starts with a
    // header to lose. Dropping empty cells moves later ones forward: in "a,,b," the b ends up in
    // column 1, not 2. Lines left with no cells give no row, so a parsed row has at least one
    // cell.
    const Case cases[] = {
        {"empty cells vanish", "h\na,,b,\n", {{"a", "b"}}},
        {"leading commas", "h\n,,a\n", {{"a"}}},
        {"only a carriage return", "h\n\r\nx\n", {{"x"}}},
        {"only commas", "h\n,,,\n", {}},
        {"empty lines", "h\n\n\nx\n\n", {{"x"}}},
        {"header that looks like data", "key,1,2\nkey,3\n", {{"key", "3"}}},
        {"only a header", "key,1,2", {}},
        {"nothing", "", {}},
        {"last line without line feed", "h\na,b", {{"a", "b"}}},
        {"one carriage return dropped", "h\r\na,b\r\r\n", {{"a", "b\r"}}},
        {"backslash is a line break", "h\nk,two\\lines\n", {{"k", "two\nlines"}}},
        {"no quoting", "h\nk,\"a,b\"\n", {{"k", "\"a", "b\""}}},
        {"spaces are kept", "h\n k , v \n", {{" k ", " v "}}},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsOf(c.text), c.rows) << c.what;

    // Lines of any length load.
    std::string longCell(5000, 'z');
    // The cell is 5000 characters, so a parser that cut lines at a smaller fixed buffer would fail
    // here.
    EXPECT_EQ(rowsOf("h\nk," + longCell + "\n"), (DataRowList{{"k", longCell}}));
}

TEST(TableCellNumbers, NumbersBeyondTheirTypeAreClampedOrRefused) {
    struct Case {
        const char* cell;
        int asInt;      // leading digits, clamped to int
        float asFloat;  // the number, or the fallback 5 when no float holds it
    };
    // The int reading stops at the first character that is no digit, so "1e300" gives 1, while the
    // float reading takes the exponent, finds the value too large and returns the fallback. Too
    // small is not refused: "1e-50" becomes 0. "abc" also gives 0 in both, not the fallback,
    // because the cell exists. "9007199254740993" is 2^53 + 1, which the float rounds to 2^53 and
    // the int clamps.
    const Case cases[] = {
        {"12", 12, 12.0f},
        {"-1", -1, -1.0f},
        {"2.75", 2, 2.75f},
        {"1e300", 1, 5.0f},
        {"-1e300", -1, 5.0f},
        {"3.5e38", 3, 5.0f},
        {"inf", 0, 5.0f},
        {"-infinity", 0, 5.0f},
        {"nan", 0, 5.0f},
        {"9007199254740993", 2147483647, 9007199254740992.0f},
        {"99999999999999999999", 2147483647, 1e20f},
        {"-99999999999999999999", -2147483647 - 1, -1e20f},
        {"1e-50", 1, 0.0f},
        {"abc", 0, 0.0f},
    };
    // All cases share one row, so the case number is also the column number.
    std::vector<std::string> row;
    for (const Case& c : cases) row.push_back(c.cell);
    for (size_t i = 0; i < row.size(); ++i) {
        const int column = static_cast<int>(i);
        // The fallback 7 is none of the expected ints, so a reading that wrongly fell back would
        // show up.
        EXPECT_EQ(rowCellInt(&row, column, 7), cases[i].asInt) << cases[i].cell;
        EXPECT_EQ(rowCellFloat(&row, column, 5.0f), cases[i].asFloat) << cases[i].cell;
    }
    // The row has 14 cells, so column 99 is past its end and must give the fallback rather than
    // read outside the row.
    EXPECT_EQ(rowCellFloat(&row, 99, 5.0f), 5.0f);  // no cell
}

TEST(StringTableText, KeyTextRules) {
    // Only the first comma splits a line, so "greet,Hello, world" keeps the second comma in its
    // text. An empty text is kept, but a line with an empty key or without a comma is dropped.
    // Spaces stay part of both key and text.
    StringTableMap map = stringsOf(
        "key,text\n"
        "greet,Hello, world\n"
        "empty,\n"
        ",starts with a comma\n"
        "nocomma\n"
        "greet,second wins nothing\n"
        "multi,one\\two\r\n"
        "spaced , text \n");
    StringTableMap expected = {
        {"greet", "Hello, world"}, {"empty", ""}, {"multi", "one\ntwo"}, {"spaced ", " text "}};
    EXPECT_EQ(map, expected);
    // Keys already present stay (first occurrence wins across files too).
    StringTable::parse("h\ngreet,other\nnew,x\n", 19, map);
    // The length 19 passed above leaves out the final line feed, so "new,x" is ended by the end of
    // the input and must still be added.
    EXPECT_EQ(map["greet"], "Hello, world");
    EXPECT_EQ(map["new"], "x");
}

TEST(DataTableText, HeaderLine) {
    std::string t = "id,a,b\r\nx\n";
    // The carriage return goes together with the line feed. Without any line feed the whole text
    // is the header.
    EXPECT_EQ(tabletext::headerLine(t.data(), t.size()), "id,a,b");
    EXPECT_EQ(tabletext::headerLine("abc", 3), "abc");
}

TEST(DataTableNames, LoadOrderAndFiles) {
    // The position in this list is the table's index, so a name added, removed or moved changes
    // the numbers below.
    EXPECT_EQ(kDataTableNames.size(), 68u);
    EXPECT_STREQ(kDataTableNames[0], "version");
    EXPECT_STREQ(kDataTableNames[18], "item_data");
    EXPECT_STREQ(kDataTableNames[43], "quest_data");
    EXPECT_STREQ(kDataTableNames[67], "x_box_value_data");
    // The round trip also proves the names distinct: a name listed twice could not map back to
    // both of its positions.
    for (size_t i = 0; i < kDataTableNames.size(); ++i)
        EXPECT_EQ(GameFileDataInfo::tableIndex(kDataTableNames[i]), int(i));
    // The file name is not always the table name: "version" gets a leading underscore, "item_data"
    // does not.
    EXPECT_EQ(dataTableFilePath("version"), "res/data/_version.csv");
    EXPECT_EQ(dataTableFilePath("item_data"), "res/data/item_data.csv");
    EXPECT_EQ(stringTableFilePath("jp"), "res/strings/strings_jp.csv");
}

namespace {

class GameFileData : public ::testing::Test {
  protected:
    // The old instance is dropped, so the first getInstance in a test starts without tables and
    // loads from this test's folder.
    void SetUp() override {
        eng::FileUtils::getInstance()->setDefaultResourceRoot(dir.path());
        GameFileDataInfo::destroyInstance();
    }
    // The language code is set by a static call apart from the instance, so it needs its own
    // reset. Dropping the file utility makes the next test begin without this root.
    void TearDown() override {
        GameFileDataInfo::destroyInstance();
        GameFileDataInfo::setLanguageCode("en");
        eng::FileUtils::destroyInstance();
    }
    // Writes the text as a container at the path where the loader looks for that table.
    void table(const std::string& name, const std::string& text) {
        dir.write(dataTableFilePath(name), EncryptedDataFile::pack(text));
    }

    // As a fixture member it is destroyed after TearDown, so the folder outlives the singletons
    // that point to it.
    testsupport::TempFolder dir;
};

}  // namespace

TEST_F(GameFileData, LookupsAndBounds) {
    table("version", "version\n1.2.3\n");
    table("item_data",
          "id,name,price\na,,b,\nitpotion_s,potion,10\nitpotion_s,second,20\nItpotion_s,case,30\n");
    dir.write(dataTableFilePath("map_data"), std::string("id,name\nplain,notpacked\n"));  // not a container
    // The explicit length is needed because the literal holds zero bytes. These 11 bytes begin
    // like a container but end inside its first 16-byte field.
    dir.write(dataTableFilePath("char_data"), std::string("20\0\0garbage", 11));
    auto* info = GameFileDataInfo::getInstance();
    info->allLoadFileData();

    EXPECT_STREQ(info->getOneValueFromValList("version", "1.2.3", 0), "1.2.3");
    EXPECT_STREQ(info->getOneValueFromValList("item_data", "a", 1), "b");
    // The row "a,,b," has two cells, so column 2 is a null pointer and not an empty string. Column
    // 0 is the key itself.
    EXPECT_EQ(info->getOneValueFromValList("item_data", "a", 2), nullptr);
    EXPECT_EQ(info->getOneValueFromValList("item_data", "a", -1), nullptr);
    // First matching row wins; keys compare exactly.
    EXPECT_STREQ(info->getOneValueFromValList("item_data", "itpotion_s", 1), "potion");
    EXPECT_STREQ(info->getOneValueFromValList("item_data", "Itpotion_s", 1), "case");
    EXPECT_EQ(info->getOneValueFromValList("item_data", "ITPOTION_S", 1), nullptr);
    EXPECT_EQ(info->getValueDataFromValList("item_data", "missing"), nullptr);
    EXPECT_EQ(info->getValueDataFromValList("id", "name"), nullptr);
    // Unknown table names, missing and undecryptable files.
    EXPECT_EQ(info->oneKeyValDataFromValList("no_such_table"), nullptr);
    EXPECT_EQ(info->oneKeyValDataFromValList("Item_data"), nullptr);
    // A known table without a file is an empty list, while an unknown name is null. Callers have
    // to tell the two apart before they dereference.
    ASSERT_NE(info->oneKeyValDataFromValList("skill_data"), nullptr);
    EXPECT_TRUE(info->oneKeyValDataFromValList("skill_data")->empty());
    EXPECT_TRUE(info->oneKeyValDataFromValList("map_data")->empty());
    EXPECT_TRUE(info->oneKeyValDataFromValList("char_data")->empty());
    EXPECT_EQ(info->oneKeyValDataFromValList("item_data")->size(), 4u);

    // Loading twice loads each table once.
    info->allLoadFileData();
    // A second load that appended its rows would give 8 here.
    EXPECT_EQ(info->oneKeyValDataFromValList("item_data")->size(), 4u);

    // Dropping one table leaves the others loaded, as the version lookup shows. The call below
    // drops all of them.
    info->strValListListAllDataDelete("item_data");
    EXPECT_EQ(info->getValueDataFromValList("item_data", "a"), nullptr);
    EXPECT_NE(info->getValueDataFromValList("version", "1.2.3"), nullptr);
    info->allStrValListListDelete();
    EXPECT_EQ(info->getValueDataFromValList("version", "1.2.3"), nullptr);

    // A fresh instance loads again.
    GameFileDataInfo::destroyInstance();
    GameFileDataInfo::getInstance()->allLoadFileData();
    // The pointer `info` belongs to the destroyed instance by now, so the new one is fetched
    // again.
    EXPECT_EQ(GameFileDataInfo::getInstance()->oneKeyValDataFromValList("item_data")->size(), 4u);
}

TEST_F(GameFileData, LocalStringsFollowTheLanguage) {
    dir.write(stringTableFilePath("ko"), EncryptedDataFile::pack("key,text\nhello,annyeong\n"));
    dir.write(stringTableFilePath("en"),
              EncryptedDataFile::pack("key,text\nhello,hello there\nhello,again\n"));
    auto* info = GameFileDataInfo::getInstance();
    info->loadLocalKeyStringData();
    // The first load runs under "en". Its file holds the key twice, and the first text wins.
    EXPECT_EQ(getLocalString("hello"), "hello there");
    EXPECT_EQ(getLocalString("missing_key"), "missing_key");
    GameFileDataInfo::setLanguageCode("ko");
    // This load must replace the map, not add to it: keys already present win in a merge, so
    // "hello" would keep its English text.
    info->loadLocalKeyStringData();
    EXPECT_EQ(getLocalString("hello"), "annyeong");
    GameFileDataInfo::setLanguageCode("jp");  // no file: every text shows as its key
    info->loadLocalKeyStringData();
    EXPECT_TRUE(info->strings().empty());
    EXPECT_EQ(getLocalString("hello"), "hello");
}

// The bundled data set: every table and string file is a container.
TEST(BundledData, AllTablesAndStringsLoad) {
    eng::FileUtils::getInstance()->setDefaultResourceRoot(GAME_BINARY_DIR);
    GameFileDataInfo::destroyInstance();
    auto* info = GameFileDataInfo::getInstance();
    // Each file is unpacked on its own because a table that cannot be read ends up as an empty
    // list, which the load below would not reveal.
    for (const char* name : kDataTableNames) {
        std::string text;
        EXPECT_TRUE(getFileDataText(
            eng::FileUtils::getInstance()->fullPathForFilename(dataTableFilePath(name)), text))
            << name;
    }
    info->allLoadFileData();
    // The version text is not fixed here, so the first cell of the first row serves as the key to
    // look up.
    EXPECT_NE(info->getOneValueFromValList("version", info->oneKeyValDataFromValList("version")->at(0)[0], 0),
              nullptr);
    for (const char* code : {"ko", "jp", "en"}) {
        GameFileDataInfo::setLanguageCode(code);
        info->loadLocalKeyStringData();
        EXPECT_FALSE(info->strings().empty()) << code;
    }
    // There is no fixture here, so the shared state is put back by hand.
    GameFileDataInfo::setLanguageCode("en");
    GameFileDataInfo::destroyInstance();
    eng::FileUtils::destroyInstance();
}

// The first-load worker reads every table off the main thread.
TEST_F(GameFileData, LoadsOnAWorkerThread) {
    // Each table holds its own name as key, so rows stored under the wrong table would not be
    // found.
    for (const char* name : kDataTableNames) table(name, std::string("h\n") + name + ",1\n");
    auto* info = GameFileDataInfo::getInstance();
    std::thread worker([info] { info->allLoadFileData(); });
    // The main thread keeps using the file utility meanwhile.
    for (int i = 0; i < 100; ++i) eng::FileUtils::getInstance()->isFileExist(dataTableFilePath("version"));
    // The join must come before the lookups: it ends the writes to the tables and makes them
    // visible to this thread.
    worker.join();
    for (const char* name : kDataTableNames)
        EXPECT_STREQ(info->getOneValueFromValList(name, name, 1), "1") << name;
}

// The key index answers what a scan from the first row answers, for every
// key of a large table with repeated keys and for keys it does not hold.
TEST(DataTableIndex, AnswersAsAScanFromTheFirstRow) {
    std::string text = "id,value\n";
    // Keys repeat after 1700 rows, so key_0 to key_1299 occur twice. For example, key_5 is in rows
    // 5 and 1705, and row 5 must be found.
    for (int i = 0; i < 3000; ++i) text += "key_" + std::to_string(i % 1700) + "," + std::to_string(i) + "\n";
    // The backslash becomes a line feed in parsing, so the stored key is "\nsplit".
    text += "\\split,multi\n";
    const DataRowList rows = rowsOf(text);
    DataRowIndex index;
    index.build(rows);
    // Returns the address of the row, so the comparisons below demand the very same row and not
    // just one with equal cells.
    auto scan = [&](const std::string& key) -> const DataRow* {
        for (const DataRow& row : rows)
            if (row[0] == key) return &row;
        return nullptr;
    };
    // Runs past the last key: key_1700 to key_1799 do not exist, and both sides must be null.
    for (int i = 0; i < 1800; ++i) {
        const std::string key = "key_" + std::to_string(i);
        ASSERT_EQ(index.find(rows, key), scan(key)) << key;
    }
    for (const char* key : {"\nsplit", "", "key_", "KEY_1", "key_01"})
        EXPECT_EQ(index.find(rows, key), scan(key)) << key;
    // The loop above would also pass if both sides were null, so this proves that the key is
    // really found.
    EXPECT_NE(index.find(rows, "\nsplit"), nullptr);
    index.clear();
    EXPECT_EQ(index.find(rows, "key_1"), nullptr);
    // Built from no rows, the index finds nothing even when it is handed a list that holds the
    // key, so it does not fall back on a scan.
    DataRowIndex empty;
    empty.build({});
    EXPECT_EQ(empty.find(rows, "key_1"), nullptr);
}
