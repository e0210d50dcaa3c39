// The list of round sets ("Change" in the new-game options, the editor's
// Select/Create Round Set) over twenty links to one good set of 42 MB (one
// round of 400,000 bricks) in the player's "Rounds/" of a copy of the
// assembled game folder.
//
//   - BM_OpenRoundSetList: the list window made (its rows filled from the
//     round-set catalog) over a root window of 800 x 600 in the game's
//     window font, drawn, and closed. "cpu_ms" is its processor time on the
//     main thread, pinned; "read_mb" what the process read meanwhile (the
//     system's count); "kept_mb" what the heap holds more once the list is
//     drawn than before it opened, "kept_closed_mb" once it is closed again.
//     Goals: the list opens within a second of processor time and keeps
//     less than 64 MB (a set read whole keeps about 60 MB of it; twenty
//     kept 1.26 GB), the medians of the passes.
//
// A short run makes the set of 4,000 bricks: its figures mean nothing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/frame_record.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "bricks/brick_catalogs.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "shell/round_windows/round_set_window.h"
#include "tests/shell/standard_game.h"
#include "tests/support/allocated_bytes.h"
#include "tests/support/bytes_read.h"
#include "ui/root_window/screen_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLinks = 20;
constexpr int kBricks = 400000;
constexpr double kMB = 1024.0 * 1024.0;

// A good set of the player's own: one round of that many bricks.
void WriteLargeSet(const fs::path& file, int bricks) {
  std::ofstream out(file, std::ios::binary);
  out << "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Large\r\n\tAuthor=Bench\r\n\tRound List=Array\r\n\t{\r\n"
      << "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array\r\n\t\t\t{\r\n\t\t\t\tItem Count=" << bricks << "\r\n";
  for (int b = 0; b < bricks; ++b) {
    out << "\t\t\t\tBrick=CBrickNormal\r\n\t\t\t\t{\r\n\t\t\t\t\tBrick Position=" << 40 + b % 17 * 40 << ".000000,"
        << 40 + b / 17 % 20 * 20 << ".000000\r\n\t\t\t\t\tStyle Sheet=Red/Red\r\n\t\t\t\t}\r\n";
  }
  out << "\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n";
}

struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-round-set-list-bench-" + std::to_string(::getpid()));
  testsupport::EnteredFolder entered{Copied(root)};
  tools::CHeadlessGame<standardgame::CStandardGameShell> game;
  CFrame screen;
  CScreenWindow* windows = nullptr;

  Fixture() {
    CFontCatalog& fonts = GetFontList();
    CFont* font = fonts.GetItem(fonts.FindOrFail("Vantorel Window"));
    screen.Create(800, 600, 16);
    CJWindow::SetDefaultFont(font);
    windows = new CScreenWindow(&screen, font);
    // The sets enumerated, as the game's start leaves them.
    GetRoundSetList().EnsureEnumerated();
  }
  ~Fixture() {
    delete windows;
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The game folder with the links in its "Rounds/", before the game
  // enumerates its sets.
  static std::string Copied(const fs::path& folder) {
    testsupport::CopyAssembledGameData(CASKWEL_GAME_FOLDER, folder, {"Resources", "Sounds"});
    testsupport::SetUpShellEngine();
    WriteLargeSet(folder / "large set", benchbits::ShortRun() ? 4000 : kBricks);
    fs::create_directories(folder / "Rounds");
    for (int i = 0; i < kLinks; ++i)
      fs::create_symlink(folder / "large set", folder / "Rounds" / ("Large " + std::to_string(i) + ".VantorelKV"));
    return folder.string();
  }
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_OpenRoundSetList(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  const benchbits::CPinnedThread pinned;
  std::vector<double> ms, read, kept, keptClosed;
  int rows = 0;
  for (auto _ : state) {
    const int64_t readBefore = testsupport::BytesReadByProcess();
    const int64_t heldBefore = testsupport::AllocatedBytes();
    const double start = benchbits::ThreadCpuMs();
    auto* window = new CSelectRoundSetWindow(fixture.windows);
    fixture.windows->AddChildOnTop(window, placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
    fixture.windows->DrawAll();
    ms.push_back(benchbits::ThreadCpuMs() - start);
    read.push_back(static_cast<double>(testsupport::BytesReadByProcess() - readBefore) / kMB);
    kept.push_back(static_cast<double>(testsupport::AllocatedBytes() - heldBefore) / kMB);
    rows = static_cast<int>(window->GetRows().GetCount());
    window->Close();
    keptClosed.push_back(static_cast<double>(testsupport::AllocatedBytes() - heldBefore) / kMB);
  }
  if (rows < kLinks) state.SkipWithError("the large sets are not listed");
  state.counters["cpu_ms"] = Median(ms);
  state.counters["read_mb"] = Median(read);
  state.counters["kept_mb"] = Median(kept);
  state.counters["kept_closed_mb"] = Median(keptClosed);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenRoundSetList)->Iterations(benchbits::Passes(5))->Unit(benchmark::kMillisecond);
BENCH_GOAL_BESIDE("BM_OpenRoundSetList", "cpu_ms", 1000.0,
                  "the round-set list over 20 links to a 42 MB set opened and drawn, ms of processor time on the "
                  "main thread, pinned, the median of the passes",
                  "read_mb");
BENCH_GOAL_BESIDE("BM_OpenRoundSetList", "kept_mb", 64.0,
                  "what the game holds more once that list is drawn, MB, the median of the passes", "kept_closed_mb");

}  // namespace
