#!/usr/bin/env bash
# Two builds of madorin give the same bytes for --info and --dump-json: on the examples and
# on generated drawings of both layouts (sizes, variants, line ends, quoting). For a change
# that should only make loading faster or leaner.
#   Usage: bash bench/same_outputs.sh BEFORE AFTER [--large]
#   --large adds the 100 MB line-per-value drawing (slow; --info only for it).
set -euo pipefail
cd "$(dirname "$0")/.."
before=$1 after=$2 large=${3:-}
gen=${MADORIN_GEN:-/work/shared/bench/gen.py}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=(examples/*.mzd examples/*.mzo)
make() { python3 "$gen" "$@" >/dev/null 2>&1; files+=("${@: -1}"); }
make lpv --preset 1mb -o "$work/p1.mzd"
make lpv --preset 10mb -o "$work/p10.mzd"
make lpv --preset 1mb --short -o "$work/p1-short.mzd"
make lpv --preset 1mb --eol lf --floor3 3000 --seed 7 -o "$work/p1-lf.mzd"
make lpv --n 20000 --seed 3 -o "$work/n20k.mzd"
make lpv --n 5000 --seed 11 --floor3 5000 -o "$work/n5k.mzd"
make csv --max -o "$work/c-max.mzd"
make csv --n1 3000 --n2 2000 --m 500 --header heder2 --quote all -o "$work/c-all.mzd"
make csv --n1 100 --n2 4000 --m 50 --quote none --eol lf -o "$work/c-none.mzd"
head -c 5000000 "$work/p10.mzd" >"$work/p10-cut.mzd" && files+=("$work/p10-cut.mzd")

status=0
compare() { # name, arguments...
  local name=$1
  shift
  "$before" "$@" >"$work/before" 2>&1 || echo "exit $?" >>"$work/before"
  "$after" "$@" >"$work/after" 2>&1 || echo "exit $?" >>"$work/after"
  if cmp -s "$work/before" "$work/after"; then
    echo "same       $name"
  else
    echo "DIFFERENT  $name"
    diff "$work/before" "$work/after" | head -5
    status=1
  fi
}
for f in "${files[@]}"; do
  [ -e "$f" ] || continue
  compare "--info $(basename "$f")" --info "$f"
  compare "--dump-json $(basename "$f")" --dump-json "$f"
done
if [ "$large" = --large ]; then
  python3 "$gen" lpv --preset 100mb -o "$work/p100.mzd" >/dev/null 2>&1
  compare "--info p100.mzd" --info "$work/p100.mzd"
  rm -f "$work/p100.mzd"
fi
exit $status
