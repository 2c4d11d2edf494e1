#!/usr/bin/env bash
# Installs what is missing, builds the program and runs the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
cmake --build build -j "$(nproc)" --target orv
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
./build/apps/orv/orv run --package tests/support/packages/minimal --data "$data" --frames 10
