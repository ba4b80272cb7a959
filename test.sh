#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Release build, once built
# with AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the saved game for a minute,
# shared between its two fuzzers.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)

status=0
run_suite() {
    local source=$1 dir=$2
    shift 2
    cmake -S "$source" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" || status=1
}

run_suite . build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=ON -DORBITSHARD_BENCH=ON
run_suite . build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBITSHARD_TESTS=ON -DORBITSHARD_SANITIZE=ON
# The saved-game fuzzers (clang, both sanitizers): each replays its corpus, then fuzzes for half
# of the minute.
run_suite tests/fuzz build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORBITSHARD_FUZZ_SECONDS=60
exit $status
