#!/usr/bin/env bash
# Builds the Debian package from a clean copy of this checkout, in a scratch directory, and checks
# it with lintian (no errors, no warnings). The .deb, .changes and .buildinfo go to OUTPUT_DIR.
# Usage: scripts/build-deb.sh [OUTPUT_DIR]   (default: a new temporary directory, printed at the end)
# DEB_BUILD_OPTIONS is passed on (nocheck skips the test suite); parallel= defaults to nproc.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deb.XXXXXX")}
mkdir -p "$out"
out=$(cd "$out" && pwd)

git -C "$root" rev-parse --git-dir >/dev/null 2>&1 ||
    { echo "build-deb: $root is not a git checkout; the copy is made from git's file list" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deb-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Only what the checkout holds, never a build directory or a file the game wrote: the files git
# tracks or would track, as they are in the work tree.
version=$(sed -n '1s/^orbitshard (\([^)]*\)).*/\1/p' "$root/debian/changelog")
copy=$scratch/orbitshard-$version
mkdir "$copy"
git -C "$root" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
        [ -e "$root/$file" ] || [ -L "$root/$file" ] || continue
        printf '%s\0' "$file"
    done |
    tar -C "$root" --null --no-recursion -T - -cf - | tar -C "$copy" -xf -

"$root/scripts/install-deps.sh" deb "$copy"

case " ${DEB_BUILD_OPTIONS:-} " in
    *' parallel='*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
(cd "$copy" && dpkg-buildpackage -us -uc -b)

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes=$scratch/orbitshard_${version}_${arch}.changes
# Informational and pedantic notes are shown; only errors and warnings fail the build.
lintian --info --pedantic --display-experimental --fail-on error,warning "$changes"

# What the .changes lists (the game, its debug symbols, the build record), beside the .changes.
cp "$changes" "$out/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes" |
    while read -r file; do
        cp "$scratch/$file" "$out/"
    done
echo "build-deb: $out/orbitshard_${version}_${arch}.deb"
