#include "HostOptions.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string defaultResDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(argv0 ? argv0 : "", ec);
    return (exe.parent_path().parent_path() / "res").lexically_normal().string();
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    options.resDir = defaultResDir(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
        } else if (a == "-h" || a == "--help") {
            options.help = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

void printHostUsage() {
    std::printf(
        "usage: game-host [--res DIR] [--writable DIR] [--lang ko|jp|en]\n"
        "  --res DIR       the res folder to read (default: <bin>/../res, the bundled data)\n"
        "  --writable DIR  the writable folder for local data files\n"
        "  --lang CODE     the language of the string table (default en)\n");
}
