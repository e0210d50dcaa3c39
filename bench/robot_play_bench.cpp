// Sixty seconds of play on a busy round: the test robot steers the ship
// (mouse and shoot button through the null back-end) in a real game of
// the round content, the ball, ship, brick and power-up behaviours, on a
// round of 180 bricks; every tick is the game's update and the
// playfield's frame (the screen-update frame restored from the static
// background, the playfield drawn). A game that ends starts again.
//
// Each of the 3600 ticks is timed on its own: "mean_ms" and "worst_ms" are
// the update + draw time per frame ("worst_tick" says which), and
// "worst_after_1s_ms" the worst once the round's start is over. Goals:
// mean within 1 ms, worst within 4 ms. "games", "points", "bricks_left"
// and "lives" tell how the robot played.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "bench/support/ratios.h"
#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "bricks/brick_classes.h"
#include "bricks/rounds/game_content.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/system/random.h"
#include "game/calls/deferred_call_queue.h"
#include "game/controls/player_controller.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/screen/dirty_rect_frame.h"
#include "graphics/sequences/sequence.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_registry.h"
#include "platform/fs.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "tests/bricks/round_flow/robot_player.h"

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 12;
constexpr int kRows = 15;
constexpr int kTicks = 60 * 60;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A 16-bit frame of one colour with a darker border and transparent
// corners, its hot spot in the middle across and at row hotSpotY (the
// middle when negative), run-length coded as sprites are.
CFrame* MakeFrame(int32_t width, int32_t height, uint16_t fill, int32_t hotSpotY = -1) {
  auto* frame = new CFrame;
  frame->Create(width, height, 16);
  frame->SetOffset(-width / 2, hotSpotY < 0 ? -height / 2 : -hotSpotY);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame->GetPixels() + frame->GetRowOffsets()[y] * 2);
    for (int32_t x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
      row[x] = corner ? 0 : edge ? static_cast<uint16_t>((fill >> 1) & 0x7BEF) : fill;
    }
  }
  EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false);
  return frame;
}

bool BuildSequence(CSequence* sequence, const char*, const char* name) {
  // A new blit type rebuilds the sequence: set before the frames go in.
  sequence->SetBlitType(kBlitTypeTransparentMask);
  if (std::strcmp(name, "Bench Brick") == 0) {
    sequence->AddFrame(MakeFrame(38, 20, 0xF800));
  } else if (std::strcmp(name, "Ball") == 0) {
    sequence->AddFrame(MakeFrame(10, 10, 0xFFFF));
  } else if (std::strcmp(name, "RS Normal Shield") == 0) {
    // The shield's top edge 20 pixels above the ship, where the ball
    // bounces off it.
    sequence->AddFrame(MakeFrame(64, 12, 0x07E0, 20));
  } else {
    sequence->AddFrame(MakeFrame(1, 1, 0));
  }
  return true;
}

std::string RoundFile() {
  std::string text = "CBrickLayout\r\n{\r\n\tDisplay Name=Busy\r\n\tBricks=Array\r\n\t{\r\n";
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      text += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tName=Brick#" + std::to_string(101 + row * kColumns + column) +
              "\r\n\t\t\tBrick Position=" + std::to_string(60.0f + 42.0f * column) + "," +
              std::to_string(40.0f + 22.0f * row) + "\r\n\t\t\tStyle Sheet=Bench\r\n\t\t}\r\n";
  return text + "\t}\r\n}\r\n";
}

// The shell of a game without menus: the game in progress, the
// controller, and a flag for a game that ended.
class CBenchShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return !ended; }
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? controller : nullptr; }
  uint32_t GetClockMilliseconds() override { return clock; }
  int64_t GetTimeNow() override { return clock / 1000; }
  void GoToMainMenu() override { ended = true; }
  void EnterBetweenState() override { ended = true; }

  CPlayerController* controller = nullptr;
  uint32_t clock = 0;
  bool ended = false;
};

struct Fixture {
  fs::path root;
  CBenchShell shell;
  CPlayerController controller{false, 0, -1, kGameButtonCount};
  CPlayfield playfield;
  CGameContent content;
  headless::CRobotPlayer robot;
  CDirtyRectFrame frame;
  CFrame backdrop;
  int64_t tick = 0;
  int games = 0;

  Fixture() {
    root = fs::temp_directory_path() / ("caskwel-robot-play-bench-" + std::to_string(::getpid()));
    const fs::path data = root / "Data";
    // Style 0 of the catalog stands for "no style".
    Write(data / "Resources" / "Brick Style Sheets" / "!None.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
    Write(data / "Resources" / "Brick Style Sheets" / "Bench.BrickStyleSheet",
          "CBrickStyleSheetNormal\r\n{\r\n\tScore=10\r\n\tPrimary Sequence=Bench Brick\r\n}\r\n");
    for (const char* name : {"!None", "Ball", "Bench Brick", "RS Normal Shield"})
      Write(data / "Resources" / (std::string("-") + name) / "Properties.txt", "");
    // The carriage lays the round, then the ball rests on the ship.
    Write(data / "Resources" / "Brick Layer.Object.txt", "CBrickLayerKelvorPloter\r\n{\r\n}\r\n");
    Write(data / "Resources" / "!None.PGen", "CParticleGeneratorInfo\r\n{\r\n}\r\n");
    Write(data / "Resources" / "Rounds" / "Busy.Vantorel", RoundFile());
    Write(data / "Resources" / "Bench.VantorelKV",
          "CRoundSetSeparateFiles\r\n{\r\n\tDisplay Name=Bench\r\n\tRound List=Array\r\n\t{\r\n"
          "\t\tRound=Rounds/Busy\r\n\t}\r\n}\r\n");
    // The screen message at the end of a round's laying takes "Big White",
    // a TrueType face over the host's DejaVu Sans.
    std::ifstream face("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream faceBytes;
    faceBytes << face.rdbuf();
    Write(data / "Resources" / "!default.ttf", faceBytes.str());
    Write(data / "Resources" / "Fonts" / "Big White.FONT.TXT", "CFont\r\n{\r\n}\r\n");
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
    BuildBlendTables();
    SetSequenceLoadRoute(&BuildSequence);
    MountZipArchives("Data");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    GetFontList().Setup("Fonts", "Resources|Fonts", 0);
    GetBackgroundList().Setup("Background Definition", "Resources", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);
    GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    GetPowerUpList().Setup("PowerUp", "Resources", 0);
    GetObjectList().Setup("General Objects", "Resources", 0);
    GetBrickLayoutList().Setup("Rounds", "Resources", 0);
    GetRoundSetList().Setup("Round Sets", "Resources", 0);

    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    GetScreenFrame()->SetScreenMode(&width, &height, 16, 16);
    SetScreenBitDepth(16);
    SetUpGameButtons(controller);
    shell.controller = &controller;
    SetGameShell(&shell);
    CPlayfield::SetInstance(&playfield);
    content.Install(playfield);
    RandomGeneratorB = CRandom(4711);

    frame.Create(800, 600, 16);
    backdrop.Create(800, 600, 16);
    Color blue;
    blue.SetFrom565(0x0008);
    backdrop.Fill(&blue);
    frame.SetBackgroundFrame(&backdrop);
    frame.InvalidateAll();
    StartGame();
  }
  ~Fixture() {
    content.Remove(playfield);
    CPlayfield::SetInstance(nullptr);
    SetGameShell(nullptr);
    GetRoundSetList().DeleteAllItems();
    GetBrickLayoutList().DeleteAllItems();
    GetBrickStyleSheetList().DeleteAllItems();
    UnmountZipArchives();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  void StartGame() {
    shell.ended = false;
    playfield.StartGame(0, 0, false, false, false, false);
    ++games;
  }

  // One fixed step of the game and its frame.
  void Tick() {
    ++tick;
    const uint32_t before = shell.clock;
    shell.clock = static_cast<uint32_t>(tick * 1000 / 60);
    platform::AdvanceFakeClock(shell.clock - before);
    if (shell.ended) StartGame();
    // The player skips the laying with Enter, as soon as it begins.
    if (playfield.IsPlacingBricks()) playfield.OnKeyTyped(13);
    robot.Steer(playfield);
    controller.Update(false);
    GetDeferredCallQueue().Tick(1.0f / 60.0f);
    if (shell.IsPlaying()) playfield.Update(1.0f / 60.0f);
    frame.Clear();
    playfield.Draw(frame);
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
      // The first second holds the round's start: the laying skipped, the
      // screen message's face rasterised, the ball put on the ship.
      if (i >= 60) worstPlaying = std::max(worstPlaying, ms);
      ++frames;
    }
  }
  state.counters["mean_ms"] = total / static_cast<double>(frames);
  state.counters["worst_ms"] = worst;
  state.counters["worst_tick"] = static_cast<double>(worstTick);
  state.counters["worst_after_1s_ms"] = worstPlaying;
  state.counters["games"] = fixture.games;
  state.counters["bricks_left"] = fixture.playfield.m_BrickList.Count();
  state.counters["lives"] = fixture.playfield.m_Lives;
  state.counters["points"] = fixture.shell.GetCurrentGame().pointsScored;
}
BENCHMARK(BM_RobotPlayOnTheBusiestRound)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
