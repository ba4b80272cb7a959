# launch-settings.sh -- what the installed launcher and ./play.sh decide alike before the game
# shellcheck shell=sh
# starts: that there is a display to play on, and how the SDL compatibility library the game runs
# on shows its window. play.sh sources this file; the launcher carries a copy of it.

# orbitshard_need_display NAME: without a display SDL falls back on a driver that draws nowhere,
# and the game would run unseen; so it would on an X display that no longer answers (a DISPLAY
# left over from a session that has ended). NAME says who refuses.
orbitshard_need_display() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
        echo "$1: there is no display to play on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
        echo "Run it from a terminal of a desktop session (or over ssh -X), or name SDL's video" >&2
        echo "driver yourself, e.g. SDL_VIDEODRIVER=kmsdrm $1 on a Linux console." >&2
        exit 1
    fi
    if [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ] &&
        ! orbitshard_display_answers; then
        echo "$1: the X display $DISPLAY does not answer; run it from a terminal of a desktop" \
            "session that is running." >&2
        exit 1
    fi
}

# orbitshard_answers_at_once [ARGUMENT...]: whether the game's arguments ask it only to print
# something and end (--help, --version, --verify FILE, or an option it does not know, which it
# refuses), which needs neither a display nor the player's directory. Words after -- are no
# options; the word after --replay is its file.
orbitshard_answers_at_once() {
    replay_file=
    for argument in "$@"; do
        if [ -n "$replay_file" ]; then
            replay_file=
            continue
        fi
        case $argument in
            --) return 1 ;;
            --window | -) ;;
            --replay) replay_file=next ;;
            -*) return 0 ;;
        esac
    done
    return 1
}

# Whether the X display answers, within a few seconds; where there is no X tool to ask, it is
# taken to.
orbitshard_display_answers() {
    if command -v xdpyinfo >/dev/null 2>&1; then
        set -- xdpyinfo
    elif command -v xprop >/dev/null 2>&1; then
        set -- xprop -root _NET_SUPPORTING_WM_CHECK
    else
        return 0
    fi
    if command -v timeout >/dev/null 2>&1; then
        set -- timeout 5 "$@"
    fi
    "$@" >/dev/null 2>&1
}

# Whether a window manager runs on the X display: without one a full-screen request is never
# carried out and the window shows only a corner of the picture.
orbitshard_window_manager_runs() {
    command -v xprop >/dev/null 2>&1 || return 0
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# orbitshard_window_scale yes|no: the largest whole scale at which the window fits the display,
# a tenth of it left to the window manager's frame and panels when one runs (yes); 3 (960x720)
# when the display cannot be asked.
orbitshard_window_scale() {
    size=$(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
    if [ -z "$size" ]; then
        echo 3
        return
    fi
    # shellcheck disable=SC2086 # split into its width and height
    set -- "$1" $size
    width=$2 height=$3
    if [ "$1" = yes ]; then
        width=$((width * 9 / 10)) height=$((height * 9 / 10))
    fi
    scale=$((width / 320))
    if [ $((height / 240)) -lt "$scale" ]; then
        scale=$((height / 240))
    fi
    if [ "$scale" -lt 1 ]; then
        scale=1
    fi
    echo "$scale"
}

# orbitshard_window_settings [ARGUMENT...]: the settings of the library and of SDL below it that
# the player has not set (one that is set at all, even empty, is left as it is). The arguments
# are the game's; --window among them (before --) starts the game in a window instead of full
# screen.
orbitshard_window_settings() {
    if [ -z "${SDL12COMPAT_SCALE_METHOD+set}" ]; then
        # Sharp, blocky pixels keep the one-pixel lines and their shadows crisp; smooth scaling
        # blurs about half of every stroke.
        export SDL12COMPAT_SCALE_METHOD=nearest
    fi
    in_window=no
    for argument in "$@"; do
        case $argument in
            --) break ;;
            --window) in_window=yes ;;
        esac
    done
    window_manager=yes
    if [ -n "${DISPLAY:-}" ] && ! orbitshard_window_manager_runs; then
        window_manager=no
        in_window=yes
    fi
    if [ "$in_window" = yes ] && [ -z "${SDL12COMPAT_MAX_VIDMODE+set}" ]; then
        # No full-screen mode is then small enough, so the game opens a window.
        export SDL12COMPAT_MAX_VIDMODE=320x200
    fi
    # On X11 the picture is scaled by SDL's software renderer straight into the window's X
    # framebuffer: the same sharp picture as through OpenGL at a fifth of the CPU or less where
    # OpenGL is Mesa's software renderer, as on machines without a GPU driver (docs/window.md).
    # Other drivers (Wayland, a console) have no such framebuffer and keep their own way.
    if [ "${SDL_VIDEODRIVER:-x11}" = x11 ] && [ -n "${DISPLAY:-}" ]; then
        if [ -z "${SDL_RENDER_DRIVER+set}" ]; then
            export SDL_RENDER_DRIVER=software
        fi
        if [ -z "${SDL_FRAMEBUFFER_ACCELERATION+set}" ]; then
            export SDL_FRAMEBUFFER_ACCELERATION=0
        fi
    fi
    if [ -z "${SDL12COMPAT_WINDOW_SCALING+set}" ]; then
        SDL12COMPAT_WINDOW_SCALING=$(orbitshard_window_scale "$window_manager")
        export SDL12COMPAT_WINDOW_SCALING
    fi
}
