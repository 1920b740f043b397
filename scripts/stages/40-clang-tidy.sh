#!/usr/bin/env bash
# Static analysis: clang-tidy with the checked-in .clang-tidy over our own sources, as the
# ordinary build (build/, from the test command) compiles them. Any finding fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
db=${1:-build}
[ -f "$db/compile_commands.json" ] || { echo "no $db/compile_commands.json: build first" >&2; exit 1; }

# Our translation units only: not the toolkit's generated code in the build directory.
mapfile -t files < <(grep -o '"file": *"[^"]*"' "$db/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
  grep -E "^$root/(core|render|app|cli|export|web|fuzz|bench|tests)/" | sort -u)
echo "clang-tidy over ${#files[@]} files"
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$db" --quiet 2>/dev/null
echo "clang-tidy: clean"
