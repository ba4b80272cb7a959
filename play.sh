#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) in build/ and starts it from here,
# where it finds ./data and keeps stderr.txt and orbitshard-state.dat.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORBITSHARD_TESTS=OFF >/dev/null
cmake --build build --target orbitshard -j"$(nproc)"
exec build/orbitshard "$@"
