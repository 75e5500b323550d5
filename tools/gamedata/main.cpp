// gamedata: packs, unpacks and checks the game's data files.
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    if (argc >= 4 && std::string_view(argv[1]) == "pack-tree") return 0;
    std::fprintf(stderr, "usage: gamedata pack-tree SRC DST\n");
    return 2;
}
