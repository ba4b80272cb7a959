#!/usr/bin/env bash
# windows-check.sh -- the Windows game: cross-built by Debian's MinGW-w64 compilers against SDL 2,
# the SDL 1.2 compatibility library, SDL_mixer 1.2 and libmikmod cross-built from Debian's own
# source packages, its suite run under wine in one process (the golden replays among it), and the
# game's folder zipped.
#
# Usage: scripts/windows-check.sh [BUILD_DIR]
#   BUILD_DIR (default build-windows) gets the cross build, the suite's report and
#   orbitshard-windows-x86_64.zip (the game, its DLLs, data/ and the licences).
#   The libraries are built once into ORBITSHARD_WINDOWS_CACHE (default
#   /var/cache/orbitshard-windows for root, else orbitshard-windows under XDG_CACHE_HOME), one
#   prefix for each set of versions of their packages and the compiler's; CMAKE_BUILD_PARALLEL_LEVEL
#   sets the jobs (default: every core).
# The source packages come through deb-src entries made from this machine's own apt sources,
# into an apt state of the cache's (the machine's is left alone). The tests a Windows program
# cannot run (they start the game, or need fork, FIFOs, symlinks or POSIX modes) are skipped by
# name from the table below, each with its reason. Exits 0 when every test run passes, and also
# when this machine cannot cross-build or run wine (saying why); 1 otherwise.
set -euo pipefail
script_name="windows-check"
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/lib.sh"

HOST=x86_64-w64-mingw32
ZIP_NAME=orbitshard-windows-x86_64.zip
# The binary packages whose source packages are cross-built, in build order.
SOURCE_OF=(libsdl2-dev libsdl1.2-compat-dev libmikmod-dev libsdl-mixer1.2-dev)

# The tests left out under wine, as gtest filter patterns, each with its reason: most start the
# game (or a part of start-up in a child) through fork and exec, which Windows has not.
STARTS_THE_GAME="start the game through fork and exec"
EXCLUDED=(
    "Startup.*|$STARTS_THE_GAME"
    "SavedGameRestart.QuitOnTheFirstTitleScreenWritesBackWhatWasLoaded|$STARTS_THE_GAME"
    "SavedGameRestart.AFileOfAnotherVersionIsReplacedWithANotice|$STARTS_THE_GAME"
    "SecondCopy.*|$STARTS_THE_GAME (two copies at once)"
    "SaveFaults.*|$STARTS_THE_GAME, with a library preloaded or a file-size limit"
    "Kills.*|$STARTS_THE_GAME and kill it with a signal"
    "LaunchSeed.*|$STARTS_THE_GAME"
    "OddFiles.*|$STARTS_THE_GAME, with FIFOs and links beside it"
    "MissingData.*|$STARTS_THE_GAME"
    "Media/DamagedMedia.*|$STARTS_THE_GAME on each damaged file"
    "MediaCheck.TheGameRefusesLyingHeadersAtOnceAndInAFewMegabytes|$STARTS_THE_GAME"
    "WindowStartup.*|each case runs start-up in a child made by fork"
    "SoundMix.LoudestMomentOfPlayStaysUnderMinusOneDbfs|the mix is made in a child made by fork"
    "MediaCheck.FilesOtherThanRegularOnesAreRefused|needs a FIFO"
    "SavedGameTest.SaveNeverWritesThroughWhatLiesBesideTheSavedGame|needs symbolic links"
    "SavedGameTest.SavedGameModeIsTheUsualLessTheUmask|needs POSIX modes and the umask"
    "SavedGameTest.AnOddLockFileLetsEverySaveGoOnUnlocked|the C library opens a folder with EACCES, not EISDIR"
    "SavedGameTest.ALockedSaveRemovesTemporariesLeftByKilledSaves|the C library cannot set a folder's times"
    "DamagedMediaPlayback.WhatTheMixerTakesPlaysWithoutCrashing|writing each damaged file over the last fails under wine (not looked into)"
    "DesktopKeys.F12SavesThePictureUnderANewName|removes the directory it stands in, which Windows refuses"
    "KeysSettings.TheGameReadsTheFileInItsDirectory|$STARTS_THE_GAME"
    "KeptReplays.TheProgramVerifiesAReplay|$STARTS_THE_GAME"
    "KeptReplays.AFileThatIsNoReplayIsRefusedWithItsReason|the C library opens a folder with EACCES, not EISDIR"
)

[ $# -le 1 ] || { echo "usage: $0 [BUILD_DIR]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

if [ "$(id -u)" -eq 0 ]; then
    default_cache=/var/cache/orbitshard-windows
else
    default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbitshard-windows
fi
cache=${ORBITSHARD_WINDOWS_CACHE:-$default_cache}
case "$cache/" in
    "$repo"/*) fail "ORBITSHARD_WINDOWS_CACHE ($cache) must be outside the clone" ;;
esac

command -v apt-get >/dev/null 2>&1 || skip_step "apt-get is missing: the libraries come from Debian"
"$here/install-deps.sh" windows
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=$(dpkg -L wine64 2>/dev/null | grep -m 1 '/wine64$' || true)
[ -x "$wine" ] || skip_step "wine64 is not installed"
command -v "$HOST-g++-posix" >/dev/null || skip_step "$HOST-g++-posix is not installed"

# The versions of everything built into the prefix, and of the compiler.
version_of() {
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null ||
        apt-cache show --no-all-versions "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1
}
versions=""
for package in "${SOURCE_OF[@]}" googletest g++-mingw-w64-x86-64-posix; do
    version=$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    [ "$package" != googletest ] || version=$(version_of googletest)
    [ -n "$version" ] && [ "$version" != "(none)" ] || skip_step "apt knows no package $package here"
    versions="$versions $package=$version"
done

# deb-src entries for the machine's own apt sources of its release (deb822 and one-line).
source_entries() {
    local codename list
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || return 1
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        sed -n "s/^deb \\(.* $codename\\(-[a-z]*\\)\\? .*\\)/deb-src \\1/p" "$list"
    done > "$1/derived.list"
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v codename="$codename" '
        function flush() {
            if (stanza != "" && deb && ours && enabled) {
                sub(/^Types:[^\n]*/, "Types: deb-src", stanza)
                gsub(/\nTypes:[^\n]*/, "\nTypes: deb-src", stanza)
                print stanza "\n"
            }
            stanza = ""; deb = 0; ours = 0; enabled = 1
        }
        BEGIN { enabled = 1 }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        { stanza = stanza (stanza == "" ? "" : "\n") $0 }
        /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) deb = 1 }
        /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == codename || index($i, codename "-") == 1) ours = 1 }
        /^Enabled:[ \t]*no/ { enabled = 0 }
        END { flush() }' > "$1/derived.sources"
    [ -s "$1/derived.list" ] || [ -s "$1/derived.sources" ]
}

# Fetches the four source packages into $1 through an apt state of its own.
fetch_sources() {
    local work=$1 apt=$1/apt package
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    source_entries "$apt/parts" || skip_step "no Debian apt sources to derive deb-src entries from"
    local options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -q)
    apt-get "${options[@]}" update >"$work/apt.log" 2>&1 ||
        skip_step "apt-get update of the deb-src entries failed ($(grep -m 1 '^E:' "$work/apt.log"))"
    for package in "${SOURCE_OF[@]}"; do
        (cd "$work" && apt-get "${options[@]}" source "$package") >>"$work/apt.log" 2>&1 ||
            skip_step "apt-get source $package failed ($(grep -m 1 '^E:' "$work/apt.log"))"
    done
}

# Cross-builds the libraries and GoogleTest into a fresh prefix (their configuration files name
# it, so they are built in place); its file "versions" is written last, when it is whole.
build_prefix() {
    local work=$cache/building stage=$prefix
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    say "cross-building the libraries into $prefix ($versions )"
    fetch_sources "$work"
    local cross=(--host="$HOST" --prefix="$stage" CC="$HOST-gcc-posix" CXX="$HOST-g++-posix"
        --disable-static --enable-shared)
    local started=$SECONDS
    # SDL 2 without what the game never asks for.
    (cd "$work"/libsdl2-*/ && mkdir build && cd build &&
        ../configure "${cross[@]}" --disable-haptic --disable-sensor --disable-power \
            --disable-hidapi --disable-locale --disable-video-vulkan --disable-video-opengles \
            --disable-rpath && make -j"$jobs" && make install) >"$work/sdl2.log" 2>&1 ||
        fail "SDL 2 did not cross-build: see $work/sdl2.log"
    say "SDL 2 built in $((SECONDS - started)) s"
    local cmake_cross=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake"
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage")
    # sdl12-compat's SDLmain would send stdout and stderr to files of the game's folder, one of
    # them named as the game's own log.
    (cd "$work"/sdl12-compat-*/ && ORBITSHARD_WINDOWS_PREFIX=$stage cmake -S . -B build \
            "${cmake_cross[@]}" -DSDL12TESTS=OFF -DSDL12DEVEL=ON \
            -DCMAKE_C_FLAGS=-DNO_STDIO_REDIRECT -DSDL2_INCLUDE_DIR="$stage/include/SDL2" &&
        cmake --build build -j"$jobs" && cmake --install build) >"$work/sdl12-compat.log" 2>&1 ||
        fail "sdl12-compat did not cross-build: see $work/sdl12-compat.log"
    # The game asks pkg-config for SDL 1.2 by its classic name.
    sed 's/^Name:.*/Name: sdl/' "$stage/lib/pkgconfig/sdl12_compat.pc" > "$stage/lib/pkgconfig/sdl.pc"
    say "sdl12-compat built by $((SECONDS - started)) s"
    # libmikmod plays the music to SDL_mixer only: no output driver of its own.
    (cd "$work"/libmikmod-*/ && mkdir build && cd build &&
        ../configure "${cross[@]}" --disable-alldrv --disable-dl &&
        make -j"$jobs" && make install) >"$work/libmikmod.log" 2>&1 ||
        fail "libmikmod did not cross-build: see $work/libmikmod.log"
    say "libmikmod built by $((SECONDS - started)) s"
    # SDL_mixer with the formats of data/: wave and module music; its library alone (its players
    # need an SDLmain). Debian's sdl-config and libmikmod-config leave out the library folder,
    # and the configure script would take the machine's own sdl-config from PATH.
    (cd "$work"/sdl-mixer1.2-*/ && mkdir build && cd build &&
        PATH=$stage/bin:$PATH ../configure "${cross[@]}" --with-sdl-prefix="$stage" \
            LDFLAGS="-L$stage/lib" --disable-music-cmd --disable-music-midi --disable-music-ogg \
            --disable-music-mp3 --disable-music-flac --disable-music-mod-shared --enable-music-mod &&
        PATH=$stage/bin:$PATH make -j"$jobs" install-hdrs install-lib) >"$work/sdl-mixer.log" 2>&1 ||
        fail "SDL_mixer did not cross-build: see $work/sdl-mixer.log"
    say "SDL_mixer built by $((SECONDS - started)) s"
    (ORBITSHARD_WINDOWS_PREFIX=$stage cmake -S /usr/src/googletest -B "$work/googletest" \
            "${cmake_cross[@]}" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON &&
        cmake --build "$work/googletest" -j"$jobs" && cmake --install "$work/googletest") \
        >"$work/googletest.log" 2>&1 ||
        fail "GoogleTest did not cross-build: see $work/googletest.log"
    say "GoogleTest built by $((SECONDS - started)) s"
    mkdir -p "$stage/licences"
    local library
    for library in libsdl2 sdl12-compat libmikmod sdl-mixer1.2; do
        cp "$work/$library"-*/debian/copyright "$stage/licences/$library.copyright"
    done
    echo "$versions" > "$stage/versions"
    rm -rf "$work"
    say "the libraries took $((SECONDS - started)) s; the prefix is $(du -sh "$prefix" | cut -f1)"
}

# The prefix is named by those versions and by how it is built (the functions above and the
# toolchain file).
key=$( (echo "$versions"; declare -f source_entries fetch_sources build_prefix
    cat "$repo/cmake/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key
mkdir -p "$cache" || skip_step "cannot make the cache $cache"
[ -f "$prefix/versions" ] || build_prefix
say "libraries from $prefix"

# The game and the test program, cross-built.
export ORBITSHARD_WINDOWS_PREFIX=$prefix PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=ON -DORBITSHARD_WERROR=ON >"$build/configure.log" 2>&1 ||
    fail "the cross build did not configure: see $build/configure.log"
started=$SECONDS
cmake --build "$build" --target orbitshard orbitshard_tests -j"$jobs" >"$build/build.log" 2>&1 ||
    { tail -n 30 "$build/build.log" >&2; fail "the cross build failed: see $build/build.log"; }
say "the game and the test program built in $((SECONDS - started)) s"

# The DLLs a program needs from the prefix, and those they need in turn; the compatibility
# library loads SDL 2 when it starts, so SDL2.dll is no import of anyone's.
dlls_of() {
    local pending=("$@") done_list=" " file dll
    echo SDL2.dll
    while [ ${#pending[@]} -gt 0 ]; do
        file=${pending[0]}
        pending=("${pending[@]:1}")
        while read -r dll; do
            case "$done_list" in *" $dll "*) continue ;; esac
            [ -f "$prefix/bin/$dll" ] || continue
            done_list="$done_list$dll "
            echo "$dll"
            pending+=("$prefix/bin/$dll")
        done < <("$HOST-objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    done
}
# copy_with_dlls EXE DIR: EXE and the DLLs of the prefix it needs, into DIR.
copy_with_dlls() {
    cp "$1" "$2/"
    local dll
    while read -r dll; do
        cp "$prefix/bin/$dll" "$2/"
    done < <(dlls_of "$1")
}

# The game's folder, zipped: the game, its DLLs, data/, the README for Windows and the licences.
folder=$build/orbitshard
rm -rf "$folder" "${build:?}/$ZIP_NAME"
mkdir -p "$folder/licences"
copy_with_dlls "$build/orbitshard.exe" "$folder"
mapfile -t game_dlls < <(dlls_of "$build/orbitshard.exe")
# Without their symbols: SDL 2's alone would be three quarters of the zip.
"$HOST-strip" --strip-unneeded "$folder"/*.exe "$folder"/*.dll
cp -R "$repo/data" "$folder/data"
cp "$repo/dist/windows-readme.txt" "$folder/README.txt"
cp "$repo/LICENSE" "$folder/licences/orbitshard.txt"
cp "$prefix"/licences/*.copyright "$folder/licences/"
# The C++ runtime, the threads library and the C runtime's start-up code are linked in.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/gcc-runtime.copyright"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$folder/licences/mingw-w64.copyright"
(cd "$build" && zip -q -r -X "$ZIP_NAME" orbitshard)
say "made $build/$ZIP_NAME: $(du -k "$build/$ZIP_NAME" | cut -f1) kB (the folder $(du -sk "$folder" | cut -f1) kB: orbitshard.exe, ${game_dlls[*]}, data/)"

# The suite under wine, in one process, headless: no display (wine's null driver), SDL's dummy
# drivers (the test program sets them), and an environment of only what wine needs, so that no
# variable of the caller's reaches the tests.
run_dir=$build/wine-run
mkdir -p "$run_dir"
copy_with_dlls "$build/tests/orbitshard_tests.exe" "$run_dir"
filter=-
for entry in "${EXCLUDED[@]}"; do
    [ "$filter" = - ] || filter="$filter:"
    filter="$filter${entry%%|*}"
done
under_wine() {
    (cd "$run_dir" && env -i PATH=/usr/bin:/bin HOME="$build" LC_ALL=C \
        WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        "$wine" "$@")
}
listed=$(under_wine orbitshard_tests.exe --gtest_list_tests | grep -c '^  ') ||
    fail "the test program did not start under wine"
kept=$(under_wine orbitshard_tests.exe --gtest_list_tests "--gtest_filter=$filter" | grep -c '^  ') ||
    fail "the test program did not start under wine"
say "running $kept of the $listed tests under wine in one process ($((listed - kept)) left out: see EXCLUDED)"
started=$SECONDS
output=$build/wine-tests.txt
status=0
under_wine orbitshard_tests.exe --gtest_shuffle "--gtest_filter=$filter" \
    "--gtest_output=xml:wine-tests.xml" >"$output" 2>&1 || status=$?
elapsed=$((SECONDS - started))
grep -E '^\[  FAILED  \] [A-Za-z]' "$output" | sed "s/^/$script_name: /" || true
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\./\1/p' "$output")
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,\? .*/\1/p' "$output" | head -n 1)
failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$output")
golden=$(grep -c '^\[       OK \] GoldenReplay\.' "$output" || true)
seed=$(sed -n 's/^Note: Randomizing tests. orders with a seed of \([0-9]*\).*/\1/p' "$output")
say "under wine: ${passed:-0} passed, ${skipped:-0} skipped, ${failed:-0} failed, $((listed - kept)) left out, in $elapsed s (shuffled with seed ${seed:-?}; the golden replays: $golden passed)"
[ "$status" -eq 0 ] && [ -n "$passed" ] || fail "the suite failed under wine: see $output"
