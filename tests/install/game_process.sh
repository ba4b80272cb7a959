# game_process.sh -- sourced by the shell tests that start the installed game: waiting until it is
# up and closing it the way a window manager would.
# shellcheck shell=sh

# Waits until process $1 has written "$2/stderr.txt" and SDL has taken over SIGTERM (on Linux,
# seen in /proc), i.e. a close will reach the game. Fails when it ends or takes too long.
wait_until_up() {
    tries=0
    while :; do
        kill -0 "$1" 2>/dev/null || return 1
        if [ -f "$2/stderr.txt" ]; then
            [ -r "/proc/$1/status" ] || { sleep 1; return 0; }
            caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status")
            low=${caught#????????}
            [ $((0x$low & 0x4000)) -eq 0 ] || return 0
        fi
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || return 1
        sleep 0.1
    done
}

# Closes the game like the window manager would: SIGTERM, which SDL turns into SDL_QUIT (SIGINT
# would not do, a background job ignores it). Repeated in case one arrives before events flow.
close_game() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        if [ $((tries % 20)) -eq 0 ]; then
            kill -TERM "$1" 2>/dev/null || true
        fi
        tries=$((tries + 1))
        if [ "$tries" -ge 300 ]; then
            kill -KILL "$1" 2>/dev/null || true
            break
        fi
        sleep 0.1
    done
    status=0
    wait "$1" || status=$?
    return "$status"
}
