// Desktop host: runs the game's library headless on a res folder.
#include <cstdio>
#include <string>

#include "HostArea.h"
#include "HostData.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "eng/Ref.h"

int main(int argc, char** argv) {
    // Nodes made on the way (maps, probes) sit in the autorelease pool, which
    // no frame drains here: drain it on every way out.
    struct DrainPool {
        ~DrainPool() { eng::AutoreleasePool::getInstance()->clear(); }
    } drainPool;
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "game-host: %s\n", error.c_str());
        printHostUsage();
        return 2;
    }
    if (options.help) {
        printHostUsage();
        return 0;
    }
    if (!setUpHostFolders(options, error)) {
        std::fprintf(stderr, "game-host: %s\n", error.c_str());
        return 1;
    }
    if (!options.area.empty()) return runAreaReport(options);
    if (options.tablesOnly) return loadAndReportGameData(options) == 0 ? 0 : 1;
    return runStartupRoad(options);
}
