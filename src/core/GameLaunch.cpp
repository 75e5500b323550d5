/*
 * Prepares file lookup, screen scaling and language at launch. The three steps share no state
 * here, but each leaves its result in an engine or game-wide singleton.
 */
#include "core/GameLaunch.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/GameCommonInfo.h"
#include "core/GameConstants.h"
#include "core/LocalDataFiles.h"
#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/GLView.h"

// The new folders go after the search paths already set. "res" is created before "res/font"
// because mkdir doesn't make missing parents.
void setLaunchSearchPaths() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.push_back("res/");
    paths.push_back(writable);
    paths.push_back(writable + "res/");
    paths.push_back(writable + "res/font/");
    files->setSearchPaths(paths);
    // They usually exist already.
    ::mkdir((writable + "res").c_str(), 0777);
    ::mkdir((writable + "res/font").c_str(), 0777);
}

// 1280 x 720 gives 0.5625 and 1024 x 768 exactly 0.75, both inside; 2400 x 1080 gives 0.45,
// outside. A zero width yields infinity or NaN, which also fails the test.
bool isFixedWidthFrame(float width, float height) {
    const float r = height / width;
    return static_cast<double>(r) >= 0.56 && r <= 0.75f;
}

void applyGameDesignResolution() {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const eng::Size frame = view->getFrameSize();
    const eng::ResolutionPolicy policy = isFixedWidthFrame(frame.width, frame.height)
                                             ? eng::ResolutionPolicy::FIXED_WIDTH
                                             : eng::ResolutionPolicy::SHOW_ALL;
    view->setDesignResolutionSize(DESIGN_SIZE.width, DESIGN_SIZE.height, policy);
}

int chooseGameLanguage(int deviceLanguageCode) {
    std::int64_t stored = getIntegerForKey("currentLanguageType", LOCAL_DATA_SETTINGS);
    // A stored code plus 1 beyond the range of a language code (a damaged
    // settings file) counts as none, like 0.
    if (stored <= std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) stored = 0;
    int code = deviceLanguageCode;
    if (stored != 0) {
        // Stored codes are shifted by one so that 0 can mean "nothing stored": code 0 is kept as
        // 1, and a stored 3 gives 2.
        code = static_cast<int>(stored - 1);
    } else {
        // Widened before adding, so the largest int can't overflow. Once stored, this choice wins
        // over the device language on later launches.
        setIntegerForKey("currentLanguageType", static_cast<std::int64_t>(deviceLanguageCode) + 1,
                         LOCAL_DATA_SETTINGS);
    }
    GameCommonInfo::getInstance()->setLanguageType(code);
    return code;
}
