#!/usr/bin/env bash
# Sets up, builds a release build in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELANTIX_TESTS=OFF -DVELANTIX_BENCH=OFF
cmake --build build --target velantix velantix_data
exec build/bin/velantix "$@"
