// The start of the art data set over the assembled game folder: every item
// of "Frames", "Sequences", "Fonts" and "Frame Overlay Options" loaded the
// way the game loads them, on a copy of the build folder's Data (its
// Resources and the Cache the data build made, file times kept).
//
//   - BM_FirstStart: the game's first start after the data build: the
//     catalogs enumerated and every item loaded from the caches as the data
//     build left them (the copy's cache is put back before each pass).
//   - BM_WarmStart: a later start; each pass enumerates the four catalogs
//     again and loads every item (frame bodies and compiled sequences from
//     the caches, fonts and overlays from their object files, one glyph per
//     font).
//   - BM_ReadCacheFiles, the peer of both: opening and reading, with plain
//     POSIX read into fresh buffers, every file the warm start reads: the
//     cache files and the text sources.
//   - BM_ColdStart, for the record: one pass that builds every cache from
//     the pictures (the cache folder removed first), as a game folder
//     without the data build's caches would.
// "built" counts the loaders' "Building" messages in a pass: 0 for a first
// start that finds every cache current. Goal: the first start within 2x the
// warm start.
// Folders are left at rest for two seconds before the timing, as a game's
// are: the case-blind name lookup trusts a folder listing only a while after
// the folder last changed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/system/loading_messages.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "platform/platform.h"
#include "shell/shell_catalogs.h"

namespace {

namespace fs = std::filesystem;

int g_Built = 0;

int32_t CountBuilds(const char* text, bool, int32_t) {
  if (text && std::strncmp(text, "Building", 8) == 0) ++g_Built;
  return 0;
}

// Copies a folder tree, each file and folder keeping its write time (the
// caches' validity is a matter of file times).
void CopyKeepingTimes(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) folders.push_back(entry.path());
    else fs::last_write_time(target, fs::last_write_time(entry.path()));
  }
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    fs::last_write_time(to / fs::relative(*folder, from), fs::last_write_time(*folder));
}

struct Fixture {
  fs::path built = fs::path(CASKWEL_GAME_FOLDER) / "Data";
  fs::path root;
  std::vector<std::string> files;  // what a warm start reads, absolute paths

  Fixture() {
    root = fs::temp_directory_path() / ("caskwel-art-start-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "Data");
    CopyKeepingTimes(built / "Resources", root / "Data" / "Resources");
    CopyKeepingTimes(built / "Cache", root / "Data" / "Cache");
    platform::InstallNullBackend();
    platform::SetCurrentFolder(root.string());
    RegisterAllClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    CLoadingMessages::SetPrinter(&CountBuilds);
    MountZipArchives("Data");
    InitColorTables("Palettes", "GamePalette");
    SetScreenBitDepth(16);
    SetFrameCacheMode(16, false);
    GetFrameList().Setup("Frames", "Resources", 0);
    GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
    EnumerateFontFiles();
    GetFontList().Setup("Fonts", "Resources|Fonts", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    CVirtualArrayRegistry::GetInstance().EnumerateAll();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "Data")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().string();
      const std::string ext = entry.path().extension().string();
      const bool cache = name.find("/Cache/") != std::string::npos &&
                         (ext == ".frm16" || ext == ".seq16" || ext == ".Sequence" || ext == ".Frame");
      const bool text = ext == ".txt" || ext == ".FOO" || ext == ".TXT";
      if (cache || text) files.push_back(name);
    }
    // A start before any timing, so that what every new process does once
    // (the font library, the allocator's first pages) counts in neither
    // start; the copy's cache is put back before each first start.
    Start();
    Rest();
  }
  ~Fixture() {
    UnmountZipArchives();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static void Rest() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

  // The cache as the data build left it.
  void PutBackTheCache() {
    fs::remove_all(root / "Data" / "Cache");
    CopyKeepingTimes(built / "Cache", root / "Data" / "Cache");
  }

  // One start: the catalogs enumerated again and every item loaded.
  uint32_t Start() {
    GetFrameList().Setup(nullptr, "Resources", 0);
    GetFrameOverlayList().Setup(nullptr, "Resources", 0);
    GetFontList().Setup(nullptr, "Resources|Fonts", 0);
    GetSequenceList().Setup(nullptr, "Resources", 0);
    uint32_t loaded = 0;
    for (uint32_t i = 0; i < GetFrameList().GetCount(); ++i)
      loaded += GetFrameList().GetItem(static_cast<int32_t>(i)) != nullptr;
    for (uint32_t i = 0; i < GetSequenceList().GetCount(); ++i) {
      CSequence* sequence = GetSequenceList().GetItem(static_cast<int32_t>(i));
      loaded += sequence && sequence->GetFrameCount() > 0;
    }
    for (uint32_t i = 0; i < GetFontList().GetCount(); ++i) {
      CFont* font = GetFontList().GetItem(static_cast<int32_t>(i));
      loaded += font && font->GetGlyph('A');
    }
    for (uint32_t i = 0; i < GetFrameOverlayList().GetCount(); ++i)
      loaded += GetFrameOverlayList().GetItem(static_cast<int32_t>(i)) != nullptr;
    return loaded;
  }

  uint32_t ItemCount() const {
    return GetFrameList().GetCount() + GetSequenceList().GetCount() + GetFontList().GetCount() +
           GetFrameOverlayList().GetCount();
  }
};

Fixture& GetFixture() { return benchbits::Kept<Fixture>(); }

void BM_FirstStart(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  int built = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fixture.PutBackTheCache();
    Fixture::Rest();
    g_Built = 0;
    state.ResumeTiming();
    if (fixture.Start() != fixture.ItemCount()) state.SkipWithError("an item did not load");
    built += g_Built;
  }
  state.counters["built"] = static_cast<double>(built) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * fixture.ItemCount());
}

void BM_WarmStart(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  fixture.Start();  // the start before: bodies remade, if any, now current
  g_Built = 0;
  for (auto _ : state) {
    if (fixture.Start() != fixture.ItemCount()) state.SkipWithError("an item did not load");
  }
  state.counters["built"] = static_cast<double>(g_Built) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * fixture.ItemCount());
}

void BM_ReadCacheFiles(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  for (auto _ : state) {
    for (const std::string& path : fixture.files) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) state.SkipWithError("open failed");
      const off_t size = ::lseek(fd, 0, SEEK_END);
      ::lseek(fd, 0, SEEK_SET);
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(size)]);
      benchmark::DoNotOptimize(::read(fd, buffer.get(), static_cast<size_t>(size)));
      ::close(fd);
      benchmark::DoNotOptimize(buffer.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * fixture.ItemCount());
}

void BM_ColdStart(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fixture.root / "Data" / "Cache");
    fs::create_directories(fixture.root / "Data" / "Cache");
    Fixture::Rest();
    g_Built = 0;
    state.ResumeTiming();
    if (fixture.Start() != fixture.ItemCount()) state.SkipWithError("an item did not load");
  }
  state.counters["built"] = g_Built;
  state.counters["items"] = fixture.ItemCount();
}

}  // namespace

// The same number of passes for the three, so their ratios pair up.
BENCHMARK(BM_FirstStart)->Iterations(benchbits::Passes(8))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->Iterations(benchbits::Passes(8))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCacheFiles)->Iterations(benchbits::Passes(8))->Unit(benchmark::kMillisecond);
// Not in a short run: building every cache under the sanitizers takes half
// a minute, and the data build's tests build them.
[[maybe_unused]] static benchmark::internal::Benchmark* const g_ColdStart =
    benchbits::ShortRun()
        ? nullptr
        : benchmark::RegisterBenchmark("BM_ColdStart", BM_ColdStart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_FirstStart, BM_ReadCacheFiles);
BENCH_RATIO(BM_WarmStart, BM_ReadCacheFiles);
BENCH_RATIO(BM_FirstStart, BM_WarmStart);
