#!/usr/bin/env bash
# Installs what is missing, builds the game, assembles its data folder
# (build/Data: sounds and music made by tools/make-sounds; the pictures made
# by tools/make-art with the text sources of data/Resources and the DejaVu
# faces; a writable Cache folder; see data/CMakeLists.txt) and starts it
# from build/. Arguments are passed to the game. JOBS=N limits the build
# to N jobs at a time, and each data tool it runs to N threads (default: one
# per processor).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "run.sh: JOBS is a number of jobs from 1 to 9999, not \"$jobs\"" >&2
  exit 2
fi
# The data tools the build runs draw with threads of their own: they take
# the same limit (tools/tool_files.h).
export CASKWEL_JOBS=$jobs
tools/bootstrap.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASKWEL_TESTS=OFF -DCASKWEL_BENCH=OFF
fi
cmake --build build -j "$jobs" --target game-folder
cd build
exec ./tessaline "$@"
