#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# then runs every test: headless on the null platform back-end, the fuzz
# targets over their seeds and kept reproducers, and the game itself on
# virtual X displays. (Fuzzing is tools/fuzz.sh, a clang tree of its own.)
#
# Each layer's test program runs whole, in one process, its suites in a
# shuffled order; the seed of that order is printed, and the same seed
# replays it.
#
#   ./test.sh                   every test (what CI runs): one shuffled pass
#                               of each layer program, always with seed 1, so
#                               that every run sees the same order
#   ./test.sh --shuffle [SEED]  only the layer programs, each three passes
#                               over in shuffled orders, with the seed given
#                               (else a new one)
#   ./test.sh --suites          every test, with each layer program split into
#                               one process per suite, in the source's order,
#                               instead of its shuffled run
set -euo pipefail
cd "$(dirname "$0")"

mode=all
seed=""
case "${1:-}" in
  "") ;;
  --shuffle)
    mode=shuffle
    seed=${2:-}
    ;;
  --suites) mode=suites ;;
  *)
    echo "usage: ./test.sh [--shuffle [SEED] | --suites]" >&2
    exit 2
    ;;
esac
repeat=1
if [ "$mode" = shuffle ]; then
  repeat=3
elif [ -z "$seed" ]; then
  seed=1
fi
if [ -z "$seed" ]; then
  seed=$(((RANDOM * 32768 + RANDOM) % 99999 + 1))
elif ! [[ $seed =~ ^[1-9][0-9]{0,4}$ ]]; then
  echo "test.sh: the seed is a number from 1 to 99999, not \"$seed\"" >&2
  exit 2
fi
export CASKWEL_TEST_SEED=$seed CASKWEL_TEST_REPEAT=$repeat

tools/bootstrap.sh
if [ ! -f build-test/build.ninja ]; then
  # Line tables are all the sanitizers' reports need, and they build
  # faster than full debug information. The layers are shared libraries:
  # every program of the tree would otherwise hold a sanitized copy of the
  # engine, over 6 GB in all. The bench binaries are built too: each runs
  # once through as a test (a short run, bench/CMakeLists.txt).
  cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCASKWEL_SANITIZE=ON -DCASKWEL_BENCH=ON \
    -DCASKWEL_SHARED_LAYERS=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
elif ! grep -q '^CASKWEL_BENCH:BOOL=ON$' build-test/CMakeCache.txt; then
  # A tree configured before the benches ran among the tests.
  cmake -B build-test -DCASKWEL_BENCH=ON
fi
cmake --build build-test -j "$(nproc)"
cd build-test

# The labels cmake/TestSuites.cmake gives: "shuffled" for a layer program's
# whole run, "suite" for its run per suite.
case $mode in
  all) selection=(-LE suite) ;;
  shuffle) selection=(-L shuffled) ;;
  suites) selection=(-LE shuffled) ;;
esac
replay="the shuffled runs used seed $seed; ./test.sh --shuffle $seed runs them again in the same order"
[ "$mode" = suites ] || echo "test.sh: $replay"
status=0
ctest --output-on-failure -j "$(nproc)" "${selection[@]}" || status=$?
[ "$mode" = suites ] || [ "$status" -eq 0 ] || echo "test.sh: $replay"
exit "$status"
