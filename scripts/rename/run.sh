#!/bin/bash
# usage: run.sh SRC   (compile DB in /work/rename/build configured from SRC)
set -e
SRC=$(realpath "$1"); B=/work/rename/build
rm -rf /work/rename/fixes /work/rename/out; mkdir -p /work/rename/fixes
python3 - "$SRC" <<'PY'
import json,sys
src=sys.argv[1]; p='/work/rename/build/compile_commands.json'
db=[e for e in json.load(open(p)) if not e['file'].endswith(('web/Bindings.cpp','web/ArithmeticTableMain.cpp'))]
for f in ['web/Bindings.cpp','web/ArithmeticTableMain.cpp']:
    db.append({'directory':src,'file':f'{src}/{f}','command':f'clang++ -std=c++20 -I{src}/core -I{src}/export -I{src}/tests/web -I/work/rename/stub -c {src}/{f}'})
json.dump(db,open(p,'w'),indent=1)
open('/work/rename/files.txt','w').write('\n'.join(sorted({e['file'] for e in db if '/work/rename/build' not in e['file']}))+'\n')
PY
cd "$SRC"
nl -nln /work/rename/files.txt | awk '{print $1" "$2}' | \
  nice -n 5 xargs -P2 -L1 bash -c 'clang-tidy -p /work/rename/build --config-file=/work/rename/tidy-rename.yaml --export-fixes=/work/rename/fixes/$0.yaml "$1" > /work/rename/fixes/$0.log 2>&1 || true'
python3 /work/rename/post.py "$SRC" /work/rename/fixes /work/rename/out | tail -30
