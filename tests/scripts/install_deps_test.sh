#!/bin/sh
# install_deps_test.sh -- scripts/install-deps.sh against stand-ins for dpkg-query, apt-get and
# clang: the clang runtime is chosen by the installed clang's version and installed after clang;
# the packaging tools, with a source tree's build dependencies when they are not met; the ARM
# root's packages without the native ones, and the tools that make that root; the Windows
# build's tools.
# Usage: install_deps_test.sh SOURCE_DIR
set -eu

source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT
fakes=$work/bin
mkdir "$fakes"

script_name=scripts.install_deps
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

# dpkg-query: installed are the packages named in $work/installed; apt-get logs its arguments;
# clang -dumpversion answers $work/clang-version, or fails when there is none; id says root.
cat > "$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
grep -qxF "$last" "$FAKE_WORK/installed" && printf 'install ok installed'
exit 0
FAKE
cat > "$fakes/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >> "$FAKE_WORK/apt-get.log"
FAKE
cat > "$fakes/clang" <<'FAKE'
#!/bin/sh
[ -f "$FAKE_WORK/clang-version" ] && exec cat "$FAKE_WORK/clang-version"
exit 1
FAKE
printf '#!/bin/sh\necho 0\n' > "$fakes/id"
# dpkg-checkbuilddeps: the build dependencies are met when $work/build-deps-met exists.
cat > "$fakes/dpkg-checkbuilddeps" <<'FAKE'
#!/bin/sh
[ -f "$FAKE_WORK/build-deps-met" ]
FAKE
chmod +x "$fakes"/*

# Runs the installer (for the test packages, unless arguments follow) with $1 installed (one
# name a line) and clang at version $2 (empty: no clang); its status goes to $work/status,
# apt-get's calls to the log.
run() {
    printf '%s\n' "$1" > "$work/installed"
    rm -f "$work/clang-version" "$work/apt-get.log"
    touch "$work/apt-get.log"
    [ -z "$2" ] || echo "$2" > "$work/clang-version"
    shift 2
    [ $# -gt 0 ] || set -- test
    status=0
    FAKE_WORK=$work PATH="$fakes:$PATH" "$source/scripts/install-deps.sh" "$@" \
        > "$work/output" 2>&1 || status=$?
}

every_package=$(grep -v '^#' "$source/scripts/debian-packages.txt" | awk 'NF { print $1 }')

for case in "14.0.6 libclang-rt-14-dev" "19.1.7 libclang-rt-19-dev"; do
    version=${case% *} runtime=${case#* }
    run "" "$version"
    [ "$status" -eq 0 ] || fail "clang $version: status $status: $(cat "$work/output")"
    # Everything else in one call, clang among it; then its runtime in a call of its own.
    [ "$(grep -c '^install ' "$work/apt-get.log")" -eq 2 ] || fail "clang $version: $(cat "$work/apt-get.log")"
    first=$(grep '^install ' "$work/apt-get.log" | head -n 1)
    last=$(grep '^install ' "$work/apt-get.log" | tail -n 1)
    case " $first " in *" clang "*) ;; *) fail "clang $version: clang not in the first install: $first" ;; esac
    case "$first" in *libclang-rt*) fail "clang $version: a runtime before clang: $first" ;; esac
    case "$last" in *" $runtime") ;; *) fail "clang $version: wanted $runtime: $last" ;; esac
done

# All installed, this clang's runtime included: nothing to do.
run "$(echo "$every_package" | sed 's/CLANG/14/')" 14.0.6
[ "$status" -eq 0 ] && [ ! -s "$work/apt-get.log" ] || fail "all installed: $(cat "$work/apt-get.log")"

# Another clang's runtime does not count for this one.
run "$(echo "$every_package" | sed 's/CLANG/14/')" 19.1.7
[ "$status" -eq 0 ] && grep -q '^install .*libclang-rt-19-dev$' "$work/apt-get.log" ||
    fail "clang 19 over the runtime of 14: $(cat "$work/apt-get.log")"

# No clang to ask, even after the first install: a clear failure, not a guessed package.
run "" ""
[ "$status" -ne 0 ] && grep -q "no clang" "$work/output" || fail "no clang: status $status: $(cat "$work/output")"

# The packaging tools; a source tree's build dependencies only when dpkg finds them unmet.
mkdir "$work/tree"
deb_tools=$(awk '!/^#/ { for (i = 2; i <= NF; i++) if ($i == "deb") printf " %s", $1 }' "$source/scripts/debian-packages.txt")
for met in yes no; do
    rm -f "$work/build-deps-met"
    [ "$met" = no ] || touch "$work/build-deps-met"
    run "" "" deb "$work/tree"
    [ "$status" -eq 0 ] || fail "deb, met $met: status $status: $(cat "$work/output")"
    grep -qx "install -y -q --no-install-recommends${deb_tools}" "$work/apt-get.log" ||
        fail "deb, met $met: not the packaging tools: $(cat "$work/apt-get.log")"
    if [ "$met" = no ]; then
        grep -qx "build-dep -y -q --no-install-recommends $work/tree" "$work/apt-get.log" ||
            fail "unmet build dependencies not installed: $(cat "$work/apt-get.log")"
    elif grep -q build-dep "$work/apt-get.log"; then
        fail "met build dependencies installed again: $(cat "$work/apt-get.log")"
    fi
done

# Inside the ARM root: the build and test packages without the native ones (armel has no valgrind,
# and no clang is there to choose a runtime by); for the ARM check itself, its own tools alone
# (the emulator, the root maker, and python for the result reader).
run "" "" emulated
[ "$status" -eq 0 ] || fail "emulated: status $status: $(cat "$work/output")"
asked=" $(sed -n 's/^install -y -q --no-install-recommends //p' "$work/apt-get.log") "
for package in g++ libsdl-mixer1.2-dev libgtest-dev groff-base; do
    case "$asked" in *" $package "*) ;; *) fail "emulated: $package not asked for:$asked" ;; esac
done
for package in valgrind clang xvfb dpkg-dev qemu-user-static; do
    case "$asked" in *" $package "*) fail "emulated: $package asked for:$asked" ;; esac
done
run "" "" arm
asked=" $(sed -n 's/^install -y -q --no-install-recommends //p' "$work/apt-get.log") "
[ "$status" -eq 0 ] && [ "$asked" = " qemu-user-static debootstrap python3 " ] || fail "arm: status $status, asked for:$asked"
# The Windows build's own tools: the cross compilers, wine and what builds and unpacks the
# libraries' sources; not the desktop's SDL, which the cross build must not find.
run "" "" windows
asked=" $(sed -n 's/^install -y -q --no-install-recommends //p' "$work/apt-get.log") "
[ "$status" -eq 0 ] || fail "windows: status $status: $(cat "$work/output")"
for package in g++-mingw-w64-x86-64-posix wine64 zip dpkg-dev cmake googletest; do
    case "$asked" in *" $package "*) ;; *) fail "windows: $package not asked for:$asked" ;; esac
done
for package in libsdl1.2-compat-dev libsdl-mixer1.2-dev g++ clang; do
    case "$asked" in *" $package "*) fail "windows: $package asked for:$asked" ;; esac
done
# An ordinary user without sudo is told the apt-get command to ask an administrator to run. Only
# the stand-ins and the shell are on PATH, so no real sudo is found.
mkdir "$work/no-sudo"
for tool in bash dirname; do
    ln -s "$(command -v "$tool")" "$work/no-sudo/$tool"
done
for tool in dpkg-query apt-get dpkg-checkbuilddeps; do
    ln -s "$fakes/$tool" "$work/no-sudo/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$work/no-sudo/id"
chmod +x "$work/no-sudo/id"
: >"$work/installed"
: >"$work/apt-get.log"
status=0
FAKE_WORK=$work PATH="$work/no-sudo" "$source/scripts/install-deps.sh" build >"$work/output" 2>&1 ||
    status=$?
build_tools=$(awk '!/^#/ { for (i = 2; i <= NF; i++) if ($i == "build") printf " %s", $1 }' "$source/scripts/debian-packages.txt")
[ "$status" -ne 0 ] && grep -qx "  apt-get install --no-install-recommends${build_tools}" "$work/output" ||
    fail "no sudo: status $status, said: $(cat "$work/output")"
[ ! -s "$work/apt-get.log" ] || fail "no sudo: apt-get ran: $(cat "$work/apt-get.log")"
rm -f "$work/build-deps-met"
status=0
FAKE_WORK=$work PATH="$work/no-sudo" "$source/scripts/install-deps.sh" deb "$work/tree" >"$work/output" 2>&1 ||
    status=$?
[ "$status" -ne 0 ] && grep -q "^  apt-get install --no-install-recommends .*debhelper" "$work/output" ||
    fail "no sudo, deb: status $status, said: $(cat "$work/output")"

echo "install-deps: clang runtime chosen by clang's version; build dependencies when unmet; the ARM root's packages and tools; the Windows build's tools; the command to ask for without sudo"
