#!/usr/bin/env bash
# count_instructions.sh -- instructions per frame of every measured case, counted by callgrind
# (deterministic, unlike wall time), as a multiple of the background blit, against the targets.
# Usage: bench/count_instructions.sh path/to/orbitshard_frame_cost [FRAMES]
# Exits 1 when a case misses its target, 77 when valgrind is not installed.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 path/to/orbitshard_frame_cost [FRAMES]" >&2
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

# Instructions of one pass of a case: the collected total over the passes, divided.
count() {
    local name=$1 bpp=$2 out="$work/$1-$2.out"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
        "$driver" "$name" "$bpp" "$frames" >"$work/log" 2>&1 || {
        cat "$work/log" >&2
        echo "callgrind failed on $name at $bpp bits" >&2
        exit 1
    }
    local total
    total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
    echo $((total / frames))
}

# Case and the most instructions it may take on the 16-bit screen (the handheld's); 0 for none.
cases="blit:0 level1:60000 busy:150000 gameover:0 update:10000"

status=0
printf '%-9s %4s %13s %7s  %s\n' case bpp instructions "x blit" target
for bpp in 16 32; do
    blit=$(count blit "$bpp")
    for entry in $cases; do
        name=${entry%%:*}
        limit=${entry##*:}
        if [ "$name" = blit ]; then
            n=$blit
        else
            n=$(count "$name" "$bpp")
        fi
        multiple=$(awk -v n="$n" -v b="$blit" 'BEGIN { printf "%.2f", n / b }')
        verdict=""
        if [ "$bpp" = 16 ] && [ "$limit" -gt 0 ]; then
            if [ "$n" -le "$limit" ]; then
                verdict="<= $limit ok"
            else
                verdict="> $limit MISSED"
                status=1
            fi
        fi
        printf '%-9s %4s %13s %7s  %s\n' "$name" "$bpp" "$n" "$multiple" "$verdict"
    done
done
exit $status
