#!/bin/sh
# minimise_corpus.sh -- folds the finds of a fuzzing run into a target's corpus, kept minimal by
# edges: the hand-made inputs (named for what they hold) all stay, then only the files that reach
# an edge no earlier one reaches, named by their hash.
# Usage: tests/fuzz/minimise_corpus.sh BUILD_DIR NAME [FINDS_DIR...]
#   NAME is saved_game, load_saved_game or media; BUILD_DIR holds fuzz_NAME (cmake -S tests/fuzz ...).
set -eu

build=$1 name=$2
shift 2
corpus=$(cd "$(dirname "$0")" && pwd)/corpus/$name
work=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-corpus-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"

for file in "$corpus"/*; do
    base=${file##*/}
    case "$base" in
        *[!0-9a-f]*) cp "$file" "$work/new/" ;;
        *) [ ${#base} -eq 40 ] || cp "$file" "$work/new/" ;;
    esac
done
"$build/fuzz_$name" -merge=1 -use_counters=0 "$work/new" "$corpus" "$@"
rm -f "$corpus"/*
cp "$work/new"/* "$corpus"/
echo "$name: $(find "$corpus" -type f | wc -l | tr -d ' ') files"
