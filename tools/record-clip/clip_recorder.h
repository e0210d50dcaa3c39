// The clip recorder: plays a round of a game folder's data set headless,
// with a scripted ship and fixed seeds, and records part of it as a demo
// clip, the way the "!" key records in the game.
//
// Model
// - CClipGame sets a game up in the current folder (which must be a game
//   folder) as tools/headless_game.h does: every class and catalog as
//   start-up does, the sounds and the fonts, the null back-end's 800 x 600
//   16-bit screen, the real round content and actors, player 0's
//   controller over scripted input, fixed seeds and the fake clock; its
//   shell plays and answers the rest as an idle one. The same folder and
//   the same script give the same game, the same frames and the same clip
//   bytes on every run.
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

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "blit/blit_types.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "foundation/files/file_flags.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/screen_update/dirty_rect_frame.h"
#include "objects/classes/class_registry.h"
#include "shell/demo_recorder.h"
#include "shell/shell_catalogs.h"
#include "tools/headless_game.h"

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
  int64_t tick = 0;
  uint32_t clockMilliseconds = 0;
  bool screenInvalid = true;
};

class CClipGame {
 public:
  using Game = CHeadlessGame<CClipGameShell>;
  static constexpr float kStep = Game::kStep;

  // Sets the game up in the current folder; no game runs yet.
  CClipGame() = default;
  CClipGame(const CClipGame&) = delete;
  CClipGame& operator=(const CClipGame&) = delete;

  // A new game from the round of the current round set (0 the first).
  void Start(int32_t round, uint32_t difficulty) { m_Game.Start(round, difficulty); }
  // The script's input, then one fixed step of the game application.
  void Tick() {
    m_Ship.Steer(m_Game.Playfield());
    m_Game.Step();
  }
  // The picture of this moment, as the game application draws it.
  void Draw() {
    // The game would capture the round's thumbnail now and save the round
    // file; a clip leaves the data set as it found it.
    m_Game.Playfield().m_ThumbnailRequest = 0;
    m_Game.Draw();
  }

  CPlayfield& Playfield() { return m_Game.Playfield(); }
  CDirtyRectFrame& Frame() { return m_Game.Frame(); }
  int64_t Ticks() const { return m_Game.GetShell().tick; }

 private:
  // Every class and blit type, and the colour tables as the game's
  // start-up builds them before its data loads: the caches a clip's first
  // run builds pack as the data build's, byte for byte. Once per objects
  // context: the classes are the context's, and a fresh one holds none.
  static bool SetUpEngine() {
    if (!CClassRegistry::GetInstance().FindClass("CBrickStyleSheetNormal")) {
      RegisterAllClasses();
      CClassRegistry::GetInstance().Sort();
    }
    SetUpBlitTypes();
    InitColorTables("Palettes", "GamePalette");
    return true;
  }

  // First, so the engine is ready before the game is set up.
  bool m_EngineReady = SetUpEngine();
  Game m_Game;
  CScriptedShip m_Ship;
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
inline bool RecordClip(CClipGame& game, const ClipOptions& options, const char* fileName, uint32_t flags) {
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
    CBrickLayout::ApplyBackgroundTheme(&game.Playfield(), layout->m_BackgroundType, false);
  for (int32_t i = 0; i < options.frames; ++i) {
    game.Tick();
    game.Draw();
    recorder.EndFrame();
  }
  recorder.StopRecording();
  return recorder.SaveRecording(fileName, flags);
}

}  // namespace tools
