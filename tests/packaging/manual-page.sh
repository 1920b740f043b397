#!/usr/bin/env bash
# The manual page formats without a warning and documents every option that the program's
# own usage text names. Usage: manual-page.sh PAGE.1 MADORIN
set -euo pipefail
page=$1 madorin=$2
export LC_ALL=C.UTF-8

warnings=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -ww -z 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"; echo "$warnings"; exit 1
fi

text=$(preconv -e UTF-8 "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
  grep -qx "$section" <<<"$text" || { echo "missing section $section"; exit 1; }
done

# The usage text is the program's own list of modes; a mode it names must be in the page.
options=$("$madorin" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u)
[ -n "$options" ] || { echo "no options found in 'madorin --help'"; exit 1; }
missing=0
for option in $options; do
  if ! grep -qF -- "$option" <<<"$text"; then
    echo "option $option of --help is not in the manual page"; missing=1
  fi
done
for status in 0 1 2; do
  grep -qE "^ +$status( |$)" <<<"$text" || { echo "exit status $status undocumented"; missing=1; }
done
exit $missing
