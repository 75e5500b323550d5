#pragma once
// Command line of the desktop host.

#include <cstdint>
#include <string>
#include <utility>

#include <vector>

struct HostOptions {
    std::string resDir;       // the res folder the game reads
    std::string writableDir;  // "" = the file utility's default
    std::string language = "en";
    bool help = false;

    // The start-up road.
    bool tablesOnly = false;  // --tables: only load and list the data (the first form)
    int frameWidth = 1280;    // --frame WxH: the device screen in pixels
    int frameHeight = 720;
    int frames = 180;       // --frames N: frames of 1/60 s to run
    int backgroundAt = -1;  // --background N: send the app to the background before frame N
    int foregroundAt = -1;  // --foreground N: bring it back before frame N
    int playAt = -1;        // --play-at N: touch the title's Play before frame N (-1: once it takes touches)
    int gemShopAt = -1;     // --gem-shop N: the gem shop run from frame N (host/HostShop.h)
    bool seeded = false;    // --seed S: deterministic random device and clock
    unsigned long long seed = 0;
    bool realtime = false;  // --realtime: sleep 1/60 s per frame

    // --call-event ID@N: call the map event ID by its id before frame N.
    std::vector<std::pair<std::string, int>> callEvents;
    // --give ID@N: put one item ID into the inventory before frame N.
    std::vector<std::pair<std::string, int>> gives;
    // --gold G@N: set the gold to G before frame N.
    std::vector<std::pair<int, int>> golds;

    // --tap N:NAME and --back N: input before frame N, through the engine's
    // dispatch (a tap on the front-most visible widget of that name).
    struct Input {
        int frame = 0;
        std::string widget;  // empty: the back key
    };
    std::vector<Input> inputs;
    // --input FILE: a script of touches and keys at frame numbers (host/HostInput.h).
    std::string inputScript;
    // --page URL=KIND: how a web-view page loads (finish, fail, never, link:URL).
    std::vector<std::pair<std::string, std::string>> pages;

    // --event-endpoint URL: scheme and host of the event-message server
    // (default: the build's setting, empty unless configured).
    bool eventEndpointSet = false;
    std::string eventEndpoint;
    // --key CODE@F1-F2: hold the engine key CODE from before frame F1 to
    // before frame F2.
    struct HeldKey {
        int code = 0;
        int from = 0;
        int to = 0;
    };
    std::vector<HeldKey> keys;

    // --talk N: every N frames, move an open dialogue on (see HostDialog.h).
    int talkEvery = 0;

    // --area ID: load one bundled area into a map node and print it.
    std::string area;
    // --fight N: then run N map ticks and print the units' state changes,
    // casts and bullets.
    int fightFrames = 0;
};

/// The bundled data next to the executable: <bin>/../res.
std::string defaultResDir(const char* argv0);

/// Parses the options; false (with `error`) on a bad command line.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

void printHostUsage();
