// Desktop host: runs the game's library headless on the bundled data.
#include <cstdio>

int main() {
    std::printf("game-host: nothing to run yet\n");
    return 0;
}
