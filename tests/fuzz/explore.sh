#!/bin/sh
# explore.sh -- fuzzes each target of a fuzz build for a while from a random seed (printed), the
# long runs that look for new finds; the suite's own exploration is seeded and counted instead,
# so that it gives one verdict. A target's finds stay in BUILD_DIR/explore/NAME/corpus, to be
# folded into its corpus by minimise_corpus.sh; a crash, leak or time-out ends it with its input
# in BUILD_DIR/explore/NAME/.
# Usage: tests/fuzz/explore.sh BUILD_DIR [SECONDS_EACH] [NAME...]
#   SECONDS_EACH defaults to 600; NAME is saved_game, load_saved_game or media (all by default).
#   ORBITSHARD_FUZZ_SEED sets the seed instead of a random one.
set -eu

[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [SECONDS_EACH] [NAME...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=${2:-600}
[ $# -lt 2 ] || shift
shift
names=${*:-saved_game load_saved_game media}
source_dir=$(cd "$(dirname "$0")" && pwd)
status=0
for name in $names; do
    fuzzer=$build/fuzz_$name
    [ -x "$fuzzer" ] || { echo "explore: no fuzzer $fuzzer" >&2; exit 2; }
    seed=${ORBITSHARD_FUZZ_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
    work=$build/explore/$name
    mkdir -p "$work/corpus"
    cp "$source_dir/corpus/$name"/* "$work/corpus/"
    echo "explore: $name for $seconds s from seed $seed"
    # The media target's limits and the library leak it may meet, as in the suite (CMakeLists.txt).
    extra=
    if [ "$name" = media ]; then
        extra=-malloc_limit_mb=64
        export ASAN_OPTIONS=fast_unwind_on_malloc=0
        export LSAN_OPTIONS="suppressions=$source_dir/../lsan.supp:print_suppressions=0"
    fi
    # shellcheck disable=SC2086 # no flag or one
    (cd "$work" && "$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 $extra -print_final_stats=1 -artifact_prefix=./ corpus) ||
        { echo "explore: $name found something from seed $seed: see $work"; status=1; }
done
exit $status
