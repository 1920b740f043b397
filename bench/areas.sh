#!/usr/bin/env bash
# The areas of the generated drawings in one run: the 1 MB drawing beside GEOS (shapely's
# polygonize(unary_union(lines)) of each floor, JSON reading included) in one hyperfine run,
# then the 10 MB and the 100 MB drawings alone with their time and peak memory.
#   Usage: bash bench/areas.sh [BUILD_DIR]
#   MADORIN_GEN         the yardstick generator gen.py (default /work/shared/bench/gen.py)
#   MADORIN_AREAS_PEER  the GEOS peer areas_peer.py (default beside gen.py)
# The areas command is `madorin --areas FILE --format csv` where the build has it, else
# bench_areas_run FILE (the same load and computation, without writing the rows).
# Targets: 1 MB at least 4 x faster than GEOS (and about 0.65 s or less); 10 MB within 30 s
# and 2 GB; 100 MB within 60 s and 2 GB, finished or stopped at the budget of crossings
# (exit status 1, the word "crossings"). The exit status is 1 when one is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMADORIN_BUILD_TESTS=OFF \
    -DMADORIN_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target madorin bench_areas_run >/dev/null
madorin=$build/madorin
gen=${MADORIN_GEN:-/work/shared/bench/gen.py}
peer=${MADORIN_AREAS_PEER:-$(dirname "$gen")/areas_peer.py}
tmp=${TMPDIR:-/tmp}
for preset in 1mb 10mb 100mb; do
  [ -s "$tmp/madorin-areas-$preset.mzd" ] || python3 "$gen" lpv --preset "$preset" -o "$tmp/madorin-areas-$preset.mzd" >/dev/null
done
if "$madorin" --areas examples/two-storey.mzd --format csv >/dev/null 2>&1; then
  areas() { echo "$madorin --areas $1 --format csv"; }
else
  areas() { echo "$build/bench/bench_areas_run $1"; }
fi
one=$tmp/madorin-areas-1mb.mzd
"$madorin" --dump-json "$one" >"$tmp/madorin-areas-1mb.json"
json=$tmp/madorin-areas-$$.json
hyperfine -N -w 1 -r 7 --export-json "$json" "$(areas "$one")" "/usr/bin/python3 $peer $tmp/madorin-areas-1mb.json" >/dev/null

status=0
python3 - "$json" "$(areas "$tmp/madorin-areas-10mb.mzd")" "$(areas "$tmp/madorin-areas-100mb.mzd")" <<'PY' || status=$?
import json, os, subprocess, sys, time
runs = json.load(open(sys.argv[1]))["results"]
ours, peer = runs[0], runs[1]
ok = True
ratio = peer["median"] / ours["median"]
cpu = (peer["user"] + peer["system"]) / (ours["user"] + ours["system"])
print(f"1 MB    {ours['command']}")
print(f"        {ours['median'] * 1000:8.1f} ms median, GEOS {peer['median'] * 1000:8.1f} ms: "
      f"{ratio:5.1f} x faster (target >= 4 x), in CPU time {cpu:5.1f} x")
ok = ok and ratio >= 4

def measured(command):
    start = time.perf_counter()
    proc = subprocess.Popen(command.split(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    took = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    return os.waitstatus_to_exitcode(status), took, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024, err

status, took, cpu, rss, _ = measured(sys.argv[2])
print(f"10 MB   {sys.argv[2]}")
print(f"        exit {status}, {took:6.2f} s ({cpu:6.2f} s CPU), peak RSS {rss / 1e6:7.1f} MB "
      f"(targets: exit 0, <= 30 s, <= 2 GB)")
ok = ok and status == 0 and took <= 30 and rss <= 2e9
status, took, cpu, rss, err = measured(sys.argv[3])
print(f"100 MB  {sys.argv[3]}")
print(f"        exit {status}, {took:6.2f} s ({cpu:6.2f} s CPU), peak RSS {rss / 1e6:7.1f} MB "
      f"(targets: <= 60 s, <= 2 GB; exit 0, or 1 naming the crossings)")
if err.strip():
    print("        " + err.strip().splitlines()[-1])
stopped = status == 1 and "crossings" in err
ok = ok and took <= 60 and rss <= 2e9 and (status == 0 or stopped)
print("targets met" if ok else "TARGETS MISSED")
sys.exit(0 if ok else 1)
PY
rm -f "$json"
exit $status
