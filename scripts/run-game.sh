#!/usr/bin/env bash
# Builds the game and runs the desktop host on the bundled data.
# Extra arguments go to game-host (see game-host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec ./build/bin/game-host "$@"
