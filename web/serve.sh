#!/usr/bin/env bash
# Serves the built site on this machine only: bash web/serve.sh [PORT] (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
site=${MADORIN_WEB_BUILD_DIR:-build-web}/site
[ -f "$site/index.html" ] || bash web/build.sh
port=${1:-8000}
echo "madorin in a browser: http://127.0.0.1:$port/"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
