#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing.
# Usage: scripts/install-deps.sh build|test|emulated|arm|deb|web|windows [SOURCE_DIR]
#   build     what builds and runs the game
#   test      everything ./test.sh needs (the build packages as well)
#   emulated  what the suite needs inside the ARM root: build and test, without the native group
#   arm       what scripts/arm-check.sh needs on this machine to make and enter that root
#   deb       the packaging tools, and the build dependencies of SOURCE_DIR/debian/control
#   web       what builds the browser page and tests it in a headless browser
#   windows   what cross-builds the Windows game and runs its suite under wine
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
want=${1:-build}
case "$want" in
    build) groups="build" ;;
    test) groups="build test native" ;;
    emulated) groups="build test" ;;
    arm) groups="arm" ;;
    deb) groups="deb" ;;
    web) groups="web" ;;
    windows) groups="windows" ;;
    *) echo "usage: $0 build|test|emulated|arm|deb|web|windows [SOURCE_DIR]" >&2; exit 2 ;;
esac
source_dir=${2:-}

# The listed packages of the wanted groups, one a line; with "versioned", only those whose name
# holds CLANG, else only the others.
listed() {
    local kind=$1 package package_groups group wanted
    while read -r package package_groups; do
        case "$package" in ''|'#'*) continue ;; esac
        wanted=no
        for group in $package_groups; do
            case " $groups " in *" $group "*) wanted=yes ;; esac
        done
        [ "$wanted" = yes ] || continue
        case "$package" in
            *CLANG*) [ "$kind" = versioned ] || continue ;;
            *) [ "$kind" = plain ] || continue ;;
        esac
        echo "$package"
    done < "$here/debian-packages.txt"
}

# need_root WHAT APT-GET-ARGUMENT...: sets sudo to what runs apt-get as root here. WHAT names
# what is missing, and the apt-get command an administrator can run instead should that be
# impossible.
need_root() {
    local what=$1
    shift
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "install-deps: this is not a Debian system; missing: $what" >&2
        exit 1
    fi
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "install-deps: need root or sudo to install $what; ask an administrator to run:" >&2
            echo "  apt-get $*" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
}

install_missing() {
    local missing=() package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        if [ "$status" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi

    need_root "${missing[*]}" install --no-install-recommends "${missing[@]}"
    echo "install-deps: installing with apt-get: ${missing[*]}"
    if ! "${sudo[@]}" apt-get update -q ||
        ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
        echo "install-deps: apt-get could not install: ${missing[*]}" >&2
        exit 1
    fi
}

mapfile -t plain < <(listed plain)
install_missing "${plain[@]}"

mapfile -t versioned < <(listed versioned)
if [ ${#versioned[@]} -gt 0 ]; then
    # "14.0.6" from Debian 12's clang, "19.1.7" from a later one: the major version names the package.
    clang_version=$(clang -dumpversion 2>/dev/null || true)
    clang_major=${clang_version%%.*}
    case "$clang_major" in
        ''|*[!0-9]*)
            echo "install-deps: no clang to choose its runtime by (clang -dumpversion: '$clang_version')" >&2
            exit 1
            ;;
    esac
    install_missing "${versioned[@]//CLANG/$clang_major}"
fi

# The build dependencies of a source tree: dpkg checks them as it reads debian/control, apt
# installs them from the same file.
if [ -n "$source_dir" ] && ! (cd "$source_dir" && dpkg-checkbuilddeps >/dev/null 2>&1); then
    need_root "the build dependencies of $source_dir" build-dep --no-install-recommends "$source_dir"
    echo "install-deps: installing the build dependencies of $source_dir"
    if ! "${sudo[@]}" apt-get update -q ||
        ! "${sudo[@]}" apt-get build-dep -y -q --no-install-recommends "$source_dir"; then
        echo "install-deps: apt-get could not install the build dependencies of $source_dir" >&2
        exit 1
    fi
fi
