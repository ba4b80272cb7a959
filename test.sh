#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Release build, once built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers of the saved game and the
# media checks, each replaying its corpus and then exploring a fixed number of inputs from a fixed
# seed. With --clang, the Release suite once more, built by clang (CI runs it). With --quick, the
# Release suite alone, leaving out the tests labelled slow (the whole suite again in one process,
# the frame-cost count): the few minutes a developer waits for between changes, and what CI runs
# in each set-up. Every suite is built with warnings as errors (the suites are the configure
# presets of CMakePresets.json and tests/fuzz/CMakePresets.json), through ccache where it is
# installed. Ends with a summary of every suite and its time, and exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
suites=(release sanitize fuzz)
ctest_filter=()
case "${1:-}" in
    --clang) suites+=(clang) ;;
    --quick) suites=(release) ctest_filter=(-LE slow) ;;
    '') ;;
    *) echo "usage: $0 [--clang|--quick]" >&2; exit 2 ;;
esac
scripts/install-deps.sh test
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs, as for the ARM check.
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test_jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# Clones of one commit share their objects: ccache's paths are taken relative to the clone.
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD
fi

status=0
summary=()

# Builds and tests the suite of preset NAME of project SOURCE in DIR, keeping
# ctest's JUnit report in DIR/test-report.xml, and adds its lines and its time to the summary.
run_suite() {
    local name=$1 source=$2 dir=$3 started=$SECONDS
    shift 3
    if ! cmake -S "$source" -B "$dir" --preset "$name" "$@" >/dev/null || ! cmake --build "$dir" -j"$build_jobs"; then
        summary+=("$(printf '%-9s %-16s not built' "$name" "$dir/")")
        status=1
        return 0
    fi
    local report=$PWD/$dir/test-report.xml ctest_ok=1 results_status=0 results line
    rm -f "$report"
    ctest --test-dir "$dir" --output-on-failure -j"$test_jobs" --output-junit "$report" \
        "${ctest_filter[@]}" || ctest_ok=0
    results=$(scripts/ctest_results.py "$report") || results_status=$?
    if [ "$results_status" -gt 1 ]; then
        summary+=("$(printf '%-9s %-16s ctest left no report to read: see above' "$name" "$dir/")")
        status=1
        return 0
    fi
    summary+=("$(printf '%-9s %-16s %s in %d s' "$name" "$dir/" "$(head -n 1 <<<"$results")" \
        $((SECONDS - started)))")
    while IFS= read -r line; do
        summary+=("$(printf '%-26s %s' '' "$line")")
    done < <(tail -n +2 <<<"$results")
    if [ "$ctest_ok" -eq 0 ] || [ "$results_status" -ne 0 ]; then
        status=1
    fi
}

for suite in "${suites[@]}"; do
    case $suite in
        # The fuzzers of the saved game and the media checks (clang, both sanitizers).
        fuzz) run_suite fuzz tests/fuzz build-fuzz ;;
        release) run_suite release . build ;;
        sanitize) run_suite sanitize . build-sanitize ;;
        clang) run_suite clang . build-clang ;;
    esac
done

echo
echo "Summary of ./test.sh:"
printf '  %s\n' "${summary[@]}"
if [ "$status" -eq 0 ]; then
    echo "All suites passed."
else
    echo "FAILED: see the suites above."
fi
exit $status
