#!/usr/bin/env bash
# wasm-check.sh -- the suite under node: the unit tests, the scripted-play harness and the golden
# replays built for WebAssembly by the page's compiler against the page's game core (its SDL, its
# platform points and its C library generator, drawing on surfaces in memory: tests/node/), then
# run under node, each test in a process of its own and all of them once more in one process in
# a shuffled order. What needs a page or another process skips, each with its reason, from the one
# table of tests/node/not_under_node.cpp.
#
# Usage: scripts/wasm-check.sh [BUILD_DIR]
#   BUILD_DIR (default build-wasm) is made or brought up to date. Installs the "web" packages
#   first, as scripts/build-web.sh does. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set
#   the jobs (default: every core); compiles through ccache where it is installed, as ./test.sh.
# Exits 0 when every test passes or skips, and also when this machine has no emscripten or node
# (saying so); 1 otherwise. The last lines are the summary.
set -euo pipefail
script_name="wasm-check"
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

GOLDEN_TEST=GoldenReplay.EveryFrameAndSavedGameIsAsRecorded

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
cd "$repo"
"$here/install-deps.sh" web
command -v emcmake >/dev/null 2>&1 || skip_step "emscripten (emcmake) is missing"
command -v node >/dev/null 2>&1 || skip_step "node is missing"
build=${1:-build-wasm}
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$repo
fi
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

started=$SECONDS
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_WASM_TESTS=ON \
    -DORBITSHARD_WERROR=ON >/dev/null || fail "the wasm suite does not configure"
cmake --build "$build" --target orbitshard_tests || fail "the wasm suite does not build"
say "built in $((SECONDS - started)) s"

report=$PWD/$build/wasm-report.xml
rm -f "$report"
ran=$SECONDS
ctest_ok=1
ctest --test-dir "$build" --output-on-failure -j"$jobs" --no-tests=error \
    --output-junit "$report" >"$build/wasm-ctest.log" 2>&1 || ctest_ok=0
grep -E '\*\*\*(Failed|Timeout|Exception)|Not Run|tests passed' "$build/wasm-ctest.log" || true
results_status=0
results=$("$here/ctest_results.py" "$report") || results_status=$?
[ "$results_status" -le 1 ] || fail "ctest left no report to read: see $build/wasm-ctest.log"
if grep -q "name=\"$GOLDEN_TEST\".*status=\"run\"" "$report"; then
    say "the golden replays ($(find tests/replays -name '*.golden' | wc -l) in tests/replays) give the recorded bytes under node"
fi
echo "$results" | tail -n +2 | sed "s/^/$script_name: /"
say "$(head -n 1 <<<"$results") under node $(node --version) in $((SECONDS - ran)) s"
[ "$ctest_ok" -eq 1 ] && [ "$results_status" -eq 0 ] || exit 1
