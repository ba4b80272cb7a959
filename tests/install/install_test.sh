#!/bin/sh
# install_test.sh -- the installation, case by case: staged into a DESTDIR, validated and removed
# again; and the launcher run for real, by several players, from installed prefixes.
# Usage: install_test.sh CASE CMAKE BUILD_DIR SOURCE_DIR COMPONENT APP_ID WORK_DIR
#                        BIN_DIR GAME_DIR MEDIA_DIR   (the configured layout, relative to the prefix)
# Exit status 77 means a validator is not installed and the case was skipped.
set -eu

case_name=$1 cmake=$2 build=$3 source=$4 component=$5 app_id=$6 work=$7
bin_dir=$8 game_dir=$9 media_dir=${10}
stage=$work/stage
manifest=$work/stage.manifest
# shellcheck source=tests/install/game_process.sh
. "$(dirname "$0")/game_process.sh"

script_name=install.$case_name
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"

skip_without() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"
}

# Installs into prefix $1, with DESTDIR $2 (empty for none), keeping the manifest as $3 and the
# record of the directories it created as $3.directories.
install_into() {
    if [ -n "$2" ]; then
        DESTDIR=$2 "$cmake" --install "$build" --component "$component" --prefix "$1" >/dev/null
    else
        env -u DESTDIR "$cmake" --install "$build" --component "$component" --prefix "$1" >/dev/null
    fi
    cp "$build/install_manifest_$component.txt" "$3"
    cp "$build/install_directories_$component.txt" "$3.directories"
}

# Uninstalls what manifest $1 lists, with DESTDIR $2 (empty for none).
uninstall_from() {
    env -u DESTDIR ${2:+DESTDIR="$2"} "$cmake" "-DMANIFEST=$1" "-DDIRECTORIES=$1.directories" \
        -P "$source/cmake/uninstall.cmake" >/dev/null
}

# The files the configured layout puts under prefix /usr, relative to the DESTDIR.
staged_files() {
    echo "usr/$bin_dir/orbitshard"
    echo "usr/$game_dir/orbitshard"
    echo "usr/$media_dir/images/redspot-e.bmp"
    echo "usr/$media_dir/icons/orbitshard-32.bmp"
    echo "usr/share/applications/$app_id.desktop"
    echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo usr/share/man/man6/orbitshard.6
}

check_stage() {
    rm -rf "$stage"
    mkdir -p "$work"
    install_into /usr "$stage" "$manifest"

    for file in $(staged_files); do
        [ -f "$stage/$file" ] || fail "not installed: $file"
    done
    for program in "usr/$bin_dir/orbitshard" "usr/$game_dir/orbitshard"; do
        [ -x "$stage/$program" ] || fail "not executable: $program"
    done
    # The PNG icons are the browser page's alone.
    diff -r -x '*.png' "$source/data" "$stage/usr/$media_dir" || fail "the media differ from data/"
    cmp "$source/data/icons/orbitshard.svg" \
        "$stage/usr/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "wrong icon"

    # What uninstall will remove must be exactly what is there.
    sed "s|^|$stage|" "$manifest" | sort >"$work/listed"
    find "$stage" ! -type d | sort >"$work/present"
    diff "$work/listed" "$work/present" || fail "the manifest and the staged tree differ"

    if grep -rlF "$stage" "$stage"; then
        fail "installed files name the DESTDIR"
    fi
    desktop=$stage/usr/share/applications/$app_id.desktop
    grep -qxF "Exec=\"/usr/$bin_dir/orbitshard\"" "$desktop" || fail "Exec is not the launcher: $desktop"
    grep -qx "Icon=$app_id" "$desktop" || fail "Icon is not $app_id: $desktop"
    grep -qx "StartupWMClass=orbitshard" "$desktop" || fail "no StartupWMClass: $desktop"
    # The action, in its own group, starts the launcher in a window.
    sed -n '/^\[Desktop Action window\]$/,/^\[/p' "$desktop" >"$work/action"
    grep -qx "Name=Play in a window" "$work/action" || fail "no action to play in a window: $desktop"
    grep -qxF "Exec=\"/usr/$bin_dir/orbitshard\" --window" "$work/action" ||
        fail "the window action does not start the launcher with --window: $desktop"
    metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
    grep -q '<url type="homepage">https://' "$metainfo" || fail "no project URL: $metainfo"
    for picture in title play; do
        grep -q "<image type=\"source\"[^>]*>https://.*/docs/$picture.png</image>" "$metainfo" ||
            fail "no screenshot docs/$picture.png: $metainfo"
        [ -f "$source/docs/$picture.png" ] || fail "docs/$picture.png, a screenshot, is missing"
    done
}

check_desktop_entry() {
    skip_without desktop-file-validate
    report=$(desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" 2>&1) ||
        fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
}

check_metainfo() {
    skip_without appstreamcli
    appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"
    # The tree check also finds the desktop entry the metainfo launches.
    appstreamcli validate-tree --no-net "$stage/usr" || fail "appstreamcli validate-tree"
}

check_man_page() {
    skip_without groff
    page=$stage/usr/share/man/man6/orbitshard.6
    report=$(groff -man -ww -z -t "$page" 2>&1)
    [ -z "$report" ] || fail "groff: $report"
    if command -v lexgrog >/dev/null 2>&1; then
        lexgrog "$page" | grep -q '"orbitshard - ' || fail "no NAME line for whatis"
    fi
}

check_uninstall() {
    [ -f "$manifest" ] || fail "nothing staged"
    uninstall_from "$manifest" "$stage"
    # Every directory below the prefix was made by the installation, so only the prefix is left.
    left=$(find "$stage" -mindepth 1 ! -path "$stage/usr")
    [ -z "$left" ] || fail "left behind after uninstall: $left"
    rm -rf "$stage" "$manifest" "$manifest.directories"
}

# A prefix inside a directory named like the game (a clone of it, say) whose shared directories
# existed, empty, before the game came: installed twice, uninstalled once, they and every parent
# stay, and all the installation created is gone.
check_uninstall_keeps_existing() {
    root=$work/existing
    prefix=$root/orbitshard/.local
    rm -rf "$root"
    existing="$bin_dir share/applications share/man/man6"
    for dir in $existing; do
        mkdir -p "$prefix/$dir"
    done
    install_into "$prefix" "" "$root.manifest"
    install_into "$prefix" "" "$root.manifest"
    [ -f "$prefix/share/man/man6/orbitshard.6" ] || fail "not installed into $prefix"
    uninstall_from "$root.manifest" ""

    left=$(find "$root" ! -type d)
    [ -z "$left" ] || fail "left behind after uninstall: $left"
    for dir in $existing; do
        [ -d "$prefix/$dir" ] || fail "removed $dir, which existed before the installation"
    done
    # Exactly those and their parents.
    expected=$(for dir in $existing; do
        while [ "$dir" != . ]; do
            echo "./$dir"
            dir=$(dirname "$dir")
        done
    done | sort -u | tr '\n' ' ')
    left=$(cd "$prefix" && find . -mindepth 1 -type d | sort | tr '\n' ' ')
    [ "$left" = "$expected" ] || fail "directories after uninstall: $left, not $expected"
    rm -rf "$root" "$root.manifest" "$root.manifest.directories"
}

# Runs the launcher of prefix $1 as the player whose files go to $2, with the environment
# assignments that follow, until it is up, closes it and checks that it ended well.
play() {
    prefix=$1 dir=$2
    shift 2
    rm -f "$dir/stderr.txt"
    env -u XDG_DATA_HOME -u DESTDIR "$@" "$prefix/$bin_dir/orbitshard" any-argument &
    pid=$!
    if ! wait_until_up "$pid" "$dir"; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" || true
        fail "the game did not come up for $dir"
    fi
    close_game "$pid" || fail "the game ended with status $? for $dir"
    [ -f "$dir/stderr.txt" ] || fail "no stderr.txt in $dir"
    [ -f "$dir/orbitshard-state.dat" ] || fail "no orbitshard-state.dat in $dir"
    [ -L "$dir/data" ] || fail "$dir/data is not a link"
    [ "$(readlink "$dir/data")" = "$prefix/$media_dir" ] ||
        fail "$dir/data points at $(readlink "$dir/data"), not at $prefix/$media_dir"
}

check_launcher() {
    root=$work/launcher
    rm -rf "$root"
    mkdir -p "$root"
    first=$root/first
    second=$root/second
    install_into "$first" "" "$root/first.manifest"

    one=$root/home-one/.local/share/orbitshard
    play "$first" "$one" HOME="$root/home-one"

    # A second player gets files of their own and leaves the first player's alone.
    touch "$root/before-two"
    two=$root/home-two/.local/share/orbitshard
    play "$first" "$two" HOME="$root/home-two"
    [ -z "$(find "$one" -newer "$root/before-two" ! -type d)" ] ||
        fail "the second player changed the first player's files"

    play "$first" "$root/xdg/orbitshard" HOME="$root/home-three" XDG_DATA_HOME="$root/xdg"
    [ ! -e "$root/home-three/.local" ] || fail "XDG_DATA_HOME was not used"

    # The media move: the first player's link now dangles and must follow them.
    install_into "$second" "" "$root/second.manifest"
    rm -rf "$first"
    play "$second" "$one" HOME="$root/home-one"

    # Anything but a link named data is the player's own: the launcher refuses and keeps it.
    own=$root/home-four/.local/share/orbitshard
    mkdir -p "$own/data"
    echo mine >"$own/data/mine"
    env -u XDG_DATA_HOME HOME="$root/home-four" "$second/$bin_dir/orbitshard" 2>"$root/refusal" &
    pid=$!
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" || true
        fail "the launcher started the game over a real data directory"
    fi
    if wait "$pid"; then
        fail "the launcher succeeded over a real data directory"
    fi
    grep -qF "$own/data" "$root/refusal" || fail "the refusal does not name $own/data"
    [ "$(cat "$own/data/mine")" = mine ] || fail "the player's own data was touched"
    [ ! -e "$own/stderr.txt" ] || fail "the game ran after the refusal"

    rm -rf "$root"
}

# Stand-ins for the X tools the launcher asks, answering as FAKE_WM (yes or no) and
# FAKE_DISPLAY ("WIDTHxHEIGHT", or empty for a display that cannot be asked) say.
make_fake_x_tools() {
    mkdir -p "$1"
    cat >"$1/xprop" <<'EOF_XPROP'
#!/bin/sh
if [ "$FAKE_WM" = yes ]; then
    echo '_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x20020b'
else
    echo '_NET_SUPPORTING_WM_CHECK:  no such atom on any window.'
fi
EOF_XPROP
    cat >"$1/xdpyinfo" <<'EOF_XDPYINFO'
#!/bin/sh
[ -n "$FAKE_DISPLAY" ] || exit 1
echo 'screen #0:'
echo "  dimensions:    $FAKE_DISPLAY pixels (508x285 millimeters)"
echo '  resolution:    96x96 dots per inch'
EOF_XDPYINFO
    chmod +x "$1/xprop" "$1/xdpyinfo"
}

# The compatibility library's window settings the game was started with, from the running
# process: "method scaling max_vidmode", "-" for one that is not set.
window_settings() {
    tr '\0' '\n' <"/proc/$1/environ" | awk -F= '
        $1 == "SDL12COMPAT_SCALE_METHOD" { m = $2 }
        $1 == "SDL12COMPAT_WINDOW_SCALING" { s = $2 }
        $1 == "SDL12COMPAT_MAX_VIDMODE" { v = $2 }
        END { print (m == "" ? "-" : m) " " (s == "" ? "-" : s) " " (v == "" ? "-" : v) }'
}

check_launcher_window() {
    [ -r /proc/self/environ ] || skip "no /proc to read a process's environment"
    root=$work/launcher-window
    rm -rf "$root"
    mkdir -p "$root"
    install_into "$root/prefix" "" "$root/manifest"
    make_fake_x_tools "$root/fake-x"
    # Each case: what the X tools answer, the player's own settings, the launcher's arguments,
    # and what the game gets.
    while IFS='|' read -r what wm display own arguments expected; do
        [ -n "$what" ] || continue
        home=$root/home
        rm -f "$home/.local/share/orbitshard/stderr.txt"
        # $own holds NAME=VALUE words, split on purpose. With DISPLAY set, SDL loads D-Bus even
        # on its dummy video driver, and a sanitized build would report what that library keeps
        # for good at exit; the game's own memory is checked by the other tests.
        # shellcheck disable=SC2086
        env -u XDG_DATA_HOME -u DESTDIR -u SDL12COMPAT_SCALE_METHOD -u SDL12COMPAT_WINDOW_SCALING \
            -u SDL12COMPAT_MAX_VIDMODE HOME="$home" PATH="$root/fake-x:$PATH" DISPLAY=:7 \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            FAKE_WM="$wm" FAKE_DISPLAY="$display" $own "$root/prefix/$bin_dir/orbitshard" $arguments &
        pid=$!
        if ! wait_until_up "$pid" "$home/.local/share/orbitshard"; then
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" || true
            fail "$what: the game did not come up"
        fi
        got=$(window_settings "$pid")
        close_game "$pid" || fail "$what: the game ended with status $?"
        [ "$got" = "$expected" ] || fail "$what: the game got '$got' (method, scale, largest mode), not '$expected'"
    done <<'EOF_CASES'
1920x1080 display, window manager|yes|1920x1080|||nearest 4 -
1366x768 laptop, window manager|yes|1366x768|||nearest 2 -
3840x2160 display, window manager|yes|3840x2160|||nearest 8 -
display smaller than the game|yes|300x200|||nearest 1 -
bare X server, no window manager: a window filling it|no|640x480|||nearest 2 320x200
display that cannot be asked|yes||||nearest 3 -
the player asks for a window|yes|1920x1080||any --window|nearest 4 320x200
the player's own settings win|no|1920x1080|SDL12COMPAT_SCALE_METHOD=linear SDL12COMPAT_WINDOW_SCALING=5 SDL12COMPAT_MAX_VIDMODE=800x600|--window|linear 5 800x600
EOF_CASES
    rm -rf "$root"
}

# await_game_without_saving LAUNCHER WHAT OUTPUT: waits until the game a launcher that plays
# without saving started is up, and leaves its directory in `game_dir`. The launcher stays to
# clean up: the game is its child, in a directory of its own, and the one child whose directory
# holds the log (the launcher's other children come and go, and a slow machine, an emulated one
# above all, may show one of them first).
await_game_without_saving() {
    tries=0
    game_dir=
    while :; do
        kill -0 "$1" 2>/dev/null || fail "$2: the launcher ended: $(cat "$3")"
        tries=$((tries + 1))
        [ "$tries" -lt 300 ] || fail "$2: the game did not come up"
        for child in $(cat "/proc/$1/task/$1/children" 2>/dev/null || true); do
            cwd=$(readlink "/proc/$child/cwd" 2>/dev/null) || continue
            if [ -f "$cwd/stderr.txt" ] && wait_until_up "$child" "$cwd"; then
                game_dir=$cwd
            fi
        done
        [ -z "$game_dir" ] || break
        sleep 0.1
    done
}

# A player's directory that holds a saved game but cannot be written (as an ordinary player has
# it; root, whom no mode stops, plays as nobody): the game runs without saving on a copy of that
# saved game, so its high score shows, the launcher says once that nothing will be kept, and the
# player's files are as they were.
check_launcher_read_only_dir() {
    [ -r /proc/self/stat ] || skip "no /proc to find the game under the launcher"
    as_player=
    if [ "$(id -u)" -eq 0 ]; then
        id nobody >/dev/null 2>&1 || skip "there is no user nobody to play as"
        command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed (util-linux)"
        as_player="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
    fi
    # Below the system's temporary directory, which every user can reach.
    root=$(mktemp -d "${TMPDIR:-/tmp}/orbitshard-read-only.XXXXXX")
    chmod 755 "$root"
    if [ -n "$as_player" ] && ! $as_player test -x "$root"; then
        rm -rf "$root"
        skip "nobody cannot reach the temporary directory ${TMPDIR:-/tmp}"
    fi
    mkdir -m 1777 "$root/tmp"
    install_into "$root/prefix" "" "$root/manifest"
    launcher=$root/prefix/$bin_dir/orbitshard
    player=$root/home/.local/share/orbitshard
    play "$root/prefix" "$player" HOME="$root/home"
    chmod 644 "$player/orbitshard-state.dat"
    chmod 555 "$player"
    (cd "$player" && ls -l --time-style=+%s.%N) >"$root/before"
    # $as_player holds words, split on purpose.
    # shellcheck disable=SC2086
    env -u XDG_DATA_HOME HOME="$root/home" TMPDIR="$root/tmp" $as_player "$launcher" 2>"$root/out" &
    pid=$!
    trap 'kill -TERM "$pid" 2>/dev/null || true' EXIT
    await_game_without_saving "$pid" "read-only player's directory" "$root/out"
    cmp "$player/orbitshard-state.dat" "$game_dir/orbitshard-state.dat" ||
        fail "the game did not get the player's saved game"
    close_game "$pid" || fail "the launcher ended with status $?: $(cat "$root/out")"
    trap - EXIT
    [ "$(cat "$root/out")" = "orbitshard: cannot write in $player; playing without saving: the scores and the game in progress will not be kept" ] ||
        fail "not said once: $(cat "$root/out")"
    (cd "$player" && ls -l --time-style=+%s.%N) >"$root/after"
    diff "$root/before" "$root/after" || fail "the player's directory changed"
    [ -z "$(ls -A "$root/tmp")" ] || fail "left behind: $(ls -A "$root/tmp")"
    chmod 755 "$player"
    rm -rf "$root"
}

# How the picture is presented, as the launcher and play.sh choose it: SDL's software renderer
# into the window's X framebuffer where SDL uses X11, nothing elsewhere, and the player's own
# settings, even empty ones, left alone.
check_presentation_settings() {
    root=$work/presentation-settings
    rm -rf "$root"
    make_fake_x_tools "$root/fake-x"
    while IFS='|' read -r what settings expected; do
        [ -n "$what" ] || continue
        # $settings holds NAME=VALUE words, split on purpose; the inner script's are its own.
        # shellcheck disable=SC2086,SC2016
        got=$(env -u DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION \
            -u WAYLAND_DISPLAY PATH="$root/fake-x:$PATH" FAKE_WM=yes FAKE_DISPLAY=1920x1080 \
            $settings sh -c '. "$1"; orbitshard_window_settings
                echo "${SDL_RENDER_DRIVER-unset}/${SDL_FRAMEBUFFER_ACCELERATION-unset}"' \
            sh "$source/dist/launch-settings.sh")
        [ "$got" = "$expected" ] || fail "$what: SDL got '$got' (renderer/framebuffer acceleration), not '$expected'"
    done <<'EOF_CASES'
an X display|DISPLAY=:7|software/0
X11 named|DISPLAY=:7 SDL_VIDEODRIVER=x11|software/0
Wayland named|DISPLAY=:7 WAYLAND_DISPLAY=wayland-0 SDL_VIDEODRIVER=wayland|unset/unset
a console|SDL_VIDEODRIVER=kmsdrm|unset/unset
no display at all|SDL_VIDEODRIVER=x11|unset/unset
the player's renderer|DISPLAY=:7 SDL_RENDER_DRIVER=opengl|opengl/0
the player's empty setting|DISPLAY=:7 SDL_FRAMEBUFFER_ACCELERATION=|software/
EOF_CASES
    rm -rf "$root"
}

# The launcher's environment, each case with what it must say and whether the game then runs:
# no display, no home, XDG_DATA_HOME that XDG says to ignore, a home where nothing can be made.
check_launcher_environment() {
    [ -r /proc/self/stat ] || skip "no /proc to find the game under the launcher"
    root=$work/launcher-environment
    rm -rf "$root"
    mkdir -p "$root/tmp"
    prefix=$root/prefix
    install_into "$prefix" "" "$root/manifest"
    launcher=$prefix/$bin_dir/orbitshard

    # Refusals: one line naming the cause, a failure, no game.
    while IFS='|' read -r what unset_names settings message; do
        [ -n "$what" ] || continue
        settings=$(echo "$settings" | sed "s|@HOME@|$root/home|")
        status=0
        # $unset_names and $settings hold words, split on purpose.
        # shellcheck disable=SC2086 # each is words to split, or nothing
        timeout 20 env -u XDG_DATA_HOME -u HOME $unset_names $settings "$launcher" \
            >"$root/out" 2>&1 </dev/null || status=$?
        [ "$status" -ne 0 ] || fail "$what: the launcher succeeded"
        grep -q "^orbitshard: .*$message" "$root/out" || fail "$what: not said: $(cat "$root/out")"
        [ ! -e "$root/home/.local/share/orbitshard/stderr.txt" ] || fail "$what: the game ran"
    done <<'EOF_REFUSALS'
no display|-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER|HOME=@HOME@|there is no display to play on
HOME unset|||HOME is not set
HOME empty||HOME=|HOME is not set
HOME unset, XDG_DATA_HOME relative||XDG_DATA_HOME=data|HOME is not set
HOME relative||HOME=home|HOME (home) is not an absolute path
HOME relative, XDG_DATA_HOME relative||HOME=home XDG_DATA_HOME=data|HOME (home) is not an absolute path
EOF_REFUSALS
    # An X display that does not answer: one no server has (the launcher asks with the X tools,
    # so it cannot tell where they are missing).
    if command -v xdpyinfo >/dev/null 2>&1 || command -v xprop >/dev/null 2>&1; then
        status=0
        env -u XDG_DATA_HOME -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$root/home" \
            DISPLAY=:31999 "$launcher" >"$root/out" 2>&1 </dev/null || status=$?
        [ "$status" -eq 1 ] || fail "a display that does not answer: status $status"
        [ "$(cat "$root/out")" = "orbitshard: the X display :31999 does not answer; run it from a terminal of a desktop session that is running." ] ||
            fail "a display that does not answer: said: $(cat "$root/out")"
        [ ! -e "$root/home/.local/share/orbitshard/stderr.txt" ] || fail "a display that does not answer: the game ran"
    fi
    out=$(env -u XDG_DATA_HOME -u HOME "$launcher" 2>&1 </dev/null) || true
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "HOME unset: more than one line: $out"

    # A relative or empty XDG_DATA_HOME is ignored: the player's files go below HOME.
    for xdg in relative/data ""; do
        rm -rf "${root:?}/home" "$root/relative"
        (cd "$root" && env HOME="$root/home" XDG_DATA_HOME="$xdg" "$launcher") &
        pid=$!
        wait_until_up "$pid" "$root/home/.local/share/orbitshard" ||
            fail "XDG_DATA_HOME '$xdg': the game did not come up below HOME"
        close_game "$pid" || fail "XDG_DATA_HOME '$xdg': the game ended with status $?"
        [ ! -e "$root/relative" ] || fail "XDG_DATA_HOME '$xdg' was used"
    done

    # Nothing can be made below HOME (a file stands in the way, which stops root too): the game
    # runs without saving, says so, and leaves nothing behind.
    rm -rf "${root:?}/home"
    echo "not a directory" >"$root/home"
    env -u XDG_DATA_HOME HOME="$root/home" TMPDIR="$root/tmp" "$launcher" 2>"$root/out" &
    pid=$!
    # A failure below must not leave the game running: the launcher passes a TERM on to it.
    trap 'kill -TERM "$pid" 2>/dev/null || true' EXIT
    await_game_without_saving "$pid" "read-only home" "$root/out"
    close_game "$pid" || fail "read-only home: the launcher ended with status $?: $(cat "$root/out")"
    trap - EXIT
    grep -q "^orbitshard: cannot create $root/home/.local/share/orbitshard; playing without saving" \
        "$root/out" || fail "read-only home: not said: $(cat "$root/out")"
    [ -z "$(ls -A "$root/tmp")" ] || fail "read-only home: left behind: $(ls -A "$root/tmp")"
    rm -rf "$root"
}

# Two launchers of a player's first start at once, many times: both start, and the one data link
# is right, with nothing put inside the media through it. The game is a stand-in that ends at
# once, so that only the launchers race.
check_launcher_race() {
    root=$work/launcher-race
    rm -rf "$root"
    mkdir -p "$root"
    prefix=$root/prefix
    install_into "$prefix" "" "$root/manifest"
    printf '#!/bin/sh\nexit 0\n' >"$prefix/$game_dir/orbitshard"
    launcher=$prefix/$bin_dir/orbitshard
    round=0
    while [ "$round" -lt 40 ]; do
        round=$((round + 1))
        rm -rf "${root:?}/home"
        env -u XDG_DATA_HOME HOME="$root/home" "$launcher" 2>"$root/one" &
        one=$!
        env -u XDG_DATA_HOME HOME="$root/home" "$launcher" 2>"$root/two" &
        two=$!
        wait "$one" || fail "round $round: a launcher failed: $(cat "$root/one")"
        wait "$two" || fail "round $round: a launcher failed: $(cat "$root/two")"
        [ ! -e "$prefix/$media_dir/data" ] && [ ! -L "$prefix/$media_dir/data" ] ||
            fail "round $round: a data link was made inside the media"
        link=$root/home/.local/share/orbitshard/data
        [ "$(readlink "$link")" = "$prefix/$media_dir" ] || fail "round $round: data is $(readlink "$link")"
        [ -z "$(find "$root/home/.local/share/orbitshard" -name 'data.*')" ] ||
            fail "round $round: a temporary link was left"
    done
    rm -rf "$root"
}

# The README's own per-user installation, into the prefix ~/.local, whose share/orbitshard is the
# player's directory: it plays, freshly and after a package was purged and left the player's
# link dangling, and the link and the media never share a path.
check_launcher_home_prefix() {
    root=$work/launcher-home-prefix
    rm -rf "$root"
    for left in none dangling; do
        home=$root/$left
        player=$home/.local/share/orbitshard
        if [ "$left" = dangling ]; then
            mkdir -p "$player"
            ln -s "$root/purged/usr/share/games/orbitshard/data" "$player/data"
        fi
        install_into "$home/.local" "" "$root/$left.manifest" ||
            fail "$left: the installation into $home/.local failed"
        play "$home/.local" "$player" HOME="$home"
        [ -f "$home/.local/$media_dir/images/redspot-e.bmp" ] || fail "$left: the media are not installed"
    done
    rm -rf "$root"
}

# --help, --version, --verify and an unknown option are answered at once, with no display, no HOME and a
# game that would fail to start: nothing is made, and the game's status comes back.
check_launcher_options() {
    root=$work/launcher-options
    rm -rf "$root"
    mkdir -p "$root"
    install_into "$root/prefix" "" "$root/manifest"
    launcher=$root/prefix/$bin_dir/orbitshard
    while IFS='|' read -r arguments status output error; do
        [ -n "$arguments" ] || continue
        got=0
        # $arguments holds words, split on purpose.
        # shellcheck disable=SC2086
        (cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY -u HOME -u XDG_DATA_HOME \
            SDL_VIDEODRIVER=no-such-driver "$launcher" $arguments >"$root/out" 2>"$root/err") || got=$?
        [ "$got" -eq "$status" ] || fail "$arguments: status $got, not $status: $(cat "$root/err")"
        [ "$(head -n 1 "$root/out")" = "$output" ] || fail "$arguments: printed $(cat "$root/out")"
        [ "$(head -n 1 "$root/err")" = "$error" ] || fail "$arguments: said $(cat "$root/err")"
        left=$(cd "$root" && find . -mindepth 1 ! -path './prefix*' ! -name manifest\* ! -name out ! -name err)
        [ -z "$left" ] || fail "$arguments: left behind: $left"
    done <<EOF_OPTIONS
--help|0|Usage: orbitshard [--window] [--replay FILE]|
--window --version|0|orbitshard $(sed -n 's/^project(orbitshard VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")|
--bogus|2||orbitshard: unknown option --bogus
--verify missing.replay|2||orbitshard: missing.replay: No such file or directory
EOF_OPTIONS
    rm -rf "$root"
}

case $case_name in
    stage) check_stage ;;
    desktop_entry) check_desktop_entry ;;
    metainfo) check_metainfo ;;
    man_page) check_man_page ;;
    uninstall) check_uninstall ;;
    uninstall_keeps_existing) check_uninstall_keeps_existing ;;
    launcher) check_launcher ;;
    launcher_window) check_launcher_window ;;
    launcher_environment) check_launcher_environment ;;
    launcher_race) check_launcher_race ;;
    launcher_options) check_launcher_options ;;
    launcher_home_prefix) check_launcher_home_prefix ;;
    launcher_read_only_dir) check_launcher_read_only_dir ;;
    presentation_settings) check_presentation_settings ;;
    *) fail "unknown case $case_name" ;;
esac
