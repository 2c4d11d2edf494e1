#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test program;
# then builds the scripting and engine test programs again in Debug with
# AddressSanitizer and UndefinedBehaviorSanitizer (the binding layer's stack
# checks are debug-only) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_WERROR=ON "${launcher[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_WERROR=ON \
  -DORV_SANITIZE=address,undefined -DORV_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build build-asan -j "$jobs" --target orv_scripting_tests orv_engine_tests
ctest --test-dir build-asan -R '^(engine|scripting)$' --output-on-failure -j "$jobs"
