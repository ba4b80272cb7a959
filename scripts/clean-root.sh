# clean-root.sh -- sourced by the scripts that need a clean Debian system: a debootstrap root of
# this machine's release, made once and kept in ORBITSHARD_CHROOT_CACHE (default
# /var/cache/orbitshard-test), outside any clone, and copied afresh for every use.
# The sourcing script defines fail and skip (for what this machine cannot do) and $scratch, a
# directory of its own; the copy is $root.

# Checks what a root needs and makes the cached one if there is none yet.
clean_root_init() {
    [ "$(id -u)" -eq 0 ] || skip "a chroot needs root"
    for tool in debootstrap chroot apt-get; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$suite" ] || skip "this system names no Debian release"
    # The mirror this system's apt already uses, so that the root is made wherever apt works.
    mirror=$(apt-get indextargets --format '$(SITE)' 'Identifier: Packages' "Release: $suite" |
        head -n 1)
    [ -n "$mirror" ] || skip "apt has no source for $suite"
    cache=${ORBITSHARD_CHROOT_CACHE:-/var/cache/orbitshard-test}
    base=$cache/$suite-$(dpkg --print-architecture)-minbase
    root=$scratch/root
    # Made in a directory of its own and moved into place whole, so an interrupted run leaves no
    # half root to be reused.
    if [ ! -d "$base" ]; then
        echo "clean-root: making a clean $suite root in $base"
        mkdir -p "$cache"
        fresh=$(mktemp -d "$cache/.new.XXXXXX")
        if ! debootstrap --variant=minbase "$suite" "$fresh" "$mirror" \
                >"$scratch/debootstrap.log" 2>&1; then
            tail -n 30 "$scratch/debootstrap.log" >&2
            rm -rf --one-file-system "$fresh"
            fail "debootstrap could not make a $suite root"
        fi
        mv -T "$fresh" "$base" 2>/dev/null || rm -rf --one-file-system "$fresh"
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
