#pragma once
// Command line of the desktop host.

#include <string>

struct HostOptions {
    std::string resDir;       // the res folder the game reads
    std::string writableDir;  // "" = the file utility's default
    std::string language = "en";
    bool help = false;
};

/// The bundled data next to the executable: <bin>/../res.
std::string defaultResDir(const char* argv0);

/// Parses the options; false (with `error`) on a bad command line.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

void printHostUsage();
