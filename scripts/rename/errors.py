#!/usr/bin/env python3
"""Apply 'did you mean' suggestions of the compiler that are renames we made."""
import sys, re, os, collections
src = sys.argv[1]; log = sys.argv[2]; builddir = sys.argv[3]
news = collections.defaultdict(set)
for l in open('/work/rename/renames.txt'):
    k, o, n = l.rstrip('\n').split('\t'); news[o].add(n)
rx = re.compile(r"^(\S+?):(\d+):(\d+): error: .*?‘([A-Za-z_]\w*)’.*did you mean ‘(?:[\w:]*::)?([A-Za-z_]\w*)’")
edits = collections.defaultdict(set)
for l in open(log, encoding='utf-8', errors='replace'):
    mm = rx.match(l)
    if not mm: continue
    f, line, col, old, new = mm.groups()
    if new not in news.get(old, ()):  continue
    p = os.path.realpath(os.path.join(builddir, f))
    if not p.startswith(src): continue
    edits[p].add((int(line), int(col), old, new))
n = 0
for p, es in edits.items():
    lines = open(p, encoding='utf-8').read().split('\n')
    for line, col, old, new in sorted(es, reverse=True):
        s = lines[line-1]; b = s.encode()
        c = col - 1
        if b[c:c+len(old)].decode(errors='replace') == old:
            lines[line-1] = (b[:c] + new.encode() + b[c+len(old):]).decode(); n += 1
    open(p, 'w', encoding='utf-8').write('\n'.join(lines))
print('error fixes', n)
