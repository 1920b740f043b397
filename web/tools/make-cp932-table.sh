#!/usr/bin/env bash
# Regenerates core/Cp932Table.inc from this system's CP932 converter (glibc's iconv).
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -Wall -Wextra -o "$tmp/make-table" web/tools/MakeCp932Table.cpp
"$tmp/make-table" > core/Cp932Table.inc
echo "wrote core/Cp932Table.inc"
