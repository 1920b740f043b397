#!/usr/bin/env bash
# Checks the drawing file type against what GIO (the file managers' library) reports, on a
# private MIME database built from our package and the system's. Usage: mime-types.sh MIME.xml
set -euo pipefail
xml=$1
ours=application/x-madorin-drawing
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/data/mime/packages" "$work/files" "$work/home"
cp "$xml" "$work/data/mime/packages/"
export XDG_DATA_HOME=$work/home XDG_DATA_DIRS=$work/data:/usr/share HOME=$work/home
update-mime-database "$work/data/mime"

#  file name       | first bytes            | expected type
cases=(
  "house.mzd        | \$headerpas\n1\n       | $ours"
  "HOUSE.MZD        | \$headerpas\n1\n       | $ours"
  "old.mzo          | \$headerpasp\n1\n      | $ours"
  "Old.Mzo          | x\n                    | $ours"
  "plan             | \$headerpas\n1\n       | $ours"
  "plan-crlf        | \$headerpas\r\n1\r\n   | $ours"
  "plan-short       | \$headerpasp\n1\n      | $ours"
  "plan-short-crlf  | \$headerpasp\r\n1\r\n  | $ours"
  "plan-eof-mark    | \$headerpas\x1a        | $ours"
  "plan-csv         | \"\$heder\"\n a\n      | $ours"
  "plan-csv-crlf    | \"\$heder\"\r\n a\r\n  | $ours"
  "plan-csv2        | \"\$heder2\"\n a\n     | $ours"
  "other-caps       | \$HEADERPAS\n1\n       | text/plain"
  "other-longer     | \$headerpasx\n1\n      | text/plain"
  "other-blank      | \$headerpas \n1\n      | text/plain"
  "other-unquoted   | \$heder\n1\n           | text/plain"
  "other-heder3     | \"\$heder3\"\n1\n      | text/plain"
  "notes.txt        | \$headerpas\n1\n       | text/plain"
)
trim() { local s=$1; s=${s#"${s%%[! ]*}"}; printf '%s' "${s%"${s##*[! ]}"}"; }
failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r name bytes expected <<<"$row"
  name=$(trim "$name") bytes=$(trim "$bytes") expected=$(trim "$expected")
  printf '%b' "$bytes" >"$work/files/$name"
  got=$(gio info -a standard::content-type "$work/files/$name" |
        sed -n 's/^ *standard::content-type: //p')
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: expected $expected, got ${got:-nothing}"
    failed=$((failed + 1))
  else
    echo "ok   $name: $got"
  fi
done
[ "$failed" -eq 0 ]
