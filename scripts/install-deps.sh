#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing.
# Usage: scripts/install-deps.sh build|test   ("test" installs the build packages as well)
#        scripts/install-deps.sh deb [SOURCE_DIR]   the packaging tools, and the build
#                                                   dependencies of SOURCE_DIR/debian/control
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
want=${1:-build}
case "$want" in
    build) groups="build" ;;
    test) groups="build test" ;;
    deb) groups="deb" ;;
    *) echo "usage: $0 build|test|deb [SOURCE_DIR]" >&2; exit 2 ;;
esac
source_dir=${2:-}

missing=()
while read -r package group _; do
    case "$package" in ''|'#'*) continue ;; esac
    case " $groups " in *" $group "*) ;; *) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$package")
    fi
done < "$here/debian-packages.txt"

# The build dependencies are checked by dpkg itself, which reads debian/control as apt will.
build_deps_met() {
    [ -z "$source_dir" ] || (cd "$source_dir" && dpkg-checkbuilddeps >/dev/null 2>&1)
}

if [ ${#missing[@]} -eq 0 ] && build_deps_met; then
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and this is not a Debian system:" >&2
    [ ${#missing[@]} -eq 0 ] || printf '  %s\n' "${missing[@]}" >&2
    [ -z "$source_dir" ] || echo "  the build dependencies of $source_dir" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "install-deps: need root or sudo to install: ${missing[*]} ${source_dir:+build dependencies of $source_dir}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q || { echo "install-deps: apt-get update failed" >&2; exit 1; }
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing with apt-get: ${missing[*]}"
    if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
        echo "install-deps: apt-get could not install: ${missing[*]}" >&2
        exit 1
    fi
fi
if ! build_deps_met; then
    echo "install-deps: installing the build dependencies of $source_dir"
    if ! "${sudo[@]}" apt-get build-dep -y -q --no-install-recommends "$source_dir"; then
        echo "install-deps: apt-get could not install the build dependencies of $source_dir" >&2
        exit 1
    fi
fi
