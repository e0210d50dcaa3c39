// A game of the standard round set, headless, as the game application
// plays it: the real data set (art, sounds, fonts, backgrounds, style
// sheets, power-ups and the 47 rounds) from a copy of the assembled game
// folder, set up there as the clip recorder sets its game up
// (tools/headless_game.h: every catalog as start-up does, the real round
// content, brick layer and actors, the null back-end's 800 x 600 16-bit
// screen, player 1's controller over scripted input, fixed seeds, the fake
// clock), under the tests' journaling shell. The test robot
// (robot_player.h) plays it through the mouse and the shoot button.
//
// Model
// - The game is deterministic: same seeds, same input (what the robot or a
//   test gives): same game, same frames.
// - Tick is one fixed step of the game application (clock, controller,
//   deferred calls, the playfield's update while the shell plays).
//   RobotTick lets the robot steer first; the robot also skips a round's
//   laying once it has watched it for kWatchLaying ticks, as a player who
//   clicks would.
// - Draw makes the frame as the game application does: the static
//   background (drawn again when the game asks for it), the playfield, its
//   overlays. The frame then holds the whole picture.
// - The current folder is the copy's folder and the screen starts fresh
//   while the object lives; the destructor puts back the folder and the
//   base folder it found and leaves the screen fresh.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/screen/screen_frame.h"
#include "game/playfield/playfield.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "platform/null/null_backend.h"
#include "tests/app/app_state.h"
#include "tests/bricks/round_flow/recording_shell.h"
#include "tests/bricks/round_flow/robot_player.h"
#include "tests/shell/game_data_copy.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/game_folder.h"
#include "tools/headless_game.h"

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
  using Game = tools::CHeadlessGame<CStandardGameShell>;
  static constexpr float kStep = Game::kStep;
  // How long the robot watches a round being laid before it skips the rest.
  static constexpr int64_t kWatchLaying = 300;

  // Copies the game data of the assembled game folder (and the data set's
  // sources) into `folder` and sets everything up there; no game runs yet.
  // With `asBuilt` the copy is the game folder as the data build left it,
  // its caches included (CopyAssembledGameData), and `sources` is unused.
  CStandardGame(const std::filesystem::path& gameFolder, const std::filesystem::path& sources,
                const std::filesystem::path& folder, bool asBuilt = false)
      : m_Entered(CopiedFolder(gameFolder, sources, folder, asBuilt)) {}
  CStandardGame(const CStandardGame&) = delete;
  CStandardGame& operator=(const CStandardGame&) = delete;

  // ---- Playing ----
  // A new game from the round (0 the first) on the difficulty.
  void Start(int32_t round = 0, uint32_t difficulty = 1) {
    Shell().state = headless::CRecordingShell::kPlaying;
    m_Game.Start(round, difficulty);
  }
  // One fixed step of the game application.
  void Tick() { m_Game.Step(); }
  // The robot's input, then one step.
  void RobotTick() {
    CPlayfield& playfield = Playfield();
    if (playfield.IsPlacingBricks()) {
      if (++m_LayingWatched >= kWatchLaying) playfield.OnKeyTyped(13);
    } else {
      m_LayingWatched = 0;
    }
    m_Robot.Steer(playfield);
    Tick();
  }

  // ---- Drawing ----
  // The picture of this moment in Frame().
  void Draw() { m_Game.Draw(); }
  CDirtyRectFrame& Frame() { return m_Game.Frame(); }

  // ---- Looking ----
  CStandardGameShell& Shell() { return m_Game.GetShell(); }
  CPlayfield& Playfield() { return m_Game.Playfield(); }
  int32_t Score() const { return m_Game.GetShell().game.pointsScored; }

 private:
  // The screen's state as a fresh process has it, before the game and
  // after it.
  struct FreshScreen {
    FreshScreen() { Reset(); }
    ~FreshScreen() { Reset(); }
    static void Reset() {
      apptest::FreshAppScreen();
      platform::ResetNullScreen();
    }
  };

  // The copy made and the engine set up; the folder to enter.
  static std::string CopiedFolder(const std::filesystem::path& gameFolder, const std::filesystem::path& sources,
                                  const std::filesystem::path& folder, bool asBuilt) {
    if (asBuilt)
      testsupport::CopyAssembledGameData(gameFolder, folder, {"Resources", "Sounds"});
    else
      testsupport::CopyGameData(gameFolder, sources, folder, {"Resources", "Sounds"});
    testsupport::SetUpShellEngine();
    return folder.string();
  }

  // In this order: the game is set up in the entered folder on a fresh
  // screen, and goes before the screen is reset and the folder is left.
  testsupport::EnteredFolder m_Entered;
  FreshScreen m_FreshScreen;
  Game m_Game;
  headless::CRobotPlayer m_Robot;
  int64_t m_LayingWatched = 0;
};

}  // namespace standardgame
