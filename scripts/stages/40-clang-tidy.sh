#!/usr/bin/env bash
# Static analysis: clang-tidy with the checked-in .clang-tidy over our own sources, as the
# ordinary build (build/, from the test command) compiles them, plus the sources no ordinary
# build compiles natively (the benchmarks, the page's bindings) from a configure-only tree.
# Then the names clang-tidy cannot see: test names inside GoogleTest's macros, and the old
# F-prefixed member names in comments. Any finding fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
db=${1:-build}
[ -f "$db/compile_commands.json" ] || { echo "no $db/compile_commands.json: build first" >&2; exit 1; }

ours() { # the translation units of ours in a compile database, not generated code
  grep -o '"file": *"[^"]*"' "$1/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
    grep -E "^$root/(core|render|app|cli|main|export|web|fuzz|bench|tests)/" | sort -u
}

extra=build-tidy
cmake -S . -B "$extra" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMADORIN_BUILD_BENCH=ON >/dev/null
mapfile -t built < <(ours "$db")
mapfile -t unbuilt < <(comm -13 <(printf '%s\n' "${built[@]}") <(ours "$extra") |
  grep -E "^$root/(bench|web)/")

echo "clang-tidy over ${#built[@]} + ${#unbuilt[@]} files"
printf '%s\0' "${built[@]}" | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet 2>/dev/null
if [ ${#unbuilt[@]} -gt 0 ]; then
  printf '%s\0' "${unbuilt[@]}" | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$extra" --quiet 2>/dev/null
fi
echo "clang-tidy: clean"

bash scripts/check-names.sh
