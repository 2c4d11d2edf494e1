#!/usr/bin/env bash
# Installs what is missing, builds the program, packs the example game and
# runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON
cmake --build build -j "$(nproc)" --target orv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/apps/orv/orv pack examples/minimal "$work/minimal.apk"
./build/apps/orv/orv inspect "$work/minimal.apk!/assets/Bundles/Android/version.json"
./build/apps/orv/orv run --package "$work/minimal.apk" --data "$work/data" --frames 30
echo "demo: log file $(ls "$work"/data/Logs/)"
