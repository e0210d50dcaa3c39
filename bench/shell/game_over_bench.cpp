// A game over with 1,000 players in "Stats.dat": the playfield's game-over
// report as the game runs it at the end of a game (ShowGameOverReport: the
// finished game folded into the totals, its rank among every player's
// listed games, its listing, the save of the statistics, the statistics
// window opened on the game's page), on the standard round set of a copy of
// the assembled game folder, the real statistics answers in the game shell.
// Each player has a record of the standard set with five listed games.
//
//   - BM_GameOverWithPlayers/1000: one game over per pass, a new game
//     started and scored before it (outside the timing); "first_cpu_ms" is
//     the first game over's processor time on the main thread, held on one
//     processor (the first of the process, as the first of a run of the
//     game: the statistics as a load leaves them, the window's memory never
//     used before), "cpu_ms" the median of the later ones. Every
//     repetition runs its passes in a process forked from the bench where
//     no game over ran yet, so each measures a first game over of its own
//     (the median of the repetitions is then a median of firsts); the time
//     column is the game overs' own wall time, the processor time column
//     the bench's, not theirs. Goals: both
//     within a frame at 60 Hz (16.7 ms). Counted, as in the game's pass of
//     the game over: the
//     report, the save's part on the main thread (SaveStatsInBackground
//     takes the plan of the file's text, making again the text of the
//     players the game over changed; its own thread puts the text together,
//     compresses and writes it), the
//     statistics window built over a root window of 800 x 600 with the
//     game's window font (the rows of the page it opens on), and the root's
//     first drawing of it. The writer's
//     own time is not the main thread's; the pass waits for it and checks
//     its answer after the timing (FinishStatsSaves), so every game over
//     starts with no save under way, and closes the window. Before each
//     game over the heap gives its free pages back, as the game's does over
//     the game played between two: the pass's page faults are counted in
//     its time ("page_faults": their median; "first_page_faults": the
//     first's).
//   - BM_SaveStatsWithPlayers/1000, for the record: one save of the same
//     statistics made here (SaveStats), which writes every player ("cpu_ms");
//     "text_cpu_ms" is the file's whole text made at once from the records
//     (WriteTextToMemory), what the kept text of the players spares the
//     game over's save on the main thread; "plan_cpu_ms" is the plan of the
//     text that save takes instead when no player changed (stats_text.h).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/stats/statistics_answers.h"
#include "shell/stats/statistics_window.h"
#include "shell/stats/stats.h"
#include "shell/stats/stats_text.h"
#include "tests/shell/standard_game.h"
#include "ui/root_window/screen_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 1000;
constexpr int kListedPerPlayer = 5;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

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
    // The high-score lists in order, as the load of "Stats.dat" leaves
    // them in the game.
    stats.GetRanking();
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

  // A new game with points enough to be listed now and then.
  void PlayAGame() {
    game.GetShell().state = headless::CRecordingShell::kPlaying;
    game.Start(0, 1);
    points = (points * 7 + 1234) % 25000 + 100;
    game.Playfield().AddScore(points);
    game.GetShell().state = headless::CRecordingShell::kBetween;
  }
};

// What the game overs of one repetition measured, sent back whole by the
// process that ran them.
struct RepetitionFigures {
  static constexpr int kMaxPasses = 64;
  int passes = 0;
  double cpuMs[kMaxPasses] = {};
  double wallMs[kMaxPasses] = {};
  double faults[kMaxPasses] = {};
  int32_t players = 0;
  bool windowOpened = true;
  bool saved = true;
};

// `passes` game overs as the game runs them, the first of them the first of
// the process.
RepetitionFigures RunGameOvers(Fixture& fixture, int passes) {
  RepetitionFigures figures;
  const benchbits::CPinnedThread pinned;
  for (int pass = 0; pass < passes; ++pass) {
    fixture.PlayAGame();
    // In the game a whole game lies between two game overs, and the heap
    // gives the pages it freed back to the system meanwhile: the pass's new
    // memory comes on fresh pages, a page fault each (tens of microseconds
    // on a virtual machine). Here the window of the pass before freed that
    // memory just now: given back, so that this pass faults as the game's.
    malloc_trim(0);
    const auto wallStart = std::chrono::steady_clock::now();
    const long faultsBefore = MinorFaults();
    const double start = benchbits::ThreadCpuMs();
    fixture.game.Playfield().ShowGameOverReport();
    fixture.windows->DrawAll();
    figures.cpuMs[pass] = benchbits::ThreadCpuMs() - start;
    figures.faults[pass] = static_cast<double>(MinorFaults() - faultsBefore);
    figures.wallMs[pass] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    FinishStatsSaves();
    GameOverShell& shell = fixture.game.GetShell();
    if (!shell.window) figures.windowOpened = false;
    if (shell.window) shell.window->Close();
    shell.window = nullptr;
    if (DidLastStatsSaveFail()) figures.saved = false;
  }
  figures.passes = passes;
  figures.players = GetStats().GetPlayerCount();
  return figures;
}

// Each repetition's game overs run in a process of their own, forked from
// the bench as the fixture left it, where no game over ever ran: the first
// of them is the first of a run in every repetition, whatever their count.
void BM_GameOverWithPlayers(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  const int passes = static_cast<int>(state.max_iterations);
  if (passes > RepetitionFigures::kMaxPasses) {
    state.SkipWithError("more passes than a repetition's figures hold");
    return;
  }
  int channel[2];
  if (pipe(channel) != 0) {
    state.SkipWithError("no pipe for the repetition's figures");
    return;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const RepetitionFigures figures = RunGameOvers(fixture, passes);
    const char* bytes = reinterpret_cast<const char*>(&figures);
    for (size_t sent = 0; sent < sizeof figures;) {
      const ssize_t moved = write(channel[1], bytes + sent, sizeof figures - sent);
      if (moved <= 0) _exit(2);
      sent += static_cast<size_t>(moved);
    }
    _exit(0);
  }
  close(channel[1]);
  RepetitionFigures figures;
  size_t got = 0;
  if (child > 0) {
    char* bytes = reinterpret_cast<char*>(&figures);
    for (ssize_t moved = 1; got < sizeof figures && moved > 0; got += moved > 0 ? static_cast<size_t>(moved) : 0)
      moved = read(channel[0], bytes + got, sizeof figures - got);
    int status = 0;
    waitpid(child, &status, 0);
  }
  close(channel[0]);
  if (child < 0 || got != sizeof figures || figures.passes != passes) {
    state.SkipWithError("the repetition's game overs did not run through");
    return;
  }
  int pass = 0;
  for (auto _ : state) state.SetIterationTime(figures.wallMs[pass++] / 1000.0);
  if (!figures.windowOpened) state.SkipWithError("the statistics window did not open");
  if (!figures.saved) state.SkipWithError("the statistics were not saved");
  // The first game over, and the median of the later ones.
  std::vector<double> ms(figures.cpuMs + 1, figures.cpuMs + passes);
  std::vector<double> faults(figures.faults + 1, figures.faults + passes);
  std::sort(ms.begin(), ms.end());
  std::sort(faults.begin(), faults.end());
  state.counters["page_faults"] = faults.empty() ? 0.0 : faults[faults.size() / 2];
  state.counters["cpu_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["cpu_worst_ms"] = ms.empty() ? 0.0 : ms.back();
  state.counters["first_cpu_ms"] = figures.cpuMs[0];
  state.counters["first_page_faults"] = figures.faults[0];
  state.counters["players"] = figures.players;
}
BENCHMARK(BM_GameOverWithPlayers)
    ->Arg(kPlayers)
    ->Iterations(benchbits::Passes(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/1000", "cpu_ms", kFrameMilliseconds,
                  "a game over with 1,000 players (its report, ranking, listing and save, the statistics window "
                  "opened and drawn), ms of processor time on the main thread, pinned, the median of the game overs "
                  "after the first",
                  "cpu_worst_ms,page_faults");
BENCH_GOAL_BESIDE("BM_GameOverWithPlayers/1000", "first_cpu_ms", kFrameMilliseconds,
                  "the first game over of the run with 1,000 players, ms of processor time on the main thread, "
                  "pinned",
                  "first_page_faults");

void BM_SaveStatsWithPlayers(benchmark::State& state) {
  benchbits::Kept<Fixture>();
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
BENCHMARK(BM_SaveStatsWithPlayers)->Arg(kPlayers)->Iterations(benchbits::Passes(9))->Unit(benchmark::kMillisecond);

}  // namespace
