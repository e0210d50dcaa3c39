// Loading one round: a 300-brick round file of normal bricks over twelve
// style sheets. Each iteration enumerates the round and style-sheet
// catalogs again and loads the round, which loads the style sheets its
// bricks name and repairs the bricks (classes checked against their
// styles, positions kept inside the play area). The table's time is the
// milliseconds per round; "bricks" counts the bricks loaded per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sound/sound_list.h"
#include "bench/support/kept.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "bricks/brick_classes.h"
#include "foundation/archives/archive_tree.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStyles = 12;
constexpr int kBricks = 300;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string StyleName(int i) { return "Theme/Style " + std::to_string(i); }

std::string RoundFile() {
  std::string text = "CBrickLayout\r\n{\r\n\tDisplay Name=Bench Round\r\n\tBricks=Array\r\n\t{\r\n";
  for (int i = 0; i < kBricks; ++i) {
    const int column = i % 15;
    const int row = i / 15;
    text += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tName=Brick#" + std::to_string(101 + i) +
            "\r\n\t\t\tBrick Position=" + std::to_string(20.0f + 39.0f * column) + "," +
            std::to_string(20.0f + 24.0f * row) + "\r\n\t\t\tStyle Sheet=" + StyleName(1 + i % (kStyles - 1)) +
            "\r\n\t\t}\r\n";
  }
  return text + "\t}\r\n}\r\n";
}

struct Fixture {
  fs::path root;

  Fixture() {
    root = fs::temp_directory_path() / ("caskwel-round-load-bench-" + std::to_string(::getpid()));
    const fs::path data = root / "Data";
    for (int i = 0; i < kStyles; ++i)
      Write(data / "Resources" / "Brick Style Sheets" / (StyleName(i) + ".BrickStyleSheet"),
            "CBrickStyleSheetNormal\r\n{\r\n\tScore=" + std::to_string(10 * (i + 1)) + "\r\n}\r\n");
    Write(data / "Resources" / "Rounds" / "Bench.Vantorel", RoundFile());
    Write(data / "Sounds" / "!None.wav", "not decoded unless played");
    Write(data / "Sounds" / "Pop Brick.wav", "not decoded unless played");
    platform::InstallNullBackend();
    platform::SetCurrentFolder(root.string());
    RegisterObjectsClasses();
    RegisterGraphicsClasses();
    RegisterGameClasses();
    RegisterBricksClasses();
    CClassRegistry::GetInstance().Sort();
    SetUpBlitTypes();
    MountZipArchives("Data");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    GetBackgroundList().Setup("Background Definition", "Resources", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);
    GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    GetBrickLayoutList().Setup("Rounds", "Resources", 0);
  }
  ~Fixture() {
    GetBrickLayoutList().DeleteAllItems();
    GetBrickStyleSheetList().DeleteAllItems();
    UnmountZipArchives();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // One load: both catalogs enumerated again, the round loaded with its
  // styles. The number of bricks it holds.
  uint32_t Load() {
    GetBrickStyleSheetList().Setup(nullptr, "Resources/Brick Style Sheets", 0);
    GetBrickLayoutList().Setup(nullptr, "Resources", 0);
    CBrickLayout* round = GetBrickLayoutList().GetItem(GetBrickLayoutList().VirtualArray_Find("Rounds/Bench"));
    return round ? round->GetBrickCount() : 0;
  }
};

void BM_LoadRoundWithStyleSheets(benchmark::State& state) {
  Fixture& fixture = benchbits::Kept<Fixture>();
  uint32_t bricks = 0;
  for (auto _ : state) {
    bricks = fixture.Load();
    benchmark::DoNotOptimize(bricks);
  }
  if (bricks != kBricks) state.SkipWithError("the round did not load all its bricks");
  state.counters["bricks"] = benchmark::Counter(static_cast<double>(bricks) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadRoundWithStyleSheets)->Unit(benchmark::kMillisecond);

}  // namespace
