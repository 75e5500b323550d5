// Builds without the developer tools hold none of them: no tool class in the
// host program and no tool layout in the packed data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#if !GAME_DEVTOOLS
TEST(DefaultBuild, HoldsNoDeveloperTools) {
    for (const auto& entry : std::filesystem::directory_iterator(GAME_BINARY_DIR "/res")) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind("popup_cheat_", 0), 0u) << name;
        EXPECT_NE(name, "ui_ad_test.csb");
    }
    const std::string host = GAME_BINARY_DIR "/bin/game-host";
    if (!std::filesystem::exists(host)) GTEST_SKIP() << "game-host not built";
    FILE* nm = popen(("nm -C '" + host + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::string symbols;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, nm)) > 0) symbols.append(buf, n);
    ASSERT_EQ(pclose(nm), 0);
    EXPECT_FALSE(symbols.empty());
    // Members of the tool classes ("B2DebugDrawLayer::init()"); the map's
    // own switch setShowB2DebugDrawLayer is no tool.
    for (const char* name : {"CheatMapInfoPopup::", "CheatMainPopup::", "CheatItemInvenPopup::",
                             "B2DebugDrawLayer::", "GLESDebugDraw::", "AdTestNode::", "cheatTypedNumber"})
        EXPECT_EQ(symbols.find(name), std::string::npos) << name;
}
#endif
