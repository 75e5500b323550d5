#pragma once
// The plug-in calls the launch makes when it starts the platform's plug-ins,
// in order, as the plug-in call log records them.

#include <string>
#include <vector>

namespace testsupport {

inline const std::vector<std::string>& pluginStartCalls() {
    static const std::vector<std::string> calls = {
        "GameServices.init",
        "GameServices.setListener",
        "AdMob.init",
        "AdMob.setListener",
        "AdColony.init",
        "AdColony.setListener",
        "Appnext.init",
        "Appnext.setListener",
        "Appnext.cacheVideo(ANT_Resurrect)",
        "Appnext.cacheVideo(ANT_Arena)",
        "Appnext.cacheVideo(ANT_Daily_Gift)",
        "Appnext.cacheVideo(ANT_Etc)",
        "Analytics.init",
        "Analytics.startSession",
    };
    return calls;
}

}  // namespace testsupport
