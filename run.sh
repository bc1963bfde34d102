#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and its content, and starts the game from
# its folder build/game (which holds lumaroc, load.fds and data/).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec build/game/lumaroc "$@"
