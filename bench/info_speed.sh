#!/usr/bin/env bash
# --info on one file beside `wc -l` of the same file, in the same run: best and median wall
# time of N runs each (process start included), their ratio, and the peak RSS of --info
# against the file's size. Several builds may be given; their runs are interleaved, so that
# a busy moment of the machine falls on all of them alike.
#   Usage: bash bench/info_speed.sh FILE MADORIN [MADORIN...]   (N=9 by default)
# The usual file: the shared yardstick generator's gen.py lpv --preset 100mb.
set -euo pipefail
file=$1
shift
runs=${N:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds of one run of a command, to the microsecond.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "scale=6; ($end - $start) / 1000000000" | bc
}
stats() { # file of seconds -> "best median"
  sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.4f %.4f", v[1], v[int((NR + 1) / 2)] }'
}

cat "$file" >/dev/null # the page cache holds it for every run alike
for ((i = 0; i < runs; ++i)); do
  wall wc -l "$file" >>"$work/wc"
  for ((b = 1; b <= $#; ++b)); do
    wall "${!b}" --info "$file" >>"$work/info$b"
  done
done

size=$(stat -c %s "$file")
read -r wcBest wcMedian <<<"$(stats "$work/wc")"
printf '%-40s best %.4f s  median %.4f s\n' "wc -l" "$wcBest" "$wcMedian"
for ((b = 1; b <= $#; ++b)); do
  read -r best median <<<"$(stats "$work/info$b")"
  /usr/bin/time -f %M -o "$work/rss" "${!b}" --info "$file" >/dev/null 2>&1 || true
  rss=$(tail -1 "$work/rss")
  printf '%-40s best %.4f s  median %.4f s  best/wc-best %.1f  median/wc-median %.1f  peak RSS %d KB = %.3f x file\n' \
    "${!b} --info" "$best" "$median" "$(echo "$best / $wcBest" | bc -l)" "$(echo "$median / $wcMedian" | bc -l)" \
    "$rss" "$(echo "$rss * 1024 / $size" | bc -l)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
