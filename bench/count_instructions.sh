#!/usr/bin/env bash
# count_instructions.sh -- instructions of every measured case, counted by callgrind
# (deterministic, unlike wall time), the frames beside the background blit, against the targets.
# Usage: bench/count_instructions.sh [--new-targets] path/to/orbitshard_frame_cost [FRAMES]
#   --new-targets also prints the cases= line below with every target at the measured figure
#   + 3 % (rounded up to a hundred), for a change that makes the drawing cheaper or, knowingly,
#   dearer: paste it here and commit the figures to docs/frame-cost.md.
# Exits 1 when a case misses its target, 77 when valgrind is not installed.
set -euo pipefail

new_targets=no
if [ "${1:-}" = --new-targets ]; then
    new_targets=yes
    shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 [--new-targets] path/to/orbitshard_frame_cost [FRAMES]" >&2
    exit 2
fi
driver=$1
frames=${2:-20}
if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind not found: instruction counts skipped"
    exit 77
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The play case is averaged over this many frames of play, whatever FRAMES says.
play_frames=200

# Instructions of one pass of a case: the collected total over the passes, divided. The play
# case collects inside the play loop's draw_frame calls; the others mark their passes themselves.
count() {
    local name=$1 bpp=$2 out="$work/$1-$2.out" passes=$frames
    local collect=()
    if [ "$name" = play ]; then
        passes=$play_frames
        collect=("--toggle-collect=draw_frame(int, int)")
    fi
    valgrind --tool=callgrind --collect-atstart=no "${collect[@]}" \
        --callgrind-out-file="$out" "$driver" "$name" "$bpp" "$passes" >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        echo "callgrind failed on $name at $bpp bits" >&2
        exit 1
    }
    local total
    total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
    echo $((total / passes))
}

# Case, then the most instructions it may take on the 16-bit screen (the handheld's) and on the
# 32-bit one, a few percent above the measured figures so that a regression fails; 0 for none.
# Every case but the blit and the update is draw_frame alone.
cases="blit:0:0 level1:17000:16800 busy:70600:70100 play:50000:50200 gameover:20800:21400
       update:10000:10000"

# The measured figure + 3 %, rounded up to a hundred; 0 stays 0 (no target).
with_margin() {
    [ "$1" -gt 0 ] || { echo 0; return; }
    echo $((($1 * 103 / 100 + 99) / 100 * 100))
}

status=0
declare -A measured
printf '%-9s %4s %13s %13s  %s\n' case bpp instructions "frame x blit" target
for bpp in 16 32; do
    blit=$(count blit "$bpp")
    for entry in $cases; do
        IFS=: read -r name limit16 limit32 <<<"$entry"
        limit=$limit16
        if [ "$bpp" = 32 ]; then
            limit=$limit32
        fi
        multiple=""
        if [ "$name" = blit ]; then
            n=$blit
        else
            n=$(count "$name" "$bpp")
        fi
        if [ "$name" != blit ] && [ "$name" != update ]; then
            multiple=$(awk -v n="$n" -v b="$blit" 'BEGIN { printf "%.2f", (n + b) / b }')
        fi
        verdict=""
        if [ "$limit" -gt 0 ]; then
            if [ "$n" -le "$limit" ]; then
                verdict="<= $limit ok"
            else
                verdict="> $limit MISSED"
                status=1
            fi
        fi
        printf '%-9s %4s %13s %13s  %s\n' "$name" "$bpp" "$n" "$multiple" "$verdict"
        measured[$name:$bpp]=$n
        [ "$limit" -gt 0 ] || measured[$name:$bpp]=0
    done
done
if [ "$new_targets" = yes ]; then
    line=
    for entry in $cases; do
        name=${entry%%:*}
        line+="$name:$(with_margin "${measured[$name:16]}"):$(with_margin "${measured[$name:32]}") "
    done
    echo "new targets (measured + 3 %): cases=\"${line% }\""
fi
exit $status
