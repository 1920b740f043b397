#!/usr/bin/env bash
# Builds the web viewer into build-web/site/: index.html, its script and style, the
# WebAssembly module, the app's manifest, icons and service worker. Installs Debian's
# emscripten, the header-only libraries and rsvg-convert if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
need=()
command -v emcmake >/dev/null || need+=(emscripten)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
[ -d /usr/include/boost/multiprecision ] || need+=(libboost-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin) # the app's icons
if [ "${#need[@]}" -gt 0 ]; then
  echo "installing ${need[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
# The em* tools are Python; another python3 first on PATH lacks what they need. Their link
# step runs node with Debian's acorn, which a node from elsewhere does not find by itself.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=${MADORIN_WEB_BUILD_DIR:-build-web}
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "site: $build/site"
