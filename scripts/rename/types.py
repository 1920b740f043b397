#!/usr/bin/env python3
"""Types lose their T (and exceptions their E) wherever they are spelt: code, comments, documents."""
import sys, re, os, subprocess
src = sys.argv[1]; os.chdir(src)
files = subprocess.run(['git', 'ls-files', '*.h', '*.cpp', '*.md', '*.inc'], capture_output=True, text=True).stdout.split()
decl = re.compile(r'\b(?:class|struct|enum class|enum|union|using|typename)\s+((?:T[A-Z]|E[A-Z]\w*Error\b)\w*)')
m = {}
for f in files:
    if f.endswith(('.h', '.cpp')):
        for n in decl.findall(open(f, encoding='utf-8').read()):
            m[n] = n[1:]
m['TColor'] = 'ColorCode'  # a member of that name holds one
rx = re.compile(r'\b(' + '|'.join(sorted(map(re.escape, m), key=len, reverse=True)) + r')\b')
n = 0
for f in files:
    t = open(f, encoding='utf-8').read()
    u = rx.sub(lambda x: m[x.group(1)], t)
    if u != t:
        open(f, 'w', encoding='utf-8').write(u); n += 1
with open('/work/rename/types.txt', 'w') as fh:
    for o in sorted(m): fh.write(f'type\t{o}\t{m[o]}\n')
print('types', len(m), 'files', n)
