#!/usr/bin/env bash
# Every text the user reads has its English: lupdate finds the .ts up to date with the
# sources, every translation is finished plain ASCII, and no Japanese literal in app/ or cli/
# escapes tr() (a font's name and the ellipsis of a shortened path are no texts). Arguments:
# lupdate, the source root.
set -euo pipefail
lupdate=$1 root=$2
ts=$root/app/translations/madorin_en.ts
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$ts" "$work/check.ts"
"$lupdate" -silent -no-obsolete -locations none "$root/app" "$root/cli" "$root/render" \
  -ts "$work/check.ts"
diff -u "$ts" "$work/check.ts" >&2 ||
  fail "the .ts is behind the sources: cmake --build build --target update_translations, then write the English"
! grep -n 'type="unfinished"\|type="vanished"\|<translation/>\|<translation></translation>' "$ts" >&2 ||
  fail "texts without their English in $ts"
! grep -nP '<translation>[^<]*[^\x00-\x7F]' "$ts" >&2 || fail "English texts that are not plain ASCII"

# A Japanese literal outside tr() and its kin never reaches the .ts. A font's name is no text.
! grep -nP '"[^"]*[^\x00-\x7F][^"]*"' "$root"/app/*.cpp "$root"/app/*.h "$root"/cli/*.cpp "$root"/cli/*.h |
  grep -vP '^[^:]+:\d+:\s*//' |
  grep -vP '\btr\("|translate\(|QT_TRANSLATE_NOOP\(|QT_TR_NOOP\(' |
  grep -v 'ＭＳ Ｐゴシック' | grep -v 'QStringLiteral(" … ")' >&2 ||
  fail "Japanese texts in app/ or cli/ that are not translated"
echo "translations complete: $(grep -c '<message>' "$ts") texts"
