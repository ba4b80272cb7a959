#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Release build, once built
# with AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)

status=0
run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" || status=1
}

run_suite build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=ON -DORBITSHARD_BENCH=ON
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBITSHARD_TESTS=ON -DORBITSHARD_SANITIZE=ON
exit $status
