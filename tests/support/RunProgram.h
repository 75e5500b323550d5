#pragma once
// Runs one of the build's programs (build/bin/NAME) through the shell and
// collects what it printed on stdout and stderr.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
};

/// `args` are shell words, quoted by the caller where needed.
inline ProgramRun runBuiltProgram(const std::string& name, const std::string& args) {
    const std::string cmd = std::string(GAME_BINARY_DIR) + "/bin/" + name + " " + args + " 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace testsupport
