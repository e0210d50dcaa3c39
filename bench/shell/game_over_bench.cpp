// A game over with 1,000 players in "Stats.dat": the playfield's game-over
// report as the game runs it at the end of a game (ShowGameOverReport: the
// finished game folded into the totals, its rank among every player's
// listed games, its listing, the save of the statistics), on the standard
// round set of a copy of the assembled game folder, the real statistics
// answers in the game shell. Each player has a record of the standard set
// with five listed games.
//
//   - BM_GameOverWithPlayers/1000: one game over per pass, a new game
//     started and scored before it (outside the timing); "cpu_ms" is the
//     game over's processor time on the main thread, held on one
//     processor, the median of the passes. Goal: within a frame at 60 Hz
//     (16.7 ms). The save is not skipped: it is started as the game runs
//     it, written in a forked copy of the process (SaveStatsInBackground),
//     and the fork is the main thread's, so it is counted. The copy's own
//     time is not the main thread's; the pass waits for it and checks its
//     answer after the timing (FinishStatsSaves), so every game over starts
//     with no save under way. Not counted either: the copy-on-write faults
//     the main thread takes on pages it writes while the copy runs, spread
//     over the frames after the game over.
//   - BM_SaveStatsWithPlayers/1000, for the record: one save of the same
//     statistics made here (SaveStats), which writes every player: what
//     the copy does.
//
// No application runs in the headless game: the game-over statistics
// window does not open (the save that comes with it does).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "platform/filesystem/fs.h"
#include "shell/stats/statistics_answers.h"
#include "shell/stats/stats.h"
#include "tests/shell/standard_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 1000;
constexpr int kListedPerPlayer = 5;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

using GameOverShell = CAnswersStatistics<standardgame::CStandardGameShell>;

// The standard game set up in a copy of the game folder, with the real
// statistics answers and "Stats.dat" holding the players.
struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-game-over-bench-" + std::to_string(::getpid()));
  testsupport::EnteredFolder entered{Copied(root)};
  tools::CHeadlessGame<GameOverShell> game;
  int points = 1000;

  Fixture() {
    CStats& stats = GetStats();
    for (int i = 0; i < kPlayers; ++i) {
      auto* player = new CPlayerStats;
      player->ResetToDefaults();
      player->m_Name = CString(("Player " + std::to_string(i + 1)).c_str());
      stats.AddPlayer(player);
      for (int g = 0; g < kListedPerPlayer; ++g) {
        stats.GetCurrentGame()->ResetToDefaults();
        stats.GetCurrentGame()->m_PointsScored = 500 + (i * 37 + g * 101) % 20000;
        stats.GetCurrentGame()->m_LevelOfDifficulty = 1;
        stats.AddCurrentGameToHistory();
      }
    }
    stats.GetCurrentGame()->ResetToDefaults();
    SaveStats();
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static std::string Copied(const fs::path& folder) {
    testsupport::CopyAssembledGameData(CASKWEL_GAME_FOLDER, folder, {"Resources", "Sounds"});
    testsupport::SetUpShellEngine();
    return folder.string();
  }

  // A new game with points enough to be listed now and then.
  void PlayAGame() {
    game.GetShell().state = headless::CRecordingShell::kPlaying;
    game.Start(0, 1);
    points = (points * 7 + 1234) % 25000 + 100;
    game.Playfield().AddScore(points);
    game.GetShell().state = headless::CRecordingShell::kBetween;
  }
};

void BM_GameOverWithPlayers(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  const benchbits::CPinnedThread pinned;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.PlayAGame();
    state.ResumeTiming();
    const double start = benchbits::ThreadCpuMs();
    fixture.game.Playfield().ShowGameOverReport();
    ms.push_back(benchbits::ThreadCpuMs() - start);
    state.PauseTiming();
    FinishStatsSaves();
    state.ResumeTiming();
    if (DidLastStatsSaveFail()) state.SkipWithError("the statistics were not saved");
  }
  std::sort(ms.begin(), ms.end());
  state.counters["cpu_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["cpu_worst_ms"] = ms.empty() ? 0.0 : ms.back();
  state.counters["players"] = GetStats().GetPlayerCount();
}
BENCHMARK(BM_GameOverWithPlayers)->Arg(kPlayers)->Iterations(benchbits::Passes(9))->Unit(benchmark::kMillisecond);
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/1000", "cpu_ms", kFrameMilliseconds,
                  "a game over with 1,000 players (its report, ranking, listing and save), ms of processor time on "
                  "the main thread, pinned, the median of the game overs",
                  "cpu_worst_ms");

void BM_SaveStatsWithPlayers(benchmark::State& state) {
  benchbits::Kept<Fixture>();
  const benchbits::CPinnedThread pinned;
  double total = 0.0;
  for (auto _ : state) {
    const double start = benchbits::ThreadCpuMs();
    if (!SaveStats()) state.SkipWithError("the statistics were not saved");
    total += benchbits::ThreadCpuMs() - start;
  }
  state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
  state.counters["players"] = GetStats().GetPlayerCount();
}
BENCHMARK(BM_SaveStatsWithPlayers)->Arg(kPlayers)->Iterations(benchbits::Passes(9))->Unit(benchmark::kMillisecond);

}  // namespace
