#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# then runs every test: headless on the null platform back-end, the fuzz
# targets over their seeds and kept reproducers, and the game itself on
# virtual X displays. (Fuzzing is tools/fuzz.sh, a clang tree of its own.)
set -euo pipefail
cd "$(dirname "$0")"
tools/bootstrap.sh
if [ ! -f build-test/build.ninja ]; then
  # Line tables are all the sanitizers' reports need, and they build
  # faster than full debug information.
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCASKWEL_SANITIZE=ON -DCASKWEL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
fi
cmake --build build-test -j "$(nproc)"
cd build-test
exec ctest --output-on-failure -j "$(nproc)"
