#!/usr/bin/env bash
# --info on one file beside `wc -l` of the same file, in the same run: best and median wall
# time of N runs each (process start included), their ratio, and the peak RSS of --info
# against the file's size. Several builds may be given; their runs are interleaved, so that
# a busy moment of the machine falls on all of them alike.
#   Usage: bash bench/info_speed.sh FILE MADORIN [MADORIN...]   (N=9 by default)
# With PARTS=build/bench/bench_info_parts, that program runs in the same rounds too, and the
# medians of --info's parts (load, floor comparison, release) are given as multiples of wc -l.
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
  if [[ -n ${PARTS:-} ]]; then
    "$PARTS" "$file" >>"$work/parts"
  fi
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
if [[ -n ${PARTS:-} ]]; then
  # "load W ms wall C ms cpu  comparison W ms wall C ms cpu  release ..." per run
  for part in load comparison release; do
    awk -v part="$part" '{ for (i = 1; i <= NF; ++i) if ($i == part) { print $(i + 1), $(i + 4) } }' "$work/parts" |
      sort -n | awk -v part="$part" -v wc="$wcMedian" '{ w[NR] = $1; c[NR] = $2 }
        END { m = int((NR + 1) / 2); printf "%-40s median %.1f ms wall (%.1f x wc -l median), %.1f ms cpu\n", "--info part: " part, w[m], w[m] / 1000 / wc, c[m] }'
  done
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
