#!/usr/bin/env bash
# Installs what is missing, builds the game, assembles its data folder
# (build/Data: sounds and music made by tools/make-sounds; the pictures made
# by tools/make-art with the text sources of data/Resources and the DejaVu
# faces; a writable Cache folder; see data/CMakeLists.txt) and starts it
# from build/. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/bootstrap.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCASKWEL_TESTS=OFF -DCASKWEL_BENCH=OFF
fi
cmake --build build -j "$(nproc)" --target game-folder
cd build
exec ./tessaline "$@"
