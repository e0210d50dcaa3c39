#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# runs the fuzz targets briefly (tools/fuzz.sh --check), then every test
# headless (null platform back-end).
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
# The fuzz targets (clang, build-fuzz/): each over its seeds and kept
# reproducers, then a few seconds of fuzzing.
tools/fuzz.sh --check -p "$(nproc)"
# The unit tests last, so the run ends on CTest's summary.
cd build-test
exec ctest --output-on-failure -j "$(nproc)"
