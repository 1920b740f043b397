#!/usr/bin/env bash
# Every committed fuzz input of the loader through madorin --thumbnail, as a file manager
# would run it on a downloaded file: status 0 with a PNG in OUT, or 1 with OUT as it was;
# never a crash, a hang or another status.   Usage: thumbnail-corpus.sh MADORIN FUZZ_DIR
set -euo pipefail
madorin=$1 fuzz=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() { # one input; prints a line for every fault
  local in=$1 out
  out=$(mktemp "$work/XXXXXX.png")
  printf 'old' >"$out"
  local status=0
  timeout 10 "$madorin" --thumbnail "$in" "$out" 64 >/dev/null 2>&1 || status=$?
  case $status in
  0) [ "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
       echo "FAIL $in: status 0 without a PNG" ;;
  1) [ "$(cat "$out")" = old ] || echo "FAIL $in: status 1 and OUT changed" ;;
  *) echo "FAIL $in: status $status" ;;
  esac
  rm -f "$out"
}
export -f check
export madorin work

inputs=$(find "$fuzz/corpus/load" "$fuzz/regressions/load" -type f | wc -l)
[ "$inputs" -gt 100 ] || { echo "only $inputs inputs found under $fuzz"; exit 1; }
faults=$(find "$fuzz/corpus/load" "$fuzz/regressions/load" -type f -print0 |
  xargs -0 -n 8 -P "$(nproc)" bash -c 'for f; do check "$f"; done' _)
if [ -n "$faults" ]; then
  echo "$faults"
  exit 1
fi
echo "$inputs inputs: status 0 or 1, OUT written only on 0"
