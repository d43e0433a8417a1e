#!/usr/bin/env bash
# Sets up, builds and runs every test: the full suite, then the model tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzz target
# (built in the same sanitized build).
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# One cache for every clone of the project on this machine.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velantix-ccache}"
export CCACHE_BASEDIR="$PWD"
# The targets use precompiled headers: without this sloppiness ccache declines every
# compile that includes one, which is nearly every compile.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

echo "== Build and test"
# Unoptimised builds: CI time goes to compiling, and the tests assert no speed.
# Line tables are debug information enough for the tests' backtraces, and the
# compiler writes them faster than the full set.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== Model tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# One clang build serves both the sanitized model tests and the fuzz targets.
CXX=clang++ CC=clang cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DVELANTIX_SANITIZE=ON -DVELANTIX_FUZZ=ON -DVELANTIX_GUI=OFF -DVELANTIX_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE boundary

echo "== Fuzz targets, a short run each"
# The runs are independent: they share the cores, each with its own corpus folder, and
# each prints its report whole once it ends.
export VELANTIX_FUZZ_SECONDS="${VELANTIX_FUZZ_SECONDS:-15}"
fuzz_one() {
  local src=$1 name corpus seeds s log
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  # Seed folders are named on a "// seeds:" line of the target's source.
  seeds=$(sed -n 's|^// seeds:||p' "$src")
  local seed_dirs=()
  for s in $seeds; do [ -d "$s" ] && seed_dirs+=("$s"); done
  log="$corpus.log"
  if ! build-asan/bin/fuzz_"$name" -max_total_time="$VELANTIX_FUZZ_SECONDS" "$corpus" "${seed_dirs[@]}" >"$log" 2>&1; then
    printf -- '-- fuzz_%s\n%s\nfuzz_%s failed\n' "$name" "$(tail -n 60 "$log")" "$name"
    rm -rf "$corpus" "$log"
    return 1
  fi
  printf -- '-- fuzz_%s for %ss\n%s\n' "$name" "$VELANTIX_FUZZ_SECONDS" "$(tail -n 2 "$log")"
  rm -rf "$corpus" "$log"
}
export -f fuzz_one
if compgen -G "fuzz/*.cpp" >/dev/null; then
  printf '%s\n' fuzz/*.cpp | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
fi
echo "All tests passed"
