#!/usr/bin/env bash
# Builds the game as a static web page: BUILD_DIR/site (default build-web/site) then holds
# index.html, index.js, index.wasm and index.data, which any web server can serve as they are.
# Installs what the build and the browser test need first (the "web" packages).
# Usage: scripts/build-web.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
build=${1:-build-web}

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
echo "build-web: the page is in $build/site; to play it here:"
echo "  python3 -m http.server --bind 127.0.0.1 --directory $build/site 8000"
echo "and open http://127.0.0.1:8000/ in a browser."
