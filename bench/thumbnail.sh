#!/usr/bin/env bash
# Times `madorin --thumbnail F OUT.png 128` beside `madorin --render OUT.png F` on the sample
# and on generated drawings of 10 and 60 MB (hyperfine, warm page cache). Target: the thumbnail
# at most 1.2 x the render of the same file.   Usage: bash bench/thumbnail.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
command -v hyperfine >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y hyperfine
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMADORIN_BUILD_TESTS=OFF \
  -DMADORIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target madorin madorin-gen >/dev/null
madorin=$build/madorin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/house.mzd "$work/sample.mzd"
"$build/bench/madorin-gen" 10mb "$work/10mb.mzd"
"$build/bench/madorin-gen" 60000000 "$work/60mb.mzd"

worst=0
for f in sample 10mb 60mb; do
  env -u DISPLAY -u WAYLAND_DISPLAY hyperfine -N -w 2 -r "${RUNS:-10}" --export-json "$work/$f.json" \
    "$madorin --render $work/r.png $work/$f.mzd" "$madorin --thumbnail $work/$f.mzd $work/t.png 128" \
    >/dev/null
  ratio=$(/usr/bin/python3 - "$work/$f.json" "$f" <<'PY'
import json, sys
render, thumb = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print(f"{sys.argv[2]:8} render {render * 1000:8.1f} ms   thumbnail {thumb * 1000:8.1f} ms   "
      f"= {thumb / render:4.2f} x", file=sys.stderr)
print(f"{thumb / render:.3f}")
PY
)
  worst=$(/usr/bin/python3 -c "print(max($worst, $ratio))")
done
echo "worst ratio $worst (target <= 1.2)"
/usr/bin/python3 -c "import sys; sys.exit(0 if $worst <= 1.2 else 1)" && echo "target met" || { echo "TARGET MISSED"; exit 1; }
