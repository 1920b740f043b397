#!/usr/bin/env bash
# Bounded fuzzing: builds the libFuzzer targets with clang++ in build-fuzz and runs each one
# for a fixed time from the committed corpus. A crash, a failed property, a leak, an input that
# takes longer than the time-out or memory past the limit fails the stage; the input is kept in
# build-fuzz/artifacts/. The longer run for whoever changes the loaders: README, "Fuzzing".
#   FUZZ_SECONDS=N   seconds for the load target (default 90; the others get a third each)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build-fuzz
load_seconds=${FUZZ_SECONDS:-90}
other_seconds=$(( (load_seconds + 2) / 3 ))

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMADORIN_BUILD_FUZZ=ON -DMADORIN_BUILD_TESTS=OFF -DMADORIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_load fuzz_text_helpers fuzz_convert fuzz_matchmask

# target  seconds  longest input (bytes)
runs=(
  "load $load_seconds 4096"
  "text_helpers $other_seconds 1024"
  "convert $other_seconds 256"
  "matchmask $other_seconds 512"
)
mkdir -p "$build/artifacts"
for run in "${runs[@]}"; do
  read -r target seconds max_len <<<"$run"
  work=$build/corpus/$target # new inputs go here; the committed corpus is only read
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=("-dict=fuzz/$target.dict")
  # git keeps no empty folder: a target without regressions yet has none in a fresh clone.
  seeds=()
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  echo "-- fuzz_$target for ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "${dict[@]}" "$work" "${seeds[@]}" \
      >"$build/fuzz_$target.log" 2>&1; then
    tail -n 60 "$build/fuzz_$target.log"
    echo "fuzz_$target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz_$target.log" | tr '\n' ' '
  echo
done
