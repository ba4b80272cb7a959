#!/usr/bin/env bash
# Builds the Debian package from a clean copy of this checkout, in a scratch directory, and checks
# it with lintian (no errors, no warnings). The .deb, .changes and .buildinfo go to OUTPUT_DIR.
# Usage: scripts/build-deb.sh [--clean-root] [OUTPUT_DIR]   (default: a new temporary directory)
#   --clean-root  build inside a fresh Debian root (scripts/clean-root.sh, as root) holding only
#                 what `apt-get build-dep` brings, instead of on this system
# DEB_BUILD_OPTIONS is passed on (nocheck skips the test suite); parallel= defaults to nproc.
set -euo pipefail

checkout=$(cd "$(dirname "$0")/.." && pwd)
in_clean_root=no
if [ "${1:-}" = --clean-root ]; then
    in_clean_root=yes
    shift
fi
# An output directory this run makes is removed again if the build fails; one that was there
# stays.
out_made=no
if [ -z "${1:-}" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deb.XXXXXX")
    out_made=yes
else
    out=$1
    [ -e "$out" ] || out_made=yes
    mkdir -p "$out"
fi
out=$(cd "$out" && pwd)

script_name="build-deb"
# shellcheck source=scripts/lib.sh
. "$checkout/scripts/lib.sh"
# shellcheck source=scripts/clean-root.sh
. "$checkout/scripts/clean-root.sh"
scratch=
finish() {
    local status=$?
    if [ -n "$scratch" ]; then
        clean_root_remove
        rm -rf --one-file-system "$scratch"
    fi
    if [ "$status" -ne 0 ] && [ "$out_made" = yes ]; then
        rm -rf --one-file-system "$out"
    fi
}
trap finish EXIT

# git names a checkout of another user as of "dubious ownership" and reads nothing of it.
if ! git_said=$(LC_ALL=C git -C "$checkout" rev-parse --git-dir 2>&1); then
    case $git_said in
        *safe.directory*)
            fail "git refuses to read $checkout, which belongs to another user (git's" \
                "safe.directory check); run this as its owner, or first:" \
                "git config --global --add safe.directory $checkout" ;;
    esac
    fail "$checkout is not a git checkout; the copy is made from git's file list"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deb-build.XXXXXX")

# Only what the checkout holds, never a build directory or a file the game wrote: the files git
# tracks or would track, as they are in the work tree.
version=$(sed -n '1s/^orbitshard (\([^)]*\)).*/\1/p' "$checkout/debian/changelog")
copy=$scratch/orbitshard-$version
mkdir "$copy"
git -C "$checkout" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        [ -e "$checkout/$file" ] || [ -L "$checkout/$file" ] || continue
        printf '%s\0' "$file"
    done |
    tar -C "$checkout" --null --no-recursion -T - -cf - | tar -C "$copy" -xf -

case " ${DEB_BUILD_OPTIONS:-} " in
    *' parallel='*) ;;
    *)
        DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
        export DEB_BUILD_OPTIONS
        ;;
esac
if [ "$in_clean_root" = yes ]; then
    "$checkout/scripts/install-deps.sh" deb
    clean_root_check || fail "no clean root: $clean_root_missing"
    clean_root_init
    clean_root_fresh
    # Some tests read a started game's signal state from /proc.
    mount -t proc proc "$root/proc"
    mkdir "$root/build"
    mv "$copy" "$root/build/"
    apt_in_root build-dep --no-install-recommends "/build/orbitshard-$version"
    in_root env DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" \
        sh -c "cd /build/orbitshard-$version && dpkg-buildpackage -us -uc -b"
    built=$root/build
else
    "$checkout/scripts/install-deps.sh" deb "$copy"
    (cd "$copy" && dpkg-buildpackage -us -uc -b)
    built=$scratch
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes=$built/orbitshard_${version}_${arch}.changes
# Informational and pedantic notes are shown; only errors and warnings fail the build.
lintian --info --pedantic --display-experimental --fail-on error,warning "$changes"

# What the .changes lists (the game, its debug symbols, the build record), beside the .changes.
cp "$changes" "$out/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" |
    while read -r file; do
        cp "$built/$file" "$out/"
    done
say "$out/orbitshard_${version}_${arch}.deb"
