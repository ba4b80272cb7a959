#!/bin/sh
# scripts_test.sh -- the two commands of the quick start, run from a copy with stand-ins: play.sh
# without a display, and the closing summary of test.sh over suites that pass, fail, skip and
# do not build.
# Usage: scripts_test.sh CASE SOURCE_DIR WORK_DIR
set -eu

case_name=$1 source=$2 work=$3/$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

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

    # With a display, or a video driver named, it goes on (here to the installer, which stops it).
    for setting in DISPLAY=:99 WAYLAND_DISPLAY=wayland-9 SDL_VIDEODRIVER=kmsdrm; do
        rm -f "$work/scripts/installer-ran"
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$setting" INSTALLER_STATUS=3 \
            "$work/play.sh" >"$work/out" 2>&1 || true
        [ -e "$work/scripts/installer-ran" ] || fail "play.sh stopped with $setting: $(cat "$work/out")"
    done
    rm -rf "$work"
}

# A project of ctest cases standing in for the suites: the main project has a pass, a failure
# whose output holds a summary line of its own, and a skip, and does not configure when
# sanitized; the fuzz project passes.
write_projects() {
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
    cat >"$work/tests/fuzz/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(stand_in_fuzz NONE)
enable_testing()
add_test(NAME fuzz.replay COMMAND true)
add_test(NAME fuzz.explore COMMAND true)
EOF
}

check_test_summary() {
    copy_script test.sh
    write_projects
    status=0
    (cd "$work" && ./test.sh) >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "test.sh succeeded although a suite failed"
    # The summary is the last thing printed, every suite in it, in order.
    tail -n 7 "$work/out" | sed 's/  */ /g' >"$work/summary"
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
    grep -q '^ *sanitize *build-sanitize/ *1 passed, 0 failed, 1 skipped$' "$work/out" ||
        fail "no line for the sanitized suite: $(cat "$work/out")"
    rm -rf "$work"
}

case $case_name in
    play_without_display) check_play_without_display ;;
    test_summary) check_test_summary ;;
    *) fail "unknown case $case_name" ;;
esac
