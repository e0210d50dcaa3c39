// A game over with 1,000 and with 20,000 players in "Stats.dat": the
// playfield's game-over report as the game runs it at the end of a game
// (ShowGameOverReport: the finished game folded into the totals, its rank
// among every player's listed games, its listing, the save of the
// statistics, the statistics window opened on the game's page), on the
// standard round set of a copy of the assembled game folder, the real
// statistics answers in the game shell. Each player has a record of the
// standard set with five listed games.
//
//   - BM_GameOverWithPlayers/N: one game over per pass, a new game started
//     and scored before it (outside the timing), in the bench's own process
//     as in the game's. Each repetition first loads "Stats.dat" anew (the
//     statistics, their kept text and the window's kept rows dropped, then
//     read back as the game's start reads them): "first_cpu_ms" is the
//     first game over after that load, processor time on the main thread,
//     held on one processor; "cpu_ms" the median of the later ones,
//     "cpu_worst_ms" the worst of them. The time column is the game overs'
//     own wall time. Counted, as in the game's pass of the game over: the
//     report, the save's part on the main thread (SaveStatsInBackground
//     takes the plan of the file's text, making again the text of the
//     players the game over changed; its own thread puts the text together,
//     compresses and writes it), the statistics window built over a root
//     window of 800 x 600 with the game's window font (the rows of the page
//     it opens on), and the root's first drawing of it. The writer's own
//     time is not the main thread's; the pass waits for it and checks its
//     answer after the timing (FinishStatsSaves), so every game over starts
//     with no save under way, and closes the window. Before each game over
//     the heap gives its free pages back, as the game's does over the game
//     played between two: the pass's page faults are counted in its time
//     ("page_faults": their median; "first_page_faults": the first's).
//     "kb_per_player" is the heap the statistics hold once loaded and
//     through their first game over (the players, their kept text, the
//     high-score orders, the window's kept rows: what the load took and
//     what the first game over left held), divided by the players;
//     "load_kb_per_player" the load's part.
//     Goals at 20,000 players: the later game overs within 8 ms, the first
//     within a frame at 60 Hz (16.7 ms), 2 KB per stored player; at 1,000,
//     both within a frame.
//   - BM_SaveStatsWithPlayers/1000, for the record: one save of the same
//     statistics made here (SaveStats), which writes every player ("cpu_ms");
//     "text_cpu_ms" is the file's whole text made at once from the records
//     (WriteTextToMemory), what the kept text of the players spares the
//     game over's save on the main thread; "plan_cpu_ms" is the plan of the
//     text that save takes instead when no player changed (stats_text.h).
//
// A short run (the test command's) stores a fiftieth of the players.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/shell_context.h"
#include "shell/stats/statistics_answers.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "shell/stats/stats_text.h"
#include "tests/shell/standard_game.h"
#include "tests/support/allocated_bytes.h"
#include "ui/root_window/screen_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFewPlayers = 1000;
constexpr int kManyPlayers = 20000;
constexpr int kListedPerPlayer = 5;
constexpr int kGameOvers = 9;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;
constexpr double kLaterGameOverMilliseconds = 8.0;
constexpr double kKilobytesPerPlayer = 2.0;

// The players stored for a run of `players`: a fiftieth in a short run.
int StoredPlayers(int players) { return benchbits::ShortRun() ? std::max(2, players / 50) : players; }

// The game shell whose game over also opens the statistics window on the
// bench's root window, as the game application's does on its own (the
// headless game has no application).
class GameOverShell : public CAnswersStatistics<standardgame::CStandardGameShell> {
 public:
  void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recordedGame, const CString& text) override {
    CAnswersStatistics::OpenGameOverStatsWindow(difficulty, recordedGame, text);
    if (!root) return;
    window = new CStatisticsWindow(root, static_cast<int32_t>(difficulty), recordedGame, text);
    root->AddChildOnTop(window, placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  }
  CScreenWindow* root = nullptr;
  CStatisticsWindow* window = nullptr;
};

// The page faults of this thread so far (fresh pages it touched).
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The standard game set up in a copy of the game folder, with the real
// statistics answers and "Stats.dat" holding the players.
struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-game-over-bench-" + std::to_string(::getpid()));
  testsupport::EnteredFolder entered{Copied(root)};
  tools::CHeadlessGame<GameOverShell> game;
  int points = 1000;
  CFrame screen;
  CScreenWindow* windows = nullptr;

  Fixture() {
    // The windows' root over a screen of the game's size, in the game's
    // window font.
    CFontCatalog& fonts = GetFontList();
    CFont* font = fonts.GetItem(fonts.FindOrFail("Vantorel Window"));
    screen.Create(800, 600, 16);
    CJWindow::SetDefaultFont(font);
    windows = new CScreenWindow(&screen, font);
    game.GetShell().root = windows;
  }
  ~Fixture() {
    game.GetShell().root = nullptr;
    delete windows;
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static std::string Copied(const fs::path& folder) {
    testsupport::CopyAssembledGameData(CASKWEL_GAME_FOLDER, folder, {"Resources", "Sounds"});
    testsupport::SetUpShellEngine();
    return folder.string();
  }

  // "Stats.dat" holds `players` players (more are added when it holds
  // fewer), each with five listed games of the standard set.
  void Store(int players) {
    CStats& stats = GetStats();
    if (stats.GetPlayerCount() >= players) return;
    for (int i = stats.GetPlayerCount(); i < players; ++i) {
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

  // The statistics dropped (their kept text and the window's kept rows
  // with them) and read again from "Stats.dat", as the game's start reads
  // them; what the heap holds after that read, less what it held before.
  int64_t Reload() {
    FinishStatsSaves();
    CShellContext::Statistics& shared = CShellContext::Current().m_Statistics;
    shared.stats.reset();
    shared.textPieces.reset();
    shared.windowMemory.reset();
    malloc_trim(0);
    const int64_t before = testsupport::AllocatedBytes();
    GetStats();
    const int64_t after = testsupport::AllocatedBytes();
    return after - before;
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

// The median of `values` (sorted here); 0 without any.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each repetition loads "Stats.dat" anew and runs its game overs after
// that load, the first of them the first of a run of the game.
void BM_GameOverWithPlayers(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  const int players = StoredPlayers(static_cast<int>(state.range(0)));
  fixture.Store(players);
  const int64_t loadBytes = fixture.Reload();
  // What the first game over leaves held (the window's kept rows, the
  // orders' and the plan's growth), not what the game started before it
  // takes.
  int64_t heldBeforeFirst = 0;
  int64_t heldAfterFirst = 0;
  std::vector<double> cpuMs;
  std::vector<double> faults;
  bool windowOpened = true;
  bool saved = true;
  {
    const benchbits::CPinnedThread pinned;
    for (auto _ : state) {
      fixture.PlayAGame();
      // In the game a whole game lies between two game overs, and the heap
      // gives the pages it freed back to the system meanwhile: the pass's
      // new memory comes on fresh pages, a page fault each (tens of
      // microseconds on a virtual machine). Here the window of the pass
      // before freed that memory just now: given back, so that this pass
      // faults as the game's.
      malloc_trim(0);
      if (cpuMs.empty()) heldBeforeFirst = testsupport::AllocatedBytes();
      const auto wallStart = std::chrono::steady_clock::now();
      const long faultsBefore = MinorFaults();
      const double start = benchbits::ThreadCpuMs();
      fixture.game.Playfield().ShowGameOverReport();
      fixture.windows->DrawAll();
      cpuMs.push_back(benchbits::ThreadCpuMs() - start);
      faults.push_back(static_cast<double>(MinorFaults() - faultsBefore));
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
      FinishStatsSaves();
      GameOverShell& shell = fixture.game.GetShell();
      if (!shell.window) windowOpened = false;
      if (shell.window) shell.window->Close();
      shell.window = nullptr;
      if (DidLastStatsSaveFail()) saved = false;
      if (cpuMs.size() == 1) heldAfterFirst = testsupport::AllocatedBytes();
    }
  }
  if (!windowOpened) state.SkipWithError("the statistics window did not open");
  if (!saved) state.SkipWithError("the statistics were not saved");
  if (cpuMs.empty()) return;
  // The first game over, and the median of the later ones.
  const std::vector<double> later(cpuMs.begin() + 1, cpuMs.end());
  state.counters["page_faults"] = Median(std::vector<double>(faults.begin() + 1, faults.end()));
  state.counters["cpu_ms"] = Median(later);
  state.counters["cpu_worst_ms"] = later.empty() ? 0.0 : *std::max_element(later.begin(), later.end());
  state.counters["first_cpu_ms"] = cpuMs.front();
  state.counters["first_page_faults"] = faults.front();
  state.counters["players"] = GetStats().GetPlayerCount();
  state.counters["kb_per_player"] =
      static_cast<double>(loadBytes + heldAfterFirst - heldBeforeFirst) / 1024.0 / static_cast<double>(players);
  state.counters["load_kb_per_player"] = static_cast<double>(loadBytes) / 1024.0 / static_cast<double>(players);
}
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/1000", "cpu_ms", kFrameMilliseconds,
                  "a game over with 1,000 players (its report, ranking, listing and save, the statistics window "
                  "opened and drawn), ms of processor time on the main thread, pinned, the median of the game overs "
                  "after the first",
                  "cpu_worst_ms,page_faults");
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/1000", "first_cpu_ms", kFrameMilliseconds,
                  "the first game over after the load with 1,000 players, ms of processor time on the main thread, "
                  "pinned",
                  "first_page_faults");
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/20000", "cpu_ms", kLaterGameOverMilliseconds,
                  "a game over with 20,000 players, ms of processor time on the main thread, pinned, the median of "
                  "the game overs after the first",
                  "cpu_worst_ms,page_faults");
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/20000", "first_cpu_ms", kFrameMilliseconds,
                  "the first game over after the load with 20,000 players, ms of processor time on the main thread, "
                  "pinned",
                  "first_page_faults");
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/20000", "kb_per_player", kKilobytesPerPlayer,
                  "the heap the statistics hold per stored player, loaded and through their first game over, "
                  "with 20,000 players, KB",
                  "load_kb_per_player");

void BM_SaveStatsWithPlayers(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  const int players = StoredPlayers(static_cast<int>(state.range(0)));
  fixture.Store(players);
  const benchbits::CPinnedThread pinned;
  double total = 0.0;
  double text = 0.0;
  double plan = 0.0;
  CStatsTextPieces pieces;
  pieces.Plan(GetStats());  // every player's text made once, as at the load
  for (auto _ : state) {
    const double start = benchbits::ThreadCpuMs();
    if (!SaveStats()) state.SkipWithError("the statistics were not saved");
    const double saved = benchbits::ThreadCpuMs();
    uint32_t size = 0;
    benchmark::DoNotOptimize(GetStats().WriteTextToMemory(&size));
    const double texted = benchbits::ThreadCpuMs();
    benchmark::DoNotOptimize(pieces.Plan(GetStats()));
    plan += benchbits::ThreadCpuMs() - texted;
    text += texted - saved;
    total += saved - start;
  }
  state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
  state.counters["text_cpu_ms"] = text / static_cast<double>(state.iterations());
  state.counters["plan_cpu_ms"] = plan / static_cast<double>(state.iterations());
  state.counters["players"] = GetStats().GetPlayerCount();
}
// In the order of the players stored: the save with 1,000 players before
// the 20,000 are added.
BENCHMARK(BM_GameOverWithPlayers)
    ->Arg(kFewPlayers)
    ->Iterations(benchbits::Passes(kGameOvers))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStatsWithPlayers)->Arg(kFewPlayers)->Iterations(benchbits::Passes(9))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameOverWithPlayers)
    ->Arg(kManyPlayers)
    ->Iterations(benchbits::Passes(kGameOvers))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
