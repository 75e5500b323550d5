#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "eng/FileUtils.h"
#include "eng/MainThread.h"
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
    fu->setSearchPaths({(dir / "b").string(), (dir / "a").string()});
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "from b");
    EXPECT_FALSE(fu->isFileExist("missing.txt"));
    EXPECT_TRUE(fu->getDataFromFile("missing.txt").empty());
    fu->setWritablePath(dir.string());
    EXPECT_EQ(fu->getWritablePath().back(), '/');
    eng::FileUtils::destroyInstance();
}

TEST(MainThreadQueue, FifoAndPostsDuringDrainRunNextTime) {
    std::vector<int> seen;
    eng::performFunctionInMainThread([&] { seen.push_back(1); });
    eng::performFunctionInMainThread([&] {
        seen.push_back(2);
        eng::performFunctionInMainThread([&] { seen.push_back(3); });
    });
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 2u);
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(eng::pendingMainThreadFunctions(), 1u);
    eng::drainMainThreadQueue();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
