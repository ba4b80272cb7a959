# clean-root.sh -- sourced by the scripts that need a clean Debian system: debootstrap roots of
# this machine's release. clean_root_make makes one (the ARM check's, of another architecture,
# as well); the package test's is made once, kept in ORBITSHARD_CHROOT_CACHE (default
# /var/cache/orbitshard-test), outside any clone, and copied afresh for every use.
# shellcheck shell=sh disable=SC2034,SC2154 # the variables are shared with the sourcing script
# The sourcing script has sourced lib.sh (for fail) and set $scratch, a directory of its own; the
# copy is $root.

# Whether this machine can make a root: if not, returns 1 with the reason in $clean_root_missing.
# Sets $suite, the release, and $mirror, where apt takes it from.
clean_root_check() {
    clean_root_missing=
    if [ "$(id -u)" -ne 0 ]; then
        clean_root_missing="a chroot needs root"
        return 1
    fi
    for tool in debootstrap chroot apt-get; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            clean_root_missing="$tool is not installed"
            return 1
        fi
    done
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ -z "$suite" ]; then
        clean_root_missing="this system names no Debian release"
        return 1
    fi
    # The mirror this system's apt already uses, so that the root is made wherever apt works.
    # shellcheck disable=SC2016 # $(SITE) is apt's own field, not the shell's
    mirror=$(apt-get indextargets --format '$(SITE)' 'Identifier: Packages' "Release: $suite" |
        head -n 1)
    if [ -z "$mirror" ]; then
        clean_root_missing="apt has no source for $suite"
        return 1
    fi
}

# clean_root_make DIR LOG [DEBOOTSTRAP_OPTION...]: a minbase root of $suite at DIR (which must not
# exist), debootstrap's output in LOG. Made in a directory of its own beside DIR and moved into
# place whole, so an interrupted run leaves no half root to be taken for a whole one.
clean_root_make() {
    clean_root_dir=$1 clean_root_log=$2
    shift 2
    mkdir -p "$(dirname "$clean_root_dir")"
    clean_root_new=$(mktemp -d "$(dirname "$clean_root_dir")/.new.XXXXXX")
    # mktemp makes it for its owner alone; a root's / is for everyone to walk.
    chmod 755 "$clean_root_new"
    if ! debootstrap --variant=minbase "$@" "$suite" "$clean_root_new" "$mirror" \
            >"$clean_root_log" 2>&1; then
        tail -n 30 "$clean_root_log" >&2
        rm -rf --one-file-system "$clean_root_new"
        fail "debootstrap could not make a $suite root; see $clean_root_log"
    fi
    # Another run may have put one there first: that one is as good.
    mv -T "$clean_root_new" "$clean_root_dir" 2>/dev/null || rm -rf --one-file-system "$clean_root_new"
}

# The package test's cached root, made if there is none yet; clean_root_check has passed.
clean_root_init() {
    cache=${ORBITSHARD_CHROOT_CACHE:-/var/cache/orbitshard-test}
    base=$cache/$suite-$(dpkg --print-architecture)-minbase
    root=$scratch/root
    if [ ! -d "$base" ]; then
        echo "clean-root: making a clean $suite root in $base"
        clean_root_make "$base" "$scratch/debootstrap.log"
    fi
}

# A new copy of the cached root at $root, with apt's lists brought up to date.
clean_root_fresh() {
    clean_root_remove
    mkdir "$root"
    cp -a "$base/." "$root/"
    # mktemp made the scratch directory for root alone; an ordinary user must be able to walk /.
    chmod 755 "$root"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    apt_in_root update
}

# Removes the copy, the kernel's file systems mounted in it first.
clean_root_remove() {
    if [ -n "${root:-}" ] && [ -d "$root" ]; then
        if mountpoint -q "$root/proc"; then
            umount "$root/proc"
        fi
        rm -rf --one-file-system "$root"
    fi
}

# Runs a command inside the root, as root, with a plain environment.
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"
}

# apt's own output goes to a log, shown when it fails.
apt_in_root() {
    in_root apt-get -y -q -o Dpkg::Use-Pty=0 "$@" >"$scratch/apt.log" 2>&1 ||
        { cat "$scratch/apt.log" >&2; fail "apt-get $* failed in the clean root"; }
}
