// Ratios between an engine benchmark and its peer in the same binary.
//
// A bench file names its pairs with BENCH_RATIO(engine, peer). The main in
// ratios.cpp runs the benchmarks as usual, prints the console table, then one
// line per pair: the engine's "Time" divided by the peer's, so below 1 the
// engine is faster, and beside it the same ratio of the "CPU" columns (the
// processor time, which what other processes take from a busy machine does
// not swell). With --benchmark_repetitions the median of the repetitions is
// used on both sides.
//
// A pair names benchmark families; arguments, thread counts and other name
// suffixes are matched, so BENCH_RATIO(BM_Pool, BM_Malloc) compares
// BM_Pool/real_time/threads:2 with BM_Malloc/real_time/threads:2.
//
// A bench file names its goals with BENCH_GOAL(run, counter, limit, what):
// after the ratios, one line per goal gives the counter of that run (the
// full run name, arguments included; the median of the repetitions when it
// was repeated), the limit, and whether it holds (at most the limit).
// BENCH_GOAL_BESIDE(run, counter, limit, what, beside) also prints the
// counters named in `beside` (comma-separated) of the same run beside the
// value, for the record: a goal on the 99th percentile shows the worst
// tick and the count of stalled ticks so.
//
// The ratios and goals are printed with the console output only.
// --benchmark_format=json or csv prints the plain report; --benchmark_out=FILE
// still writes a file beside the console table with ratios and goals. When
// the environment names a file in BENCH_SUMMARY, the ratio and goal lines are
// also appended to it under the binary's name: `make bench` prints that file
// at its end.
//
// A short run (BENCH_SHORT=1 in the environment, as the test command runs
// every bench binary) runs each benchmark once: one iteration, one
// repetition (Passes), the benches' own loops cut short where they read
// ShortRun; its figures mean nothing and its goals are not judged. It
// shows that every bench still runs through and ends cleanly.
//
// The binary ends with 1 when a benchmark reported an error
// (SkipWithError), else with 0.
#pragma once

namespace benchbits {

// True in a short run (BENCH_SHORT set and not "0"); read once.
bool ShortRun();
// `count` (iterations or repetitions), or 1 in a short run.
int Passes(int count);
// `seconds` (a minimum time), or a moment in a short run.
double Seconds(double seconds);

// Records a pair; returns a dummy so it can run from a static initialiser.
int AddRatio(const char* engine, const char* peer);
// Records a goal: `counter` of the run named `run` is at most `limit`;
// `what` says in words what is measured.
int AddGoal(const char* run, const char* counter, double limit, const char* what, const char* beside = "");

}  // namespace benchbits

#define BENCH_RATIO_CAT2(a, b) a##b
#define BENCH_RATIO_CAT(a, b) BENCH_RATIO_CAT2(a, b)
#define BENCH_RATIO(engine, peer) \
  [[maybe_unused]] static const int BENCH_RATIO_CAT(benchRatio_, __LINE__) = ::benchbits::AddRatio(#engine, #peer)
#define BENCH_GOAL(run, counter, limit, what)                               \
  [[maybe_unused]] static const int BENCH_RATIO_CAT(benchGoal_, __LINE__) = \
      ::benchbits::AddGoal(run, counter, limit, what)
#define BENCH_GOAL_BESIDE(run, counter, limit, what, beside)                \
  [[maybe_unused]] static const int BENCH_RATIO_CAT(benchGoal_, __LINE__) = \
      ::benchbits::AddGoal(run, counter, limit, what, beside)
