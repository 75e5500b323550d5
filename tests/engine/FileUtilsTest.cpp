/*
 * Reads real files from temporary folders to pin how FileUtils resolves names, refuses names that
 * climb out of the resource tree and tells a missing file from an unreadable one. The name rule is
 * also tested by itself through isSafeResourceName, and the last test covers the queue of
 * functions posted to the main thread. FileUtils is a shared instance whose search paths would
 * carry over, so the tests that use it destroy it at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "eng/FileUtils.h"
#include "eng/MainThread.h"
#include "eng/ResourceName.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

TEST(FileUtils, SearchPathsResolveInOrder) {
    testsupport::TempFolder tmp;
    fs::path dir = tmp.path();
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::ofstream(dir / "b" / "x.txt") << "from b";
    std::ofstream(dir / "a" / "x.txt") << "from a";
    auto* fu = eng::FileUtils::getInstance();
    // Both folders hold x.txt, and b wins because it is listed first, not because of its name.
    fu->setSearchPaths({(dir / "b").string(), (dir / "a").string()});
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "from b");
    EXPECT_FALSE(fu->isFileExist("missing.txt"));
    EXPECT_TRUE(fu->getDataFromFile("missing.txt").empty());
    fu->setWritablePath(dir.string());
    // The path must end in a slash so that a file name can be appended directly.
    EXPECT_EQ(fu->getWritablePath().back(), '/');
    eng::FileUtils::destroyInstance();
}

TEST(FileUtils, ReadsOfUnsafeRelativeNamesFindNothing) {
    // A name built from data ("res/map/" + a map name) must not climb out of the resource tree, whichever
    // read it goes through.
    testsupport::TempFolder tmp;
    fs::path dir = tmp.path();
    fs::create_directories(dir / "root" / "res" / "map");
    // Real files wait at the places the climbing names lead to. For example,
    // "map/../../../secret.txt" under root/res/ resolves to this one, so an empty result means
    // refusal and not absence.
    std::ofstream(dir / "secret.txt") << "secret";
    std::ofstream(dir / "root" / "secret.txt") << "secret";
    std::ofstream(dir / "root" / "res" / "map" / "a.tmx") << "map";
    auto* fu = eng::FileUtils::getInstance();
    fu->setDefaultResourceRoot((dir / "root").string());
    fu->setSearchPaths({"res/"});
    // The last name hides a NUL after "map/a.tmx". C file functions stop at the NUL and would open
    // the map, although the name as a whole ends in ".png".
    const std::string unsafe[] = {"res/map/../../secret.txt", "../secret.txt", "map/../../../secret.txt",
                                  std::string("map/a.tmx") + '\0' + ".png"};
    for (const std::string& name : unsafe) {
        EXPECT_EQ(fu->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(fu->isFileExist(name)) << name;
        EXPECT_TRUE(fu->getDataFromFile(name).empty()) << name;
        EXPECT_EQ(fu->getStringFromFile(name), "") << name;
        // Starts away from zero so that the check below proves the call wrote the size even though
        // it found nothing.
        std::size_t size = 7;
        EXPECT_TRUE(fu->getFileData(name, "rb", &size).empty()) << name;
        EXPECT_EQ(size, 0u) << name;
    }
    // Safe names and the game's own absolute paths still read.
    EXPECT_EQ(fu->getStringFromFile("map/a.tmx"), "map");
    // Found from the resource root itself, while the shorter name above goes through the "res/"
    // search path.
    EXPECT_EQ(fu->getStringFromFile("res/map/a.tmx"), "map");
    EXPECT_EQ(fu->getStringFromFile("secret.txt"), "secret");
    // The absolute path is outside the root and is still read: the rule applies to relative names.
    EXPECT_EQ(fu->getStringFromFile((dir / "secret.txt").string()), "secret");
    eng::FileUtils::destroyInstance();
}

TEST(ResourceNames, SafeNamesStayInsideTheResourceTree) {
    // A name is refused when it is empty, starts with either slash, carries a drive prefix,
    // contains a NUL or has a part that is exactly "..". Both slashes separate parts, so "a/..\\b"
    // fails, while "..a", "b.." and "..." are ordinary parts. "a/.." is refused even though it
    // would stay inside. The explicit length of 3 keeps the NUL, where a plain C string would end
    // after "a".
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"res/a.png", true},
        {"a", true},
        {"..a/b..", true},
        {"a/.../b", true},
        {"a/./b", true},
        {"a//b/", true},
        {".", true},
        {"res\\a.png", true},
        {"", false},
        {"/etc/x", false},
        {"\\x", false},
        {"C:x", false},
        {"..", false},
        {"../a", false},
        {"a/..", false},
        {"a/../b", false},
        {"a\\..\\b", false},
        {"a/..\\b", false},
        {"a/b/..", false},
        {"a/b/../", false},
        {std::string("a\0b", 3), false},
        {std::string("a/..") + '\0', false},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::isSafeResourceName(c.name), c.safe) << c.name;
}

TEST(FileUtils, WholeReadsTellMissingFromUnreadable) {
    testsupport::TempFolder tmp;
    tmp.write("file", std::string("bytes"));
    tmp.write("empty", std::string());
    fs::create_directories(tmp.file("folder"));
    // A link to itself can never be resolved, so opening it fails for a reason other than absence.
    fs::create_symlink(tmp.file("loop"), tmp.file("loop"));
    // The link exists but its target does not; this counts as Unreadable, not Missing.
    fs::create_symlink(tmp.file("nothing"), tmp.file("dangling"));
    fs::create_symlink(tmp.file("file"), tmp.file("link"));
    struct Case {
        std::string name;
        eng::FileRead read;
        std::string bytes;
    };
    const Case cases[] = {
        {tmp.file("file"), eng::FileRead::Read, "bytes"},
        {tmp.file("empty"), eng::FileRead::Read, ""},
        {tmp.file("link"), eng::FileRead::Read, "bytes"},
        {tmp.file("none"), eng::FileRead::Missing, ""},
        {tmp.file("no/such/folder"), eng::FileRead::Missing, ""},
        {tmp.file("file/below"), eng::FileRead::Missing, ""},
        {tmp.file("folder"), eng::FileRead::Unreadable, ""},
        {tmp.file("loop"), eng::FileRead::Unreadable, ""},
        {tmp.file("dangling"), eng::FileRead::Unreadable, ""},
        {"relative-and-nowhere", eng::FileRead::Missing, ""},
    };
    auto* fu = eng::FileUtils::getInstance();
    fu->setSearchPaths({tmp.path()});
    for (const Case& c : cases) {
        // Starts with two stale bytes to show that readFile replaces the contents, and leaves the
        // vector empty when the read fails.
        std::vector<uint8_t> out = {1, 2};
        EXPECT_EQ(fu->readFile(c.name, out), c.read) << c.name;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.name;
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(fu->readFile("file", out), eng::FileRead::Read);  // through the search path
    eng::FileUtils::destroyInstance();
}

TEST(MainThreadQueue, FifoAndPostsDuringDrainRunNextTime) {
    std::vector<int> seen;
    eng::performFunctionInMainThread([&] { seen.push_back(1); });
    eng::performFunctionInMainThread([&] {
        seen.push_back(2);
        eng::performFunctionInMainThread([&] { seen.push_back(3); });
    });
    // The third function is not counted yet, because it is posted only when the second one runs.
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 2u);
    // A drain runs just what was queued when it began. A function that posts itself again
    // therefore runs once per drain and cannot keep one going forever.
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 1u);
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
