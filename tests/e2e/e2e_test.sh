#!/usr/bin/env bash
# e2e_test.sh -- plays the real game as a player does: in an X server of its own (Xvfb), with key
# presses sent through the server, checked on screenshots of the window and, once, on the mixer's
# real output written by SDL's disk audio driver. What a screenshot, the saved game or the
# recorded audio shows is asked of the probe (tests/e2e/probe.cpp); this script drives the X
# server, the window manager, the keys and the game.
# Usage: e2e_test.sh CASE GAME DATA_DIR PROBE CLOSE_WINDOW_TOOL CMAKE BUILD_DIR INSTALL_COMPONENT
#        BIN_DIR VIRTUAL_PAD POINTER_FREE_TOOL
# with CASE one of play, sound, close_window, full_screen_key, whole_pixels, window_settings,
# bare_x_server
# (the last three install the game from BUILD_DIR and start it through its launcher, which the
# configured layout puts in BIN_DIR under the prefix), pad (played with the virtual pad library
# VIRTUAL_PAD, or - where it was not built) and focus_loss. POINTER_FREE_TOOL (or - where it was
# not built) tells whether the pointer is grabbed.
# Exits 77 (skipped) where the X tools are missing. With ORBITSHARD_SCREENSHOT_DIR set,
# the play case also leaves title.png, play.png and play.gif there.
set -euo pipefail
# Every tool's messages and numbers in one form, whatever the caller's locale; the game itself
# runs in the caller's own locale, as it would for the player (an empty LC_ALL counts as unset).
game_locale="LC_ALL=${LC_ALL-}"
export LC_ALL=C

case_name=${1:?case}
game=${2:?game binary}
data_dir=${3:?data directory}
probe=${4:?probe}
close_tool=${5:?close-window tool, or -}
cmake=${6:?cmake}
build_dir=${7:?build directory}
install_component=${8:?install component}
bin_dir=${9:?launcher directory, relative to the prefix}
virtual_pad=${10:?virtual pad library, or -}
pointer_tool=${11:?pointer-free tool, or -}

# The screen is exactly the game's size, so the full-screen window maps 1:1 onto it; the case
# with a window manager uses a screen twice as large each way.
SCREEN_W=320
SCREEN_H=240
STATE_FILE=orbitshard-state.dat
# S16LE stereo at the rate SDL picked for the disk driver (44100; the game asks for 16000).
AUDIO_RATE=44100
AUDIO_FRAME_BYTES=4
# Levels in sample units, of a full scale of 32768: music is heard above an RMS of 0.005 of it,
# a shot or the engine above a peak of 0.05.
MUSIC_RMS=164
HEARD_PEAK=1638
# A shot is heard within this long of its key.
SHOT_HEARD_MS=150

script_name=e2e.$case_name
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

scratch=
xvfb_pid=
wm_pid=
game_pid=

# A failed case keeps what it saw.
cleanup() {
    local status=$?
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$wm_pid" ]; then
        kill -TERM "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ -n "$scratch" ]; then
        if [ "$status" -eq 1 ]; then
            echo "e2e.$case_name: screenshots, logs and runs kept in $scratch" >&2
        else
            rm -rf "$scratch"
        fi
    fi
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The probe runs on the SDL the game will: it names a case that needs the compatibility library.
if reason=$("$probe" compat-only "e2e.$case_name"); then
    skip "$reason"
fi
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is not installed (Debian packages xvfb, xdotool, imagemagick; ./test.sh installs them)"
done
if [ -n "${ORBITSHARD_SCREENSHOT_DIR:-}" ]; then
    command -v convert >/dev/null 2>&1 || skip "convert is not installed (Debian package imagemagick)"
fi
case $case_name in
    full_screen_key | whole_pixels | window_settings)
        command -v openbox >/dev/null 2>&1 ||
            skip "openbox is not installed (Debian package openbox; ./test.sh installs it)"
        ;;
esac
case $case_name in
    full_screen_key | whole_pixels | window_settings | bare_x_server)
        for tool in xprop xdpyinfo xwininfo; do
            command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (Debian package x11-utils)"
        done
        ;;
esac
if [ "$case_name" = pad ] && [ ! -f "$virtual_pad" ]; then
    skip "the virtual pad was not built (it needs SDL 2's headers, Debian package libsdl2-dev)"
fi
if [ "$case_name" = focus_loss ]; then
    command -v xwininfo >/dev/null 2>&1 || skip "xwininfo is not installed (Debian package x11-utils)"
fi
if [ "$case_name" = close_window ] && [ ! -x "$close_tool" ]; then
    skip "the close-window tool was not built (it needs the X11 headers, Debian package libx11-dev)"
fi
[ -x "$game" ] || fail "no game binary at $game"
[ -x "$probe" ] || fail "no probe at $probe"
[ -f "$data_dir/images/redspot-e.bmp" ] || fail "no media in $data_dir"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-e2e-$case_name-XXXXXX")

# ---- the X server -------------------------------------------------------------------------

start_xvfb() {
    # -displayfd picks a free display number, so cases can run side by side.
    Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset \
        3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local end=$((SECONDS + 20))
    until [ -s "$scratch/display" ] && DISPLAY=":$(head -n 1 "$scratch/display")" \
        xdotool getdisplaygeometry >/dev/null 2>&1; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
        [ "$SECONDS" -lt "$end" ] || fail "Xvfb did not answer within 20 s"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$scratch/display")"
    export DISPLAY
    local geometry
    geometry=$(xdotool getdisplaygeometry)
    [ "$geometry" = "$SCREEN_W $SCREEN_H" ] || fail "the X screen is $geometry, not $SCREEN_W $SCREEN_H"
}

# ---- the game -----------------------------------------------------------------------------

# A directory to run the game in, with a copy of the media.
new_run_dir() {
    local dir="$scratch/$1"
    mkdir -p "$dir"
    cp -R "$data_dir" "$dir/data"
    echo "$dir"
}

# A sanitized build would report, at exit, what the X11, D-Bus and GL libraries that SDL loads on
# this path (and unloads again) keep for good; the tests with SDL's dummy drivers check the
# game's own memory, so leak checks are off here and every other check stays on.
NO_LEAK_CHECK="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# start_game DIR [NAME=VALUE...]: starts the game in DIR on our display, SDL on its X11 path.
start_game() {
    local dir=$1
    shift
    (cd "$dir" && exec env "$game_locale" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$NO_LEAK_CHECK" "$@" \
        "$game") </dev/null >"$dir/output.txt" 2>&1 &
    game_pid=$!
    window=
}

# The game installed from the build tree, as a player would have it, with a home of its own;
# the player's directory the launcher makes there is left in `run`.
install_game() {
    prefix="$scratch/prefix" home="$scratch/home"
    env -u DESTDIR "$cmake" --install "$build_dir" --component "$install_component" \
        --prefix "$prefix" >"$scratch/install.log" 2>&1 || fail "cmake --install: $(cat "$scratch/install.log")"
    run="$home/.local/share/orbitshard"
}

# start_launcher [NAME=VALUE...] [-- ARGUMENT...]: the installed launcher on our display, with
# none of the library's settings of our own but those given.
start_launcher() {
    local settings=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    env -u XDG_DATA_HOME -u SDL12COMPAT_SCALE_METHOD -u SDL12COMPAT_WINDOW_SCALING \
        -u SDL12COMPAT_MAX_VIDMODE "$game_locale" HOME="$home" SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=dummy "$NO_LEAK_CHECK" "${settings[@]}" "$prefix/$bin_dir/orbitshard" "$@" \
        </dev/null >"$scratch/output.txt" 2>&1 &
    game_pid=$!
    window=
}

# quit_at_title: Escape on a title screen the probe cannot read (a smoothly scaled one) until the
# game ends, 15 s at most. Just after a change of video mode a key may reach a window that SDL is
# replacing, and without a picture to wait for there is no telling when the new one takes keys;
# on the title a second Escape does what the first was meant to.
quit_at_title() {
    local end=$((SECONDS + 15)) pressed_at
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the game did not end within 15 s of Escape on the title"
        press Escape
        pressed_at=$SECONDS
        while kill -0 "$game_pid" 2>/dev/null && [ $((SECONDS - pressed_at)) -lt 3 ]; do
            sleep 0.05
        done
    done
    expect_exit_zero
}

# Waits for the game to end by itself and checks that it ended with status 0.
expect_exit_zero() {
    local end=$((SECONDS + 15))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || fail "the game did not end within 15 s"
        sleep 0.05
    done
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status; stderr.txt: $(cat "$run/stderr.txt" 2>/dev/null)"
}

# The game's window: the newest mapped one of its class. SDL replaces its first window while it
# sets the video mode, so this is looked up again for every screenshot.
find_window() {
    window=$(xdotool search --onlyvisible --class orbitshard 2>/dev/null | tail -n 1)
    [ -n "$window" ]
}

# The size the game's window must have for the next screenshot: the game's own, unless a case
# has switched it.
window_size="${SCREEN_W}x${SCREEN_H}"

# screenshot FILE: the game's window as a BMP; fails while there is no window to take.
screenshot() {
    find_window || return 1
    # import waits for a mouse click when its window has gone, hence the time limit.
    timeout 5 import -window "$window" "bmp3:$1" 2>>"$scratch/import.log" || return 1
    local size
    size=$("$probe" size "$1" 2>/dev/null) || return 1
    [ "$size" = "$window_size" ] || { last_seen="the window is $size, not $window_size"; return 1; }
}

# press KEY...: key presses through the X server (XTEST), as a keyboard makes them.
press() {
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key --delay 30 "$@"
}
hold() { xdotool windowfocus "$window" 2>/dev/null || true; xdotool keydown "$1"; }
release() { xdotool keyup "$1"; }

# close_window: what a window manager does on the close button: WM_DELETE_WINDOW.
close_window() {
    find_window || fail "no window to close"
    "$close_tool" "$window" || fail "could not send WM_DELETE_WINDOW to $window"
}

# await_pointer_free: no client holds the pointer grabbed (a game in a window must not keep it
# inside), within 20 s.
await_pointer_free() {
    if [ ! -x "$pointer_tool" ]; then
        say "the pointer's grab is not checked: the tool was not built (it needs libx11-dev)"
        return 0
    fi
    local end=$((SECONDS + 20)) answer
    until answer=$("$pointer_tool"); do
        [ "$SECONDS" -lt "$end" ] || fail "the pointer is still grabbed in the window: $answer"
        sleep 0.05
    done
}

# ---- asking the probe -----------------------------------------------------------------

background="$data_dir/images/redspot-e.bmp"

# ask IMAGE QUESTION [ARG...]: the probe's answer about a screenshot (see tests/e2e/probe.cpp);
# what it saw is kept in last_seen.
last_seen=
ask() {
    local image=$1
    shift
    local status=0
    last_seen=$("$probe" screen "$1" "$background" "$image" "${@:2}") || status=$?
    [ "$status" -le 1 ] || fail "the probe failed on $image"
    return "$status"
}

# await IMAGE QUESTION [ARG...]: screenshots into IMAGE until the answer is yes, 20 s at most.
await() {
    local image=$1
    shift
    local end=$((SECONDS + 20))
    while :; do
        if screenshot "$image" && ask "$image" "$@"; then
            return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            fail "$*: the game ended first; stderr.txt: $(cat "$run/stderr.txt" 2>/dev/null)"
        fi
        [ "$SECONDS" -lt "$end" ] || fail "$*: not seen within 20 s (last: ${last_seen:-no screenshot}; $image)"
        sleep 0.05
    done
}

# expect IMAGE QUESTION [ARG...]: the answer about a screenshot already taken must be yes.
expect() {
    ask "$@" || fail "$2 ${*:3}: not so in $1 (${last_seen})"
}

# expect_saved_game DIR RESUMABLE: a whole saved game, its resume flag as given; its fields are
# left in `saved`.
declare -A saved
expect_saved_game() {
    local file="$1/$STATE_FILE" fields line
    [ -f "$file" ] || fail "no $STATE_FILE was written"
    fields=$("$probe" saved "$file") || fail "$STATE_FILE is not a whole saved game"
    saved=()
    while IFS= read -r line; do
        saved[${line%%=*}]=${line#*=}
    done <<<"$fields"
    [ "${saved[resumable]}" -eq "$2" ] || fail "$STATE_FILE: the resume flag is ${saved[resumable]}, not $2"
}

# ---- the cases ----------------------------------------------------------------------------

keep_picture() { # FILE NAME: a PNG copy for the README, when asked for
    if [ -n "${ORBITSHARD_SCREENSHOT_DIR:-}" ]; then
        mkdir -p "$ORBITSHARD_SCREENSHOT_DIR"
        convert "$1" "png:$ORBITSHARD_SCREENSHOT_DIR/$2"
    fi
}

case_play() {
    start_xvfb

    say "first start: title, new game, thrust and fire, back to the title, quit"
    run=$(new_run_dir first)
    start_game "$run"
    await "$scratch/title.bmp" title
    expect "$scratch/title.bmp" title-first
    keep_picture "$scratch/title.bmp" title.png

    press space
    await "$scratch/new-game.bmp" new-game

    # Thrust held until the ship is seen off its start, however slowly a loaded machine runs
    # the game, then a shot. The game goes on at its own pace meanwhile: by the next picture a
    # rock may have hit the ship, which is the game going on too.
    hold Up
    await "$scratch/moving.bmp" ship-moved
    press space
    release Up
    await "$scratch/moved.bmp" moved-on
    keep_picture "$scratch/moved.bmp" play.png

    press Escape
    await "$scratch/title-again.bmp" title-continue
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    [ "${saved[shot0_vy]}" -lt 0 ] || fail "no shot was fired upwards (first shot's vy ${saved[shot0_vy]})"
    [ "${saved[ship_y]}" -ne 1920 ] || [ "${saved[lives]}" -lt 3 ] ||
        fail "the ship is still at its start (y 1920 in 1/16 pixel) and no ship was lost"

    say "second start: the saved game, given 2 lives and 1230 points, is continued"
    local level=${saved[level]}
    # Calm, so that the rocks of this run's random first level cannot cost a ship or earn points
    # before the continued game has been seen.
    "$probe" edit "$run/$STATE_FILE" lives=2 score=1230 calm || fail "could not edit the saved game"
    start_game "$run"
    await "$scratch/title-resume.bmp" title-continue
    press space
    await "$scratch/continued.bmp" game 2 1230
    press Escape
    await "$scratch/title-after-resume.bmp" title-continue
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    [ "${saved[score]}" -ge 1230 ] || fail "the continued game's score went from 1230 to ${saved[score]}"
    [ "${saved[lives]}" -ge 1 ] && [ "${saved[lives]}" -le 2 ] ||
        fail "the continued game has ${saved[lives]} lives, not 2"
    [ "${saved[level]}" -eq "$level" ] || fail "the level changed from $level to ${saved[level]}"

    if [ -n "${ORBITSHARD_SCREENSHOT_DIR:-}" ]; then
        record_animation
    fi
}

# A few seconds of a level being played, turned into an animated GIF for the README.
record_animation() {
    say "recording play.gif"
    run=$(new_run_dir animation)
    start_game "$run"
    await "$scratch/title-animation.bmp" title
    press space
    await "$scratch/animation-start.bmp" new-game
    mkdir -p "$scratch/frames"
    local i started_ms
    started_ms=$(date +%s%3N)
    for i in $(seq -w 1 60); do
        case $i in
            05) hold Left ;;
            12) release Left; press space ;;
            18) press space ;;
            22) hold Up ;;
            28) release Up; press space ;;
            36) hold Right ;;
            41) release Right; press space ;;
            48) press space ;;
        esac
        screenshot "$scratch/frames/$i.bmp" || fail "lost the window while recording"
        sleep 0.04
    done
    # Frames shown as far apart as they were taken, so the GIF plays at the game's speed.
    local delay_cs=$((($(date +%s%3N) - started_ms) / 60 / 10))
    press Escape
    await "$scratch/title-animation-end.bmp" title-continue
    press Escape
    expect_exit_zero
    convert -delay "$delay_cs" -loop 0 "$scratch"/frames/*.bmp -layers Optimize \
        "$ORBITSHARD_SCREENSHOT_DIR/play.gif"
}

case_close_window() {
    start_xvfb

    say "closing the window on the first title screen"
    run=$(new_run_dir from-title)
    start_game "$run"
    await "$scratch/title.bmp" title
    close_window
    expect_exit_zero
    expect_saved_game "$run" 0

    say "closing the window in a game"
    run=$(new_run_dir from-game)
    start_game "$run"
    await "$scratch/title-2.bmp" title
    press space
    await "$scratch/play.bmp" play
    close_window
    expect_exit_zero
    expect_saved_game "$run" 1

    say "closing the window on the title screen of a saved game keeps it resumable"
    start_game "$run"
    await "$scratch/title-3.bmp" title-continue
    close_window
    expect_exit_zero
    expect_saved_game "$run" 1
}

# ---- full screen and window ---------------------------------------------------------------

# openbox on our display, with its files in the scratch directory; up once it has claimed the
# screen, so that it honours the game's full-screen request.
start_window_manager() {
    local home="$scratch/wm-home"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$home/data" openbox --sm-disable --startup "touch '$scratch/wm-ready'" \
        >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    # Not its WM_CHECK property, which openbox sets early: a window mapped in the rest of its
    # start-up may be left unmanaged, or lose its focus (and SDL then minimises a full screen).
    # The start-up command runs once openbox is ready to manage windows.
    local end=$((SECONDS + 20))
    until [ -e "$scratch/wm-ready" ]; do
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start: $(cat "$scratch/openbox.log")"
        [ "$SECONDS" -lt "$end" ] || fail "openbox did not take the screen within 20 s"
        sleep 0.05
    done
}

# switch_to SIZE IMAGE QUESTION [ARG...]: Alt+Enter, then the window has SIZE and shows the answer.
switch_to() {
    local size=$1
    shift
    press alt+Return
    window_size=$size
    await "$@"
}

# window_geometry: "X Y WIDTH HEIGHT" of the game's window on the screen; fails while there is
# none (SDL may replace a window between the search and the question).
window_geometry() {
    find_window || return 1
    xwininfo -id "$window" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        $1 == "Width:" { w = $2 } $1 == "Height:" { h = $2 }
        END { if (h == "") exit 1; print x, y, w, h }'
}

# await_window_size SIZE: the game's window has SIZE (for a picture the probe cannot read).
await_window_size() {
    local end=$((SECONDS + 20)) geometry=
    while :; do
        geometry=$(window_geometry) || geometry=
        # shellcheck disable=SC2086 # split into its four numbers
        set -- "$1" $geometry
        [ "${4:-}x${5:-}" != "$1" ] || return 0
        [ "$SECONDS" -lt "$end" ] || fail "the window is ${4:-not there}x${5:-}, not $1, after 20 s"
        sleep 0.05
    done
}

# switch_to_size SIZE: Alt+Enter until the game's window has SIZE, 20 s at most, for a picture
# the probe cannot read: a key sent before the game reads keys in its new window (there is no
# picture to wait for) is lost, so it is sent again after a few seconds without the change.
switch_to_size() {
    local end=$((SECONDS + 20)) pressed_at geometry
    while :; do
        press alt+Return
        pressed_at=$SECONDS
        while [ $((SECONDS - pressed_at)) -lt 4 ]; do
            geometry=$(window_geometry) || geometry=
            # shellcheck disable=SC2086 # split into its four numbers
            set -- "$1" $geometry
            [ "${4:-}x${5:-}" != "$1" ] || return 0
            sleep 0.05
        done
        [ "$SECONDS" -lt "$end" ] || fail "the window is ${4:-not there}x${5:-}, not $1, after 20 s"
    done
}

# expect_centred: the game's window, with the frame the window manager draws around it (openbox
# adds a title bar above it and a border around it), lies in the middle of the screen, to the
# pixel an odd size leaves over. Without a frame the window itself must.
expect_centred() {
    local geometry extents tries=0
    until geometry=$(window_geometry); do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || fail "no window to measure"
        sleep 0.05
    done
    find_window || fail "no window to measure"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,) || extents=""
    [ -n "$extents" ] || extents="0 0 0 0"
    # shellcheck disable=SC2086 # split into their numbers
    set -- $geometry $extents
    local x=$(($1 - $5)) y=$(($2 - $7)) w=$(($3 + $5 + $6)) h=$(($4 + $7 + $8))
    local dx=$((x - (SCREEN_W - w) / 2)) dy=$((y - (SCREEN_H - h) / 2))
    say "window $3x$4 at $1,$2 on ${SCREEN_W}x${SCREEN_H}, its frame ${w}x$h at $x,$y"
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
        fail "the ${w}x$h frame of the $3x$4 window is at $x,$y, not centred on the ${SCREEN_W}x${SCREEN_H} screen"
}

# A 1280x960 screen with openbox, the game started by the installed launcher: full screen scales
# it four times; the launcher's window scale is the largest whole factor that fits nine tenths of
# the screen, 3, and a window reached with Alt+Enter has it, centred, every time.
case_full_screen_key() {
    SCREEN_W=1280
    SCREEN_H=960
    start_xvfb
    start_window_manager
    install_game
    local full=1280x960 windowed=960x720

    say "Alt+Enter on the title screen and in play, with a window manager"
    start_launcher
    window_size=$full
    await "$scratch/title-full.bmp" title
    switch_to "$windowed" "$scratch/title-window.bmp" title
    expect_centred
    await_pointer_free
    switch_to "$full" "$scratch/title-full-again.bmp" title

    press space
    await "$scratch/new-game-full.bmp" new-game
    # Nothing fired or thrust: the ship is still at the centre of a new game.
    switch_to "$windowed" "$scratch/new-game-window.bmp" new-game
    expect_centred
    await_pointer_free
    # Thrust in the window, then the same game in full screen, still moving on. (A rock may have
    # hit the ship by then: that too is the game going on, not starting afresh.)
    hold Up
    await "$scratch/moved-window.bmp" moved-on
    release Up
    switch_to "$full" "$scratch/moved-full.bmp" moved-on
    await "$scratch/later-full.bmp" changed-from "$scratch/moved-full.bmp"

    press Escape
    await "$scratch/title-end.bmp" title-continue
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    [ "${saved[shot0_vy]}" -eq 0 ] || fail "a shot was fired (first shot's vy ${saved[shot0_vy]})"
}

# Full screen on a display the picture does not fill by a whole factor (1920x1080 is 4.5 times
# 240 lines): every game pixel is a 4x4 square, centred on black, on the title and in play.
case_whole_pixels() {
    SCREEN_W=1920
    SCREEN_H=1080
    start_xvfb
    start_window_manager
    install_game

    say "full screen at 1920x1080"
    start_launcher
    window_size=1920x1080
    local answer shot
    for shot in title new-game; do
        if [ "$shot" = title ]; then
            await "$scratch/whole-$shot.bmp" title
        else
            press space
            await "$scratch/whole-$shot.bmp" new-game
        fi
        answer=$("$probe" whole-pixels "$scratch/whole-$shot.bmp") ||
            fail "the $shot screen is not whole pixels: $answer"
        [ "$answer" = "scale 4 at 320,60" ] || fail "the $shot screen shows $answer, not 4x centred"
    done
    press Escape
    await "$scratch/whole-end.bmp" title-continue
    press Escape
    expect_exit_zero
}

# What the README and the manual page say of the window, on the same screen: the launcher's
# --window starts in a centred window at its scale, which Alt+Enter takes to full screen and back;
# the example with the player's own settings opens full screen, and its window is twice the size.
case_window_settings() {
    SCREEN_W=1280
    SCREEN_H=960
    start_xvfb
    start_window_manager
    install_game

    say "orbitshard --window"
    start_launcher -- --window
    window_size=960x720
    await "$scratch/window-title.bmp" title
    expect_centred
    # A dock finds the running game under its menu entry by the window's class.
    local wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix"/share/applications/*.desktop)
    find_window || fail "no window"
    xprop -id "$window" WM_CLASS | grep -qF ", \"$wm_class\"" ||
        fail "the window's class is not the menu entry's $wm_class: $(xprop -id "$window" WM_CLASS)"
    await_pointer_free
    switch_to 1280x960 "$scratch/window-full.bmp" title
    switch_to 960x720 "$scratch/window-again.bmp" title
    expect_centred
    await_pointer_free
    press Escape
    expect_exit_zero
    if grep -q "fullscreen\|Simple DirectMedia error" "$run/stderr.txt"; then
        fail "--window logged a refused full screen: $(cat "$run/stderr.txt")"
    fi

    say "SDL12COMPAT_SCALE_METHOD=linear SDL12COMPAT_WINDOW_SCALING=2 orbitshard"
    start_launcher SDL12COMPAT_SCALE_METHOD=linear SDL12COMPAT_WINDOW_SCALING=2
    await_window_size 1280x960
    # Smooth scaling blurs the strokes past what the probe reads, so only the sizes are checked.
    switch_to_size 640x480
    expect_centred
    quit_at_title
}

# A bare X server, as after startx without a desktop: the installed launcher finds no window
# manager, so the game opens a window instead of a full screen that would show only a corner of
# the picture, scaled to fill the 640x480 screen.
case_bare_x_server() {
    SCREEN_W=640
    SCREEN_H=480
    start_xvfb

    say "the installed launcher on a 640x480 X server without a window manager"
    install_game
    start_launcher
    window_size=640x480
    await "$scratch/title.bmp" title
    press space
    await "$scratch/new-game.bmp" new-game
    press Escape
    await "$scratch/title-again.bmp" title-continue
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    grep -q "could not set up fullscreen video" "$run/stderr.txt" ||
        fail "the game was not kept from full screen: $(cat "$run/stderr.txt")"
}

# ---- a pad, and the focus ----------------------------------------------------------------

# A virtual game controller (tests/preload/virtual_pad.cpp) worked by the game's frame count: A
# starts a new game at frame 25, the stick turns the ship left, the right trigger thrusts for 20
# frames, A fires; Start goes back to the title at frame 300 and Back quits at frame 380.
PAD_SCRIPT="25:b0=1 28:b0=0 60:a0=-32768 63:a0=0 70:a5=32767 90:a5=0 95:b0=1 97:b0=0"
PAD_SCRIPT+=" 300:b6=1 303:b6=0 380:b4=1"

case_pad() {
    start_xvfb

    say "a game controller: new game, turn, thrust and fire, back to the title, quit"
    run=$(new_run_dir pad)
    # The window has no focus on a server without a window manager, where SDL 2 would keep the
    # pad's input from it. A sanitized game takes a preloaded library after the sanitizer's own.
    start_game "$run" "$NO_LEAK_CHECK:verify_asan_link_order=0" LD_PRELOAD="$virtual_pad" \
        ORBITSHARD_PAD_KIND=controller \
        ORBITSHARD_PAD_SCRIPT="$PAD_SCRIPT" SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
    await "$scratch/pad-moved.bmp" ship-moved
    await "$scratch/pad-title.bmp" title-continue
    expect_exit_zero
    expect_saved_game "$run" 1
    [ "${saved[shot0_vy]}" -lt 0 ] || fail "no shot was fired upwards (first shot's vy ${saved[shot0_vy]})"
    [ "${saved[ship_y]}" -ne 1920 ] || [ "${saved[lives]}" -lt 3 ] ||
        fail "the ship is still at its start (y 1920 in 1/16 pixel) and no ship was lost"
}

# A window that had the focus in play and loses it goes back to the title; the game stays
# resumable.
case_focus_loss() {
    start_xvfb

    say "the focus taken from the window in play"
    run=$(new_run_dir focus)
    start_game "$run"
    await "$scratch/title.bmp" title
    press space
    await "$scratch/new-game.bmp" new-game
    local root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    [ -n "$root" ] || fail "no root window id from xwininfo"
    xdotool windowfocus "$root"
    await "$scratch/title-after-focus.bmp" title-continue
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
}

# ---- sound --------------------------------------------------------------------------------

audio_size() { stat -c %s "$run/audio.raw" 2>/dev/null || echo 0; }

# Bytes of MILLISECONDS of audio, in whole frames.
audio_bytes() {
    local frames=$(($1 * AUDIO_RATE / 1000))
    echo $((frames * AUDIO_FRAME_BYTES))
}

# Waits until the disk driver has written MILLISECONDS more audio after byte MARK.
await_audio() { # MARK MILLISECONDS
    local target=$(($1 + $(audio_bytes "$2")))
    local end=$((SECONDS + 30))
    while [ "$(audio_size)" -lt "$target" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for audio"
        [ "$SECONDS" -lt "$end" ] || fail "the audio file stopped growing at $(audio_size) bytes"
        sleep 0.02
    done
}

# Byte offset of the first non-zero sample frame of a file, or nothing when it is all silent.
first_sound() { "$probe" first-sound "$1"; }

# Waits until there is sound in the audio file after byte MARK: the game has begun.
await_music() {
    local end=$((SECONDS + 20)) at
    while :; do
        at=$(first_sound "$run/audio.raw")
        if [ -n "$at" ]; then
            [ "$at" -gt "$1" ] || fail "sound started on the title screen, at byte $at"
            return 0
        fi
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for music"
        [ "$SECONDS" -lt "$end" ] || fail "no sound within 20 s of starting a game"
        sleep 0.01
    done
}

# level FILE FROM TO peak|rms: the probe's level of the audio between two byte offsets.
level() {
    local levels
    levels=$("$probe" audio-level "$1" "$2" "$3") || fail "no level of $1 between bytes $2 and $3"
    # shellcheck disable=SC2086 # split into the two levels
    set -- "$4" $levels
    case $1 in
        peak) echo "$2" ;;
        rms) echo "$3" ;;
    esac
}

milliseconds() { echo $(($1 * 1000 / AUDIO_FRAME_BYTES / AUDIO_RATE)); }

# One run with the disk audio driver: title, new game, (a shot, the engine), title, quit. The
# byte count of the audio file at each key press marks where it lands in the sound.
declare -A mark
audio_keys=yes
in_game() { if [ "$audio_keys" = yes ]; then "$@"; fi; }
audio_run() { # NAME yes|no: whether the keys in the game are pressed
    audio_keys=$2
    run=$(new_run_dir "$1")
    start_game "$run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/audio.raw"
    await "$scratch/$1-title.bmp" title
    await_audio 0 500
    mark[space]=$(audio_size)
    press space
    await_music "${mark[space]}"
    # Fire at once, while the rocks are still far off: the shot is then heard before it can
    # break a rock.
    mark[fire]=$(audio_size)
    in_game press space
    await_audio "${mark[fire]}" 600
    mark[up]=$(audio_size)
    in_game hold Up
    await_audio "${mark[up]}" 300
    mark[up_end]=$(audio_size)
    in_game release Up
    await_audio "${mark[up_end]}" 200
    mark[escape]=$(audio_size)
    press Escape
    await "$scratch/$1-title-again.bmp" title-continue
    await_audio "$(audio_size)" 500
    mark[quit]=$(audio_size)
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
}

case_sound() {
    start_xvfb

    say "a game with a shot and the engine, recorded by the disk audio driver"
    audio_run played yes
    local played="$run/audio.raw"
    local -A at
    local key
    for key in "${!mark[@]}"; do at[$key]=${mark[$key]}; done
    local onset
    onset=$(first_sound "$played")
    [ -n "$onset" ] || fail "the whole recording is silent"
    say "$(wc -c <"$played") bytes of audio; the music from $(milliseconds $((onset - at[space]))) ms after Space"

    [ "$(level "$played" 0 "${at[space]}" peak)" -eq 0 ] ||
        fail "there is sound on the first title screen, before any game"
    [ "$onset" -le $((at[space] + AUDIO_RATE * AUDIO_FRAME_BYTES)) ] ||
        fail "no music within a second of starting the game (first sound at byte $onset)"
    local quarter=$(((at[escape] - onset) / 4)) i rms
    for i in 0 1 2 3; do
        rms=$(level "$played" $((onset + i * quarter)) $((onset + (i + 1) * quarter)) rms)
        [ "$rms" -gt "$MUSIC_RMS" ] ||
            fail "the music is silent in quarter $((i + 1)) of the game (RMS $rms of 32768)"
    done
    rms=$(level "$played" "${at[escape]}" "${at[quit]}" rms)
    [ "$rms" -gt "$MUSIC_RMS" ] ||
        fail "the music stops on the title screen after the game (RMS $rms of 32768)"

    say "the same without a key in the game, to hear what the shot and the engine add"
    audio_run music_only no
    local quiet="$run/audio.raw" quiet_onset
    quiet_onset=$(first_sound "$quiet")
    [ -n "$quiet_onset" ] || fail "the recording without keys is silent"
    # The music is the same sample for sample from its first one, so the difference of the two
    # recordings, lined up there, is what the keys made.
    local difference="$scratch/difference.raw"
    "$probe" audio-difference "$played" "$onset" "$quiet" "$quiet_onset" "$difference" ||
        fail "the probe could not take the difference of the two recordings"
    local fire=$((at[fire] - onset)) up=$((at[up] - onset)) up_end=$((at[up_end] - onset))
    local peak
    peak=$(level "$difference" 0 "$fire" peak)
    [ "$peak" -eq 0 ] || fail "the two recordings differ before the shot (peak $peak): the music is not the same"
    # The shot sounds in the frame it is fired; a rock it breaks only after some frames of flight.
    local heard shot_end=$((fire + $(audio_bytes "$SHOT_HEARD_MS")))
    heard=$(first_sound "$difference")
    [ -n "$heard" ] || fail "the keys added no sound at all"
    say "the first sound the keys made came $(milliseconds $((heard - fire))) ms after the fire key"
    [ "$heard" -le "$shot_end" ] ||
        fail "nothing is heard within $SHOT_HEARD_MS ms of the fire key (first at byte $heard, key at $fire)"
    peak=$(level "$difference" "$fire" "$shot_end" peak)
    [ "$peak" -gt "$HEARD_PEAK" ] ||
        fail "no shot is heard after Space (peak of the difference $peak of 32768)"
    peak=$(level "$difference" "$up" "$up_end" peak)
    [ "$peak" -gt "$HEARD_PEAK" ] ||
        fail "no engine is heard while Up is held (peak of the difference $peak of 32768)"
}

case "$case_name" in
    play) case_play ;;
    sound) case_sound ;;
    close_window) case_close_window ;;
    full_screen_key) case_full_screen_key ;;
    whole_pixels) case_whole_pixels ;;
    window_settings) case_window_settings ;;
    bare_x_server) case_bare_x_server ;;
    pad) case_pad ;;
    focus_loss) case_focus_loss ;;
    *) fail "unknown case $case_name" ;;
esac
say "passed"
