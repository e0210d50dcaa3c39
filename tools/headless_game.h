// A game played headless, as the game application plays it, for the
// programs that play one without a window: the clip recorder and the
// tests' standard game.
//
// Model
// - CHeadlessGame<Shell> sets a game up in the current folder, which must
//   be a game folder: the null back-end's 800 x 600 16-bit screen on an
//   active window, then (as the game's start-up loads for the screen's
//   depth) the data mounted, the sounds, the fonts and every catalog as
//   start-up sets them up, the real round content and actors installed on
//   a playfield, player 0's controller over the game's buttons (the mouse
//   at rest in the middle, no key down) and `Shell` as the game shell. The
//   engine itself (classes, blit types, colour tables) is the caller's to
//   set up first.
// - The game is deterministic: the generators of the game, the effects,
//   the flocks and the ship's arcs start on fixed seeds, and the clock is
//   the fake one, moved 1000 ms per 60 ticks. Same folder, same input:
//   same game, same frames.
// - Step is one fixed step of the game application: the clock, the
//   controller, the deferred calls and, while the shell plays, the
//   playfield. The shell keeps the clock: `Shell` has the fields `tick`
//   (steps so far), `clockMilliseconds`, `controller` and `screenInvalid`
//   (set when the game asks for the static background again).
// - Draw makes the picture as the game application does (the scoreboard
//   excepted): the static background where the game asked for it, the
//   playfield and its overlays; Frame() then holds the whole picture.
// - The destructor takes the game off the playfield, flushes the deferred
//   calls, releases the mouse, deactivates the window and unmounts the
//   data; the current folder is left as it is.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "game/playfield/game_content.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/system/random.h"
#include "game/deferred_call_queue.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/lightning.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "platform/null/null_backend.h"
#include "platform/desktop/screen.h"
#include "platform/clock/time.h"
#include "platform/desktop/window.h"
#include "shell/shell_catalogs.h"

namespace tools {

template <class Shell>
class CHeadlessGame {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int32_t kGameSeed = 4711;
  static constexpr int32_t kEffectsSeed = 1913;
  static constexpr int32_t kFlockSeed = 2207;
  static constexpr int32_t kWidth = 800;
  static constexpr int32_t kHeight = 600;

  // Sets the game up in the current folder; no game runs yet.
  CHeadlessGame() {
    // An active window, as while a player plays: an inactive game waits a
    // tenth of a second at every pump of the messages (the keyboard's reset
    // pumps them when a round's laying is skipped).
    MainWindowProc(platform::ActivateEvent(true, false));
    platform::SetNullDesktopColorBits(32);
    int32_t width = kWidth, height = kHeight;
    GetScreenFrame()->SetScreenMode(&width, &height, 16, 16);
    SetScreenBitDepth(16);
    MountZipArchives("Data");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    SetUpCatalogs();
    GetKeyboard().Reset();
    GetMouse().ReleaseButtons(0xFF);
    GetMouse().UpdatePosition(kWidth / 2, kHeight / 2);
    SetUpGameButtons(m_Controller);
    m_Shell.controller = &m_Controller;
    SetGameShell(&m_Shell);
    CPlayfield::SetInstance(&m_Playfield);
    m_Content.Install(m_Playfield);

    RandomGeneratorB() = CRandom(kGameSeed);
    RandomGeneratorA() = CRandom(kEffectsSeed);
    GetRandom() = CRandom(kFlockSeed);
    ResetLightningGenerator();

    m_Frame.Create(kWidth, kHeight, 16);
    m_Static.Create(kWidth, kHeight, 16);
    m_Frame.SetBackgroundFrame(&m_Static);
  }
  ~CHeadlessGame() {
    m_Content.Remove(m_Playfield);
    CPlayfield::SetInstance(nullptr);
    SetGameShell(nullptr);
    GetDeferredCallQueue().FlushAll();
    GetMouse().ReleaseButtons(0xFF);
    MainWindowProc(platform::ActivateEvent(false, false));
    UnmountZipArchives();
  }
  CHeadlessGame(const CHeadlessGame&) = delete;
  CHeadlessGame& operator=(const CHeadlessGame&) = delete;

  // ---- Playing ----
  // A new game from the round of the current round set (0 the first) on
  // the difficulty (0 Easy .. 3 Insane).
  void Start(int32_t round, uint32_t difficulty) {
    m_Playfield.StartGame(round, difficulty, false, false, false, false);
  }
  // One fixed step of the game application.
  void Step() {
    ++m_Shell.tick;
    const uint32_t before = m_Shell.clockMilliseconds;
    m_Shell.clockMilliseconds = static_cast<uint32_t>(m_Shell.tick * 1000 / 60);
    platform::AdvanceFakeClock(m_Shell.clockMilliseconds - before);
    m_Controller.Update(false);
    GetDeferredCallQueue().Tick(kStep);
    if (m_Shell.IsPlaying()) m_Playfield.Update(kStep);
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
  Shell& GetShell() { return m_Shell; }
  const Shell& GetShell() const { return m_Shell; }
  CPlayfield& Playfield() { return m_Playfield; }

 private:
  Shell m_Shell;
  CPlayerController m_Controller{false, 0, -1, kGameButtonCount};
  CPlayfield m_Playfield;
  CGameContent m_Content;
  CDirtyRectFrame m_Frame;
  CFrame m_Static;
};

}  // namespace tools
