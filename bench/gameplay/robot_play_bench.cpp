// Sixty seconds of play on the busiest round of the standard round set
// (the most bricks): the test robot steers the ship (mouse and shoot
// button through the null back-end) in a real game of the data set (its
// art, backgrounds with their creatures, style sheets and power-ups) with
// the round content, brick layer, ball, ship, brick and power-up
// behaviours; every tick is the game's update and the frame as the game
// application draws it (the screen-update frame restored from the static
// background, the playfield and its overlays drawn). A game that ends
// starts again on the same round.
//
// Each of the 3600 ticks is timed on its own, in wall time and in processor
// time (which a busy machine's waits do not swell): "mean_ms" and
// "worst_ms" are the update + draw time per frame ("worst_tick" says
// which), "worst_cpu_ms" the worst in processor time, "p99_cpu_ms" the
// 99th percentile, "ticks_over_50ms" the ticks over 50 ms of processor time
// (a virtual machine's stalls, charged as processor time though no work
// took them), and "worst_after_6s_ms" the worst once the round's start is
// over. Goals: mean within 1 ms, 99th percentile within 4 ms of processor
// time (the worst and the stalls printed beside). Before the timed minute
// comes the first minute of play after start-up, on a copy of the game
// folder as the data build left it (its caches current):
// "first_minute_worst_ms" is its worst tick, update and draw, with its
// "first_minute_worst_tick", "first_minute_worst_cpu_ms" the worst in
// processor time and "first_minute_p99_cpu_ms" the 99th percentile. Goal:
// the percentile within 4 ms of processor time (what a round uses is
// loaded when the round is laid, not when a sprite first appears).
// "round", "bricks", "games", "points", "bricks_left" and "lives" tell what
// was played and how.
//
// BM_RobotPlayOnTheBusiestRounds then plays the three busiest rounds of the
// set one after the other, twenty seconds each from a new game, and reports
// its ticks in processor time the same way.
//
// Every minute played prints its ten worst ticks with the profile sections
// that took their time, in the game thread's processor time
// (bench/support/frame_record.h): where a hitch comes from. The processor
// time of a tick is the whole process's (every thread); "worst_thread_cpu_ms"
// is the worst of the game thread's alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "foundation/system/profiler.h"

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "tests/shell/standard_game.h"

namespace {

namespace fs = std::filesystem;

// A minute of ticks; a second in a short run.
const int kTicks = benchbits::ShortRun() ? 60 : 60 * 60;

// The rounds of the standard set, busiest (most bricks) first; on equal
// counts the earlier round first.
std::vector<std::pair<int32_t, uint32_t>> RoundsByBricks() {
  std::vector<std::pair<int32_t, uint32_t>> rounds;
  const int32_t index = GetRoundSetList().VirtualArray_Find("Vantorel Tessaline Standard");
  CRoundSet* set = index >= 0 ? GetRoundSetList().GetItem(index) : nullptr;
  for (uint32_t i = 0; set && i < set->GetRoundCount(); ++i) {
    const CBrickLayout* round = set->GetRound(i);
    if (round) rounds.emplace_back(static_cast<int32_t>(i), round->GetBrickCount());
  }
  std::stable_sort(rounds.begin(), rounds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return rounds;
}

// The busiest round of the standard set: the most bricks.
int32_t BusiestRound(uint32_t* bricks) {
  const auto rounds = RoundsByBricks();
  *bricks = rounds.empty() ? 0 : rounds.front().second;
  return rounds.empty() ? 0 : rounds.front().first;
}

struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-robot-play-bench-" + std::to_string(::getpid()));
  standardgame::CStandardGame game{CASKWEL_GAME_FOLDER, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", root,
                                   /*asBuilt=*/true};
  uint32_t bricks = 0;
  int32_t round = BusiestRound(&bricks);
  int games = 0;
  double firstWorst = 0.0;
  double firstWorstCpu = 0.0;
  double firstP99Cpu = 0.0;
  double firstStalls = 0.0;
  int firstWorstTick = 0;

  // The first minute of play after start-up, each tick timed on its own.
  // The timed play starts a new game.
  Fixture() {
    const benchbits::CPinnedThread pinned;
    benchbits::CFrameRecord record;
    StartGame();
    for (int i = 0; i < kTicks; ++i) {
      record.Begin();
      Tick();
      record.End(i);
    }
    for (const auto& t : record.Worst(1)) firstWorstCpu = t.cpuMs;
    firstP99Cpu = record.PercentileCpuMs(99.0);
    firstStalls = static_cast<double>(record.CountOverCpuMs(benchbits::CFrameRecord::kStallMs));
    firstWorst = record.WorstWallMs();
    for (const auto& t : record.Worst(record.Count()))
      if (t.wallMs == firstWorst) firstWorstTick = static_cast<int>(t.tick);
    record.PrintWorst(stdout, "The first minute after start-up, round " + std::to_string(round + 1));
    games = 0;
    StartGame();
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  void StartGame() {
    game.Start(round);
    ++games;
  }
  // One fixed step of the game and its frame, under the profile sections
  // of the game's update and draw passes.
  void Tick() {
    if (!game.Shell().IsPlaying() || game.Playfield().m_GameOver) StartGame();
    {
      ProfileScope update(m_UpdateSection);
      game.RobotTick();
    }
    ProfileScope draw(m_DrawSection);
    game.Draw();
  }
  ProfileSection& m_UpdateSection = benchbits::ProfileSectionNamed("CGameBase_Update");
  ProfileSection& m_DrawSection = benchbits::ProfileSectionNamed("GameBase_Draw");
};

// One game set-up for both benchmarks, made on first use.
Fixture& TheFixture() { return benchbits::Kept<Fixture>(); }

void BM_RobotPlayOnTheBusiestRound(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  double total = 0.0;
  double worst = 0.0;
  double worstPlaying = 0.0;
  int64_t worstTick = 0;
  int64_t frames = 0;
  const benchbits::CPinnedThread pinned;
  benchbits::CFrameRecord record;
  for (auto _ : state) {
    for (int i = 0; i < kTicks; ++i) {
      const auto start = std::chrono::steady_clock::now();
      record.Begin();
      fixture.Tick();
      record.End(i);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      total += ms;
      if (ms > worst) {
        worst = ms;
        worstTick = i;
      }
      // The first six seconds hold the round's start: the laying watched
      // and skipped, the screen message's face rasterised, the ball put on
      // the ship.
      if (i >= 360) worstPlaying = std::max(worstPlaying, ms);
      ++frames;
    }
  }
  state.counters["mean_ms"] = total / static_cast<double>(frames);
  state.counters["worst_ms"] = worst;
  state.counters["worst_tick"] = static_cast<double>(worstTick);
  state.counters["worst_cpu_ms"] = record.WorstCpuMs();
  state.counters["p99_cpu_ms"] = record.PercentileCpuMs(99.0);
  state.counters["ticks_over_50ms"] = static_cast<double>(record.CountOverCpuMs(benchbits::CFrameRecord::kStallMs));
  state.counters["worst_thread_cpu_ms"] = record.WorstThreadCpuMs();
  state.counters["mean_cpu_ms"] = record.MeanCpuMs();
  record.PrintWorst(stdout, "The timed minute, round " + std::to_string(fixture.round + 1));
  state.counters["worst_after_6s_ms"] = worstPlaying;
  state.counters["first_minute_worst_ms"] = fixture.firstWorst;
  state.counters["first_minute_worst_tick"] = fixture.firstWorstTick;
  state.counters["first_minute_worst_cpu_ms"] = fixture.firstWorstCpu;
  state.counters["first_minute_p99_cpu_ms"] = fixture.firstP99Cpu;
  state.counters["first_minute_ticks_over_50ms"] = fixture.firstStalls;
  state.counters["round"] = fixture.round + 1;
  state.counters["bricks"] = fixture.bricks;
  state.counters["games"] = fixture.games;
  state.counters["bricks_left"] = fixture.game.Playfield().m_BrickList.Count();
  state.counters["lives"] = fixture.game.Playfield().m_Lives;
  state.counters["points"] = fixture.game.Score();
}
BENCHMARK(BM_RobotPlayOnTheBusiestRound)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_RobotPlayOnTheBusiestRound", "mean_cpu_ms", 1.0,
           "the mean tick (update and draw) of a minute of the robot's play, ms of processor time, pinned");
BENCH_GOAL_BESIDE("BM_RobotPlayOnTheBusiestRound", "p99_cpu_ms", 4.0,
                  "the 99th percentile tick of a minute of the robot's play, ms of processor time, pinned",
                  "worst_cpu_ms,ticks_over_50ms");
BENCH_GOAL_BESIDE("BM_RobotPlayOnTheBusiestRound", "first_minute_p99_cpu_ms", 4.0,
                  "the 99th percentile tick of the first minute after start-up, ms of processor time, pinned",
                  "first_minute_worst_cpu_ms,first_minute_ticks_over_50ms");

// The three busiest rounds, twenty seconds of a new game on each.
void BM_RobotPlayOnTheBusiestRounds(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const auto rounds = RoundsByBricks();
  const benchbits::CPinnedThread pinned;
  benchbits::CFrameRecord record;
  int64_t tick = 0;
  for (auto _ : state) {
    for (size_t r = 0; r < rounds.size() && r < 3; ++r) {
      fixture.round = rounds[r].first;
      fixture.StartGame();
      for (int i = 0; i < kTicks / 3; ++i, ++tick) {
        record.Begin();
        fixture.Tick();
        record.End(tick);
      }
    }
  }
  std::string played;
  for (size_t r = 0; r < rounds.size() && r < 3; ++r)
    played += (r ? ", " : "") + std::to_string(rounds[r].first + 1);
  record.PrintWorst(stdout, "The busiest rounds (" + played + "), 20 s each");
  state.counters["mean_cpu_ms"] = record.MeanCpuMs();
  state.counters["p99_cpu_ms"] = record.PercentileCpuMs(99.0);
  state.counters["worst_cpu_ms"] = record.WorstCpuMs();
  state.counters["ticks_over_50ms"] = static_cast<double>(record.CountOverCpuMs(benchbits::CFrameRecord::kStallMs));
  state.counters["worst_thread_cpu_ms"] = record.WorstThreadCpuMs();
  state.counters["worst_ms"] = record.WorstWallMs();
}
BENCHMARK(BM_RobotPlayOnTheBusiestRounds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCH_GOAL_BESIDE("BM_RobotPlayOnTheBusiestRounds", "p99_cpu_ms", 4.0,
                  "the 99th percentile tick of the three busiest rounds, ms of processor time, pinned",
                  "worst_cpu_ms,ticks_over_50ms");

}  // namespace
