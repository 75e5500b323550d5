// gamedata: packs, unpacks and checks the game's data files, with the same
// container and table code as the game.
#include <cstdio>
#include <string>
#include <vector>

#include "GameDataTool.h"
#include "eng/Ref.h"

namespace {

// Writes to stderr even when help was asked for, so stdout stays free of this text.
void usage() {
    std::fprintf(stderr,
                 "usage: gamedata [--key1 K] [--key2 K] COMMAND ...\n"
                 "  pack IN OUT          pack a document into a container\n"
                 "  unpack IN OUT        write the document text of a container\n"
                 "  pack-tree SRC DST    pack the container folders of a res tree, copy the rest\n"
                 "  check DIR            check the tables and string files of a res tree\n"
                 "  cell FILE KEY COL    print one cell of a table (exit 1 when there is none)\n"
                 "  string FILE KEY      print the text of a key of a string file\n"
                 "Inputs may be packed or plain. Keys default to the build's settings.\n");
}

}  // namespace

// Works in three steps: sort the arguments into key options and plain words, settle the keys, then
// pick a command by its name and exact operand count. The command's result becomes the exit
// status.
int main(int argc, char** argv) {
    // Nodes made on the way (maps, probes) sit in the autorelease pool, which
    // no frame drains here: drain it on every way out.
    struct DrainPool {
        // Declared before the other locals, so it is destroyed last: the pool is cleared after the
        // options and strings are gone, on early returns too.
        ~DrainPool() { eng::AutoreleasePool::getInstance()->clear(); }
    } drainPool;
    gamedata::Options options;
    std::string key1, key2;
    // Kept apart from the strings so that an empty value still counts as given.
    bool key1Given = false, key2Given = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options may stand before or after the command, and a repeated one overrides the earlier.
        // The next word is taken whatever it looks like: "--key1 --key2 x" sets key1 to "--key2"
        // and leaves x as a plain word.
        if ((a == "--key1" || a == "--key2") && i + 1 < argc) {
            (a == "--key1" ? key1 : key2) = argv[++i];
            (a == "--key1" ? key1Given : key2Given) = true;
        } else if (a == "--key1" || a == "--key2") {
            std::fprintf(stderr, "gamedata: %s needs a value\n", a.c_str());
            return gamedata::kFailed;
        } else if (a == "-h" || a == "--help") {
            usage();
            return gamedata::kOk;
        } else {
            // Unknown options land here too and count as operands.
            args.push_back(a);
        }
    }
    if (key1Given || key2Given) {
        const auto& builtIn = EncryptedDataKeys::builtIn();
        // With one key given, the other comes from the built-in pair, since fromText takes both.
        std::string k1 = key1Given ? key1 : std::string(reinterpret_cast<const char*>(builtIn.key1));
        std::string k2 = key2Given ? key2 : std::string(reinterpret_cast<const char*>(builtIn.key2));
        if (!EncryptedDataKeys::fromText(k1, k2, options.keys)) {
            std::fprintf(stderr, "gamedata: a key holds at most 16 bytes\n");
            return gamedata::kFailed;
        }
    }
    if (args.empty()) {
        usage();
        return gamedata::kFailed;
    }
    const std::string& cmd = args[0];
    // Operands after the command; args is not empty here, so this cannot wrap. "cell f k c" gives
    // 3.
    size_t n = args.size() - 1;
    if (cmd == "pack" && n == 2) return gamedata::cmdPack(args[1], args[2], options);
    if (cmd == "unpack" && n == 2) return gamedata::cmdUnpack(args[1], args[2], options);
    if (cmd == "pack-tree" && n == 2) return gamedata::cmdPackTree(args[1], args[2], options);
    if (cmd == "check" && n == 1) return gamedata::cmdCheck(args[1], options);
    if (cmd == "cell" && n == 3) return gamedata::cmdCell(args[1], args[2], args[3], options);
    if (cmd == "string" && n == 2) return gamedata::cmdString(args[1], args[2], options);
    // Reached by an unknown command or a known one with the wrong operand count.
    usage();
    return gamedata::kFailed;
}
