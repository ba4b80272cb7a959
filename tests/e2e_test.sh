#!/usr/bin/env bash
# e2e_test.sh -- plays the real game as a player does: in an X server of its own (Xvfb), with key
# presses sent through the server, checked on screenshots of the window and, once, on the mixer's
# real output written by SDL's disk audio driver.
# Usage: e2e_test.sh play|sound|close_window GAME DATA_DIR CLOSE_WINDOW_TOOL
# Exits 77 (skipped) where the X or audio tools are missing. With ORBITSHARD_SCREENSHOT_DIR set,
# the play case also leaves title.png, play.png and play.gif there.
set -euo pipefail

case_name=${1:?case}
game=${2:?game binary}
data_dir=${3:?data directory}
close_tool=${4:?close-window tool, or -}

# The screen is exactly the game's size, so the full-screen window maps 1:1 onto it.
SCREEN_W=320
SCREEN_H=240
STATE_FILE=orbitshard-state.dat
STATE_SIZE=1827
# Offsets in the saved game.
AT_RESUMABLE=34
AT_LIVES=35
AT_LEVEL=36
AT_SCORE=39
AT_SHIP_Y=51
AT_SHOT0_VY=83
# S16LE stereo at the rate SDL picked for the disk driver (44100; the game asks for 16000).
AUDIO_RATE=44100
AUDIO_FRAME_BYTES=4

say() { echo "e2e.$case_name: $*"; }
skip() { say "SKIPPED: $*"; exit 77; }

scratch=
xvfb_pid=
game_pid=
keep_scratch=0
fail() {
    echo "e2e.$case_name: FAILED: $*" >&2
    keep_scratch=1
    exit 1
}

cleanup() {
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ -n "$scratch" ]; then
        if [ "$keep_scratch" = 1 ]; then
            echo "e2e.$case_name: screenshots, logs and runs kept in $scratch" >&2
        else
            rm -rf "$scratch"
        fi
    fi
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

for tool in Xvfb xdotool import convert identify; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is not installed (Debian packages xvfb, xdotool, imagemagick; ./test.sh installs them)"
done
if [ "$case_name" = sound ]; then
    command -v sox >/dev/null 2>&1 || skip "sox is not installed (Debian package sox)"
fi
if [ "$case_name" = close_window ] && [ ! -x "$close_tool" ]; then
    skip "the close-window tool was not built (it needs the X11 headers, Debian package libx11-dev)"
fi
[ -x "$game" ] || fail "no game binary at $game"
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
    export DISPLAY=":$(head -n 1 "$scratch/display")"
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
    (cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$NO_LEAK_CHECK" "$@" \
        "$game") </dev/null >"$dir/output.txt" 2>&1 &
    game_pid=$!
    window=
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

# screenshot FILE: the game's window as a PNG; fails while there is no window to take.
screenshot() {
    find_window || return 1
    # import waits for a mouse click when its window has gone, hence the time limit.
    timeout 5 import -window "$window" "$1" 2>>"$scratch/import.log" || return 1
    local size
    size=$(identify -format '%wx%h' "$1" 2>/dev/null) || return 1
    [ "$size" = "${SCREEN_W}x${SCREEN_H}" ] ||
        fail "the window is $size, not ${SCREEN_W}x${SCREEN_H}: the picture is scaled"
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

# ---- reading screenshots ------------------------------------------------------------------

# "x y r g b" lines for every pixel of an image.
pixel_list() {
    convert "$1" -alpha off -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)[,)].*/\1 \2 \3 \4 \5/p'
}

background_pixels=
load_background() {
    background_pixels="$scratch/background.txt"
    pixel_list "$data_dir/images/redspot-e.bmp" >"$background_pixels"
    [ "$(wc -l <"$background_pixels")" -eq $((SCREEN_W * SCREEN_H)) ] ||
        fail "the background image is not ${SCREEN_W}x${SCREEN_H}"
}

# Colour tests for one pixel (r, g, b) over the background pixel there (R, G, B). The screen
# surface has 16 bits, so the game's colours come back with their low bits changed.
PIXEL_TESTS='
function green() { return r <= 16 && g >= 240 && b <= 16 }
function cyan() { return r >= 112 && r <= 144 && g >= 240 && b >= 240 }
function score_blue() { return r >= 112 && r <= 144 && g >= 112 && g <= 144 && b >= 240 }
function white() { return r >= 240 && g >= 240 && b >= 240 }
function drawn() { return abs(r - R) > 24 || abs(g - G) > 24 || abs(b - B) > 24 }
function drawn_white() { return white() && drawn() }
function ship() { return drawn() && b >= 150 && b >= r + 40 && b >= g + 40 }
function bright_background() { return R + G + B >= 120 }
function shows_background() {
    return bright_background() && int(r / 8) == int(R / 8) && int(g / 4) == int(G / 4) &&
        int(b / 8) == int(B / 8)
}
function abs(v) { return v < 0 ? -v : v }
'

# measure IMAGE NAME:X0:Y0:X1:Y1:TEST...: sets seen[NAME] to the number of pixels inside the box
# (inclusive) that pass TEST, one of the colour tests above.
declare -A seen
measure() {
    local image=$1
    shift
    local specs="$*" line
    seen=()
    while read -r line; do
        seen[${line%%=*}]=${line#*=}
    done < <(pixel_list "$image" | awk -v specs="$specs" "$PIXEL_TESTS"'
        BEGIN {
            n = split(specs, list, " ")
            for (i = 1; i <= n; i++) {
                split(list[i], f, ":")
                name[i] = f[1]; x0[i] = f[2]; y0[i] = f[3]; x1[i] = f[4]; y1[i] = f[5]; test[i] = f[6]
                count[i] = 0
            }
        }
        NR == FNR { BR[$1, $2] = $3; BG[$1, $2] = $4; BB[$1, $2] = $5; next }
        {
            x = $1; y = $2; r = $3; g = $4; b = $5; R = BR[x, y]; G = BG[x, y]; B = BB[x, y]
            for (i = 1; i <= n; i++) {
                if (x < x0[i] || x > x1[i] || y < y0[i] || y > y1[i]) continue
                t = test[i]
                if (t == "green") hit = green()
                else if (t == "cyan") hit = cyan()
                else if (t == "score_blue") hit = score_blue()
                else if (t == "drawn_white") hit = drawn_white()
                else if (t == "ship") hit = ship()
                else if (t == "bright_background") hit = bright_background()
                else if (t == "shows_background") hit = shows_background()
                else { print "unknown test " t > "/dev/stderr"; exit 2 }
                if (hit) count[i]++
            }
        }
        END { for (i = 1; i <= n; i++) print name[i] "=" count[i] }
    ' "$background_pixels" -)
}

# Which of the six score digits (scale 10, 13 pixels apart from x 3) look alike: one letter per
# digit, the same letter for the same picture, "-" for a blank cell. "000000" gives AAAAAA.
# Background pixels that are white themselves are left out of the comparison.
score_digits() {
    pixel_list "$1" | awk '
        NR == FNR { lit[$1, $2] = $3 >= 200 && $4 >= 200 && $5 >= 200; next }
        $2 >= 3 && $2 <= 25 && $1 >= 3 && $1 < 3 + 6 * 13 {
            c = int(($1 - 3) / 13); p = ($1 - 3 - 13 * c) " " ($2 - 3)
            w[c, p] = $3 >= 240 && $4 >= 240 && $5 >= 240
            masked[c, p] = lit[$1, $2]
            if (w[c, p]) any[c] = 1
        }
        function alike(i, j,    x, y, p) {
            for (x = 0; x < 13; x++) for (y = 0; y <= 22; y++) {
                p = x " " y
                if (!masked[i, p] && !masked[j, p] && w[i, p] != w[j, p]) return 0
            }
            return 1
        }
        END {
            letters = "ABCDEF"; used = 0; out = ""
            for (i = 0; i < 6; i++) {
                if (!any[i]) { mark[i] = "-"; out = out "-"; continue }
                mark[i] = ""
                for (j = 0; j < i && mark[i] == ""; j++) if (mark[j] != "-" && alike(i, j)) mark[i] = mark[j]
                if (mark[i] == "") mark[i] = substr(letters, ++used, 1)
                out = out mark[i]
            }
            print out
        }
    ' "$background_pixels" -
}

# await CHECK IMAGE [SECONDS]: screenshots into IMAGE until CHECK IMAGE passes on one.
await() {
    local check=$1 image=$2 limit=${3:-20}
    local end=$((SECONDS + limit))
    while :; do
        if screenshot "$image" && "$check" "$image"; then
            return 0
        fi
        if ! kill -0 "$game_pid" 2>/dev/null; then
            fail "$check: the game ended first; stderr.txt: $(cat "$run/stderr.txt" 2>/dev/null)"
        fi
        [ "$SECONDS" -lt "$end" ] || fail "$check: not seen within $limit s (last: ${last_seen:-no screenshot}; $image)"
        sleep 0.05
    done
}

describe() {
    local key
    last_seen=
    for key in "$@"; do
        last_seen+="$key=${seen[$key]} "
    done
}

# The boxes of the title screen's lines: text at scale 5 is 8 pixels a character, 10 high,
# and the score lines are drawn twice, one pixel apart.
TITLE_BOXES='new_game:113:178:210:192:green continue:113:198:210:212:green high:103:3:193:18:cyan score_line:103:23:193:38:score_blue'

title_screen() {
    measure "$1" $TITLE_BOXES
    describe new_game continue high score_line
    [ "${seen[new_game]}" -ge 30 ] && [ "${seen[high]}" -ge 30 ]
}

title_with_continue() { title_screen "$1" && [ "${seen[continue]}" -ge 30 ]; }

# The play screen: the background image wherever it is bright enough to tell from black, and
# the life icons, whose noses are at (310 - 10 i, 4).
PLAY_BOXES='bright:0:0:319:239:bright_background background:0:0:319:239:shows_background life1:308:2:312:9:drawn_white life2:298:2:302:9:drawn_white life3:288:2:292:9:drawn_white ship_home:148:108:172:132:ship ship_column:146:40:174:239:ship'

play_screen() {
    measure "$1" $PLAY_BOXES
    describe bright background life1 life2 life3 ship_home ship_column
    [ "${seen[bright]}" -ge 1000 ] && [ $((seen[background] * 100)) -ge $((seen[bright] * 85)) ]
}

lives_shown() { # LIVES: life icons 1..LIVES drawn, the next one not
    local i
    for i in 1 2 3; do
        if [ "$i" -le "$1" ]; then
            [ "${seen[life$i]}" -ge 3 ] || return 1
        else
            [ "${seen[life$i]}" -eq 0 ] || return 1
        fi
    done
}

new_game_screen() {
    play_screen "$1" && lives_shown 3 && [ "${seen[ship_home]}" -ge 5 ] || return 1
    digits=$(score_digits "$1")
    last_seen+="score digits $digits"
    [ "$digits" = AAAAAA ]
}

# The ship has left the centre and is drawn further up or down its column (it flies straight
# up and wraps round).
ship_moved() {
    play_screen "$1" && [ "${seen[ship_home]}" -eq 0 ] &&
        [ $((seen[ship_column] - seen[ship_home])) -ge 5 ]
}

# A continued game with 2 lives and the score 001230.
continued_screen() {
    play_screen "$1" && lives_shown 2 || return 1
    digits=$(score_digits "$1")
    last_seen+="score digits $digits"
    [ "$digits" = AABCDA ]
}

# ---- the saved game -----------------------------------------------------------------------

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
int32_at() { od -An -td4 --endian=little -j "$2" -N4 "$1" | tr -d ' '; }

put_bytes() { # FILE OFFSET BYTE...
    local file=$1 offset=$2 byte
    shift 2
    for byte in "$@"; do
        printf "\\$(printf '%03o' "$byte")"
    done | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
put_int32() { put_bytes "$1" "$2" $(($3 & 255)) $(($3 >> 8 & 255)) $(($3 >> 16 & 255)) $(($3 >> 24 & 255)); }

# expect_saved_game DIR RESUMABLE: a complete saved game, its resume flag as given.
expect_saved_game() {
    local file="$1/$STATE_FILE" size
    [ -f "$file" ] || fail "no $STATE_FILE was written"
    size=$(wc -c <"$file")
    [ "$size" -eq "$STATE_SIZE" ] || fail "$STATE_FILE has $size bytes, not $STATE_SIZE"
    [ "$(head -c 22 "$file")" = "Orbitshard State File" ] || fail "$STATE_FILE has a wrong header"
    local resumable
    resumable=$(byte_at "$file" $AT_RESUMABLE)
    [ "$resumable" -eq "$2" ] || fail "$STATE_FILE: the resume flag is $resumable, not $2"
}

# ---- the cases ----------------------------------------------------------------------------

keep_picture() { # FILE NAME: a copy for the README, when asked for
    if [ -n "${ORBITSHARD_SCREENSHOT_DIR:-}" ]; then
        mkdir -p "$ORBITSHARD_SCREENSHOT_DIR"
        cp "$1" "$ORBITSHARD_SCREENSHOT_DIR/$2"
    fi
}

case_play() {
    start_xvfb
    load_background

    say "first start: title, new game, thrust and fire, back to the title, quit"
    run=$(new_run_dir first)
    start_game "$run"
    await title_screen "$scratch/title.png"
    [ "${seen[continue]}" -eq 0 ] || fail "X - CONTINUE is offered with no game to continue"
    [ "${seen[score_line]}" -eq 0 ] || fail "a score line is shown before any game"
    keep_picture "$scratch/title.png" title.png

    press space
    await new_game_screen "$scratch/new-game.png"

    # Less than half a second of thrust takes the ship well clear of where it started.
    hold Up
    sleep 0.4
    press space
    release Up
    await ship_moved "$scratch/moved.png" 10
    keep_picture "$scratch/moved.png" play.png

    press Escape
    await title_with_continue "$scratch/title-again.png"
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    local shot_vy
    shot_vy=$(int32_at "$run/$STATE_FILE" $AT_SHOT0_VY)
    [ "$shot_vy" -lt 0 ] || fail "no shot was fired upwards (first shot's vy $shot_vy)"
    local ship_y
    ship_y=$(int32_at "$run/$STATE_FILE" $AT_SHIP_Y)
    [ "$ship_y" -ne 1920 ] || fail "the ship is still at its start (y 1920 in 1/16 pixel)"

    say "second start: the saved game, given 2 lives and 1230 points, is continued"
    local level
    level=$(byte_at "$run/$STATE_FILE" $AT_LEVEL)
    put_bytes "$run/$STATE_FILE" $AT_LIVES 2
    put_int32 "$run/$STATE_FILE" $AT_SCORE 1230
    start_game "$run"
    await title_screen "$scratch/title-resume.png"
    [ "${seen[continue]}" -ge 30 ] || fail "the first title screen does not offer X - CONTINUE"
    press space
    await continued_screen "$scratch/continued.png"
    press Escape
    await title_with_continue "$scratch/title-after-resume.png"
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
    local lives score
    lives=$(byte_at "$run/$STATE_FILE" $AT_LIVES)
    score=$(int32_at "$run/$STATE_FILE" $AT_SCORE)
    [ "$score" -ge 1230 ] || fail "the continued game's score went from 1230 to $score"
    [ "$lives" -ge 1 ] && [ "$lives" -le 2 ] || fail "the continued game has $lives lives, not 2"
    [ "$(byte_at "$run/$STATE_FILE" $AT_LEVEL)" -eq "$level" ] || fail "the level changed"

    if [ -n "${ORBITSHARD_SCREENSHOT_DIR:-}" ]; then
        record_animation
    fi
}

# A few seconds of a level being played, turned into an animated GIF for the README.
record_animation() {
    say "recording play.gif"
    run=$(new_run_dir animation)
    start_game "$run"
    await title_screen "$scratch/title-animation.png"
    press space
    await new_game_screen "$scratch/animation-start.png"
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
        screenshot "$scratch/frames/$i.png" || fail "lost the window while recording"
        sleep 0.04
    done
    # Frames shown as far apart as they were taken, so the GIF plays at the game's speed.
    local delay_cs=$((($(date +%s%3N) - started_ms) / 60 / 10))
    press Escape
    await title_with_continue "$scratch/title-animation-end.png"
    press Escape
    expect_exit_zero
    convert -delay "$delay_cs" -loop 0 "$scratch"/frames/*.png -layers Optimize \
        "$ORBITSHARD_SCREENSHOT_DIR/play.gif"
}

case_close_window() {
    start_xvfb
    load_background

    say "closing the window on the first title screen"
    run=$(new_run_dir from-title)
    start_game "$run"
    await title_screen "$scratch/title.png"
    close_window
    expect_exit_zero
    expect_saved_game "$run" 0

    say "closing the window in a game"
    run=$(new_run_dir from-game)
    start_game "$run"
    await title_screen "$scratch/title-2.png"
    press space
    await play_screen "$scratch/play.png"
    close_window
    expect_exit_zero
    expect_saved_game "$run" 1

    say "closing the window on the title screen of a saved game keeps it resumable"
    start_game "$run"
    await title_with_continue "$scratch/title-3.png"
    close_window
    expect_exit_zero
    expect_saved_game "$run" 1
}

# ---- sound --------------------------------------------------------------------------------

audio_size() { stat -c %s "$run/audio.raw" 2>/dev/null || echo 0; }

# Waits until the disk driver has written SECONDS more audio after byte MARK.
await_audio() { # MARK SECONDS
    local target
    target=$(awk -v m="$1" -v s="$2" -v r=$AUDIO_RATE -v f=$AUDIO_FRAME_BYTES 'BEGIN { print m + int(s * r) * f }')
    local end=$((SECONDS + 30))
    while [ "$(audio_size)" -lt "$target" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for audio"
        [ "$SECONDS" -lt "$end" ] || fail "the audio file stopped growing at $(audio_size) bytes"
        sleep 0.02
    done
}

# Byte offset of the first non-zero sample frame of a file, or nothing when it is all silent.
# cmp's report is read in the C locale, where it says "char N" (others say "byte N").
first_sound() {
    local at
    at=$(LC_ALL=C cmp "$1" /dev/zero 2>/dev/null | sed -n 's/.* differ: [a-z]* \([0-9]*\),.*/\1/p') || true
    if [ -n "$at" ]; then
        echo $(((at - 1) / AUDIO_FRAME_BYTES * AUDIO_FRAME_BYTES))
    fi
}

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

RAW_AUDIO=(-t raw -r "$AUDIO_RATE" -e signed -b 16 -c 2 -L)

# level FILE FROM TO STATISTIC: sox's statistic ("Maximum amplitude", "RMS amplitude") of the
# audio between two byte offsets.
level() {
    local from=$(($2 / AUDIO_FRAME_BYTES)) length=$((($3 - $2) / AUDIO_FRAME_BYTES))
    [ "$length" -gt 0 ] || fail "empty stretch of audio $2..$3"
    sox "${RAW_AUDIO[@]}" "$1" -n trim "${from}s" "${length}s" stat 2>&1 |
        awk -v want="$4" '{ name = $0; sub(/:.*/, "", name); gsub(/ +/, " ", name) }
            name == want { print $NF }'
}

milliseconds() { echo $(($1 * 1000 / AUDIO_FRAME_BYTES / AUDIO_RATE)); }

above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# One run with the disk audio driver: title, new game, (a shot, the engine), title, quit. The
# byte count of the audio file at each key press marks where it lands in the sound.
declare -A mark
audio_keys=yes
in_game() { if [ "$audio_keys" = yes ]; then "$@"; fi; }
audio_run() { # NAME yes|no: whether the keys in the game are pressed
    audio_keys=$2
    run=$(new_run_dir "$1")
    start_game "$run" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/audio.raw"
    await title_screen "$scratch/$1-title.png"
    await_audio 0 0.5
    mark[space]=$(audio_size)
    press space
    await_music "${mark[space]}"
    # Fire at once, while the rocks are still far off: the shot is then heard before it can
    # break a rock.
    mark[fire]=$(audio_size)
    in_game press space
    await_audio "${mark[fire]}" 0.6
    mark[up]=$(audio_size)
    in_game hold Up
    await_audio "${mark[up]}" 0.3
    mark[up_end]=$(audio_size)
    in_game release Up
    await_audio "${mark[up_end]}" 0.2
    mark[escape]=$(audio_size)
    press Escape
    await title_with_continue "$scratch/$1-title-again.png"
    await_audio "$(audio_size)" 0.5
    mark[quit]=$(audio_size)
    press Escape
    expect_exit_zero
    expect_saved_game "$run" 1
}

case_sound() {
    start_xvfb
    load_background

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

    [ "$(level "$played" 0 "${at[space]}" "Maximum amplitude")" = 0.000000 ] ||
        fail "there is sound on the first title screen, before any game"
    [ "$onset" -le $((at[space] + AUDIO_RATE * AUDIO_FRAME_BYTES)) ] ||
        fail "no music within a second of starting the game (first sound at byte $onset)"
    local quarter=$(((at[escape] - onset) / 4 / AUDIO_FRAME_BYTES * AUDIO_FRAME_BYTES)) i rms
    for i in 0 1 2 3; do
        rms=$(level "$played" $((onset + i * quarter)) $((onset + (i + 1) * quarter)) "RMS amplitude")
        above "$rms" 0.005 || fail "the music is silent in quarter $((i + 1)) of the game (RMS $rms)"
    done
    rms=$(level "$played" "${at[escape]}" "${at[quit]}" "RMS amplitude")
    above "$rms" 0.005 || fail "the music stops on the title screen after the game (RMS $rms)"

    say "the same without a key in the game, to hear what the shot and the engine add"
    audio_run music_only no
    local quiet="$run/audio.raw" quiet_onset
    quiet_onset=$(first_sound "$quiet")
    [ -n "$quiet_onset" ] || fail "the recording without keys is silent"
    # The music is the same sample for sample from its first one, so the difference of the two
    # recordings, lined up there, is what the keys made.
    local played_tail="$scratch/played-from-music.raw" quiet_tail="$scratch/quiet-from-music.raw"
    tail -c +$((onset + 1)) "$played" >"$played_tail"
    tail -c +$((quiet_onset + 1)) "$quiet" >"$quiet_tail"
    local difference="$scratch/difference.raw"
    sox -D -m "${RAW_AUDIO[@]}" -v 1 "$played_tail" "${RAW_AUDIO[@]}" -v -1 "$quiet_tail" \
        "${RAW_AUDIO[@]}" "$difference"
    local fire=$((at[fire] - onset)) up=$((at[up] - onset)) up_end=$((at[up_end] - onset))
    local peak
    peak=$(level "$difference" 0 "$fire" "Maximum amplitude")
    [ "$peak" = 0.000000 ] || fail "the two recordings differ before the shot (peak $peak): the music is not the same"
    # The shot sounds in the frame it is fired; a rock it breaks only after some frames of flight.
    local heard shot_end=$((fire + AUDIO_RATE * 15 / 100 * AUDIO_FRAME_BYTES))
    heard=$(first_sound "$difference")
    [ -n "$heard" ] || fail "the keys added no sound at all"
    say "the first sound the keys made came $(milliseconds $((heard - fire))) ms after the fire key"
    [ "$heard" -le "$shot_end" ] ||
        fail "nothing is heard within 0.15 s of the fire key (first at byte $heard, key at $fire)"
    peak=$(level "$difference" "$fire" "$shot_end" "Maximum amplitude")
    above "$peak" 0.05 || fail "no shot is heard after Space (peak of the difference $peak)"
    peak=$(level "$difference" "$up" "$up_end" "Maximum amplitude")
    above "$peak" 0.05 || fail "no engine is heard while Up is held (peak of the difference $peak)"
}

case "$case_name" in
    play) case_play ;;
    sound) case_sound ;;
    close_window) case_close_window ;;
    *) fail "unknown case $case_name" ;;
esac
say "passed"
