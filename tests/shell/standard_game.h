// A game of the standard round set, headless, as the game application
// plays it: the real data set (art, sounds, fonts, backgrounds, style
// sheets, power-ups and the 47 rounds) from a copy of the assembled game
// folder, every catalog set up as start-up does, the real round content,
// brick layer and actors, the null back-end's 800 x 600 16-bit screen, and
// player 1's controller over scripted input. The test robot
// (robot_player.h) plays it through the mouse and the shoot button.
//
// Model
// - The game is deterministic: the generators the game, the effects, the
//   flocks and the ship's arcs draw from start on fixed seeds, the clock is
//   the fake one, moved 1000 ms per 60 ticks, and the only input is what
//   the robot (or a test) gives. Same seeds, same input: same game, same
//   frames.
// - Tick is one fixed step of the game application (clock, controller,
//   deferred calls, the playfield's update while the shell plays).
//   RobotTick lets the robot steer first; the robot also skips a round's
//   laying once it has watched it for kWatchLaying ticks, as a player who
//   clicks would.
// - Draw makes the frame as the game application does: the static
//   background (drawn again when the game asks for it), the playfield, its
//   overlays. The frame then holds the whole picture.
// - The current folder is the copy's folder while the object lives; the
//   destructor puts back the folder and the base folder it found.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/rounds/game_content.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/system/random.h"
#include "game/deferred_call_queue.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/lightning.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/classes/class_registry.h"
#include "platform/clock/time.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/shell_catalogs.h"
#include "tests/bricks/round_flow/recording_shell.h"
#include "tests/bricks/round_flow/robot_player.h"
#include "tests/shell/game_data_copy.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/game_folder.h"

namespace standardgame {

// The journaling shell with the screen's invalidation kept, so the static
// background is drawn again when the game asks for it.
class CStandardGameShell : public headless::CRecordingShell {
 public:
  void InvalidateScreen() override { screenInvalid = true; }
  bool screenInvalid = true;
};

class CStandardGame {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int32_t kGameSeed = 4711;
  static constexpr int32_t kEffectsSeed = 1913;
  static constexpr int32_t kFlockSeed = 2207;
  // How long the robot watches a round being laid before it skips the rest.
  static constexpr int64_t kWatchLaying = 300;

  // Copies the game data of the assembled game folder (and the data set's
  // sources) into `folder` and sets everything up there; no game runs yet.
  // With `asBuilt` the copy is the game folder as the data build left it,
  // its caches included (CopyAssembledGameData), and `sources` is unused.
  CStandardGame(const std::filesystem::path& gameFolder, const std::filesystem::path& sources,
                const std::filesystem::path& folder, bool asBuilt = false) {
    if (asBuilt)
      testsupport::CopyAssembledGameData(gameFolder, folder, {"Resources", "Sounds"});
    else
      testsupport::CopyGameData(gameFolder, sources, folder, {"Resources", "Sounds"});
    testsupport::SetUpShellEngine();
    m_Entered.emplace(folder.string());
    MountZipArchives("Data");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    SetUpCatalogs();

    // The window is active, as while a player plays: an inactive game waits
    // a tenth of a second at every pump of the messages (the keyboard's
    // reset pumps them when a round's laying is skipped).
    MainWindowProc(platform::ActivateEvent(true, false));
    ResetScreenStateForTests();
    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    GetScreenFrame()->SetScreenMode(&width, &height, 16, 16);
    SetScreenBitDepth(16);
    GetKeyboard().Reset();
    GetMouse().ReleaseButtons(0xFF);
    GetMouse().UpdatePosition(400, 300);
    SetUpGameButtons(m_Controller);
    m_Shell.controller = &m_Controller;
    SetGameShell(&m_Shell);
    CPlayfield::SetInstance(&m_Playfield);
    m_Content.Install(m_Playfield);

    RandomGeneratorB = CRandom(kGameSeed);
    RandomGeneratorA = CRandom(kEffectsSeed);
    GetRandom() = CRandom(kFlockSeed);
    ResetLightningGenerator();

    m_Frame.Create(800, 600, 16);
    m_Static.Create(800, 600, 16);
    m_Frame.SetBackgroundFrame(&m_Static);
  }
  ~CStandardGame() {
    m_Content.Remove(m_Playfield);
    CPlayfield::SetInstance(nullptr);
    SetGameShell(nullptr);
    GetDeferredCallQueue().FlushAll();
    GetMouse().ReleaseButtons(0xFF);
    MainWindowProc(platform::ActivateEvent(false, false));
    ResetScreenStateForTests();
    platform::ResetNullScreen();
  }
  CStandardGame(const CStandardGame&) = delete;
  CStandardGame& operator=(const CStandardGame&) = delete;

  // ---- Playing ----
  // A new game from the round (0 the first) on the difficulty.
  void Start(int32_t round = 0, uint32_t difficulty = 1) {
    m_Shell.state = headless::CRecordingShell::kPlaying;
    m_Playfield.StartGame(round, difficulty, false, false, false, false);
  }
  // One fixed step of the game application.
  void Tick() {
    ++m_Shell.tick;
    const uint32_t before = m_Shell.clockMilliseconds;
    m_Shell.clockMilliseconds = static_cast<uint32_t>(m_Shell.tick * 1000 / 60);
    platform::AdvanceFakeClock(m_Shell.clockMilliseconds - before);
    m_Controller.Update(false);
    GetDeferredCallQueue().Tick(kStep);
    if (m_Shell.IsPlaying()) m_Playfield.Update(kStep);
  }
  // The robot's input, then one step.
  void RobotTick() {
    if (m_Playfield.IsPlacingBricks()) {
      if (++m_LayingWatched >= kWatchLaying) m_Playfield.OnKeyTyped(13);
    } else {
      m_LayingWatched = 0;
    }
    m_Robot.Steer(m_Playfield);
    Tick();
  }

  // ---- Drawing ----
  // The picture of this moment in Frame().
  void Draw() {
    if (m_Shell.screenInvalid) {
      m_Shell.screenInvalid = false;
      const Color black(0, 0, 0, 255);
      m_Static.Fill(&black);
      m_Playfield.DrawStaticBackground(m_Static);
      m_Frame.InvalidateAll();
    }
    m_Frame.Clear();
    m_Playfield.Draw(m_Frame);
    m_Playfield.DrawOverlays(m_Frame);
  }
  CDirtyRectFrame& Frame() { return m_Frame; }

  // ---- Looking ----
  CStandardGameShell& Shell() { return m_Shell; }
  CPlayfield& Playfield() { return m_Playfield; }
  int32_t Score() const { return m_Shell.game.pointsScored; }

 private:
  CStandardGameShell m_Shell;
  CPlayerController m_Controller{false, 0, -1, kGameButtonCount};
  CPlayfield m_Playfield;
  CGameContent m_Content;
  headless::CRobotPlayer m_Robot;
  int64_t m_LayingWatched = 0;
  CDirtyRectFrame m_Frame;
  CFrame m_Static;
  // Last, so the folder is left (archives unmounted) before the game's
  // members go.
  std::optional<testsupport::EnteredFolder> m_Entered;
};

}  // namespace standardgame
