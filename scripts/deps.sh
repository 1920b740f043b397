#!/usr/bin/env bash
# Installs what a script needs on Debian 12 (run as root): with no argument everything the
# build, the tests and the viewer need; with SECTION... those sections of scripts/packages.txt
# (a system stage passes its own name). Only what is missing is installed.
#   Usage: bash scripts/deps.sh [SECTION...]
set -euo pipefail
list="$(dirname "$0")/packages.txt"
sections=("${@:-base}")

packages=()
for section in "${sections[@]}"; do
  found=
  current=
  while read -r line; do
    line=${line%%#*}
    line=${line%"${line##*[![:space:]]}"}
    case $line in
      '') ;;
      '['*']') current=${line:1:-1}; [ "$current" = "$section" ] && found=1 ;;
      *) if [ "$current" = "$section" ]; then read -ra words <<<"$line"; packages+=("${words[@]}"); fi ;;
    esac
  done <"$list"
  [ -n "$found" ] || { echo "deps.sh: no section [$section] in $list" >&2; exit 2; }
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
