#!/usr/bin/env bash
# presentation_cpu.sh -- what each way of presenting the picture costs the whole game process:
# its CPU (user and system time of all its threads) over a stretch of play, in a window and in
# full screen, on an X server of its own (Xvfb, whose OpenGL is Mesa's software renderer, as on
# machines without a GPU driver) with openbox; and whether the window's picture is sharp (every
# game pixel a block of one colour at the window's scale). Prints a table; fails nothing (docs/window.md).
# Usage: bench/presentation_cpu.sh [GAME [SECONDS [RUNS [WIDTHxHEIGHT]]]]
#   GAME defaults to build/orbitshard, SECONDS of play measured per run to 30, RUNS to 3, the
#   screen to 1920x1080.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/orbitshard}")
seconds=${2:-30}
runs=${3:-3}
screen=${4:-1920x1080}
for tool in Xvfb openbox xdotool import python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 77; }
done
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 1; }

# Each candidate: a name, then the library settings it sets (NAME=VALUE) or clears (-NAME), on
# top of what the launcher chooses.
candidates=(
    "launcher's default|"
    "SDL picks its renderer|-SDL_RENDER_DRIVER -SDL_FRAMEBUFFER_ACCELERATION"
    "software renderer alone|SDL_RENDER_DRIVER=software -SDL_FRAMEBUFFER_ACCELERATION"
    "software renderer, no GL framebuffer|SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-presentation.XXXXXX")
xvfb_pid="" wm_pid="" game_pid=""
cleanup() {
    for pid in $game_pid $wm_pid $xvfb_pid; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until [ -s "$work/display" ]; do sleep 0.05; done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable \
    --startup "touch '$work/wm-ready'" >"$work/openbox.log" 2>&1 &
wm_pid=$!
until [ -e "$work/wm-ready" ]; do sleep 0.05; done

mkdir "$work/run"
ln -s "$PWD/data" "$work/run/data"
ticks_per_second=$(getconf CLK_TCK)

# CPU ticks (user + system, every thread) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Of the changes of colour between neighbouring pixels of the window, the share (in %) that lie
# on the lines between its SCALE x SCALE blocks: 100 where every game pixel is a block of one
# colour, less where scaling blends or draws pixels of unequal sizes.
sharp_share() { # IMAGE.ppm SCALE
    python3 - "$1" "$2" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
scale = int(sys.argv[2])
fields, at = [], 0
while len(fields) < 4:  # P6 WIDTH HEIGHT MAX(255), then one whitespace byte
    while data[at:at + 1].isspace():
        at += 1
    start = at
    while not data[at:at + 1].isspace():
        at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
def pixel(x, y):
    return pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
on_grid = changes = 0
for y in range(height):
    for x in range(width):
        here = pixel(x, y)
        for dx, dy, along in ((1, 0, x + 1), (0, 1, y + 1)):
            if x + dx < width and y + dy < height and pixel(x + dx, y + dy) != here:
                changes += 1
                on_grid += along % scale == 0
print(f"{100.0 * on_grid / max(changes, 1):.1f}")
EOF
}

# One run: the game started as the launcher would start it, a new game begun, then its CPU over
# the measured stretch; prints "CPU% PEAK_KB SHARP%" (SHARP% "-" in full screen).
measure() { # MODE SETTINGS...
    local mode=$1 arguments=()
    shift
    [ "$mode" = window ] && arguments=(--window)
    (
        cd "$work/run"
        # shellcheck source=dist/launch-settings.sh
        . "$OLDPWD/dist/launch-settings.sh"
        orbitshard_window_settings "${arguments[@]}"
        for setting in "$@"; do
            case $setting in
                -*) unset "${setting#-}" ;;
                *) export "${setting?}" ;;
            esac
        done
        exec env SDL_AUDIODRIVER=dummy "$game" "${arguments[@]}"
    ) >/dev/null 2>&1 &
    game_pid=$!
    local window="" tries=0
    until window=$(xdotool search --onlyvisible --class orbitshard 2>/dev/null | tail -n 1) &&
        [ -n "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 400 ] || { echo "no window" >&2; exit 1; }
        sleep 0.05
    done
    # The start-up settles, then a game is begun: its rocks move in every frame.
    sleep 2
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key space
    sleep 1
    local before after
    before=$(cpu_ticks "$game_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$game_pid")
    local peak sharp=-
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
    if [ "$mode" = window ]; then
        window=$(xdotool search --onlyvisible --class orbitshard | tail -n 1)
        import -window "$window" -depth 8 "ppm:$work/shot.ppm" 2>/dev/null
        scale=$(tr '\0' '\n' <"/proc/$game_pid/environ" | sed -n 's/^SDL12COMPAT_WINDOW_SCALING=//p')
        sharp=$(sharp_share "$work/shot.ppm" "$scale")
    fi
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    game_pid=
    awk -v t=$((after - before)) -v s="$seconds" -v hz="$ticks_per_second" -v p="$peak" -v h="$sharp" \
        'BEGIN { printf "%.1f %d %s\n", 100 * t / hz / s, p / 1024, h }'
}

echo "Screen $screen under openbox, $seconds s of play per run, $runs runs, game $game"
echo
echo "| presentation | mode | CPU min / median (%) | peak memory (MB) | colour changes on the block grid (%) |"
echo "|---|---|---:|---:|---:|"
for candidate in "${candidates[@]}"; do
    name=${candidate%%|*}
    read -r -a settings <<<"${candidate#*|}"
    for mode in window full; do
        : >"$work/results"
        for _ in $(seq "$runs"); do
            measure "$mode" "${settings[@]}" >>"$work/results"
        done
        sort -n -k1,1 "$work/results" | awk -v name="$name" -v mode="$mode" '
            { cpu[NR] = $1; if ($2 > peak) peak = $2; sharp = $3 }
            END { printf "| %s | %s | %.1f / %.1f | %d | %s |\n", name, mode, cpu[1],
                  cpu[int((NR + 1) / 2)], peak, sharp }'
    done
done
