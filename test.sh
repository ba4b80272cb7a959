#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Release build, once built
# with AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the saved game and the media
# checks for a minute, shared between the three fuzzers (ORBITSHARD_FUZZ_SECONDS sets another
# length). Every suite is built with warnings as errors. Ends with a summary of every suite and
# exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)
fuzz_seconds=${ORBITSHARD_FUZZ_SECONDS:-60}

status=0
summary=()

# The counts and names of a ctest report, read from its closing summary on (the last one, as the
# output of a failed test may hold summaries of its own): "total failed skipped", then a line
# "failed NAME" for each failed test and "skipped NAME" for each skipped one. Prints nothing when
# the report has no summary.
read_report() {
    local at
    at=$(grep -n '^[0-9]*% tests passed, [0-9]* tests\{0,1\} failed out of [0-9]*$' "$1" |
        tail -n 1 | cut -d: -f1)
    [ -n "$at" ] || return 0
    tail -n +"$at" "$1" | awk '
        NR == 1 { sub(/.*passed, /, ""); failed = $1; total = $NF; next }
        /^The following tests did not run:$/ { block = "skipped"; next }
        /^The following tests FAILED:$/ { block = "failed"; next }
        /^[ \t]*[0-9]+ - / && block != "" {
            name = $0
            sub(/^[ \t]*[0-9]+ - /, "", name)
            reason = name
            sub(/.* \(/, "", reason)
            sub(/ \([^(]*\)$/, "", name)
            if (block == "failed") {
                failed_names = failed_names "failed " name "\n"
            } else if (reason == "Skipped)") {
                skipped++
                skipped_names = skipped_names "skipped " name "\n"
            }
            next
        }
        { block = "" }
        END { printf "%d %d %d\n%s%s", total, failed, skipped, failed_names, skipped_names }'
}

# Builds and tests one suite, keeping ctest's report in DIR/test-report.txt, and adds its lines
# to the summary.
run_suite() {
    local name=$1 source=$2 dir=$3
    shift 3
    if ! cmake -S "$source" -B "$dir" "$@" >/dev/null || ! cmake --build "$dir" -j"$jobs"; then
        summary+=("$(printf '%-9s %-16s not built' "$name" "$dir/")")
        status=1
        return 0
    fi
    local report=$dir/test-report.txt ctest_ok=1
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$report" || ctest_ok=0

    local counts total failed skipped line
    counts=$(read_report "$report")
    if [ -z "$counts" ]; then
        summary+=("$(printf '%-9s %-16s ctest ended without a summary: see %s' "$name" "$dir/" "$report")")
        status=1
        return 0
    fi
    read -r total failed skipped <<<"${counts%%$'\n'*}"
    summary+=("$(printf '%-9s %-16s %4d passed, %d failed, %d skipped' "$name" "$dir/" \
        $((total - failed - skipped)) "$failed" "$skipped")")
    while IFS= read -r line; do
        summary+=("$(printf '%-26s %s' '' "${line/ /: }")")
    done < <(printf '%s\n' "$counts" | tail -n +2 | sed '/^$/d')
    if [ "$ctest_ok" -eq 0 ] || [ "$failed" -ne 0 ]; then
        status=1
    fi
}

run_suite release . build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=ON -DORBITSHARD_BENCH=ON \
    -DORBITSHARD_WERROR=ON
run_suite sanitize . build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBITSHARD_TESTS=ON -DORBITSHARD_SANITIZE=ON \
    -DORBITSHARD_WERROR=ON
# The fuzzers of the saved game and the media checks (clang, both sanitizers): each replays its
# corpus, then fuzzes for a third of the time.
run_suite fuzz tests/fuzz build-fuzz -DCMAKE_CXX_COMPILER=clang++ \
    -DORBITSHARD_FUZZ_SECONDS="$fuzz_seconds" -DORBITSHARD_WERROR=ON

echo
echo "Summary of ./test.sh:"
printf '  %s\n' "${summary[@]}"
if [ "$status" -eq 0 ]; then
    echo "All suites passed."
else
    echo "FAILED: see the suites above."
fi
exit $status
