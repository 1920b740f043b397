#!/bin/bash
# usage: full.sh SRC — the whole mechanical rename on a clean checkout
set -e
SRC=$(realpath "$1")
cd "$SRC"
mkdir -p /work/rename/stub/emscripten
printf '#pragma once\n#define EMSCRIPTEN_KEEPALIVE\n' > /work/rename/stub/emscripten/emscripten.h
CC=clang CXX=clang++ cmake -S . -B /work/rename/build -G Ninja -DMADORIN_BUILD_BENCH=ON -DMADORIN_BUILD_FUZZ=ON -DMADORIN_BUILD_TESTS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_CXX_COMPILER_LAUNCHER= > /work/rename/configure.log
ninja -C /work/rename/build madorin_app_autogen > /dev/null
bash /work/rename/run.sh "$SRC"
python3 /work/rename/dropped.py "$SRC" | tail -5
clang-apply-replacements /work/rename/out
python3 /work/rename/types.py "$SRC"
cat /work/rename/types.txt >> /work/rename/renames.txt
python3 /work/rename/namespace.py "$SRC"
echo done
