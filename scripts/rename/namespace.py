#!/usr/bin/env python3
"""Put every source file of ours inside namespace madorin (tests: a using-directive)."""
import sys, re, os, subprocess
src = sys.argv[1]
os.chdir(src)
files = subprocess.run(['git', 'ls-files', '*.h', '*.cpp'], capture_output=True, text=True).stdout.split()
OPEN = re.compile(r'^namespace madorin \{\s*$')
CLOSE = re.compile(r'^\}\s*//\s*namespace madorin\s*$')
ENTRY = re.compile(r'^(int main\(|extern "C" int LLVMFuzzer|extern "C" \{)')
QFWD = re.compile(r'^(class|struct) Q\w+;\s*$')
changed = 0
for f in files:
    if f.startswith('web/tools/') or f.endswith('Table.inc'):
        continue
    text = open(f, encoding='utf-8').read()
    lines = text.split('\n')
    if f.startswith('tests/') and (f.endswith('.h') and 'namespace madorin' in text):
        continue
    if f.startswith('tests/') and f.endswith('.cpp'):
        if 'using namespace madorin;' in text or '#include "' not in text:
            continue
        # after the last leading include
        last = -1
        for i, l in enumerate(lines):
            s = l.strip()
            if s.startswith('#include'):
                last = i
            elif s and not s.startswith('#') and not s.startswith('//'):
                break
        if last < 0:
            continue
        lines.insert(last + 1, '\nusing namespace madorin;')
        open(f, 'w', encoding='utf-8').write('\n'.join(lines)); changed += 1
        continue
    # drop the inner open/close pairs, keep nested namespaces such as madorin::detail
    lines = [l for l in lines if not OPEN.match(l) and not CLOSE.match(l)]
    # the lead: blank, comments, preprocessor, forward declarations of Qt classes
    i = 0; incomment = False
    while i < len(lines):
        s = lines[i].strip()
        if incomment:
            incomment = '*/' not in s; i += 1; continue
        if s.startswith('/*'):
            incomment = '*/' not in s; i += 1; continue
        if not s or s.startswith('//') or s.startswith('#') or QFWD.match(s):
            i += 1; continue
        break
    # step back over a comment block that belongs to the first declaration
    j = i
    while j > 0 and lines[j-1].strip().startswith('//'):
        j -= 1
    if j > 0 and lines[j-1].strip() and not lines[j-1].strip().startswith('//'):
        pass
    head, body = lines[:j], lines[j:]
    # Qt forward declarations further down move up to the head
    qf = [l for l in body if QFWD.match(l)]
    body = [l for l in body if not QFWD.match(l)]
    head += qf
    while body and not body[-1].strip():
        body.pop()
    entry = next((k for k, l in enumerate(body) if ENTRY.match(l)), None)
    if entry is not None:
        k = entry
        while k > 0 and body[k-1].strip().startswith('//'):
            k -= 1
        inner, outer = body[:k], body[k:]
        while inner and not inner[-1].strip():
            inner.pop()
        new = head + ['namespace madorin {', ''] + inner + ['', '} // namespace madorin', '',
               'using namespace madorin;', ''] + outer
    else:
        new = head + ['namespace madorin {', ''] + body + ['', '} // namespace madorin']
    # no double blank lines where the head ended with one
    out = []
    for l in new:
        if out and not l.strip() and not out[-1].strip():
            continue
        out.append(l)
    open(f, 'w', encoding='utf-8').write('\n'.join(out) + '\n'); changed += 1
print('changed', changed)
