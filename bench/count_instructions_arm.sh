#!/usr/bin/env bash
# count_instructions_arm.sh -- the frame's drawing counted in instructions on 32-bit ARM (Debian
# armel: ARMv5TE, soft float, as near the handheld as Debian comes), against its targets.
# Usage: sudo bench/count_instructions_arm.sh [PASSES]
#   Builds the frame-cost driver (Release) in the armel root that scripts/arm-check.sh keeps
#   (ORBITSHARD_ARM_CACHE, default /var/cache/orbitshard-arm; run that first), with the clone
#   read-only and the build in a scratch directory of this machine, nothing of the root changed;
#   then runs each case under qemu-arm-static, one instruction a block, and counts the
#   instructions between the driver's requests (bench/arm_marker stands in for valgrind's
#   header, which armel lacks): draw_frame alone, per pass (default 2). The play case is the
#   whole frame of the play loop (blit, update, drawing and the loop's own work): every
#   instruction of a run of PLAY_FRAMES + 1 frames less those of a run of one, by the frames.
# Prints one line a case, CASE BPP INSTRUCTIONS and the target's verdict where it has one; exits
# 1 when a case misses its target, 77 where it cannot run (saying why).
set -euo pipefail
script_name="count_instructions_arm"
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../scripts/lib.sh"

SOURCE_IN_ROOT=/tmp/orbitshard
WORK_IN_ROOT=/tmp/work
# Case, then the most instructions it may take at 16 bits and at 32; 0 for none.
CASES="level1:0:0 busy:150000:0 gameover:0:0 play:180000:0"
PLAY_FRAMES=200

# --- Inside a user and mount namespace of this script's own: qemu for ARM programs, the root's
# /tmp a tmpfs of the namespace, holding the clone and the scratch directory.
if [ "${1:-}" = --in-namespace ]; then
    root=$2 repo=$3 work=$4
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    # The F flag opens the interpreter now, from this machine, so the root needs no copy of it.
    sed 's|:[^:]*:[A-Z]*$|:/usr/bin/qemu-arm-static:F|' /usr/lib/binfmt.d/qemu-arm.conf \
        >/proc/sys/fs/binfmt_misc/register
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir "$root$SOURCE_IN_ROOT" "$root$WORK_IN_ROOT"
    mount --bind "$repo" "$root$SOURCE_IN_ROOT"
    mount -o remount,bind,ro "$root$SOURCE_IN_ROOT"
    mount --bind "$work" "$root$WORK_IN_ROOT"
    in_root() {
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp chroot "$root" "$@"
    }
    in_root cmake -S "$SOURCE_IN_ROOT" -B "$WORK_IN_ROOT/build" -DCMAKE_BUILD_TYPE=Release \
        -DORBITSHARD_BENCH=ON -DORBITSHARD_TESTS=OFF \
        -DCMAKE_CXX_FLAGS="-I$SOURCE_IN_ROOT/bench/arm_marker" >"$work/configure.log" 2>&1 ||
        fail "configuring failed: $(tail -5 "$work/configure.log")"
    in_root cmake --build "$WORK_IN_ROOT/build" --target orbitshard_frame_cost \
        -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >"$work/build.log" 2>&1 ||
        fail "the build failed: $(tail -5 "$work/build.log")"
    exit 0
fi

# --- On this machine.
passes=${1:-2}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
cache=${ORBITSHARD_ARM_CACHE:-/var/cache/orbitshard-arm}
root=$cache/root
[ "$(id -u)" -eq 0 ] || skip "needs root (the armel root's files are root's)"
[ -e "$cache/ready" ] || skip "no armel root in $cache: run scripts/arm-check.sh first"
command -v qemu-arm-static >/dev/null 2>&1 || skip "qemu-arm-static is not installed"
command -v unshare >/dev/null 2>&1 || skip "unshare (util-linux) is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exec 9>"$cache/lock"
flock 9
say "building the driver in the armel root"
unshare --user --map-root-user --mount --fork "$here/count_instructions_arm.sh" --in-namespace \
    "$root" "$repo" "$work" || fail "could not build in the armel root"
driver=$work/build/bench/orbitshard_frame_cost
[ -x "$driver" ] || fail "the build made no $driver"

run_driver() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy qemu-arm-static -L "$root" "$@"
}

# Instructions of one pass of a case: qemu logs a line for every instruction run, and those
# between the marker's calls are counted, then divided by the passes.
count() {
    local name=$1 bpp=$2 marker
    marker=$(run_driver "$driver" "$name" "$bpp" 1 2>&1 >/dev/null | sed -n 's/^marker 0x//p')
    [ -n "$marker" ] || fail "the driver told no marker for $name at $bpp bits"
    run_driver -singlestep -d exec,nochain -D /dev/stdout "$driver" "$name" "$bpp" "$passes" \
        2>/dev/null | awk -v marker="$marker" -v passes="$passes" '
            /^Trace/ {
                pc = substr($4, 11, 8)
                sub(/^0+/, "", pc)
                if (pc == marker) { on = !on; next }
                if (on) n++
            }
            END { printf "%d\n", n / passes }'
}

# Instructions of one frame of play, from the first frame's end: the play case's requests are
# callgrind's --toggle-collect, which has no stand-in here, so whole runs are counted.
count_play() {
    local bpp=$1 first last
    first=$(count_run play "$bpp" 1)
    last=$(count_run play "$bpp" $((PLAY_FRAMES + 1)))
    echo $(((last - first) / PLAY_FRAMES))
}

count_run() {
    run_driver -singlestep -d exec,nochain -D /dev/stdout "$driver" "$@" 2>/dev/null |
        grep -c '^Trace'
}

status=0
printf '%-9s %4s %13s  %s\n' case bpp instructions target
for bpp in 16 32; do
    for entry in $CASES; do
        IFS=: read -r name limit16 limit32 <<<"$entry"
        limit=$limit16
        if [ "$bpp" = 32 ]; then
            limit=$limit32
        fi
        if [ "$name" = play ]; then
            n=$(count_play "$bpp")
        else
            n=$(count "$name" "$bpp")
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
        printf '%-9s %4s %13s  %s\n' "$name" "$bpp" "$n" "$verdict"
    done
done
exit "$status"
