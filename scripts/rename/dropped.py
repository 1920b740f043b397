#!/usr/bin/env python3
"""Locals and parameters whose fix clang-tidy dropped (overlaps): rename them with clang-rename.
Case changes keep lengths, so the other fixes' offsets stay valid."""
import glob, yaml, re, subprocess, sys, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from names import camel  # noqa: E402
src = os.path.realpath(sys.argv[1])
todo = {}
for f in glob.glob('/work/rename/fixes/*.yaml'):
    d = yaml.safe_load(open(f)) or {}
    for x in d.get('Diagnostics') or []:
        dm = x['DiagnosticMessage']
        if dm.get('Replacements'): continue
        m = re.match(r"invalid case style for (.+) '(.+)'$", dm['Message'])
        if not m or m.group(1) not in ('local variable', 'parameter', 'pointer parameter'): continue
        p = os.path.realpath(dm['FilePath'])
        if not p.endswith('.cpp') or not p.startswith(src): continue
        todo[(p, dm['FileOffset'])] = (m.group(2), camel(m.group(2)))
ok = 0
for (p, off), (old, new) in sorted(todo.items()):
    if new in ('default', 'new', 'delete', 'int', 'char'): new += '_'
    if len(new) != len(old): print('skip', p, old); continue
    r = subprocess.run(['clang-rename-14', '-p', '/work/rename/build', f'-offset={off}', f'-new-name={new}', '-i', p],
                       capture_output=True, text=True)
    if r.returncode == 0: ok += 1
    else: print('fail', p, old, r.stderr[:200])
print('clang-rename', ok, 'of', len(todo))
