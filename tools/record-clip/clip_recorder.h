// The clip recorder: plays a round of a game folder's data set headless,
// with a scripted ship and fixed seeds, and records part of it as a demo
// clip, the way the "!" key records in the game.
//
// Model
// - CHeadlessGame sets a game up in the current folder (which must be a
//   game folder): every class and catalog as start-up does, the sounds and
//   the fonts, the null back-end's 800 x 600 16-bit screen, the real round
//   content and actors, player 0's controller over scripted input, and a
//   small game shell that plays and answers the rest as an idle one. The
//   generators of the game, the effects, the flocks and the ship's arcs
//   start on fixed seeds and the clock is the fake one, moved 1000 ms per
//   60 ticks: the same folder and the same script give the same game, the
//   same frames and the same clip bytes on every run.
// - CScriptedShip steers as a steady player would, through the mouse and
//   the shoot button only: the ship stands where the next ball comes down,
//   a ball resting on the ship is launched after a short wait, and a
//   round's laying is skipped (Enter) once it has been watched for a while.
// - RecordClip plays the lead-in ticks (each drawn), then starts recording
//   as the "!" key does: the recorder starts and the round's background
//   theme is applied again, so the theme is the clip's first drawing
//   message. Then each frame is one step, one drawing and the frame's end
//   marker; after the given number of frames the recording stops and is
//   saved.
// - Tick and Draw are one fixed step and one picture of the game
//   application (the scoreboard excepted: it is not recorded). Nothing of
//   the data set is written: the round thumbnail the game captures when a
//   round's laying ends (and saves into the round file) is not taken.
//
// Threads: main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/game_content.h"
#include "bricks/rounds/round_content.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/file_flags.h"
#include "foundation/system/random.h"
#include "game/deferred_call_queue.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/lightning.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font_files.h"
#include "graphics/frame/frame.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/classes/class_registry.h"
#include "platform/clock/time.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "shell/demo_recorder.h"
#include "shell/shell_catalogs.h"

namespace tools {

// ---- The scripted player ----

class CScriptedShip {
 public:
  static constexpr int kSpaceBar = 57;
  static constexpr int kEnter = 13;
  // The ship's paddle line.
  static constexpr float kShipY = 550.0f;
  // Ticks a ball rests on the ship before the launch.
  static constexpr int kLaunchWait = 30;
  // Ticks a round's laying is watched before it is skipped.
  static constexpr int kWatchLaying = 240;

  // The input for the next tick of the game on the playfield.
  void Steer(CPlayfield& playfield) {
    if (m_ShootDown) {
      GetKeyboard().OnKeyUp(kSpaceBar);
      m_ShootDown = false;
    }
    if (playfield.IsPlacingBricks()) {
      if (++m_LayingWatched >= kWatchLaying) playfield.OnKeyTyped(kEnter);
      return;
    }
    m_LayingWatched = 0;
    CShipAI* ship = GetShipAI();
    if (!ship) return;
    if (ship->GetHeldBall()) {
      if (++m_Waited >= kLaunchWait) {
        GetKeyboard().OnKeyDown(kSpaceBar);
        m_ShootDown = true;
        m_Waited = 0;
      }
      return;
    }
    m_Waited = 0;
    if (const CSprite* ball = NextBall(playfield)) MoveShipTo(LandingX(*ball));
  }

 private:
  // The ball that comes down to the paddle line first.
  static const CSprite* NextBall(CPlayfield& playfield) {
    const CSprite* best = nullptr;
    float bestTime = 1e9f;
    for (const CSprite* ball = playfield.m_BallList.GetHead(); ball; ball = ball->m_Next) {
      if (ball->IsDead()) continue;
      const float vy = ball->m_Velocity.y;
      const float time = vy > 0.01f ? (kShipY - ball->m_Position.y) / vy : 1e6f - ball->m_Position.y;
      if (time < bestTime) {
        bestTime = time;
        best = ball;
      }
    }
    return best;
  }
  // Where the ball crosses the paddle line, the side walls folded back in.
  static float LandingX(const CSprite& ball) {
    const float vy = ball.m_Velocity.y;
    if (vy <= 0.01f) return ball.m_Position.x;
    const float left = static_cast<float>(CPlayfield::kScoreboardPlayRect.left);
    const float width = static_cast<float>(CPlayfield::kScoreboardPlayRect.right) - left;
    const float x = ball.m_Position.x + ball.m_Velocity.x * (kShipY - ball.m_Position.y) / vy;
    float folded = std::fmod(x - left, 2.0f * width);
    if (folded < 0.0f) folded += 2.0f * width;
    return left + (folded > width ? 2.0f * width - folded : folded);
  }
  // The mouse position that puts the ship's centre at x.
  static void MoveShipTo(float x) {
    const float width = static_cast<float>(GetScreenFrame()->GetWidth());
    const float steering = std::clamp((x - CShipAI::kLeftmostX) / CShipAI::kSteeringSpan, 0.0f, 1.0f);
    const int mouseX = static_cast<int>(std::lround(steering * width));
    GetMouse().UpdatePosition(std::min(mouseX, static_cast<int>(width) - 1), 300);
  }

  int m_Waited = 0;
  int m_LayingWatched = 0;
  bool m_ShootDown = false;
};

// ---- The headless game ----

// A game shell that plays and keeps its own clock; everything else as the
// idle shell answers.
class CClipGameShell : public CIdleGameShell {
 public:
  bool IsPlaying() override { return true; }
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? controller : nullptr; }
  void InvalidateScreen() override { screenInvalid = true; }
  uint32_t GetClockMilliseconds() override { return clockMilliseconds; }

  CPlayerController* controller = nullptr;
  uint32_t clockMilliseconds = 0;
  bool screenInvalid = true;
};

class CHeadlessGame {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int32_t kGameSeed = 4711;
  static constexpr int32_t kEffectsSeed = 1913;
  static constexpr int32_t kFlockSeed = 2207;

  // Sets the game up in the current folder; no game runs yet.
  CHeadlessGame() {
    static const bool s_Ready = [] {
      RegisterAllClasses();
      CClassRegistry::GetInstance().Sort();
      SetUpBlitTypes();
      // The colour tables as the game's start-up builds them before its
      // data loads: the caches a clip's first run builds pack as the data
      // build's, byte for byte.
      InitColorTables("Palettes", "GamePalette");
      return true;
    }();
    (void)s_Ready;
    // An active window, as while a player plays: an inactive game waits at
    // every pump of the messages.
    MainWindowProc(platform::ActivateEvent(true, false));
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    GetScreenFrame()->SetScreenMode(&width, &height, 16, 16);
    SetScreenBitDepth(16);
    // The data loads for the screen's depth.
    MountZipArchives("Data");
    GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
    EnumerateFontFiles();
    SetUpCatalogs();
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

  // A new game from the round of the current round set (0 the first).
  void Start(int32_t round, uint32_t difficulty) {
    m_Playfield.StartGame(round, difficulty, false, false, false, false);
  }
  // The script's input, then one fixed step of the game application.
  void Tick() {
    m_Ship.Steer(m_Playfield);
    ++m_Ticks;
    const uint32_t before = m_Shell.clockMilliseconds;
    m_Shell.clockMilliseconds = static_cast<uint32_t>(m_Ticks * 1000 / 60);
    platform::AdvanceFakeClock(m_Shell.clockMilliseconds - before);
    m_Controller.Update(false);
    GetDeferredCallQueue().Tick(kStep);
    m_Playfield.Update(kStep);
  }
  // The picture of this moment, as the game application draws it: the
  // static background where the game asked for it, the playfield and its
  // overlays.
  void Draw() {
    // The game would capture the round's thumbnail now and save the round
    // file; a clip leaves the data set as it found it.
    m_Playfield.m_ThumbnailRequest = 0;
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

  CPlayfield& Playfield() { return m_Playfield; }
  CDirtyRectFrame& Frame() { return m_Frame; }
  int64_t Ticks() const { return m_Ticks; }

 private:
  CClipGameShell m_Shell;
  CPlayerController m_Controller{false, 0, -1, kGameButtonCount};
  CPlayfield m_Playfield;
  CGameContent m_Content;
  CScriptedShip m_Ship;
  int64_t m_Ticks = 0;
  CDirtyRectFrame m_Frame;
  CFrame m_Static;
};

// ---- Recording ----

struct ClipOptions {
  int32_t round = 0;        // of the current round set, 0 the first
  uint32_t difficulty = 1;  // 0 Easy .. 3 Insane
  int32_t leadInTicks = 0;  // played (and drawn) before the recording starts
  int32_t frames = 600;     // recorded frames, one step each
};

// Plays the round and saves the clip as `fileName` (opened with `flags`
// added to the recorder's own). False when the recorder was busy or the
// file was not written.
inline bool RecordClip(CHeadlessGame& game, const ClipOptions& options, const char* fileName, uint32_t flags) {
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  if (recorder.GetState() != CDemoRecorder::kIdle) return false;
  game.Start(options.round, options.difficulty);
  for (int32_t i = 0; i < options.leadInTicks; ++i) {
    game.Tick();
    game.Draw();
  }
  // As the "!" key: the recording starts with the round's background theme.
  recorder.StartRecording();
  if (CBrickLayout* layout = GetCurrentRoundLayout(game.Playfield()))
    CBrickLayout::ApplyBackgroundTheme(layout->m_BackgroundType, false);
  for (int32_t i = 0; i < options.frames; ++i) {
    game.Tick();
    game.Draw();
    recorder.EndFrame();
  }
  recorder.StopRecording();
  return recorder.SaveRecording(fileName, flags);
}

}  // namespace tools
