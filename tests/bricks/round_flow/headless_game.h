// A deterministic headless game: the playfield with the real ball, ship
// and brick behaviours, fixture rounds of normal and optional bricks, the
// game's generator on a fixed seed, input scripted through the null
// platform back-end (the mouse steers, the space bar shoots),
// and a substitute game shell that writes every request into a journal
// stamped with the tick it came in.
//
// One tick does what the game application does once per fixed step: the
// fake clock moves 16 or 17 ms (1000 per 60 ticks), the controller reads
// the input, the deferred calls and the message display tick, and, while
// the shell is in its playing state, the playfield's Update runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_content.h"
#include "bricks/simple/brick_normal.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/deferred_call_queue.h"
#include "game/game_catalogs.h"
#include "game/glimmerbox_display.h"
#include "game/player_controller.h"
#include "game/playfield/game_content.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/string_pair_array.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/screen.h"
#include "platform/null/null_backend.h"
#include "tests/app/app_state.h"
#include "tests/bricks/game_folder.h"
#include "tests/bricks/round_flow/recording_shell.h"
#include "tests/game/block_font.h"

namespace headless {

// ---------------------------------------------------------------------------
// Fixture rounds

struct FixtureBrick {
  bool optional;
  Vector2F center;  // where the brick's sprite stands
};

// Rounds of normal and optional bricks. Beginning a round places its bricks
// hidden; they show after `placingTicks` ticks of the brick layer (or at
// once when the placing is finished early), and then, in set play, the
// ball is reset onto the ship as the brick layer does.
class CFixtureRounds : public CRoundContent {
 public:
  uint32_t GetRoundCount() override { return static_cast<uint32_t>(rounds.size()); }
  void BeginRound(CPlayfield& playfield) override {
    m_Playfield = &playfield;
    placing = true;
    m_TicksLeft = placingTicks;
    const int32_t index = playfield.m_RoundSetIndex >= 0 ? playfield.m_RoundSetIndex : 0;
    if (static_cast<size_t>(index) >= rounds.size()) return;
    for (const FixtureBrick& fixture : rounds[index]) {
      CBrickBase* brick = fixture.optional ? static_cast<CBrickBase*>(new CBrickOptional())
                                           : static_cast<CBrickBase*>(new CBrickNormal());
      brick->m_Position = fixture.center - CBrickBase::kCenterOffset;
      brick->m_StyleSheetIndex = fixture.optional ? 1 : 0;
      auto* sprite = new CLayeredSprite();
      playfield.m_BrickList.Add(sprite);
      brick->AttachToSprite(sprite);
      sprite->SetVisible(false);
    }
  }
  CString GetRoundDisplayName(CPlayfield&) override { return CString("Fixture"); }
  void CaptureThumbnail(CPlayfield&, CFrameInterface&) override {}
  bool IsPlacingBricks() override { return placing; }
  void FinishPlacing() override {
    if (!placing) return;
    placing = false;
    ++finishes;
    for (CSprite* brick = m_Playfield->m_BrickList.GetHead(); brick; brick = brick->m_Next) {
      brick->SetVisible(true);
      if (auto* layered = dynamic_cast<CLayeredSprite*>(brick)) layered->RememberPosition();
    }
    if (m_Playfield->m_RoundSetIndex >= 0) m_Playfield->ResetBall(false);
  }
  void UpdateBrickLayer() override {
    if (placing && --m_TicksLeft <= 0) FinishPlacing();
  }
  void DrawBrickLayer(CFrameInterface&) override {}
  int32_t GetPowerUpWeightTotal(CPlayfield&) override { return 0; }
  int32_t PickPowerUpByWeight(CPlayfield&, int32_t) override { return 0; }
  float GetConditionalExtraLifeChance(CPlayfield&) override { return 0.0f; }
  void ApplyAutomaticPowerUps(CPlayfield&, CSprite&) override {}

  std::vector<std::vector<FixtureBrick>> rounds;
  int32_t placingTicks = 10;
  bool placing = false;
  int finishes = 0;

 private:
  CPlayfield* m_Playfield = nullptr;
  int32_t m_TicksLeft = 0;
};

// ---------------------------------------------------------------------------
// The fixture

inline bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

class HeadlessGameTest : public GameFolderTest {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr int kSpaceBar = 57;

  void SetUp() override {
    GameFolderTest::SetUp();
    SetSequenceLoadRoute(&OneFrameSequence);
    for (const char* name : {"!None", "Ball", "Glow"})
      m_Game.WriteFile(std::string("Data/Resources/-") + name + "/Properties.txt", "");
    Data("Resources/!None.PGen", "CParticleGeneratorInfo\r\n{\r\n}\r\n");
    Data("Resources/Brick Style Sheets/Normal.BrickStyleSheet",
         "CBrickStyleSheetNormal\r\n{\r\n\tScore=10\r\n\tPrimary Sequence=Glow\r\n}\r\n");
    Data("Resources/Brick Style Sheets/Optional.BrickStyleSheet",
         "CBrickStyleSheetOptional\r\n{\r\n\tScore=10\r\n\tPrimary Sequence=Glow\r\n}\r\n");
    Mount();
    LoadSounds();
    GetBackgroundList().Setup("Background Definition", "Resources", 0);
    GetSequenceList().Setup("Sequences", "Resources", 0);
    GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);
    GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);

    apptest::FreshAppScreen();
    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    ASSERT_TRUE(GetScreenFrame()->SetScreenMode(&width, &height, 16, 16));
    SetScreenBitDepth(16);
    platform::ResetNullJoysticks();
    GetKeyboard().Reset();
    GetMouse().ReleaseButtons(0xFF);
    GetMouse().UpdatePosition(400, 300);
    SetUpGameButtons(m_Controller);

    m_Shell.controller = &m_Controller;
    SetGameShell(&m_Shell);
    SetGlimmerboxDisplay(&m_Display);
    m_Display.Clear();
    CPlayfield::SetInstance(&m_Playfield);
    m_Playfield.SetRounds(&m_Rounds);
    m_Playfield.SetActors(&m_Actors);
    RandomGeneratorB() = CRandom(4711);
  }
  void TearDown() override {
    m_Playfield.DeleteAllSprites();
    GetMouse().ReleaseButtons(0xFF);
    apptest::FreshAppScreen();
    platform::ResetNullScreen();
    GetBrickStyleSheetList().DeleteAllItems();
    SetSequenceLoadRoute(nullptr);
    GameFolderTest::TearDown();
  }

  // ---- Running ----
  // One fixed step of the application.
  void Tick() {
    ++m_Shell.tick;
    const uint32_t before = m_Shell.clockMilliseconds;
    m_Shell.clockMilliseconds = static_cast<uint32_t>(m_Shell.tick * 1000 / 60) + m_PausedMilliseconds;
    platform::AdvanceFakeClock(m_Shell.clockMilliseconds - before);
    m_Controller.Update(false);
    GetDeferredCallQueue().Tick(kStep);
    m_Display.Update(kStep);
    if (m_Shell.IsPlaying()) m_Playfield.Update(kStep);
  }
  void Run(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
  }
  // Ticks until the condition holds (checked before each tick); false when
  // it still does not after the limit.
  bool RunUntil(const std::function<bool()>& condition, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      Tick();
    }
    return condition();
  }
  // The game stands still for the milliseconds: the shell's clock moves,
  // the playfield gets UpdateWhilePaused once per step of the pause.
  void Pause(uint32_t milliseconds) {
    for (uint32_t elapsed = 0; elapsed < milliseconds; elapsed += 16) {
      m_PausedMilliseconds += 16;
      m_Shell.clockMilliseconds += 16;
      m_Playfield.UpdateWhilePaused();
    }
  }

  // ---- Input ----
  void MouseTo(int x) { GetMouse().UpdatePosition(x, 300); }
  // Player 1's shoot button is the space bar (scan code 57).
  void PressShoot() { GetKeyboard().OnKeyDown(kSpaceBar); }
  void ReleaseShoot() { GetKeyboard().OnKeyUp(kSpaceBar); }
  // The shoot button pressed for one tick, released the next.
  void Shoot() {
    PressShoot();
    Tick();
    ReleaseShoot();
    Tick();
  }

  // ---- Looking ----
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_Display.GetLineCount(); ++i) lines.push_back(m_Display.GetLine(i).GetText());
    return lines;
  }
  bool Shows(const std::string& text) const {
    const std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  int32_t Score() const { return m_Shell.game.pointsScored; }
  CShipAI* Ship() const { return GetShipAI(); }
  CSprite* FirstBall() const { return m_Playfield.m_BallList.GetHead(); }
  uint32_t LiveBricks(bool counting) {
    uint32_t count = 0;
    for (CSprite* sprite = m_Playfield.m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      auto* brick = dynamic_cast<CBrickBase*>(sprite->GetAI());
      if (brick && !sprite->IsDead() && brick->CountsForCompletion() == counting) ++count;
    }
    return count;
  }

  CRecordingShell m_Shell;
  CFixtureRounds m_Rounds;
  CGameActors m_Actors;
  CPlayerController m_Controller{false, 0, -1, kGameButtonCount};
  messagetest::CBlockFont m_Font0{255, 255, 255, 10.0f};
  messagetest::CBlockFont m_Font1{0, 255, 255, 12.0f};
  messagetest::CBlockFont m_Font2{255, 0, 255, 14.0f};
  CGlimmerboxDisplay m_Display{&m_Font0, &m_Font1, &m_Font2, 0, 0, 1000, 200};
  CPlayfield m_Playfield;
  uint32_t m_PausedMilliseconds = 0;
};

}  // namespace headless
