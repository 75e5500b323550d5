/*
 * Finds the app's Java activity on first need, keeps one reference to it and calls its methods by
 * name. A failed lookup leaves the reference empty, so the next request tries again.
 */
#include "core/AppActivityBridge.h"

#include "plat/JavaActivity.h"

namespace {

// Empty until getAppActivityMyJNI first succeeds, then kept for the process.
plat::JavaObject appActivityObj = nullptr;

}  // namespace

void getAppActivityMyJNI() {
    if (appActivityObj) return;
    plat::JavaMethod method = plat::JavaActivity::getStaticMethod(
        plat::JavaActivity::kClassName, "getInstanceMyJNI", plat::JavaActivity::kGetInstanceSignature);
    if (!method) return;
    plat::JavaObject local = plat::JavaActivity::callStaticObjectMethod(method);
    if (!local) return;
    // A local reference does not outlast the native call, so the global one is made first and the
    // local one then released.
    appActivityObj = plat::JavaActivity::newGlobalRef(local);
    plat::JavaActivity::deleteLocalRef(local);
}

void androidGarbageGollection() {
    if (!appActivityObj) getAppActivityMyJNI();
    if (!appActivityObj) return;
    plat::JavaMethod method =
        plat::JavaActivity::getMethod(appActivityObj, "androidGarbageGollection", "()V");
    if (!method) return;
    plat::JavaActivity::callVoidMethod(appActivityObj, method);
}

bool hasAppActivityObj() {
    return appActivityObj != nullptr;
}

void resetAppActivityObj() {
    if (appActivityObj) plat::JavaActivity::deleteGlobalRef(appActivityObj);
    // Cleared so the deleted reference is not used again and the next request looks the activity
    // up afresh.
    appActivityObj = nullptr;
}
