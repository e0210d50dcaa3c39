// The start of the art data set: every item of "Frames", "Sequences",
// "Fonts" and "Frame Overlay Options" loaded the way the game loads them,
// on a copy of the assembled game folder (the build folder's Data).
//
//   - BM_WarmStart: the caches are current; each pass enumerates the four
//     catalogs again and loads every item (frame bodies and compiled
//     sequences from the caches, fonts and overlays from their object
//     files, one glyph per font).
//   - BM_ReadCacheFiles, its peer: opening and reading, with plain POSIX
//     read into fresh buffers, every file the warm start reads: the cache
//     files and the text sources.
//   - BM_ColdStart, for the record: one pass that builds every cache from the
//     pictures (the cache folder removed first).
// Folders are left at rest for two seconds before the timing, as a game's
// are: the case-blind name lookup trusts a folder listing only a while after
// the folder last changed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "platform/fs.h"
#include "platform/platform.h"
#include "shell/shell_catalogs.h"

namespace {

namespace fs = std::filesystem;

int32_t Quiet(const char*, bool, int32_t) { return 0; }

struct Fixture {
  fs::path root;
  std::vector<std::string> files;  // what a warm start reads, absolute paths
  double coldSeconds = 0.0;
  uint32_t items = 0;

  Fixture() {
    root = fs::temp_directory_path() / ("caskwel-art-start-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "Data");
    fs::copy(fs::path(CASKWEL_GAME_FOLDER) / "Data" / "Resources", root / "Data" / "Resources",
             fs::copy_options::recursive);
    platform::InstallNullBackend();
    platform::SetCurrentFolder(root.string());
    RegisterAllClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    CLoadingMessages::SetPrinter(&Quiet);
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
  }
  ~Fixture() {
    UnmountZipArchives();
    std::error_code ignored;
    fs::remove_all(root, ignored);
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

  // The cold start once (every cache built), a second start (the frame
  // bodies take their ".Frame" copies' times), then the list of files a
  // warm start reads.
  void Prepare() {
    if (!files.empty()) return;
    const auto begin = std::chrono::steady_clock::now();
    items = Start();
    coldSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    Start();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "Data")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().string();
      const std::string ext = entry.path().extension().string();
      const bool cache = name.find("/Cache/") != std::string::npos &&
                         (ext == ".frm16" || ext == ".seq16" || ext == ".Sequence" || ext == ".Frame");
      const bool text = ext == ".txt" || ext == ".FOO" || ext == ".TXT";
      if (cache || text) files.push_back(name);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
};

Fixture& GetFixture() {
  static Fixture s_Fixture;
  return s_Fixture;
}

void BM_ColdStart(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  for (auto _ : state) fixture.Prepare();
  state.counters["seconds"] = fixture.coldSeconds;
  state.counters["items"] = fixture.ItemCount();
  if (fixture.items != fixture.ItemCount()) state.SkipWithError("an item did not load");
}

void BM_WarmStart(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  fixture.Prepare();
  for (auto _ : state) {
    if (fixture.Start() != fixture.ItemCount()) state.SkipWithError("an item did not load");
  }
  state.SetItemsProcessed(state.iterations() * fixture.ItemCount());
}

void BM_ReadCacheFiles(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  fixture.Prepare();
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

}  // namespace

BENCHMARK(BM_ColdStart)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCacheFiles)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_WarmStart, BM_ReadCacheFiles);
