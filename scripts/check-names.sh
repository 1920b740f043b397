#!/usr/bin/env bash
# Names that clang-tidy's naming check cannot see. Test suites and tests are PascalCase
# (letters and digits: GoogleTest reserves the underscore), and no comment names a member by
# the old F prefix (FZoom, FShiftX): those members are m_ camelCase now.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

bad=$(grep -rnE '^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(' tests bench fuzz 2>/dev/null |
  grep -vE '(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\([A-Z][A-Za-z0-9]*, *[A-Z][A-Za-z0-9]*\)' || true)
if [ -n "$bad" ]; then
  echo "test names not in PascalCase:" >&2
  echo "$bad" >&2
  status=1
fi

bad=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.js' --include='*.mjs' \
  '(//|/\*|^\s*\*).*\bF[A-Z][a-z]' core render app cli main export web fuzz bench tests 2>/dev/null || true)
if [ -n "$bad" ]; then
  echo "comments naming old F-prefixed members:" >&2
  echo "$bad" >&2
  status=1
fi

[ $status -eq 0 ] && echo "names: clean"
exit $status
