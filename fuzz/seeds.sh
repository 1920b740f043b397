#!/usr/bin/env bash
# Writes the raw seed inputs of every fuzz target into OUT/<target>/: the sample drawings, the
# golden test inputs, small files of the benchmark generator and a few hand-made edge cases.
# The committed corpora in fuzz/corpus/ were made from these and minimised with -merge=1
# (README, "Fuzzing"). Usage: fuzz/seeds.sh OUT [madorin-gen]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
gen=${2:-}
mkdir -p "$out"/{load,text_helpers,convert,matchmask}

# ---- load: whole drawing files of both layouts.
cp "$root"/examples/*.mzd "$out/load/"
n=0
while IFS= read -r -d '' f; do
  n=$((n + 1))
  cp "$f" "$out/load/golden-$n.mzd"
done < <(find "$root/tests/data" -name '*.mzd' -size -8k -print0 | sort -z)
if [ -n "$gen" ]; then
  for bytes in 600 1500 3000; do "$gen" "$bytes" "$out/load/gen-$bytes.mzd" >/dev/null; done
fi
# Every count -1: 53 lines (full) and 40 lines (short).
empty_sections() { for _ in $(seq "$1"); do printf 'lead\n-1\n'; done; }
{ printf '$headerpas\n1\n2\n3\n4\n5\n6\n1.5\n2.5\ntext\n0\n0\n0\n0\n'; empty_sections 7
  printf 'titles\n1\n2\n3\n4\n5\n6\n'; empty_sections 9; } > "$out/load/all-empty-full.mzd"
{ printf '$headerpasp\n1\n2\n3\n4\n5\n6\n1.5\n2.5\ntext\n0\n0\n0\n0\n'; empty_sections 13; } > "$out/load/all-empty-short.mzd"
printf '$headerpas\r\n10\r\n\r\n  20 rest\r\n$1F\r\n-0x10\r\nx7\r\n1e2\r\n-.5\r\nt\rext\r\n0\r\n0\r\n0\r\n0\r\nl\r\n0\r\n1\r\n2\r\n3\r\n4\r\n255\r\n0\r\nnote\r\n\x1a' \
  > "$out/load/crlf-and-eof-mark.mzd"
printf '"$heder"\n2\n3\n1234,-15,0.125,0.375\n5\n1\n7\n100,200,300,400,a,500,600,700,800,b\n0\n10\n7,8,-100,0,100,0,c\nx,1\np,q,r,1.5,7,2.25\n' \
  > "$out/load/comma-small.mzd"
printf '"$heder2"\n"2"\n"3"\n"1234","-15","0.125","0.375"\n"5"\n"-1"\n"7"\n""\n"65535"\n"10"\n""\n"x", 1 2\n' \
  > "$out/load/comma-quoted.mzd"
printf '$headerpas \n' > "$out/load/refused-blank.mzd"

# ---- text_helpers: separator, From, pattern length, replacement length, pattern, replacement, text.
printf ',\x00\x01\x00"12","34"' > "$out/text_helpers/unquote"
printf ',\x03\x01\x02XXXaXb' > "$out/text_helpers/x-to-xx"
printf ',\x00\x02\x00ababab,b,' > "$out/text_helpers/abab"
printf ',\x00\x02\x00abaabb,,b' > "$out/text_helpers/aabb"
printf ',\x01\x01\x00 x, 1 2 ' > "$out/text_helpers/count-blanks"
printf ';\xff\x00\x0010,20,30;a;;b;' > "$out/text_helpers/split-other"

# ---- convert: kind (0 reader, 1 integer, 2 real), reader steps (2 bits each), text.
printf '\x00\x00  -123 rest\n\n$7FFFFFFF\n0x80000000\n' > "$out/convert/reader-integers"
printf '\x00\x55-1.25E2\n45,5\n1e400\n.5\n' > "$out/convert/reader-reals"
printf '\x00\xe4\r\n12\r\n  text \r x\r\n\x1a9\n' > "$out/convert/reader-mixed"
printf '\x01\x00  -$80000000' > "$out/convert/int-hex"
printf '\x01\x00 +2147483647' > "$out/convert/int-max"
printf '\x01\x003 ' > "$out/convert/int-trailing-blank"
printf '\x02\x00 0.125 ' > "$out/convert/real-eighth"
printf '\x02\x0092233720368547758.07' > "$out/convert/real-round-range"
printf '\x02\x001.18973149535723176502e+4932' > "$out/convert/real-extended-max"

# ---- matchmask: mask length, mask, name.
printf '\x05*mzd*C:\\plans\\house.mzd' > "$out/matchmask/drop-mask"
printf '\x05*mzd*mzmzd' > "$out/matchmask/restart"
printf '\x05a*b*caXbYc' > "$out/matchmask/two-stars"
printf '\x03*?ca?c' > "$out/matchmask/star-question"
printf '\x03a**ab' > "$out/matchmask/double-star"
