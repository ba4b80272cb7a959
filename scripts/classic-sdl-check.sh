#!/usr/bin/env bash
# classic-sdl-check.sh -- runs a Release build's suite against Debian's classic SDL 1.2 in place
# of the compatibility library over SDL 2 that it was built with: the handheld's firmware ships a
# classic one. The two packages conflict, so the classic library is not installed: it is fetched
# with apt-get download, unpacked once into a cache and found through LD_LIBRARY_PATH (SDL_mixer
# then loads it too). A test that needs the compatibility library skips with its reason
# (tests/support/compat_library.cpp holds them all).
#
# Usage: scripts/classic-sdl-check.sh BUILD_DIR
#   BUILD_DIR is a Release build (as ./test.sh makes it, e.g. build/), built already.
#   The unpacked library is kept in ORBITSHARD_CLASSIC_CACHE (default /var/cache/orbitshard-classic
#   for root, else orbitshard-classic under XDG_CACHE_HOME), one folder for each version of the
#   package. CTEST_PARALLEL_LEVEL sets the jobs (default: every core).
# Runs the suite without the tests labelled slow, then the whole suite once more in one process,
# and reads their JUnit reports (BUILD_DIR/classic-sdl-*.xml). Exits 0 when every test passes or
# skips, and also when the library cannot be fetched here (saying why); 1 otherwise. The last
# lines are the summary.
set -euo pipefail
script_name="classic-sdl-check"
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

PACKAGE=libsdl1.2debian
LIBRARY=libSDL-1.2.so.0
ONE_PROCESS_TEST=tests.one_process_shuffled

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(cd "$1" && pwd)
tests_binary=$build/tests/orbitshard_tests
probe=$build/tests/orbitshard-e2e-probe
[ -x "$tests_binary" ] && [ -x "$probe" ] || fail "$1 holds no built suite (build it with ./test.sh --quick)"

if [ "$(id -u)" -eq 0 ]; then
    default_cache=/var/cache/orbitshard-classic
else
    default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbitshard-classic
fi
cache=${ORBITSHARD_CLASSIC_CACHE:-$default_cache}
case "$cache/" in
    "$repo"/*) fail "ORBITSHARD_CLASSIC_CACHE ($cache) must be outside the clone" ;;
esac

command -v apt-get >/dev/null 2>&1 || skip_step "apt-get is missing: the classic library comes from Debian"
version=$(apt-cache show --no-all-versions "$PACKAGE" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1)
[ -n "$version" ] || skip_step "apt knows no package $PACKAGE here"
unpacked=$cache/$PACKAGE-$version

# Fetches the package, and those of its libraries this machine lacks, and unpacks them into
# a fresh folder that takes the unpacked one's place only when whole.
fetch() {
    local work=$cache/fetching packages=("$PACKAGE") dependency
    while read -r dependency; do
        dpkg-query -W -f='${Status}' "$dependency" 2>/dev/null | grep -q ' installed$' ||
            packages+=("$dependency")
    done < <(apt-cache depends --no-recommends --no-suggests "$PACKAGE" | sed -n 's/^ *Depends: //p')
    rm -rf "$work"
    mkdir -p "$work/root"
    # apt's own user cannot write a folder of another user's; it then fetches as the caller.
    if ! (cd "$work" && apt-get download "${packages[@]}") >"$work/apt.log" 2>&1; then
        local reason
        reason=$(grep -m 1 '^E:' "$work/apt.log" || echo "apt-get download ${packages[*]} failed")
        rm -rf "$work"
        skip_step "$PACKAGE $version could not be fetched ($reason)"
    fi
    local deb
    for deb in "$work"/*.deb; do
        dpkg-deb -x "$deb" "$work/root"
    done
    rm -rf "$unpacked"
    mv "$work/root" "$unpacked"
    rm -rf "$work"
}

mkdir -p "$cache" || skip_step "cannot make the cache $cache"
[ -d "$unpacked" ] || fetch
library=$(find "$unpacked" -name "$LIBRARY" | head -n 1)
[ -n "$library" ] || fail "$PACKAGE $version holds no $LIBRARY"
library_dir=$(dirname "$library")
export LD_LIBRARY_PATH=$library_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The suite must really run on the classic library: the loader finds it, and the library says so.
missing=$(ldd "$library" | sed -n 's/^[[:space:]]*\([^ ]*\) => not found$/\1/p' | tr '\n' ' ')
[ -z "$missing" ] || fail "the classic library needs what is not here: $missing"
resolved=$(ldd "$tests_binary" | sed -n "s/^[[:space:]]*$LIBRARY => \\([^ ]*\\).*/\\1/p")
[ "$resolved" = "$library" ] || fail "$tests_binary finds $LIBRARY at ${resolved:-nowhere}, not $library"
"$probe" compat-only e2e.play >/dev/null ||
    fail "$library does not call itself classic SDL 1.2 (SDL_Linked_Version)"
say "running on $library ($PACKAGE $version)"

jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
report=$build/classic-sdl-report.xml
one_process_report=$build/classic-sdl-one-process.xml
rm -f "$report" "$one_process_report"
started=$SECONDS
ctest_ok=1
ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE slow --output-junit "$report" || ctest_ok=0
ctest --test-dir "$build" --output-on-failure -R "^${ONE_PROCESS_TEST//./\\.}\$" \
    --output-junit "$one_process_report" || ctest_ok=0
results_status=0
results=$("$here/ctest_results.py" "suite=$report" "one-process=$one_process_report") ||
    results_status=$?
[ "$results_status" -le 1 ] || fail "ctest left no report to read: see above"
echo "$results" | tail -n +2 | sed "s/^/$script_name: /"
say "$(head -n 1 <<<"$results") in $((SECONDS - started)) s on $PACKAGE $version"
[ "$ctest_ok" -eq 1 ] && [ "$results_status" -eq 0 ] || exit 1
