#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) in build/ and starts it from here, where it
# finds ./data and keeps stderr.txt and orbitshard-state.dat, with the window settings the
# installed launcher gives (dist/launch-settings.sh). ./play.sh --window starts in a window.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=dist/launch-settings.sh
. dist/launch-settings.sh
# --help, --version and an unknown option are answered by the game with no display.
if ! orbitshard_answers_at_once "$@"; then
    orbitshard_need_display ./play.sh
fi
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=OFF >/dev/null
cmake --build build --target orbitshard -j"$(nproc)"
orbitshard_window_settings "$@"
exec build/orbitshard "$@"
