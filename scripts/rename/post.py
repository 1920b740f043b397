#!/usr/bin/env python3
"""Rewrite clang-tidy naming fixes into the house names, keep only fixes in the source tree."""
import sys, re, os, glob, yaml, collections
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from names import camel  # noqa: E402

src = os.path.realpath(sys.argv[1]); fixdir = sys.argv[2]; outdir = sys.argv[3]
KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return
co_yield decltype default delete do double dynamic_cast else enum explicit export extern false float for
friend goto if inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private
protected public register reinterpret_cast requires return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid typename union unsigned
using virtual void volatile wchar_t while xor xor_eq emit signals slots foreach forever""".split())
DRAWING_FIELDS = re.compile(r'^(X1|Y1|X2|Y2|Color|Attr|Note|Str[123]|Num[12]|Int[12]|Dim[12]|Ratio|Base|'
    r'HdrNum[12]|HdrInt[1-6]|Floor|Titles|ColorCounts|Buzas[123]|ShortBuzas[123]|Lines[123]F|SubLines1F|'
    r'Rects[123]F|CurBuza)$')
TYPE_NAMES = {'TColor': 'ColorCode'}
KEEP_FUNCS = re.compile(r'^(main|LLVMFuzzer.*|Madorin.*)$')

kinds = collections.Counter(); renames = {}; odd = []
msg_re = re.compile(r"invalid case style for (.+) '(.+)'$")
def new_name(kind, old):
    if kind in ('class', 'struct', 'enum', 'union', 'type alias', 'typedef', 'abstract class'):
        if old in TYPE_NAMES:
            return TYPE_NAMES[old]
        if re.match(r'^E[A-Z]\w*Error$', old):
            return old[1:]
        return old[1:] if re.match(r'^T[A-Z]', old) else None
    if kind in ('function', 'global function', 'method', 'class method', 'virtual method', 'constexpr function'):
        return None if KEEP_FUNCS.match(old) else camel(old)
    if kind in ('private member', 'protected member'):
        base = old[1:] if re.match(r'^F[A-Z]', old) else old
        if base.startswith('m_'):
            return None
        return 'm_' + camel(base.lstrip('_'))
    if kind == 'public member':
        return None if DRAWING_FIELDS.match(old) else camel(old)
    if kind in ('local variable', 'parameter', 'pointer parameter', 'local constant', 'constant parameter',
                'local pointer', 'constant pointer parameter'):
        return camel(old)
    return 'UNKNOWN'

texts = {}
out = collections.defaultdict(dict)  # file -> (offset,length) -> text
for f in sorted(glob.glob(os.path.join(fixdir, '*.yaml'))):
    doc = yaml.safe_load(open(f)) or {}
    for d in doc.get('Diagnostics') or []:
        m = msg_re.match(d['DiagnosticMessage']['Message'])
        if not m:
            continue
        kind, old = m.group(1), m.group(2)
        kinds[kind] += 1
        new = new_name(kind, old)
        if new == 'UNKNOWN':
            odd.append((kind, old)); continue
        if new is None or new == old:
            continue
        if new in KEYWORDS:
            new = new + '_'
            odd.append(('keyword', old))
        renames[(kind, old)] = new
        for r in d['DiagnosticMessage'].get('Replacements') or []:
            p = os.path.realpath(r['FilePath'])
            if not p.startswith(src + '/') or '/build' in p[len(src):]:
                continue
            if p not in texts:
                texts[p] = open(p, 'rb').read()
            if texts[p][r['Offset']:r['Offset'] + r['Length']] != old.encode():
                continue  # an implicit use placed on another name (a member's type at its class)
            key = (r['Offset'], r['Length'])
            prev = out[p].get(key)
            if prev is not None and prev != new:
                odd.append(('conflict', p, key, prev, new))
            out[p][key] = new

os.makedirs(outdir, exist_ok=True)
for i, (p, reps) in enumerate(sorted(out.items())):
    doc = {'MainSourceFile': p, 'Diagnostics': [{'DiagnosticName': 'rename', 'DiagnosticMessage': {
        'Message': 'rename', 'FilePath': p, 'FileOffset': 0,
        'Replacements': [{'FilePath': p, 'Offset': o, 'Length': l, 'ReplacementText': t}
                         for (o, l), t in sorted(reps.items())]}, 'Level': 'Warning', 'BuildDirectory': src}]}
    with open(os.path.join(outdir, f'{i}.yaml'), 'w') as fh:
        fh.write('---\n'); yaml.safe_dump(doc, fh, allow_unicode=True); fh.write('...\n')
with open(os.path.join(outdir, '..', 'renames.txt'), 'w') as fh:
    for (k, o), n in sorted(renames.items()):
        fh.write(f'{k}\t{o}\t{n}\n')
print('kinds', dict(kinds)); print('files', len(out), 'renames', len(renames))
for o in odd[:80]: print('ODD', o)
