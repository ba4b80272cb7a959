#!/bin/sh
# scripts_test.sh -- the two commands of the quick start, run from a copy with stand-ins: play.sh
# without a display, play.sh's window settings (the installed launcher's), and the closing
# summary of test.sh over suites that pass, fail, skip and do not build; and the package build's
# refusals when git will not read the checkout.
# Usage: scripts_test.sh CASE SOURCE_DIR WORK_DIR
set -eu

case_name=$1 source=$2 work=$3/$1

script_name=scripts.$case_name
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

# A copy of script $1 in $work, beside a package installer that records that it ran and stops.
copy_script() {
    rm -rf "$work"
    mkdir -p "$work/scripts" "$work/dist"
    cp "$source/$1" "$work/$1"
    cp "$source/dist/launch-settings.sh" "$work/dist/"
    cat >"$work/scripts/install-deps.sh" <<'EOF'
#!/bin/sh
touch "$(dirname "$0")/installer-ran"
exit "${INSTALLER_STATUS:-0}"
EOF
    chmod +x "$work/scripts/install-deps.sh"
}

check_play_without_display() {
    copy_script play.sh
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$work/play.sh" >"$work/out" 2>&1 ||
        status=$?
    [ "$status" -ne 0 ] || fail "play.sh succeeded without a display"
    grep -q 'DISPLAY nor WAYLAND_DISPLAY' "$work/out" || fail "no word of the display: $(cat "$work/out")"
    [ ! -e "$work/scripts/installer-ran" ] || fail "play.sh went on to install and build"

    # With a display that answers, or a video driver named, it goes on (here to the installer,
    # which stops it). The X display is asked through stand-ins of the X tools.
    fakes=$work/fakes
    mkdir -p "$fakes"
    # shellcheck disable=SC2016 # expanded by the stand-in, not here
    printf '#!/bin/sh\nexit "${FAKE_X_STATUS:-0}"\n' >"$fakes/xdpyinfo"
    chmod +x "$fakes/xdpyinfo"
    for setting in DISPLAY=:99 WAYLAND_DISPLAY=wayland-9 SDL_VIDEODRIVER=kmsdrm; do
        rm -f "$work/scripts/installer-ran"
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$setting" INSTALLER_STATUS=3 \
            PATH="$fakes:$PATH" "$work/play.sh" >"$work/out" 2>&1 || true
        [ -e "$work/scripts/installer-ran" ] || fail "play.sh stopped with $setting: $(cat "$work/out")"
    done

    # --help, --version and an unknown option are answered by the game, which needs no display.
    for argument in --help --version --bogus; do
        rm -f "$work/scripts/installer-ran"
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER INSTALLER_STATUS=3 \
            "$work/play.sh" "$argument" >"$work/out" 2>&1 || true
        [ -e "$work/scripts/installer-ran" ] ||
            fail "play.sh $argument stopped without a display: $(cat "$work/out")"
    done

    # An X display that does not answer is refused in one line, before anything is built.
    rm -f "$work/scripts/installer-ran"
    status=0
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99 FAKE_X_STATUS=1 PATH="$fakes:$PATH" \
        "$work/play.sh" >"$work/out" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "play.sh with a display that does not answer: status $status"
    [ "$(cat "$work/out")" = "./play.sh: the X display :99 does not answer; run it from a terminal of a desktop session that is running." ] ||
        fail "play.sh with a display that does not answer said: $(cat "$work/out")"
    [ ! -e "$work/scripts/installer-ran" ] || fail "play.sh went on with a display that does not answer"
    rm -rf "$work"
}

# play.sh starts the game with the window settings the installed launcher gives: stand-ins for
# cmake (whose build leaves a game that writes down its settings) and for the X tools, which
# answer for a 1920x1080 display with a window manager.
check_play_settings() {
    copy_script play.sh
    fakes=$work/fakes
    mkdir -p "$fakes"
    cat >"$fakes/cmake" <<'EOF'
#!/bin/sh
[ "$1" = --build ] || exit 0
mkdir -p build
printf '#!/bin/sh\necho "${SDL12COMPAT_SCALE_METHOD:--} ${SDL12COMPAT_WINDOW_SCALING:--} ${SDL12COMPAT_MAX_VIDMODE:--} ${SDL_RENDER_DRIVER:--} ${SDL_FRAMEBUFFER_ACCELERATION:--} $*" >"%s"\n' \
    "$PWD/settings" >build/orbitshard
chmod +x build/orbitshard
EOF
    printf '#!/bin/sh\necho "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x20020b"\n' >"$fakes/xprop"
    printf '#!/bin/sh\necho "  dimensions:    1920x1080 pixels (508x285 millimeters)"\n' >"$fakes/xdpyinfo"
    chmod +x "$fakes"/*
    for case in "|nearest 4 - software 0 " "--window|nearest 4 320x200 software 0 --window"; do
        arguments=${case%%|*} expected=${case#*|}
        rm -f "$work/settings"
        # shellcheck disable=SC2086 # no argument, or one
        env -u SDL12COMPAT_SCALE_METHOD -u SDL12COMPAT_WINDOW_SCALING -u SDL12COMPAT_MAX_VIDMODE \
            -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION DISPLAY=:7 PATH="$fakes:$PATH" "$work/play.sh" $arguments >"$work/out" 2>&1 ||
            fail "play.sh $arguments: $(cat "$work/out")"
        [ "$(cat "$work/settings")" = "$expected" ] ||
            fail "play.sh $arguments started the game with '$(cat "$work/settings")', not '$expected'"
    done
    rm -rf "$work"
}

# scripts/build-deb.sh where git refuses the checkout, through a stand-in git: the cause named
# (git's safe-directory check of another user's clone, or no checkout at all), and an output
# directory the run made is gone again while one that was there stays.
check_build_deb_refusals() {
    rm -rf "$work"
    mkdir -p "$work/fakes" "$work/existing"
    cat >"$work/fakes/git" <<'EOF'
#!/bin/sh
if [ "$FAKE_GIT" = dubious ]; then
    echo "fatal: detected dubious ownership in repository at '/somewhere'" >&2
    echo "To add an exception for this directory, call:" >&2
    printf '\n\tgit config --global --add safe.directory /somewhere\n' >&2
else
    echo "fatal: not a git repository (or any of the parent directories): .git" >&2
fi
exit 128
EOF
    chmod +x "$work/fakes/git"
    for case in "dubious|belongs to another user (git's safe.directory check)" \
        "none|is not a git checkout"; do
        kind=${case%%|*} said=${case#*|}
        for out in "$work/made/by-the-run" "$work/existing"; do
            status=0
            FAKE_GIT=$kind PATH="$work/fakes:$PATH" "$source/scripts/build-deb.sh" "$out" \
                >"$work/out" 2>&1 || status=$?
            [ "$status" -ne 0 ] || fail "$kind: build-deb.sh succeeded"
            grep -qF "$said" "$work/out" || fail "$kind: not said: $(cat "$work/out")"
        done
        [ ! -e "$work/made/by-the-run" ] || fail "$kind: the output directory it made was left"
        [ -d "$work/existing" ] || fail "$kind: the output directory that was there is gone"
    done
    rm -rf "$work"
}

# Projects of ctest cases standing in for the suites, configured by the real presets and read by
# the real result reader: the main project has a pass, a failure whose output holds a summary
# line of its own, and a skip, and does not configure when sanitized; the fuzz project passes.
write_projects() {
    cp "$source/CMakePresets.json" "$source/scripts/ctest_results.py" "$work/"
    mv "$work/ctest_results.py" "$work/scripts/"
    cat >"$work/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(stand_in NONE)
if(ORBITSHARD_SANITIZE)
    message(FATAL_ERROR "this stand-in does not build sanitized")
endif()
enable_testing()
add_test(NAME main.passes COMMAND true)
add_test(NAME main.fails COMMAND sh -c "echo '100% tests passed, 0 tests failed out of 7'; exit 1")
add_test(NAME main.skips COMMAND sh -c "exit 77")
set_tests_properties(main.skips PROPERTIES SKIP_RETURN_CODE 77)
EOF
    mkdir -p "$work/tests/fuzz"
    cp "$source/tests/fuzz/CMakePresets.json" "$work/tests/fuzz/"
    cat >"$work/tests/fuzz/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(stand_in_fuzz NONE)
enable_testing()
add_test(NAME fuzz.replay COMMAND true)
add_test(NAME fuzz.explore COMMAND true)
EOF
}

check_test_summary() {
    # As in the package's clean build root, which has no python.
    [ -x /usr/bin/python3 ] || skip "test.sh reads ctest's reports with Debian's python3"
    copy_script test.sh
    write_projects
    status=0
    (cd "$work" && ./test.sh) >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "test.sh succeeded although a suite failed"
    # The summary is the last thing printed, every suite in it, in order, each with its time.
    grep -q '^ *release *build/ .* in [0-9][0-9]* s$' "$work/out" || fail "no time: $(cat "$work/out")"
    tail -n 7 "$work/out" | sed -e 's/  */ /g' -e 's/ in [0-9][0-9]* s$//' >"$work/summary"
    cat >"$work/expected" <<'EOF'
Summary of ./test.sh:
 release build/ 1 passed, 1 failed, 1 skipped
 failed: main.fails
 skipped: main.skips
 sanitize build-sanitize/ not built
 fuzz build-fuzz/ 2 passed, 0 failed, 0 skipped
FAILED: see the suites above.
EOF
    diff "$work/expected" "$work/summary" || fail "wrong summary; the whole output: $(cat "$work/out")"

    # All passing: the same summary, and success.
    sed -i -e '/main.fails/d' -e '/ORBITSHARD_SANITIZE/,/endif/d' "$work/CMakeLists.txt"
    (cd "$work" && ./test.sh) >"$work/out" 2>&1 || fail "test.sh failed: $(cat "$work/out")"
    [ "$(tail -n 1 "$work/out")" = "All suites passed." ] || fail "no success line: $(cat "$work/out")"
    grep -q '^ *sanitize *build-sanitize/ *1 passed, 0 failed, 1 skipped in [0-9]* s$' "$work/out" ||
        fail "no line for the sanitized suite: $(cat "$work/out")"

    # The quick run: the Release suite alone, without what is labelled slow.
    printf '%s\n' 'add_test(NAME main.slow COMMAND false)' \
        'set_tests_properties(main.slow PROPERTIES LABELS slow)' >>"$work/CMakeLists.txt"
    (cd "$work" && ./test.sh --quick) >"$work/out" 2>&1 || fail "test.sh --quick failed: $(cat "$work/out")"
    tail -n 4 "$work/out" | sed -e 's/  */ /g' -e 's/ in [0-9][0-9]* s$//' >"$work/summary"
    printf '%s\n' 'Summary of ./test.sh:' ' release build/ 1 passed, 0 failed, 1 skipped' \
        ' skipped: main.skips' 'All suites passed.' >"$work/expected"
    diff "$work/expected" "$work/summary" || fail "wrong quick summary: $(cat "$work/out")"
    rm -rf "$work"
}

case $case_name in
    play_without_display) check_play_without_display ;;
    play_settings) check_play_settings ;;
    build_deb_refusals) check_build_deb_refusals ;;
    test_summary) check_test_summary ;;
    *) fail "unknown case $case_name" ;;
esac
