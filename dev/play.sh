#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (see --help).
set -eu
cd "$(dirname "$0")/.."
dev/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tarnwick orvane
exec build/tarnwick "$@"
