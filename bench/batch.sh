#!/usr/bin/env bash
# Many files at once: 2,000 copies of the samples and 20 generated 1 MB drawings rendered to PNG
# with `--output-dir`, `--jobs 2` beside `--jobs 1`; medians of three runs of each, taken in
# turn, wall and CPU (user + system of the program and its workers). Target: the rate of
# --jobs 2 at least 1.6 x that of --jobs 1.
#   Usage: bash bench/batch.sh [BUILD_DIR]      (RUNS=3 COPIES=2000 to change the counts)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [[ ! -x $build/madorin || ! -x $build/bench/madorin-gen ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMADORIN_BUILD_TESTS=OFF \
    -DMADORIN_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target madorin madorin-gen >/dev/null
fi
madorin=$(realpath "$build/madorin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copies=${COPIES:-2000}
mkdir -p "$work/in"
samples=(examples/house.mzd examples/house-short.mzd examples/house-comma.mzd)
for ((i = 0; i < copies; ++i)); do
  cp "${samples[i % ${#samples[@]}]}" "$work/in/sample$i.mzd"
done
for ((i = 0; i < 20; ++i)); do
  "$build/bench/madorin-gen" 1mb "$work/in/gen$i.mzd" >/dev/null
done
files=$((copies + 20))

# One run: "WALL CPU" in seconds; every file must be made.
run() {
  rm -rf "$work/out"
  /usr/bin/time -f "%e %U %S" -o "$work/time" env -u DISPLAY -u WAYLAND_DISPLAY \
    "$madorin" --render --jobs "$1" --output-dir "$work/out" "$work/in" 2>"$work/err" ||
    { cat "$work/err" >&2; exit 1; }
  made=$(find "$work/out" -name '*.png' | wc -l)
  [[ $made == "$files" ]] || { echo "only $made of $files made" >&2; exit 1; }
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}

declare -A wall cpu
for ((r = 0; r < ${RUNS:-3}; ++r)); do
  for jobs in 1 2; do
    read -r w c < <(run "$jobs")
    wall[$jobs]+="$w "
    cpu[$jobs]+="$c "
    echo "run $((r + 1)) --jobs $jobs: wall $w s, cpu $c s" >&2
  done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
w1=$(median "${wall[1]}"); w2=$(median "${wall[2]}")
c1=$(median "${cpu[1]}"); c2=$(median "${cpu[2]}")
echo "$files files, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for jobs in 1 2; do
  w=$([[ $jobs == 1 ]] && echo "$w1" || echo "$w2"); c=$([[ $jobs == 1 ]] && echo "$c1" || echo "$c2")
  awk -v j="$jobs" -v w="$w" -v c="$c" -v n="$files" \
    'BEGIN { printf "--jobs %d: wall %6.1f s (%5.1f files/s)  cpu %6.1f s\n", j, w, n / w, c }'
done
awk -v a="$w1" -v b="$w2" 'BEGIN { printf "rate ratio %.2f (target >= 1.6)\n", a / b }'
