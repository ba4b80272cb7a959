#!/usr/bin/env bash
# Runs a command several times in a row while every core it may use is kept busy by a loop of
# this script's, to show that its verdict does not depend on the machine's load. Prints each
# run's status and time; exits 0 when every run passed.
# Usage: scripts/check-under-load.sh [-n RUNS] [COMMAND...]   (3 runs of ./test.sh by default)
#   The loops run at the command's own priority, one for each core nproc counts (taskset limits
#   both).
set -euo pipefail

runs=3
if [ "${1:-}" = -n ]; then
    runs=$2
    shift 2
fi
[ $# -gt 0 ] || set -- "$(cd "$(dirname "$0")/.." && pwd)/test.sh"

loops=()
stop_loops() {
    if [ ${#loops[@]} -gt 0 ]; then
        kill "${loops[@]}" 2>/dev/null || true
    fi
}
trap stop_loops EXIT
for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    loops+=($!)
done
echo "check-under-load: ${#loops[@]} busy loops on $(nproc) cores; $runs runs of: $*"

status=0 results=()
for run in $(seq "$runs"); do
    started=$SECONDS code=0
    "$@" || code=$?
    verdict=passed
    [ "$code" -eq 0 ] || { verdict="FAILED (status $code)"; status=1; }
    results+=("$(printf 'run %d: %s in %d min %02d s' "$run" "$verdict" \
        $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)))")
    echo "check-under-load: ${results[-1]}"
done
echo "check-under-load, with ${#loops[@]} busy loops:"
printf '  %s\n' "${results[@]}"
exit $status
