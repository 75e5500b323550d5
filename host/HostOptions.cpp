/*
 * Turns the command line into a HostOptions and prints the help text. parseHostOptions walks the
 * arguments once from left to right, taking an option's value from the argument after it and
 * checking its form at once. A repeated single-valued option overwrites the earlier value, while
 * the list options append. The first error stops the walk with a message, leaving the options read
 * so far in place. Options are not checked against each other here, so --fight passes without
 * --area.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Accepts digits only, so signs and spaces are refused and a count can't be negative. The limit of
// nine digits keeps the value at 999999999 or less, which fits a 32-bit int, so std::stoi does not
// throw. `out` is written only on success.
bool parseCount(const std::string& v, int& out) {
    if (v.empty() || v.size() > 9) return false;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
    }
    out = std::stoi(v);
    return true;
}

// Splits at the first 'x': "1280x720" gives "1280" and "720". In "1280x720x2" the second part is
// "720x2", which parseCount refuses.
bool parseFrame(const std::string& v, int& w, int& h) {
    const size_t x = v.find('x');
    if (x == std::string::npos) return false;
    // Both sides must lie in 1 to 100000. The range is tested after the numbers are stored, so w
    // and h may have changed even when the result is false.
    return parseCount(v.substr(0, x), w) && parseCount(v.substr(x + 1), h) && w > 0 && h > 0 && w <= 100000 &&
           h <= 100000;
}

}  // namespace

std::string defaultResDir(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running executable, whatever the working directory or argv[0].
    // With the error code passed in, a failure is reported through `ec` instead of thrown, and the
    // next line falls back to argv[0].
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(argv0 ? argv0 : "", ec);
    // Goes up from the file to its folder and then to that folder's parent:
    // /opt/game/bin/game-host gives /opt/game/res. Nothing checks here that the folder exists.
    return (exe.parent_path().parent_path() / "res").lexically_normal().string();
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    // Set before the loop so that --res can replace it.
    options.resDir = defaultResDir(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it as an
        // option. It is taken as it stands even if it begins with "--": in "--lang --tables" the
        // language becomes "--tables", which the check on the language then refuses.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (a == "--res") {
            if (!value(options.resDir)) return false;
        } else if (a == "--writable") {
            if (!value(options.writableDir)) return false;
        } else if (a == "--lang") {
            if (!value(options.language)) return false;
            if (options.language != "ko" && options.language != "jp" && options.language != "en") {
                error = "--lang takes ko, jp or en";
                return false;
            }
        } else if (a == "--tap" || a == "--back") {
            std::string v;
            if (!value(v)) return false;
            HostOptions::Input in;
            const size_t colon = v.find(':');
            // The first colon ends the frame number, so a widget name may hold more of them:
            // "30:a:b" is frame 30 and widget "a:b". Without a colon substr yields the whole text,
            // and the condition below refuses it for --tap.
            const std::string frame = a == "--tap" ? v.substr(0, colon) : v;
            if (!parseCount(frame, in.frame) ||
                (a == "--tap" && (colon == std::string::npos || colon + 1 == v.size()))) {
                error = a == "--tap" ? "--tap takes FRAME:WIDGET" : "--back takes a frame number";
                return false;
            }
            // For --back the widget stays empty, which is what marks the entry as the back key.
            // Both options share one list and keep their order from the command line.
            if (a == "--tap") in.widget = v.substr(colon + 1);
            options.inputs.push_back(in);
        } else if (a == "--input") {
            if (!value(options.inputScript)) return false;
        } else if (a == "--page") {
            std::string v;
            if (!value(v)) return false;
            // The page's own address may hold '=': the kind is the last
            // "=finish", "=fail" or "=never", or whatever follows "=link:".
            size_t eq = v.find("=link:");
            // Searching from the end keeps a '=' inside the address: "page?a=1=finish" splits into
            // "page?a=1" and "finish". "=link:" is looked for first because the target after it
            // may hold '=' too: "page=link:next?b=2" must split at its first '='.
            if (eq == std::string::npos) eq = v.rfind('=');
            const std::string kind = eq == std::string::npos ? "" : v.substr(eq + 1);
            // A link needs a target, so the kind must be longer than the five characters of
            // "link:". The prefix stays in the stored kind.
            const bool known = kind == "finish" || kind == "fail" || kind == "never" ||
                               (kind.rfind("link:", 0) == 0 && kind.size() > 5);
            if (eq == std::string::npos || eq == 0 || !known) {
                error = "--page takes URL=finish|fail|never|link:URL";
                return false;
            }
            options.pages.emplace_back(v.substr(0, eq), kind);
        } else if (a == "--event-endpoint") {
            if (!value(options.eventEndpoint)) return false;
            // The flag tells an endpoint given as an empty string from one not given at all.
            options.eventEndpointSet = true;
        } else if (a == "--area") {
            if (!value(options.area)) return false;
        } else if (a == "--fight") {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // strtol stops at the first character it can't use, so "12x" leaves `end` on the 'x'
            // and is refused. An empty value leaves `end` on the terminator and needs its own
            // test. A number too large for long comes back as the largest or smallest long, which
            // the range check catches.
            if (v.empty() || *end != '\0' || n < 0 || n > 1000000) {
                error = "--fight takes a frame count";
                return false;
            }
            options.fightFrames = static_cast<int>(n);
        } else if (a == "--talk") {
            std::string v;
            if (!value(v)) return false;
            // An interval must be at least 1; 0 is the field's default, for a run without this
            // option.
            if (!parseCount(v, options.talkEvery) || options.talkEvery < 1) {
                error = "--talk takes a frame count above 0";
                return false;
            }
        } else if (a == "--call-event" || a == "--give") {
            std::string v;
            if (!value(v)) return false;
            // The last '@' separates the frame, so an ID may contain one itself: "a@b@5" is ID
            // "a@b" at frame 5. An empty ID is refused by the test for position 0.
            const size_t at = v.rfind('@');
            int n = 0;
            if (at == std::string::npos || at == 0 || !parseCount(v.substr(at + 1), n)) {
                error = a == "--give" ? "--give takes ID@FRAME, e.g. itboost_pet@400"
                                      : "--call-event takes ID@FRAME, e.g. evt_set_seq_1@120";
                return false;
            }
            (a == "--give" ? options.gives : options.callEvents).emplace_back(v.substr(0, at), n);
        } else if (a == "--gold") {
            std::string v;
            if (!value(v)) return false;
            const size_t at = v.rfind('@');
            int gold = 0, n = 0;
            // An empty amount needs no test of its own, since parseCount refuses an empty string.
            // An amount of 0 is accepted.
            if (at == std::string::npos || !parseCount(v.substr(0, at), gold) ||
                !parseCount(v.substr(at + 1), n)) {
                error = "--gold takes GOLD@FRAME, e.g. 5000@400";
                return false;
            }
            options.golds.emplace_back(gold, n);
        } else if (a == "--key") {
            std::string v;
            if (!value(v)) return false;
            const size_t at = v.find('@');
            // The dash is looked for after the '@'. For "26@200-260" the '@' is at 2 and the dash
            // at 6, so the parts are "26", "200" and "260".
            const size_t dash = v.find('-', at == std::string::npos ? 0 : at);
            HostOptions::HeldKey key;
            if (at == std::string::npos || dash == std::string::npos ||
                !parseCount(v.substr(0, at), key.code) ||
                !parseCount(v.substr(at + 1, dash - at - 1), key.from) ||
                !parseCount(v.substr(dash + 1), key.to) || key.to <= key.from) {
                // The key is let go before frame TO, so TO must be greater than FROM for the key
                // to be held during at least one frame. "26@200-200" ends here.
                error = "--key takes CODE@FROM-TO, e.g. 26@200-260 (left arrow from frame 200 to 260)";
                return false;
            }
            options.keys.push_back(key);
        } else if (a == "--tables") {
            options.tablesOnly = true;
        } else if (a == "--frame") {
            std::string v;
            if (!value(v)) return false;
            if (!parseFrame(v, options.frameWidth, options.frameHeight)) {
                error = "--frame takes WIDTHxHEIGHT in pixels, e.g. 1280x720";
                return false;
            }
        } else if (a == "--frames" || a == "--background" || a == "--foreground" || a == "--play-at") {
            std::string v;
            if (!value(v)) return false;
            // Parsed into a local first, so a bad value leaves the chosen option as it was. The -1
            // defaults of the three frame positions can't be typed, because parseCount refuses a
            // sign.
            int n = 0;
            if (!parseCount(v, n)) {
                error = a + " takes a whole number";
                return false;
            }
            (a == "--frames"       ? options.frames
             : a == "--background" ? options.backgroundAt
             : a == "--play-at"    ? options.playAt
                                   : options.foregroundAt) = n;
        } else if (a == "--gem-shop") {
            std::string v;
            if (!value(v)) return false;
            if (!parseCount(v, options.gemShopAt)) {
                error = "--gem-shop takes a frame number";
                return false;
            }
        } else if (a == "--seed") {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            // strtoull reports overflow through errno but does not clear it on success, so an old
            // error would otherwise make a good seed fail.
            errno = 0;
            options.seed = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number round: "-1" would become
            // 18446744073709551615 with a 64-bit type. The first character is therefore tested as
            // well.
            if (v.empty() || *end != '\0' || errno != 0 || v[0] == '-') {
                error = "--seed takes a whole number";
                return false;
            }
            // Needed beside the number because 0 is a valid seed and also the field's default.
            options.seeded = true;
        } else if (a == "--realtime") {
            options.realtime = true;
        } else if (a == "-h" || a == "--help") {
            // Parsing goes on after this, so a bad option later in the line still makes the whole
            // call fail.
            options.help = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// The adjacent literals join into one printf format, so a percent sign added to the text must be
// written twice. The text is kept by hand: a change to an option, its default or its form in
// parseHostOptions must be repeated here.
void printHostUsage() {
    std::printf(
        "usage: game-host [--res DIR] [--writable DIR] [--lang ko|jp|en] [--tables]\n"
        "                 [--frame WxH] [--frames N] [--background N] [--foreground N]\n"
        "                 [--play-at N] [--call-event ID@N] [--give ID@N] [--gold G@N] [--key CODE@F1-F2] "
        "[--seed S] "
        "[--realtime] "
        "[--area ID]\n"
        "                 [--event-endpoint URL] [--tap N:WIDGET] [--back N] [--page URL=KIND]\n"
        "                 [--input FILE]\n"
        "                 [--talk N] [--gem-shop N]\n"
        "Runs the game's start-up road headless and prints what happens.\n"
        "  --res DIR         the res folder to read (default: <bin>/../res, the bundled data)\n"
        "  --writable DIR    the writable folder for local data files\n"
        "  --lang CODE       the device language (default en); with --tables the string table's\n"
        "  --tables          only load the data tables and string table and list them\n"
        "  --frame WxH       the device screen in pixels (default 1280x720)\n"
        "  --frames N        frames of 1/60 s to run after the launch (default 180)\n"
        "  --background N    send the app to the background before frame N\n"
        "  --foreground N    bring the app back to the foreground before frame N\n"
        "  --play-at N       touch the title's Play before frame N (default: as soon as it takes touches)\n"
        "  --call-event ID@N call the map event ID by its id before frame N (repeatable); the\n"
        "                    events and actions that run are printed\n"
        "  --give ID@N       put one item ID into the inventory before frame N (repeatable)\n"
        "  --gold G@N        set the gold to G before frame N (repeatable)\n"
        "  --key CODE@F1-F2  hold the engine key CODE (26-29 arrows, 124 A, 127 D, 146 W, 142 S)\n"
        "                    from before frame F1 to before frame F2 (repeatable)\n"
        "  --seed S          a seeded random device and a fixed clock: runs print the same\n"
        "  --realtime        wait 1/60 s per frame instead of running as fast as possible\n"
        "  --event-endpoint URL  scheme and host of the event-message server (default: the build's\n"
        "                    setting); frames wait up to 2 s for an answer in flight\n"
        "  --tap N:WIDGET    tap the front-most visible widget named WIDGET before frame N (repeatable)\n"
        "  --back N          the back key before frame N (repeatable)\n"
        "  --input FILE      touches and keys at frame numbers from FILE (see host/HostInput.h); prints\n"
        "                    the play scene's open popups and camera after each frame they change\n"
        "  --talk N          every N frames tap what the open dialogue waits for (its text, its\n"
        "                    popup's OK or close), or with none open a quest's Accept or its\n"
        "                    interaction button;\n"
        "                    dialogue lines and rewards are always printed\n"
        "  --gem-shop N      from frame N, once the HUD takes touches: open the gem shop, buy gems,\n"
        "                    a fire gacha and a white egg, walk their results, close it (prints each\n"
        "                    change of the shop)\n"
        "  --page URL=KIND   how the web-view page URL loads: finish, fail, never or link:URL2\n"
        "  --area ID         load the area ID (a map_data row) into a map node and print its\n"
        "                    sub-maps, bodies, grids, named and boundary points and a sample path\n"
        "  --fight N         with --area: then run N map ticks and print state changes, casts and bullets\n");
}
