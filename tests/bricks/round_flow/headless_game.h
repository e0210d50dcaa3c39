// A deterministic headless game: the playfield with the real ball, ship
// and brick behaviours, fixture rounds of normal and optional bricks, the
// game's generator on a fixed seed, input scripted through the null
// platform back-end (the mouse steers, the space bar shoots),
// and a stand-in game shell that writes every request into a journal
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
#include "bricks/simple/brick_normal.h"
#include "foundation/system/random.h"
#include "game/actors/game_actors.h"
#include "game/ball/ball_ai.h"
#include "game/calls/deferred_call_queue.h"
#include "game/controls/player_controller.h"
#include "game/game_catalogs.h"
#include "game/messages/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/playfield/playfield_services.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/string_pair_array.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone/standalone_frame.h"
#include "platform/joystick.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "tests/bricks/game_folder.h"
#include "tests/game/messages/block_font.h"

namespace headless {

// ---------------------------------------------------------------------------
// The shell: what the game asks of it, in order, as "<tick>: <request>".

class CRecordingShell : public CGameShell {
 public:
  enum State { kPlaying = 0, kBetween = 2, kMainMenu = 3 };

  // ---- Application ----
  bool IsPlaying() override { return state == kPlaying; }
  CPlayerController* GetPlayerController(uint32_t index) override { return index == 0 ? controller : nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return 2; }
  void InvalidateScreen() override {}
  void OnRoundStarted() override { Note("round started"); }
  void DrawChannelLogo(CFrameInterface&) override {}
  void PlayBackgroundMusic(const CBackgroundDefinition&) override {}
  uint32_t GetClockMilliseconds() override { return clockMilliseconds; }
  int64_t GetTimeNow() override { return 1000000 + clockMilliseconds / 1000; }
  int32_t GetPointsDisplayMultiplier() override { return 1; }
  void StartExtraLifeAnimation() override { Note("extra life"); }
  int32_t GetPlayerShipArt() override { return shipArt; }

  // ---- Statistics ----
  GameInProgressStats& GetCurrentGame() override { return game; }
  void ResetCurrentGame() override { game = GameInProgressStats(); }
  void UpdateWorkingSuspendedGame(uint32_t ballsLeft) override { workingBallsLeft = ballsLeft; }
  void SuspendGame(int32_t, uint32_t) override { Note("suspend"); }
  bool TakeUpSuspendedGame(int32_t*, uint32_t*, uint32_t*) override { return false; }
  void DeleteSuspendedGame() override {}

  // ---- Round flow and game end ----
  void GoToMainMenu() override {
    Note("main menu");
    state = kMainMenu;
  }
  void OnBackgroundRoundCleared() override { Note("background round cleared"); }
  void OpenLevelEditor() override { Note("level editor"); }
  void ShowTutorialPageByName(const char* name) override { Note(std::string("tutorial ") + name); }
  uint32_t GetLastSelectedDifficulty() override { return lastSelectedDifficulty; }
  bool HasCompletedRound(int32_t round) override { return completed.count(round) != 0; }
  void RaiseHighestRoundCompleted(int32_t round) override {
    Note("round completed " + std::to_string(round));
    completed.insert(round);
    highestRoundCompleted = std::max(highestRoundCompleted, round);
  }
  int32_t GetHighestRoundCompleted() override { return highestRoundCompleted; }
  int32_t GetLastSelectedCheckPoint() override { return checkPoint; }
  uint32_t AddConsecutiveGameOverOnCheckPoint() override { return ++consecutiveGameOvers; }
  void RecordFinishedGame() override {
    Note("record finished game");
    finished.push_back(game);
  }
  uint32_t CountBetterGames(int32_t points, uint32_t difficulty) override {
    Note("count better " + std::to_string(points) + " " + std::to_string(difficulty));
    return betterOverall;
  }
  uint32_t CountPlayerBetterGames(int32_t, uint32_t) override { return betterPersonal; }
  CGameStats* AddCurrentGameToHighScores() override {
    Note("high score");
    return reinterpret_cast<CGameStats*>(&recordedMarker);
  }
  void EnterBetweenState() override {
    Note("between");
    state = kBetween;
  }
  void OpenGameOverStatsWindow(uint32_t difficulty, CGameStats* recorded, const CString& text) override {
    Note("report " + std::to_string(difficulty) + (recorded ? " recorded: " : " not recorded: ") + text.GetText());
  }
  bool IsStandardRoundSet() override { return standardSet; }
  CompletedGameSummary GetCompletedGameSummary() override { return summary; }
  void ShowCompletedGamePicture(const char* frameName, const char* overlayName, CStringPairArray& texts) override {
    Note(std::string("picture ") + frameName + " / " + overlayName);
    pictureTexts.clear();
    for (uint32_t i = 0; i < texts.GetCount(); ++i)
      pictureTexts.emplace_back(texts.GetAt(i).key.GetText(), texts.GetAt(i).value.GetText());
  }

  // ---- Rings and the screen ----
  void StartRingsAnimation() override { ++ringsAnimations; }
  void StartRingsThisRoundAnimation() override { ++ringsThisRoundAnimations; }
  int32_t GetRingsFound(int32_t round) override {
    const auto found = ringsFound.find(round);
    return found == ringsFound.end() ? 0 : found->second;
  }
  void RecordRingsFound(int32_t round, int32_t count) override {
    Note("rings found " + std::to_string(round) + " " + std::to_string(count));
    ringsFound[round] = std::max(GetRingsFound(round), count);
  }
  void OpenPauseWindow() override { Note("pause window"); }
  // An 800 x 600 16-bit frame, made on first use.
  CFrame* GetScreenUpdateFrame() override {
    if (!screenUpdateFrame.GetPixels()) screenUpdateFrame.Create(800, 600, 16);
    return &screenUpdateFrame;
  }
  CString SaveScreenshot(const char* pattern, CFrame* frame) override {
    const CString name = CGameShell::SaveScreenshot(pattern, frame);
    Note(std::string("screenshot ") + (name.GetLength() != 0 ? name.GetText() : "not written"));
    return name;
  }

  // ---- The journal ----
  void Note(const std::string& request) { journal.push_back(std::to_string(tick) + ": " + request); }
  // The tick of the first request that starts with the text; -1 when none.
  int64_t TickOf(const std::string& start) const {
    for (const std::string& line : journal) {
      const size_t colon = line.find(": ");
      if (line.compare(colon + 2, start.size(), start) == 0) return std::stoll(line.substr(0, colon));
    }
    return -1;
  }
  // The requests without their ticks.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const std::string& line : journal) out.push_back(line.substr(line.find(": ") + 2));
    return out;
  }

  State state = kPlaying;
  CPlayerController* controller = nullptr;
  int32_t shipArt = 0;
  int64_t tick = 0;
  uint32_t clockMilliseconds = 0;
  GameInProgressStats game;
  uint32_t workingBallsLeft = 0;
  uint32_t lastSelectedDifficulty = 1;
  std::set<int32_t> completed;
  int32_t highestRoundCompleted = -1;
  int32_t checkPoint = 0;
  uint32_t consecutiveGameOvers = 0;
  std::vector<GameInProgressStats> finished;
  uint32_t betterOverall = 0;
  uint32_t betterPersonal = 0;
  int recordedMarker = 0;
  bool standardSet = true;
  CompletedGameSummary summary;
  std::vector<std::pair<std::string, std::string>> pictureTexts;
  int ringsAnimations = 0;
  int ringsThisRoundAnimations = 0;
  std::map<int32_t, int32_t> ringsFound;
  CFrame screenUpdateFrame;
  std::vector<std::string> journal;
};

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
class CFixtureRounds : public CPlayfieldRounds {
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
  CString GetRoundDisplayName() override { return CString("Fixture"); }
  void CaptureThumbnail(CFrameInterface&) override {}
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
  int32_t GetPowerUpWeightTotal() override { return 0; }
  int32_t PickPowerUpByWeight(int32_t) override { return 0; }
  float GetConditionalExtraLifeChance() override { return 0.0f; }
  void ApplyAutomaticPowerUps(CSprite&) override {}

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

    ResetScreenStateForTests();
    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    ASSERT_TRUE(GetScreenFrame()->SetScreenMode(&width, &height, 16, 16));
    SetScreenBitDepth(16);
    platform::ResetNullJoysticks();
    GetKeyboard().Reset(true);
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
    RandomGeneratorB = CRandom(4711);
  }
  void TearDown() override {
    m_Playfield.DeleteAllSprites();
    CPlayfield::SetInstance(nullptr);
    SetGlimmerboxDisplay(nullptr);
    SetGameShell(nullptr);
    GetDeferredCallQueue().FlushAll();
    GetMouse().ReleaseButtons(0xFF);
    ResetScreenStateForTests();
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
