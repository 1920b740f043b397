#!/usr/bin/env bash
# The main job: build, then open the viewer on the bundled sample drawing. Where there is no
# display, render the sample to a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target madorin
sample=examples/house.mzd
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/madorin "$sample"
fi
out=${TMPDIR:-/tmp}/madorin-house.png
echo "No display here (DISPLAY is not set): rendering $sample to $out instead of opening the window."
./build/madorin --render "$out" "$sample"
echo "Wrote $out ($(file -b "$out" 2>/dev/null || echo PNG))."
