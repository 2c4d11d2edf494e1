#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo's game server,
# and runs the demo game end to end (examples/demo/run.sh): nginx as the
# content server and the game server on free loopback ports, two runs of
# the game on one fresh data directory. Exits with the game's verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
cmake --build build -j "$(nproc)" --target orv orv_demo_server
exec ./examples/demo/run.sh ./build/apps/orv/orv ./build/examples/orv_demo_server "$@"
