#!/usr/bin/env bash
# arm-check.sh -- builds Orbitshard and runs its suite on 32-bit ARM (Debian armel: ARMv5TE, soft
# float, unsigned char, 32-bit long and pointers, as on the handheld) under qemu-user emulation.
#
# Usage: scripts/arm-check.sh
#   ORBITSHARD_ARM_SUITES names the suites to run there (release, undefined; by default both, or
#   release alone on fewer than 4 cores). The armel root is kept in ORBITSHARD_ARM_CACHE (default /var/cache/orbitshard-arm) and reused;
#   one left unfinished is made anew. Nothing is written into the clone: the clone is mounted
#   read-only inside the root, and the build and the tests' files stay in the root.
#   CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs (default: every core);
#   ORBITSHARD_ARM_MIRROR names a Debian mirror other than the one apt uses here. The root is of
#   this machine's own Debian release.
# Exits 0 when every test passes or skips for a reason expected under emulation, and also when
# this machine cannot run the check (saying why); 1 otherwise. The last line is the summary.
#
# qemu-arm is registered with binfmt_misc only inside a user namespace of this script's own
# (Linux 6.7 and later give each one its own binfmt_misc), so nothing is registered on the
# machine and the registration ends with the check.
set -euo pipefail
script_name="arm-check"
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

ARCH=armel
# Skips expected under emulation: no valgrind on armel, no X server in the root (run under
# emulation, Xvfb, xdotool and ImageMagick miss the end-to-end tests' time limits), and no page
# of the browser build nor a browser to play it in; the lint tools, which check the source and
# not the platform, are not installed there.
# The exhaustive check of the integer rows is asked for by name (ORBITSHARD_EXHAUSTIVE_ROWS=1):
# it takes minutes natively, and its sampled form runs in every suite.
EXPECTED_SKIPS=("e2e.*" frame_cost.targets "web.*" "lint.*" IntegerRows.EveryLineOnTheScreenGivesTheFloatStepsRows)
SOURCE_IN_ROOT=/orbitshard
BUILD_IN_ROOT=/var/tmp/orbitshard-build
# The suites run there, each a configure preset of CMakePresets.json. AddressSanitizer cannot run
# under qemu-user (its shadow memory does not fit the emulated 32-bit address space), so the
# sanitized suite has UndefinedBehaviorSanitizer alone. Emulated, it takes about 18 minutes of two
# cores, so it runs where there are at least UNDEFINED_MIN_CORES (ORBITSHARD_ARM_SUITES chooses
# otherwise): without it the x86 sanitized suite still catches undefined behaviour, but not what
# only 32-bit long, pointers and unsigned char bring out.
ALL_SUITES="release undefined"
UNDEFINED_MIN_CORES=4
# Left out under emulation: the whole suite once more in one process, whose order-independence the
# x86 suites prove for the same code.
CTEST_EXCLUDE_LABEL=slow
MIN_KERNEL_MAJOR=6
MIN_KERNEL_MINOR=7

# --- Inside the namespace: runs as root of the user namespace, with a fresh /proc.
if [ "${1:-}" = --in-namespace ]; then
    cache=$2 repo=$3 suite=$4 suites=$5
    root=$cache/root
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
    # The F flag opens the interpreter now, from this machine, so the root needs no copy of it.
    cat /usr/lib/binfmt.d/qemu-arm.conf >/proc/sys/fs/binfmt_misc/register

    in_root() {
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM="${TERM:-dumb}" "$@"
    }
    if [ ! -e "$cache/ready" ]; then
        say "second stage of the root, with apt"
        # debootstrap's device-node check fails in a user namespace; stage one made the nodes.
        # It mounts and unmounts the root's /proc itself, so the mounts below come after it.
        in_root container=lxc chroot "$root" /debootstrap/debootstrap --second-stage
        echo "$suite $ARCH" >"$cache/ready"
    fi

    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root$SOURCE_IN_ROOT"
    mount --bind "$repo" "$root$SOURCE_IN_ROOT"
    mount -o remount,bind,ro "$root$SOURCE_IN_ROOT"
    if ! in_root chroot "$root" "$SOURCE_IN_ROOT/scripts/install-deps.sh" emulated; then
        rm -f "$cache/ready"
        fail "the packages could not be installed in the root; it will be made anew next time"
    fi

    say "packages ready in the root after $SECONDS s"
    jobs=$(nproc)
    build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}
    test_jobs=${CTEST_PARALLEL_LEVEL:-$jobs}
    for preset in $suites; do
        build=$BUILD_IN_ROOT-$preset
        rm -rf "${root:?}$build"
        started=$SECONDS
        in_root chroot "$root" cmake -S "$SOURCE_IN_ROOT" -B "$build" --preset "$preset" >/dev/null
        in_root chroot "$root" cmake --build "$build" -j"$build_jobs"
        say "$preset: configured and built in $((SECONDS - started)) s"
        started=$SECONDS
        in_root chroot "$root" ctest --test-dir "$build" --output-on-failure -j"$test_jobs" \
            -LE "$CTEST_EXCLUDE_LABEL" --output-junit "$build/results.xml" || true
        say "$preset: tests ran in $((SECONDS - started)) s"
        cp "$root$build/results.xml" "$cache/results-$preset.xml"
    done
    exit 0
fi

# --- On this machine.
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
cache=${ORBITSHARD_ARM_CACHE:-/var/cache/orbitshard-arm}
case "$cache/" in
    "$repo"/*) fail "ORBITSHARD_ARM_CACHE ($cache) must be outside the clone" ;;
esac

[ "$(id -u)" -eq 0 ] ||
    skip_step "needs root (debootstrap and apt make files of several owners in the root)"
IFS=.- read -r major minor _ <<<"$(uname -r)"
if [ "$major" -lt "$MIN_KERNEL_MAJOR" ] ||
    { [ "$major" -eq "$MIN_KERNEL_MAJOR" ] && [ "$minor" -lt "$MIN_KERNEL_MINOR" ]; }; then
    skip_step "Linux $(uname -r) gives a user namespace no binfmt_misc of its own" \
        "(Linux $MIN_KERNEL_MAJOR.$MIN_KERNEL_MINOR or later)"
fi
command -v unshare >/dev/null 2>&1 || skip_step "unshare (util-linux) is not installed"
"$here/install-deps.sh" arm || fail "the packages to make the root could not be installed"
# shellcheck source=scripts/clean-root.sh
. "$here/clean-root.sh"
clean_root_check || skip_step "$clean_root_missing"
mirror=${ORBITSHARD_ARM_MIRROR:-$mirror}

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9

# Runs this script's namespace part: a user namespace that maps every id to itself (so the root's
# files keep their owners), with its own mounts, process ids and /proc.
enter_namespace() {
    local fifo
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/orbitshard-arm-XXXXXX")
    mkfifo -m 600 "$fifo"
    # Held open at both ends here, so that neither side waits for the other to open it.
    exec 8<>"$fifo"
    # shellcheck disable=SC2016 # the inner shell expands them
    unshare --user -- bash -c 'read -r _ <"$1"; shift; exec unshare --mount --pid --fork --mount-proc "$@"' \
        _ "$fifo" "$@" &
    local pid=$! tries=0
    while [ "$(readlink "/proc/$pid/ns/user" 2>/dev/null)" = "$(readlink /proc/self/ns/user)" ] &&
        [ $tries -lt 500 ]; do
        sleep 0.01
        tries=$((tries + 1))
    done
    local mapped=0
    if echo "0 0 4294967295" >"/proc/$pid/uid_map" && echo "0 0 4294967295" >"/proc/$pid/gid_map"; then
        mapped=1
    fi
    echo go >&8
    exec 8>&-
    rm -f "$fifo"
    local status=0
    wait "$pid" || status=$?
    [ $mapped -eq 1 ] || return 1
    return $status
}

# Can this machine give a namespace of ours its own binfmt_misc? (User namespaces can be disabled.)
if ! enter_namespace sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' \
    >/dev/null 2>&1; then
    skip_step "a user namespace of this script's own cannot be made or cannot mount binfmt_misc here"
fi

suites=${ORBITSHARD_ARM_SUITES:-}
if [ -z "$suites" ]; then
    suites=$ALL_SUITES
    if [ "$(nproc)" -lt "$UNDEFINED_MIN_CORES" ]; then
        suites=release
    fi
fi
say "suites on $ARCH with $(nproc) cores: $suites (of $ALL_SUITES; ORBITSHARD_ARM_SUITES chooses)"

started=$SECONDS
root=$cache/root
if [ -e "$cache/ready" ] && [ "$(cat "$cache/ready")" = "$suite $ARCH" ] && [ -x "$root/bin/sh" ]; then
    say "reusing the $ARCH root in $root"
else
    rm -f "$cache/ready"
    if [ -e "$root" ]; then
        say "removing the unfinished root in $root"
        rm -rf --one-file-system "$root"
    fi
    say "first stage of a Debian $suite $ARCH root in $root"
    clean_root_make "$root" "$cache/debootstrap.log" --foreign --arch="$ARCH"
    say "first stage done after $((SECONDS - started)) s"
fi

rm -f "$cache"/results-*.xml
enter_namespace bash "$here/arm-check.sh" --in-namespace "$cache" "$repo" "$suite" "$suites" ||
    fail "the work in the $ARCH root failed (see above)"

# What the two suites' JUnit reports say, each test named by its suite.
reports=() expected=()
for preset in $suites; do
    results=$cache/results-$preset.xml
    [ -e "$results" ] || fail "the $preset tests in the $ARCH root left no results"
    reports+=("$preset=$results")
done
for pattern in "${EXPECTED_SKIPS[@]}"; do
    expected+=(--expect-skip "$pattern")
done
status=0
summary=$("$here/ctest_results.py" --expected-skips-only "${expected[@]}" "${reports[@]}") ||
    status=$?
[ "$status" -le 1 ] || fail "the $ARCH root's JUnit reports could not be read"

say "$ARCH check took $((SECONDS - started)) s"
while IFS= read -r line; do
    case $line in
        "failed: "*) say "failed on $ARCH: ${line#failed: }" ;;
        "unexpected skip: "*) say "skipped on $ARCH for no reason of emulation: ${line#unexpected skip: }" ;;
    esac
done <<<"$summary"
echo "$ARCH: $(head -n 1 <<<"$summary")"
exit $status
