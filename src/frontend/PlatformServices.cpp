/*
 * Groups the plug-in start-up and session calls into one function per application event, each
 * plug-in being initialised before its listener is registered.
 */
#include "frontend/PlatformServices.h"

#include "frontend/AdServices.h"
#include "frontend/GameServicesGlue.h"
#include "plat/Ads.h"
#include "plat/Analytics.h"
#include "plat/GameServices.h"
#include "plat/PluginFramework.h"

void startPlatformPlugins() {
    plat::GameServices::init();
    setGameServicesListener();
    plat::AdMob::init();
    setAdMobListener();
    plat::AdColony::init();
    setAdColonyListener();
    plat::Appnext::init();
    setAppnextListener();
    plat::Analytics::init();
    // Launch starts the analytics session alone; the framework's session is started in
    // startPlatformSessions.
    plat::Analytics::startSession();
}

void endPlatformSessions() {
    plat::Analytics::stopSession();
    plat::PluginFramework::endSession();
}

void startPlatformSessions() {
    plat::Analytics::startSession();
    plat::PluginFramework::startSession();
}
