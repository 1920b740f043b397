#!/usr/bin/env bash
# The web viewer: builds the site with emscripten, compares the WebAssembly build's arithmetic
# table with the desktop's, serves the site on a free local port and drives Debian's Chromium
# headless through Selenium against the desktop program's own answers.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${MADORIN_BUILD_DIR:-$root/build} # the normal build of the test command

bash scripts/deps.sh 60-web

bash web/build.sh
site=build-web/site

echo "-- arithmetic: WebAssembly against the desktop's table"
NODE_PATH=/usr/share/nodejs node --no-experimental-fetch build-web/arithmetic-table.js > build-web/arithmetic-table.txt
diff -u tests/data/arithmetic-table.txt build-web/arithmetic-table.txt
echo "$(wc -l < build-web/arithmetic-table.txt) entries agree"

if [ ! -x "$build/madorin" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target madorin -j "$(nproc)"
fi

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

echo "-- the page in Chromium"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/madorin-runtime-$UID}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
/usr/bin/python3 tests/web/page_test.py "http://127.0.0.1:$port/" "$build/madorin" --site "$site"
