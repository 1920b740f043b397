#!/usr/bin/env bash
# Builds the web viewer into build-web/site/: index.html, its script and style, the
# WebAssembly module, the app's manifest, icons and service worker. Installs what it needs
# (the [web] section of scripts/packages.txt) if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web
# The em* tools are Python; another python3 first on PATH lacks what they need. Their link
# step runs node with Debian's acorn, which a node from elsewhere does not find by itself.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=${MADORIN_WEB_BUILD_DIR:-build-web}
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "site: $build/site"
