#!/usr/bin/env bash
# The menu entry passes desktop-file-validate without errors, warnings or hints, and offers
# to open the type that the MIME package declares. Usage: desktop-entry.sh ENTRY MIME.xml
set -euo pipefail
entry=$1 xml=$2
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
[ -z "$report" ] || { echo "$report"; exit 1; }
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$xml")
offered=$(sed -n 's/^MimeType=//p' "$entry")
[ -n "$declared" ] && [ "$offered" = "$declared;" ] ||
  { echo "entry opens '$offered', package declares '$declared'"; exit 1; }
