// The asset dependency browser's users scan over the whole data set: every
// registered catalog of a copy of the assembled game folder (set up as the
// game's start-up does), every object of those that hold objects fetched
// and visited, the event pump once per catalog
// (CDependencyCollector::CollectUsers). The target is the brick style sheet
// "Red/Red", which many rounds use; the scan's work hardly depends on it.
// - BM_UsersScanFirst: the first scan, which loads every object: one run,
//   timed in seconds. Counters: "peak_MB", the process's peak resident
//   memory after it; "growth_MB", how much the scan raised that peak;
//   "objects", the objects visited; "rows", the users found.
// - BM_UsersScanLoaded: the same scan with everything loaded, as a second
//   look at another item costs.
// There is no peer: the figures are printed for the record.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/kept.h"
#include "bricks/brick_catalogs.h"
#include "editor/browsers/dependency_collector.h"
#include "editor/editor_setup.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "tests/shell/standard_game.h"

namespace {

namespace fs = std::filesystem;

// The process's peak resident memory so far, in megabytes.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The objects a scan visits: every item of every distinct catalog that
// holds objects (counted without loading anything).
double CountObjects() {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  std::vector<CVirtualArrayList*> seen;
  double count = 0;
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CVirtualArrayList* list = registry.GetEntry(i)->list;
    if (list == nullptr || !list->HoldsObjects()) continue;
    if (std::find(seen.begin(), seen.end(), list) != seen.end()) continue;
    seen.push_back(list);
    count += list->GetCount();
  }
  return count;
}

struct Fixture {
  fs::path root = fs::temp_directory_path() / ("caskwel-dependency-scan-bench-" + std::to_string(::getpid()));
  standardgame::CStandardGame game{CASKWEL_GAME_FOLDER, fs::path(CASKWEL_SOURCE_DIR) / "data/Resources", root};
  CDependencyCollector users{CDependencyCollector::Direction::kUsers};

  Fixture() { SetUpEditor(); }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  int32_t target = std::max(0, GetBrickStyleSheetList().VirtualArray_Find("Red/Red"));

  void Scan() { users.CollectUsers(&GetBrickStyleSheetList(), target, &ProcessSystemEvents); }
};

Fixture& TheFixture() { return benchbits::Kept<Fixture>(); }

void BM_UsersScanFirst(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const double objects = CountObjects();
  const double before = PeakResidentMegabytes();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    fixture.Scan();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const double after = PeakResidentMegabytes();
  state.counters["peak_MB"] = after;
  state.counters["growth_MB"] = after - before;
  state.counters["objects"] = objects;
  state.counters["rows"] = static_cast<double>(fixture.users.GetCount());
}
// The first scan is the one that loads: it runs once, before the others.
BENCHMARK(BM_UsersScanFirst)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_UsersScanLoaded(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    fixture.Scan();
    benchmark::DoNotOptimize(fixture.users.GetCount());
  }
  state.counters["peak_MB"] = PeakResidentMegabytes();
  state.counters["rows"] = static_cast<double>(fixture.users.GetCount());
}
BENCHMARK(BM_UsersScanLoaded)->Unit(benchmark::kMillisecond);

}  // namespace
