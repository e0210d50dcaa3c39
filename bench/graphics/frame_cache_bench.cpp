// Warm loads of 200 cached frames (96 x 96, 16 bits) through CFrame::Load
// against two peers: the I/O floor, opening and reading the same 200 body
// files with plain POSIX read into fresh buffers; and a plain program making
// the calls a warm load needs (BM_PlainRequiredCalls): the times of the
// dashed source name, the source image, the side file and the ".Frame"
// copy, the cache body's own time from its open file, and its read. The caches are built once before the
// timing (source, ".Frame", then the body with the ".Frame"'s time), so
// every timed load takes the path of a player's machine: the time checks,
// then the body read. The game runs in its own folder, which is also its
// base folder, as run.sh starts it. Folders are left at rest for two
// seconds first, as a game's are: the case-blind name lookup trusts a
// folder listing only a while after the folder last changed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "foundation/files/disk.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/tga_file_io.h"

namespace {

namespace fs = std::filesystem;

// Twenty in a short run.
const int kFrames = benchbits::ShortRun() ? 20 : 200;
constexpr int32_t kSize = 96;

struct Fixture {
  fs::path root;
  FrameFilter chain{kFilterHead};
  std::vector<std::string> names;
  std::vector<std::string> bodies;  // absolute paths for the peers
  // Per frame, the files whose times a warm load compares with the cache's:
  // the dashed source name (absent), the source, the side file (absent),
  // the ".Frame" copy.
  std::vector<std::array<std::string, 4>> timed;

  Fixture() {
    root = fs::temp_directory_path() / ("caskwel-frame-cache-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "Resources");
    fs::current_path(root);
    RegisterGraphicsClasses();
    SetBaseFolder(".");
    SetScreenBitDepth(16);
    SetFrameCompression(true);
    AddFrameFilter(&chain, kFilterBitDepth);
    CFrame image;
    image.Create(kSize, kSize, 32);
    CTGAFileIO writer;
    for (int i = 0; i < kFrames; ++i) {
      for (int32_t p = 0; p < kSize * kSize * 4; ++p) image.GetPixels()[p] = static_cast<uint8_t>(p * 7 + i);
      names.push_back("Frame" + std::to_string(i));
      writer.Save(image, ("Resources/" + names.back() + ".tga").c_str(), 0);
      CFrame frame;
      frame.Load("Resources", names.back().c_str(), &chain, true, 0);  // builds
      frame.Load("Resources", names.back().c_str(), &chain, true, 0);  // takes the ".Frame"'s time
      bodies.push_back((root / "Cache/Resources" / ("-" + names.back() + ".frm16")).string());
      timed.push_back({(root / "Resources" / ("-" + names.back() + ".tga")).string(),
                       (root / "Resources" / (names.back() + ".tga")).string(),
                       (root / "Resources" / (names.back() + ".txt")).string(),
                       (root / "Cache/Resources" / (names.back() + ".Frame")).string()});
    }
    // Folder listings are trusted only a while after their folder changed
    // (the case-blind name lookup); a warm load meets folders at rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  ~Fixture() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(root, ignored);
  }
};

Fixture& GetFixture() { return benchbits::Kept<Fixture>(); }

void BM_FrameCacheLoad(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  for (auto _ : state) {
    for (const std::string& name : fixture.names) {
      CFrame frame;
      if (!frame.Load("Resources", name.c_str(), &fixture.chain, true, 0)) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(frame.GetPixels());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PlainRead(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  for (auto _ : state) {
    for (const std::string& path : fixture.bodies) {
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
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// The calls a warm load must make, and nothing else: each time it compares
// is read by one stat, the cache's own time from its open file.
void BM_PlainRequiredCalls(benchmark::State& state) {
  Fixture& fixture = GetFixture();
  int64_t newer = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < fixture.bodies.size(); ++i) {
      const int fd = ::open(fixture.bodies[i].c_str(), O_RDONLY);
      if (fd < 0) state.SkipWithError("open failed");
      struct stat body {};
      ::fstat(fd, &body);
      for (const std::string& path : fixture.timed[i]) {
        struct stat other {};
        if (::stat(path.c_str(), &other) == 0 && other.st_mtim.tv_sec > body.st_mtim.tv_sec) ++newer;
      }
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(body.st_size)]);
      benchmark::DoNotOptimize(::read(fd, buffer.get(), static_cast<size_t>(body.st_size)));
      ::close(fd);
      benchmark::DoNotOptimize(buffer.get());
    }
  }
  benchmark::DoNotOptimize(newer);
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_FrameCacheLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRequiredCalls)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_FrameCacheLoad, BM_PlainRead);
BENCH_RATIO(BM_FrameCacheLoad, BM_PlainRequiredCalls);
