#!/usr/bin/env bash
# Builds everything (game, tool, tests, benchmarks) and runs all tests.
set -eu
cd "$(dirname "$0")/.."
dev/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
