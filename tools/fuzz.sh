#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ (clang, its own build folder
# build-fuzz/) and runs them.
#
#   tools/fuzz.sh [-t SECONDS] [-n RUNS] [-p PARALLEL] [-w WORKERS] [TARGET...] [-- LIBFUZZER-FLAGS...]
#       Runs each target (every one by default) for SECONDS (default 60), or
#       with -n until it has run RUNS inputs (then without a time limit
#       unless -t is given too: whichever comes first ends it), at most
#       PARALLEL at a time (default 2). A target's corpus is kept in
#       fuzz-runs/corpus/TARGET/ from run to run; every run also reads the
#       seeds the build makes with the project's own writers and the
#       reproducers kept in tests/fuzz/regressions/TARGET/. With -w N a
#       target runs as N processes over the one corpus (each with its own
#       -runs; they take up what the others add), counted together in the
#       summary; PARALLEL then counts targets. Crashes, hangs,
#       leaks and oversized allocations are written as reproducers to
#       fuzz-runs/crashes/TARGET/; the log goes to fuzz-runs/logs/TARGET/.
#       Flags after "--" go to libFuzzer (-jobs does not suit the targets
#       that read a player's files: their processes change their current
#       folder, where libFuzzer writes the jobs' logs; use -w).
#   tools/fuzz.sh -u ...
#       The same in build-fuzz-ub/: UBSan without AddressSanitizer, at -O2,
#       several times faster, for long campaigns; replay the corpus it leaves
#       in the AddressSanitizer tree afterwards (-n 0 without -u runs every
#       input of the corpus, the seeds and the reproducers once and stops).
#   tools/fuzz.sh --check [-t SECONDS]
#       Every target over its seeds and kept reproducers, then SECONDS
#       (default 3) of fuzzing from a scratch corpus. Fails when any target
#       finds something. (./test.sh replays the seeds and reproducers in the
#       sanitizer test tree and does not fuzz.)
#
# A reproducer replays with: build-fuzz/tests/fuzz/fuzz_TARGET FILE
# (the boxes the program shows are then printed too).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

check=0
fast=0
seconds=""
runs_wanted=""
parallel=2
workers=1
targets=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    -t) seconds="$2"; shift ;;
    -n) runs_wanted="$2"; shift ;;
    -p) parallel="$2"; shift ;;
    -w) workers="$2"; shift ;;
    --) shift; extra=("$@"); break ;;
    -u) fast=1 ;;
    -h|--help) sed -n '2,29p' "$0"; exit 0 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ -z "$seconds" ]; then
  if [ "$check" -eq 1 ]; then seconds=3
  elif [ -n "$runs_wanted" ]; then seconds=0  # no time limit
  else seconds=60; fi
fi

# The build's parallel jobs: JOBS from the environment, else one a core.
jobs=${JOBS:-$(nproc)}

tools/bootstrap.sh
build=build-fuzz
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  # Debug keeps the assertions; -O1 keeps the programs quick under the
  # sanitizers, and line tables are all the reports need.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -O1" \
    -DCASKWEL_FUZZ=ON -DCASKWEL_TESTS=OFF -DCASKWEL_BENCH=OFF ${launcher[@]+"${launcher[@]}"} >/dev/null
fi
if [ "$fast" -eq 1 ]; then
  # The fast tree takes an assembled game folder of another tree (made once;
  # the data do not follow the code): the sanitizer test tree's when it has
  # one, else the AddressSanitizer fuzz tree's, built here.
  data_tree=$build
  if [ -d build-test/Data/Resources ]; then
    data_tree=build-test
  else
    [ -d "$build/Data/Resources" ] || cmake --build "$build" -j "$jobs" --target game-folder
  fi
  fast_build=build-fuzz-ub
  if [ ! -f "$fast_build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$fast_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -O2" "-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -O2" \
      -DCASKWEL_FUZZ=ON -DCASKWEL_FUZZ_SANITIZERS=undefined "-DCASKWEL_FUZZ_GAME_FOLDER=$root/$data_tree" \
      -DCASKWEL_TESTS=OFF -DCASKWEL_BENCH=OFF ${launcher[@]+"${launcher[@]}"} >/dev/null
  fi
  build=$fast_build
fi
# Only the targets named (with their seeds), or every one.
build_targets=(fuzz_all)
if [ ${#targets[@]} -gt 0 ]; then
  build_targets=()
  for t in "${targets[@]}"; do build_targets+=("fuzz_$t" "fuzz_${t}_seeds"); done
fi
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}"

bin="$build/tests/fuzz"
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < "$bin/targets.txt"
fi
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz.sh: no target \"$t\" (see $bin/targets.txt)" >&2; exit 2; }
done

runs=fuzz-runs
scratch=""
if [ "$check" -eq 1 ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
fi

# Every target's flags: a hang is a run over 10 s, a huge allocation one
# above 256 MiB; the program's own stderr (boxes echoed by the null back-end)
# is silenced, libFuzzer's and the sanitizers' reports are kept. A small
# quarantine and fill of new blocks keep AddressSanitizer from spending most
# of each run on fresh pages. Leaks that happen inside the installed
# libraries are suppressed (tests/fuzz/system_library_leaks.supp).
flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256
       -close_fd_mask=2 -print_funcs=0 -print_final_stats=1)
if [ -n "$runs_wanted" ]; then flags+=(-runs="$runs_wanted"); fi
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:max_malloc_fill_size=256
export UBSAN_OPTIONS=print_stacktrace=1
# The C library's heap (the fast tree's) neither gives memory back to the
# system nor maps large blocks one by one: a save's compressor state, freed
# at every input, would otherwise cost two system calls, page faults and a
# flush of the address space's translations each time.
export GLIBC_TUNABLES=glibc.malloc.trim_threshold=2147483647:glibc.malloc.mmap_threshold=33554432
# Leaks inside the installed libraries, not the engine's (see the file).
export LSAN_OPTIONS=suppressions="$root/tests/fuzz/system_library_leaks.supp"

run_one() {
  local t="$1" corpus log
  if [ "$check" -eq 1 ]; then
    corpus="$scratch/corpus/$t"
    log="$runs/logs/check/$t"
  else
    corpus="$runs/corpus/$t"
    log="$runs/logs/$t"
  fi
  local crashes="$runs/crashes/$t"
  mkdir -p "$corpus" "$log" "$crashes"
  local dirs=("$(cd "$corpus" && pwd)" "$root/$bin/seeds/$t")
  [ -d "tests/fuzz/regressions/$t" ] && dirs+=("$root/tests/fuzz/regressions/$t")
  rm -f "$log"/*.log
  if [ "$workers" -le 1 ]; then
    # From the log folder, so that libFuzzer's job logs (-jobs) land there.
    (cd "$log" && "$root/$bin/fuzz_$t" "${flags[@]}" -artifact_prefix="$root/$crashes/" ${extra[@]+"${extra[@]}"} \
        "${dirs[@]}" > run.log 2>&1)
    return
  fi
  local i pids=() rc=0
  for ((i = 0; i < workers; i++)); do
    (cd "$log" && exec "$root/$bin/fuzz_$t" "${flags[@]}" -artifact_prefix="$root/$crashes/" ${extra[@]+"${extra[@]}"} \
        "${dirs[@]}" > "worker-$i.log" 2>&1) &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i" || rc=$?; done
  return "$rc"
}

# One line per target: its result, the executions of all its processes
# (each one's final count; libFuzzer's -jobs run several) and the coverage
# of the last status line libFuzzer wrote.
summary() {
  local t="$1" rc="$2" log stats execs
  if [ "$check" -eq 1 ]; then log="$runs/logs/check/$t"; else log="$runs/logs/$t"; fi
  stats=$(cat "$log"/*.log 2>/dev/null | grep -E '^#[0-9]+' | tail -1 | \
          sed -E 's/^#([0-9]+)[[:space:]]+[A-Z]+[[:space:]]+(cov: [0-9]+ ft: [0-9]+ corp: [^ ]+).*/\1 execs, \2/' || true)
  execs=$(cat "$log"/*.log 2>/dev/null | sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' | \
          awk '{ n += $1; k++ } END { if (k) print n " execs in " k " processes" }')
  if [ -n "$execs" ] && [ -n "$stats" ]; then stats="$execs; last: $stats"; fi
  [ -n "$stats" ] || stats="(ended before fuzzing)"
  if [ "$rc" -eq 0 ]; then
    printf '  %-20s ok     %s\n' "$t" "$stats"
  else
    printf '  %-20s FAILED %s (exit %s; see %s, reproducers in %s)\n' "$t" "$stats" "$rc" "$log" \
      "$runs/crashes/$t"
    grep -hE 'ERROR: |fuzz check failed|SUMMARY: |Test unit written' "$log"/*.log | head -5 | sed 's/^/      /' || true
  fi
}

if [ -n "$runs_wanted" ]; then
  echo "Fuzzing ${#targets[@]} targets for $runs_wanted runs each, $parallel at a time"
else
  echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $parallel at a time"
fi
declare -A pids=()
declare -A results=()
failed=0
queue=("${targets[@]}")
while [ ${#queue[@]} -gt 0 ] || [ ${#pids[@]} -gt 0 ]; do
  while [ ${#queue[@]} -gt 0 ] && [ ${#pids[@]} -lt "$parallel" ]; do
    t="${queue[0]}"
    queue=("${queue[@]:1}")
    run_one "$t" &
    pids[$t]=$!
  done
  rc=0
  finished=""
  wait -n -p finished "${pids[@]}" || rc=$?
  for t in "${!pids[@]}"; do
    if [ "${pids[$t]}" = "$finished" ]; then
      results[$t]=$rc
      unset "pids[$t]"
    fi
  done
done
for t in "${targets[@]}"; do
  summary "$t" "${results[$t]}"
  [ "${results[$t]}" -eq 0 ] || failed=1
done
exit "$failed"
