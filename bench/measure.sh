#!/usr/bin/env bash
# Times `madorin --info` on a ~100 MB generated drawing beside `wc -l` on the same file (warm
# page cache, median of 5 runs each) and reports peak memory. Targets: at most 20 x wc -l,
# peak RSS under 2 x the file size. Then `madorin --export-dxf` of the same drawing: at most
# 3 s, peak RSS at most 1.5 x the drawing's size.   Usage: bash bench/measure.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMADORIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target madorin madorin-gen >/dev/null
file=${MADORIN_BENCH_FILE:-${TMPDIR:-/tmp}/madorin-bench-100mb.mzd}
[ -s "$file" ] || "$build/bench/madorin-gen" 100mb "$file"
cat "$file" >/dev/null # warm the page cache

python3 - "$build/viewer/madorin" "$file" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
madorin, path = sys.argv[1], sys.argv[2]

def run(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd} failed")
    return elapsed, usage.ru_maxrss * 1024

def median(cmd):
    runs = [run(cmd) for _ in range(5)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs)

size = os.path.getsize(path)
wc_time, _ = median(["wc", "-l", path])
info_time, info_rss = median([madorin, "--info", path])
print(f"file             {path}: {size / 1e6:.1f} MB")
print(f"wc -l            {wc_time * 1000:8.1f} ms")
print(f"madorin --info   {info_time * 1000:8.1f} ms   = {info_time / wc_time:5.1f} x wc -l    (target <= 20 x)")
print(f"peak RSS         {info_rss / 1e6:8.1f} MB   = {info_rss / size:5.2f} x file size (target < 2 x)")
with tempfile.TemporaryDirectory() as folder:
    dxf = os.path.join(folder, "plan.dxf")
    dxf_time, dxf_rss = median([madorin, "--export-dxf", dxf, path])
    dxf_size = os.path.getsize(dxf)
print(f"--export-dxf     {dxf_time * 1000:8.1f} ms   (target <= 3000 ms), {dxf_size / 1e6:.0f} MB of DXF")
print(f"peak RSS         {dxf_rss / 1e6:8.1f} MB   = {dxf_rss / size:5.2f} x file size (target <= 1.5 x)")
ok = info_time <= 20 * wc_time and info_rss < 2 * size and dxf_time <= 3 and dxf_rss <= 1.5 * size
print("targets met" if ok else "TARGETS MISSED")
sys.exit(0 if ok else 1)
PY
