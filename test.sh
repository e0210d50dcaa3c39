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
#
# JOBS=N limits the build and the tests to N jobs at a time, and each data
# tool the build runs to N threads (default: one per processor). A test
# that fails prints its output (the game's log included); one killed at its
# time limit prints what it wrote until then, and the log of the game it
# ran, which the test could not print, is printed after the run.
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
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "test.sh: JOBS is a number of jobs from 1 to 9999, not \"$jobs\"" >&2
  exit 2
fi
# The data tools the build runs draw with threads of their own, and the
# ThreadSanitizer test builds a tree of its own: they take the same limit
# (tools/tool_files.h, tests/app/run_thread_tests.cmake).
export CASKWEL_JOBS=$jobs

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
cmake --build build-test -j "$jobs"
cd build-test
# The scripts that run the game keep its log here while they run and remove
# it when they end (tests/app/virtual_display.sh): what is left after the
# run is the log of a test killed at its time limit.
export CASKWEL_TEST_LOG_DIR=$PWD/test-logs
rm -rf "$CASKWEL_TEST_LOG_DIR"
mkdir -p "$CASKWEL_TEST_LOG_DIR"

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
ctest --output-on-failure -j "$jobs" "${selection[@]}" || status=$?
for kept in "$CASKWEL_TEST_LOG_DIR"/*; do
  [ -f "$kept" ] || continue
  echo "test.sh: a test killed at its time limit left the log of the game it ran, ${kept#"$PWD"/}:"
  cat "$kept"
  echo "test.sh: (end of ${kept#"$PWD"/})"
done
[ "$mode" = suites ] || [ "$status" -eq 0 ] || echo "test.sh: $replay"
exit "$status"
