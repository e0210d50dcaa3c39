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
// Each of the 3600 ticks is timed on its own: "mean_ms" and "worst_ms" are
// the update + draw time per frame ("worst_tick" says which), and
// "worst_after_6s_ms" the worst once the round's start is over. Goals:
// mean within 1 ms, worst within 4 ms. Before the timed minute comes the
// first minute of play after start-up, on a copy of the game folder as the
// data build left it (its caches current): "first_minute_worst_ms" is its
// worst tick, update and draw, with its "first_minute_worst_tick". Goal:
// under 8 ms (what a round uses is loaded when the round is laid, not when
// a sprite first appears). "first_minute_worst_cpu_ms" is the worst in
// processor time, which a busy machine's waits do not swell. "round",
// "bricks", "games", "points", "bricks_left" and "lives" tell what was
// played and how.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "tests/shell/standard_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 60 * 60;

// The busiest round of the standard set: the most bricks.
int32_t BusiestRound(uint32_t* bricks) {
  int32_t busiest = 0;
  *bricks = 0;
  const int32_t index = GetRoundSetList().VirtualArray_Find("Vantorel Tessaline Standard");
  CRoundSet* set = index >= 0 ? GetRoundSetList().GetItem(index) : nullptr;
  for (uint32_t i = 0; set && i < set->GetRoundCount(); ++i) {
    const CBrickLayout* round = set->GetRound(i);
    if (round && round->GetBrickCount() > *bricks) {
      *bricks = round->GetBrickCount();
      busiest = static_cast<int32_t>(i);
    }
  }
  return busiest;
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
  int firstWorstTick = 0;

  // The first minute of play after start-up, each tick timed on its own.
  // The timed play starts a new game.
  Fixture() {
    StartGame();
    for (int i = 0; i < kTicks; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      Tick();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      firstWorstCpu = std::max(firstWorstCpu, 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
      if (ms > firstWorst) {
        firstWorst = ms;
        firstWorstTick = i;
      }
    }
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
  // One fixed step of the game and its frame.
  void Tick() {
    if (!game.Shell().IsPlaying() || game.Playfield().m_GameOver) StartGame();
    game.RobotTick();
    game.Draw();
  }
};

void BM_RobotPlayOnTheBusiestRound(benchmark::State& state) {
  static Fixture fixture;
  double total = 0.0;
  double worst = 0.0;
  double worstPlaying = 0.0;
  int64_t worstTick = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTicks; ++i) {
      const auto start = std::chrono::steady_clock::now();
      fixture.Tick();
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
  state.counters["worst_after_6s_ms"] = worstPlaying;
  state.counters["first_minute_worst_ms"] = fixture.firstWorst;
  state.counters["first_minute_worst_tick"] = fixture.firstWorstTick;
  state.counters["first_minute_worst_cpu_ms"] = fixture.firstWorstCpu;
  state.counters["round"] = fixture.round + 1;
  state.counters["bricks"] = fixture.bricks;
  state.counters["games"] = fixture.games;
  state.counters["bricks_left"] = fixture.game.Playfield().m_BrickList.Count();
  state.counters["lives"] = fixture.game.Playfield().m_Lives;
  state.counters["points"] = fixture.game.Score();
}
BENCHMARK(BM_RobotPlayOnTheBusiestRound)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
