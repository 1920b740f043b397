#!/usr/bin/env bash
# The load figures of bench/README.md in one run: `madorin --info` on a ~100 MB line-per-value
# drawing beside `wc -l` on it, an earlier madorin and a peer reader when given, its peak
# memory, the comma-separated layout per byte beside the line-per-value one, and the first
# picture (--render) beside --info. Whole processes, warm page cache, side by side in one
# hyperfine run; ratios are of medians.
#   Usage: bash bench/measure.sh [BUILD_DIR]
#   MADORIN_BENCH_FILE  the drawing (default: made once by madorin-gen 100mb)
#   MADORIN_BEFORE      an earlier madorin to time beside this one
#   MADORIN_PEER        another reader of the same file to time beside it (optional)
# Targets: --info <= 10 x wc -l (goal 6 x), >= 8 x faster than the peer, peak RSS <= 1.2 x the
# file, the comma layout no slower per byte; then `madorin --export-dxf` of the same drawing:
# at most 3 s, peak RSS at most 1.5 x the file. The exit status is 1 when one is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMADORIN_BUILD_TESTS=OFF \
  -DMADORIN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target madorin madorin-gen bench_load >/dev/null
madorin=$build/madorin
tmp=${TMPDIR:-/tmp}
file=${MADORIN_BENCH_FILE:-$tmp/madorin-bench-100mb.mzd}
if [ ! -s "$file" ]; then
  "$build/bench/madorin-gen" 100mb "$file"
fi
cat "$file" >/dev/null # warm the page cache

commands=("wc -l $file" "$madorin --info $file" "$madorin --render $tmp/madorin-bench-first.png $file")
[ -n "${MADORIN_BEFORE:-}" ] && commands+=("$MADORIN_BEFORE --info $file")
[ -n "${MADORIN_PEER:-}" ] && commands+=("$MADORIN_PEER $file")
json=$tmp/madorin-bench-$$.json
hyperfine -N -w 1 -r 5 --export-json "$json" "${commands[@]}" >/dev/null

"$build/bench/bench_load" --benchmark_filter='Comma|SameSize' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$json.load" 2>/dev/null

status=0
python3 - "$json" "$json.load" "$madorin" "$file" <<'PY' || status=$?
import json, os, subprocess, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
load = json.load(open(sys.argv[2]))["benchmarks"]
madorin, path = sys.argv[3], sys.argv[4]
size = os.path.getsize(path)

def median(prefix):
    return next(r["median"] for c, r in runs.items() if c.startswith(prefix))

def cpu(prefix):  # user + system, the mean: steadier than the wall time on a busy machine
    return next(r["user"] + r["system"] for c, r in runs.items() if c.startswith(prefix))

def rss(cmd):
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd} failed")
    return usage.ru_maxrss * 1024

wc = median("wc -l")
info = median(madorin + " --info")
render = median(madorin + " --render")
peak = max(rss([madorin, "--info", path]) for _ in range(3))
ok = info <= 10 * wc and peak <= 1.2 * size
print(f"file               {path}: {size / 1e6:.1f} MB")
print(f"wc -l              {wc * 1000:8.1f} ms")
print(f"madorin --info     {info * 1000:8.1f} ms   = {info / wc:5.1f} x wc -l   (target <= 10 x, goal <= 6 x)")
print(f"  in CPU time      {cpu(madorin + ' --info') * 1000:8.1f} ms   = {cpu(madorin + ' --info') / cpu('wc -l'):5.1f} x wc -l's {cpu('wc -l') * 1000:.1f} ms")
for c in runs:
    if c.startswith(os.environ.get("MADORIN_BEFORE") or "\0"):
        before = runs[c]["median"]
        print(f"before --info      {before * 1000:8.1f} ms   = {before / info:5.2f} x this one (target >= 2 x)"
              f", in CPU time {cpu(c) / cpu(madorin + ' --info'):5.2f} x")
        ok = ok and before >= 2 * info
    if c.startswith(os.environ.get("MADORIN_PEER") or "\0"):
        peer = runs[c]["median"]
        print(f"peer               {peer * 1000:8.1f} ms   = {peer / info:5.2f} x this one (target >= 8 x)"
              f", in CPU time {cpu(c) / cpu(madorin + ' --info'):5.2f} x")
        ok = ok and peer >= 8 * info
print(f"--render (picture) {render * 1000:8.1f} ms   = {render / info:5.2f} x --info  (target <= 1.5 x)")
print(f"peak RSS           {peak / 1e6:8.1f} MB   = {peak / size:5.2f} x the file  (target <= 1.2 x)")
rate = {b["run_name"]: b["bytes_per_second"] for b in load if b.get("aggregate_name") == "median"}
comma, lines = rate["BM_LoadCommaAtLimits"], rate["BM_LoadLinePerValueOfTheSameSize"]
print(f"comma layout       {comma / 1e6:8.1f} MB/s = {lines / comma:5.2f} x the time per byte of line-per-value (target <= 1 x)")
ok = ok and comma >= lines
print("targets met" if ok else "TARGETS MISSED")
sys.exit(0 if ok else 1)
PY
rm -f "$json" "$json.load" "$tmp/madorin-bench-first.png"

# The DXF export of the same drawing: at most 3 s, peak RSS at most 1.5 x the drawing's size.
python3 - "$madorin" "$file" <<'PY' || status=1
import os, resource, statistics, subprocess, sys, tempfile, time
madorin, path = sys.argv[1], sys.argv[2]
size = os.path.getsize(path)
def run(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
with tempfile.TemporaryDirectory() as folder:
    dxf = os.path.join(folder, "plan.dxf")
    took = statistics.median(run([madorin, "--export-dxf", dxf, path]) for _ in range(5))
    rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
    dxf_size = os.path.getsize(dxf)
print(f"--export-dxf       {took * 1000:8.1f} ms   (target <= 3000 ms), {dxf_size / 1e6:.0f} MB of DXF")
print(f"peak RSS           {rss / 1e6:8.1f} MB   = {rss / size:5.2f} x the file  (target <= 1.5 x)")
sys.exit(0 if took <= 3 and rss <= 1.5 * size else 1)
PY
exit $status
