#!/bin/sh
# deb_install_test.sh -- installs the built package in a clean Debian root, as a player would with
# apt, plays it through its installed command, then removes and purges it and checks that nothing
# of it is left. Once with the SDL 1.2 that apt chooses, once with the SDL 2 compatibility shim.
# Usage: tests/install/deb_install_test.sh PACKAGE.deb
# Every case works on a fresh copy of the cached clean root of scripts/clean-root.sh.
# Exit status 77 means the test could not run here (the reason is printed).
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 PACKAGE.deb" >&2
    exit 2
fi
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/install/game_process.sh
. "$here/game_process.sh"
# shellcheck source=scripts/clean-root.sh
. "$here/../../scripts/clean-root.sh"
export LC_ALL=C
script_name="deb-install"
# shellcheck source=scripts/lib.sh
. "$here/../../scripts/lib.sh"

[ -f "$deb" ] || fail "no package at $1"
command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is not installed"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deb-test.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    clean_root_remove
    rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
clean_root_check || skip "$clean_root_missing"
clean_root_init

# Everything found under / except the kernel's, the temporary files and apt's and dpkg's own
# records and logs, which are checked on their own.
tree_listing() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
        -o -path ./run -o -path ./var/lib/apt -o -path ./var/cache/apt -o -path ./var/lib/dpkg \
        -o -path ./var/log -o -path ./var/cache/debconf -o -path ./var/cache/ldconfig \) -prune \
        -o -print) | sort
}

# The files and directories the package holds, as paths inside the root.
package_paths() {
    dpkg-deb --fsys-tarfile "$deb" | tar -tf - | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$'
}

# Plays one game as an ordinary player (uid nobody) with a fresh home, through the command on
# the player's PATH, and closes it the way a window manager would.
play_as_player() {
    home=/tmp/player
    mkdir -p "$root$home"
    chown 65534:65534 "$root$home"
    chroot --userspec=65534:65534 "$root" /usr/bin/env -i HOME="$home" \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        orbitshard &
    pid=$!
    player_dir=$root$home/.local/share/orbitshard
    wait_until_up "$pid" "$player_dir" || fail "the installed game did not come up"
    status=0
    close_game "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the installed game ended with status $status"
    [ -f "$player_dir/stderr.txt" ] || fail "no stderr.txt in the player's directory"
    [ "$(sed -n 2p "$player_dir/orbitshard-state.dat" 2>/dev/null)" = 2001.12.01e ] ||
        fail "no saved game in the player's directory"
    [ "$(readlink "$player_dir/data")" = /usr/share/games/orbitshard/data ] ||
        fail "the player's data link points at '$(readlink "$player_dir/data")'"
    rm -rf "$root$home"
}

# Case $1: installs the packages that follow $2 first (before the snapshot), then the game, which
# must leave package $2 providing SDL 1.2.
run_case() {
    name=$1 sdl=$2
    shift 2
    say "$name"
    clean_root_fresh
    if [ $# -gt 0 ]; then
        apt_in_root install --no-install-recommends "$@"
    fi
    tree_listing >"$scratch/before"

    cp "$deb" "$root/tmp/"
    apt_in_root install --no-install-recommends "/tmp/$(basename "$deb")"
    # shellcheck disable=SC2016 # dpkg-query's own field
    in_root dpkg-query -W -f='${Status}' orbitshard | grep -qx 'install ok installed' ||
        fail "apt did not install the package"
    # shellcheck disable=SC2016 # dpkg-query's own field
    in_root dpkg-query -W -f='${Status}' "$sdl" | grep -qx 'install ok installed' ||
        fail "SDL 1.2 does not come from $sdl"
    [ -x "$root/usr/games/orbitshard" ] || fail "no /usr/games/orbitshard"
    play_as_player

    apt_in_root remove orbitshard
    package_paths | while read -r path; do
        [ -d "$root$path" ] && [ ! -L "$root$path" ] && continue
        [ ! -e "$root$path" ] && [ ! -L "$root$path" ] || fail "left by the removal: $path"
    done
    for own in /usr/games/orbitshard /usr/libexec/orbitshard /usr/share/games/orbitshard \
            /usr/share/doc/orbitshard; do
        [ ! -e "$root$own" ] || fail "left by the removal: $own"
    done
    # apt no longer knows a removed local package; dpkg purges what may be left of it.
    in_root dpkg --purge orbitshard >"$scratch/dpkg.log" 2>&1 ||
        { cat "$scratch/dpkg.log" >&2; fail "dpkg --purge failed"; }
    apt_in_root autoremove --purge

    if in_root dpkg-query -W orbitshard >/dev/null 2>&1; then
        # shellcheck disable=SC2016 # dpkg-query's own field
        fail "dpkg still knows the package: $(in_root dpkg-query -W -f='${Status}' orbitshard)"
    fi
    left=$(find "$root/var/lib/dpkg/info" -name 'orbitshard*')
    [ -z "$left" ] || fail "dpkg records left: $left"
    tree_listing >"$scratch/after"
    diff "$scratch/before" "$scratch/after" >"$scratch/diff" ||
        { cat "$scratch/diff" >&2; fail "the system differs from before the installation"; }
    say "$name: installed, played, removed and purged; nothing left"
    passed=$((passed + 1))
}

passed=0

run_case "SDL 1.2 as apt chooses it" libsdl1.2debian
# The shim provides the library the package depends on: apt must keep it, not replace it.
run_case "SDL 1.2 on the SDL 2 compatibility shim" libsdl1.2-compat-shim libsdl1.2-compat-shim
say "$passed passed, 0 failed"
