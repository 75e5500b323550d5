#include "core/GameApplication.h"

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameLaunch.h"
#include "core/GameSound.h"
#include "core/GameStatistic.h"
#include "core/HeroBandInfo.h"
#include "core/ItemInven.h"
#include "core/LocalSaveSet.h"
#include "eng/Director.h"
#include "eng/GLView.h"
#include "frontend/PlatformServices.h"
#include "frontend/QuenmarkLogoScene.h"
#include "plat/WorkerThreads.h"

namespace {

// The process-wide owner: deletes the held application object when the
// library is unloaded. The object clears the owner when it is deleted by
// another road (the platform's shutdown).
GameApplication* g_app = nullptr;

struct Owner {
    ~Owner() { delete g_app; }
} g_owner;

}  // namespace

void nativeAppInit() {
    eng::logLine("main", "nativeAppInit");
    // The engine allows one application object at a time: the old one goes
    // before the new one is made.
    delete g_app;
    g_app = new GameApplication();
}

GameApplication* getGameApplication() {
    return g_app;
}

void releaseGameApplication() {
    delete g_app;
}

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() {
    if (g_app == this) g_app = nullptr;
    // A first-play worker may still be filling the singletons (and running a
    // load step on the play scene): nothing is torn down before it has ended.
    plat::waitForWorkers();
    // Each destroyInstance ends only an instance that exists.
    HeroBandInfo::destroyInstance();
    ItemInven::destroyInstance();
    GameCommonInfo::destroyInstance();
    GameFileDataInfo::destroyInstance();
    GameSound::destroyInstance();
    GameStatistic::destroyInstance();
}

void GameApplication::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 5;
    attrs.greenBits = 6;
    attrs.blueBits = 5;
    attrs.alphaBits = 0;
    attrs.depthBits = 16;
    attrs.stencilBits = 8;
    eng::GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();

    // 1, 2. Search paths and the writable resource folders.
    setLaunchSearchPaths();
    // A save that a crash cut short is finished (or its leftovers removed)
    // before anything reads the writable folder.
    recoverLocalSaveSet();
    // 3. Plug-ins with the game's listeners.
    startPlatformPlugins();
    // 4. GL view.
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create("BROX"));
    // 5, 6. Design resolution and the tall-screen half height.
    applyGameDesignResolution();
    checkFrameSizeHalfHeight();
    // 7. Language.
    chooseGameLanguage(getCurrentLanguage());
    // 9. Statistics.
    GameStatistic::getInstance();
    // 10. Director.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // 11. The event web view after the first loading.
    GameCommonInfo::getInstance()->webViewFlag = 1;
    // 12. The maker's logo.
    if (eng::Scene* logo = QuenmarkLogoScene::createScene()) director->runWithScene(logo);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    endPlatformSessions();
    eng::Director::getInstance()->stopAnimation();
    GameSound::getInstance()->gamePauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    startPlatformSessions();
    eng::Director::getInstance()->startAnimation();
    GameSound::getInstance()->gameResumeBackgroundMusic(false);
    GameCommonInfo::getInstance()->autoPauseFlag = 1;
}
