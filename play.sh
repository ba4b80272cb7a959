#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) in build/ and starts it from here,
# where it finds ./data and keeps stderr.txt and orbitshard-state.dat.
set -euo pipefail
cd "$(dirname "$0")"
# Without a display SDL falls back on a driver that draws nowhere, and the game would run unseen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    echo "play.sh: there is no display to play on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Run it from a terminal of a desktop session (or over ssh -X), or name SDL's video" >&2
    echo "driver yourself, e.g. SDL_VIDEODRIVER=kmsdrm ./play.sh on a Linux console." >&2
    exit 1
fi
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=OFF >/dev/null
cmake --build build --target orbitshard -j"$(nproc)"
exec build/orbitshard "$@"
