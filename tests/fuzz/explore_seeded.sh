#!/bin/sh
# explore_seeded.sh -- the suite's exploration of one fuzzer: RUNS inputs from SEED over a fresh
# copy of its corpus, run in the current directory (where finds and crashing inputs go). libFuzzer
# then takes the same inputs on every run and machine, provided what it learns from the program's
# comparisons does not change with where memory lies: so the fuzzer runs without address space
# randomisation, under one fixed name, in an environment of fixed size, and without re-reading its
# corpus on a timer.
# Usage: explore_seeded.sh CORPUS FUZZER RUNS SEED [LIBFUZZER_FLAG...]
#   ORBITSHARD_FUZZ_ENV: NAME=VALUE pairs the fuzzer gets (its sanitizers' options), separated by
#   spaces; a suppressions file named there is copied in and named relatively.
set -eu

corpus=$1 fuzzer=$2 runs=$3 seed=$4
shift 4
rm -rf corpus fuzzer lsan.supp
mkdir corpus
cp "$corpus"/* corpus/
ln -s "$fuzzer" fuzzer
environment=
for pair in ${ORBITSHARD_FUZZ_ENV:-}; do
    case $pair in
        *suppressions=*)
            file=${pair#*suppressions=}
            file=${file%%:*}
            cp "$file" lsan.supp
            pair=$(printf '%s' "$pair" | sed "s|suppressions=[^:]*|suppressions=lsan.supp|")
            ;;
    esac
    environment="$environment $pair"
done
no_aslr=
if setarch "$(uname -m)" -R true 2>/dev/null; then
    no_aslr="setarch $(uname -m) -R"
else
    echo "explore_seeded: address space randomisation stays on (setarch -R fails here)"
fi
echo "explore_seeded: $runs inputs from seed $seed"
# shellcheck disable=SC2086 # the environment's pairs and the prefix split into words
exec env -i PATH=/usr/bin:/bin $environment $no_aslr ./fuzzer -seed="$seed" -runs="$runs" \
    -reload=0 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=./ "$@" corpus
