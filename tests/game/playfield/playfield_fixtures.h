// Substitutes for the game shell, the round content and the game-object
// behaviours the playfield calls, and a playfield test base that installs
// them together with small coloured sequences in the "Sequences" catalog.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/system/random.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_content.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "tests/game/block_font.h"
#include "tests/game/game_engine.h"
#include "tests/support/game_folder.h"

namespace playfieldtest {

// ---------------------------------------------------------------------------
// The game shell

class CFakeShell : public CGameShell {
 public:
  bool IsPlaying() override { return playing; }
  CPlayerController* GetPlayerController(uint32_t) override { return nullptr; }
  uint32_t GetBackgroundDetailLevel() override { return detailLevel; }
  void InvalidateScreen() override { ++invalidations; }
  void OnRoundStarted() override { ++roundsStarted; }
  void DrawChannelLogo(CFrameInterface&) override { ++channelLogos; }
  void PlayBackgroundMusic(const CBackgroundDefinition&) override { ++musicChanges; }
  uint32_t GetClockMilliseconds() override { return clockMilliseconds; }
  int64_t GetTimeNow() override { return now; }
  int32_t GetPointsDisplayMultiplier() override { return multiplier; }
  void StartExtraLifeAnimation() override { ++extraLifeAnimations; }
  void StartSpeedChangeAnimation() override { ++speedAnimations; }
  void ShowTutorialPage(int32_t index, bool forced) override { tutorials.push_back({index, forced}); }
  GameInProgressStats& GetCurrentGame() override { return game; }
  void ResetCurrentGame() override {
    game = GameInProgressStats();
    ++resets;
  }
  void UpdateWorkingSuspendedGame(uint32_t ballsLeft) override { suspendedBallsLeft = ballsLeft; }
  void SuspendGame(int32_t endingRound, uint32_t lives) override {
    hasSuspended = true;
    suspended = game;
    suspendedRound = endingRound;
    suspendedBalls = lives < suspendedBalls ? lives : suspendedBalls;
  }
  bool TakeUpSuspendedGame(int32_t* endingRound, uint32_t* difficulty, uint32_t* ballsLeft) override {
    if (!hasSuspended) return false;
    game = suspended;
    *endingRound = suspendedRound;
    *difficulty = suspended.levelOfDifficulty;
    *ballsLeft = suspendedBalls;
    return true;
  }
  void DeleteSuspendedGame() override { hasSuspended = false; }

  bool playing = true;
  uint32_t detailLevel = 2;
  int32_t multiplier = 1;
  uint32_t clockMilliseconds = 0;
  int64_t now = 1234;
  int invalidations = 0, roundsStarted = 0, channelLogos = 0, musicChanges = 0, extraLifeAnimations = 0, resets = 0;
  int speedAnimations = 0;
  std::vector<std::pair<int32_t, bool>> tutorials;  // (index, forced)
  GameInProgressStats game;
  uint32_t suspendedBallsLeft = 0xFFFFFFFFu;  // of the working record
  // The round set's stored suspended game.
  bool hasSuspended = false;
  GameInProgressStats suspended;
  int32_t suspendedRound = 0;
  uint32_t suspendedBalls = 0xFFFFFFFFu;
};

// ---------------------------------------------------------------------------
// Rounds: a list of (power-up index, weight) pairs for the random picks.

class CFakeRounds : public CRoundContent {
 public:
  uint32_t GetRoundCount() override { return 10; }
  void BeginRound(CPlayfield& playfield) override {
    ++roundsBegun;
    placing = true;
    lastRoundSetIndex = playfield.m_RoundSetIndex;
  }
  CString GetRoundDisplayName(CPlayfield&) override { return CString("Test Round"); }
  void CaptureThumbnail(CPlayfield&, CFrameInterface&) override { ++thumbnails; }
  void UpdateBrickLayer() override {}
  bool IsPlacingBricks() override { return placing; }
  void FinishPlacing() override {
    placing = false;
    ++finishes;
  }
  void DrawBrickLayer(CFrameInterface&) override { ++brickLayerDraws; }
  int32_t GetPowerUpWeightTotal(CPlayfield&) override {
    int32_t total = 0;
    for (const auto& w : weights) total += w.second;
    return total;
  }
  int32_t PickPowerUpByWeight(CPlayfield&, int32_t value) override {
    picks.push_back(value);
    for (const auto& w : weights) {
      if (value < w.second) return w.first;
      value -= w.second;
    }
    return weights.empty() ? 0 : weights.back().first;
  }
  float GetConditionalExtraLifeChance(CPlayfield&) override { return conditionalExtraLife; }
  void ApplyAutomaticPowerUps(CPlayfield&, CSprite&) override { ++automaticPowerUps; }

  std::vector<std::pair<int32_t, int32_t>> weights;
  std::vector<int32_t> picks;
  float conditionalExtraLife = 0.0f;
  bool placing = false;
  int roundsBegun = 0, thumbnails = 0, finishes = 0, brickLayerDraws = 0, automaticPowerUps = 0;
  int32_t lastRoundSetIndex = -99;
};

// ---------------------------------------------------------------------------
// Actors: records what the playfield asks of the behaviours.

class CFakeActors : public CGameActors {
 public:
  void MakeBall(CLayeredSprite& sprite, bool small) override { ballsMade.push_back({&sprite, small}); }
  void MakeShip(CPlayfield&, CLayeredSprite&, CPlayerController*) override { ++shipsMade; }
  void ResetShip(CSprite&) override { ++shipResets; }
  void ClearPendingStarfish(CSprite&) override { ++starfishCleared; }
  void TakeBallOnPaddle(CSprite&, CSprite& ball) override { ballOnPaddle = &ball; }
  bool IsLevelBreaker(const CPowerUpBase& powerUp) override { return levelBreakers.count(&powerUp) != 0; }
  bool IsPowerUpFalling(CPlayfield&, int32_t catalogIndex) override { return falling.count(catalogIndex) != 0; }
  void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) override {
    sprite.AttachAI(powerUp);
    fallen.push_back(powerUp);
  }

  std::vector<std::pair<CLayeredSprite*, bool>> ballsMade;
  int shipsMade = 0, shipResets = 0, starfishCleared = 0;
  CSprite* ballOnPaddle = nullptr;
  std::set<const CPowerUpBase*> levelBreakers;
  std::set<int32_t> falling;
  std::vector<CPowerUpBase*> fallen;
};

// ---------------------------------------------------------------------------
// Frames and sequences

// A 16-bit frame filled with one 5-6-5 colour and a one-pixel border of
// another; with `roundCorners` the four corner pixels stay transparent (0).
// The hot spot is the centre, or the top-left corner when not `centred`.
inline CFrame* MakeColourFrame(int32_t width, int32_t height, uint16_t fill, uint16_t border, bool roundCorners = false,
                               bool centred = true) {
  auto* frame = new CFrame;
  frame->Create(width, height, 16);
  if (centred) frame->SetOffset(-width / 2, -height / 2);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(frame->GetPixels() + frame->GetRowOffsets()[y] * 2);
    for (int32_t x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
      row[x] = roundCorners && corner ? 0 : edge ? border : fill;
    }
  }
  return frame;
}

struct SequenceRecipe {
  const char* name;
  int32_t frames;
  int32_t width, height;
  uint16_t fill, border;
  bool roundCorners;
  float framesPerSecond;
  bool centred = true;
};

// The sequences of the tests, by catalog name ("PF " keeps them apart from
// other tests' entries when one process runs several suites). Each frame of a sequence
// shifts the fill colour so that frames differ.
inline const std::vector<SequenceRecipe>& Recipes() {
  static const std::vector<SequenceRecipe> s_Recipes = {
      {"PF None", 0, 1, 1, 0, 0, false, 30.0f},               // index 0 where the catalog was empty: "none"
      {"PF Brick", 1, 32, 16, 0xF800, 0x7BEF, false, 30.0f},  // red, grey border
      {"PF Ball", 1, 8, 8, 0xFFFF, 0x8410, true, 30.0f},      // white, rounded
      {"PF Ship", 1, 64, 12, 0x07E0, 0x0400, true, 30.0f},    // green
      {"PF Spark", 4, 4, 4, 0xFFE0, 0xFD20, false, 60.0f},    // yellow / orange
      {"PF Puff", 6, 6, 6, 0x801F, 0x4010, true, 30.0f},      // violet
      {"PF Midground", 1, 800, 600, 0x0011, 0x0011, false, 30.0f, false},  // dark blue
      {"PF Animated", 4, 100, 100, 0xFFE0, 0x0000, false, 60.0f, false},
      {"UnderwaterBlueSmall", 2, 3, 3, 0x041F, 0x041F, false, 30.0f},
  };
  return s_Recipes;
}

inline bool BuildRecipeSequence(CSequence* sequence, const char*, const char* fileName) {
  for (const SequenceRecipe& r : Recipes()) {
    if (std::strcmp(r.name, fileName) != 0) continue;
    for (int32_t i = 0; i < r.frames; ++i) {
      CFrame* frame = MakeColourFrame(r.width, r.height, static_cast<uint16_t>(r.fill + i * 0x0841), r.border,
                                      r.roundCorners, r.centred);
      // Sprites are run-length coded as the game's are (shadows need it);
      // the full-screen midgrounds stay plain.
      if (r.centred) EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false);
      sequence->AddFrame(frame);
    }
    // Set as a loader sets them: while loading, so that the change does not
    // rebuild the sequence from its folder (which these sequences do not
    // have) once the catalog's file finder knows them.
    sequence->SetLoading(true);
    sequence->SetFramesPerSecond(r.framesPerSecond);
    sequence->SetBlitType(kBlitTypeTransparentMask);
    sequence->SetLoading(false);
    return true;
  }
  return false;
}

// The catalog's sequence of the name (added to the catalog on first use).
inline CSequence* TestSequence(const char* name) {
  CSequenceCatalog& catalog = GetSequenceList();
  int32_t index = catalog.VirtualArray_Find(name);
  if (index < 0) {
    for (const SequenceRecipe& r : Recipes())
      if (catalog.VirtualArray_Find(r.name) < 0) catalog.AddEntry(r.name);
    index = catalog.VirtualArray_Find(name);
  }
  return index >= 0 ? catalog.GetItem(index) : nullptr;
}

// ---------------------------------------------------------------------------
// The test base

class PlayfieldTest : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    testsupport::SetUpGameEngine();
    SetSequenceLoadRoute(&BuildRecipeSequence);
    TestSequence("PF None");
    SetGameShell(&m_Shell);
    SetGlimmerboxDisplay(&m_Display);
    m_Display.Clear();  // the start-up message
    CPlayfield::SetInstance(&m_Playfield);
    m_Playfield.SetRounds(&m_Rounds);
    m_Playfield.SetActors(&m_Actors);
    RandomGeneratorB() = CRandom(4711);
  }
  void TearDown() override {
    m_Playfield.DeleteAllSprites();
    SetSequenceLoadRoute(nullptr);
  }

  // A layered sprite showing the sequence at the position, appended to the
  // list.
  CLayeredSprite* Place(CSpriteList& list, const char* sequence, Vector2F position) {
    auto* sprite = new CLayeredSprite();
    sprite->AddLayer(TestSequence(sequence));
    sprite->SetPosition(position);
    list.Add(sprite);
    return sprite;
  }

  // The lines the message display shows.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < m_Display.GetLineCount(); ++i) lines.push_back(m_Display.GetLine(i).GetText());
    return lines;
  }
  // The catalog saves the test sequences it adds: into a folder of the
  // test's own, not wherever the test was started.
  testsupport::GameFolder m_Folder;
  CFakeShell m_Shell;
  // The scoreboard's message display, wide enough for any test text on
  // one line.
  messagetest::CBlockFont m_Font0{255, 255, 255, 10.0f};
  messagetest::CBlockFont m_Font1{0, 255, 255, 12.0f};
  messagetest::CBlockFont m_Font2{255, 0, 255, 14.0f};
  CGlimmerboxDisplay m_Display{&m_Font0, &m_Font1, &m_Font2, 0, 0, 1000, 200};
  CFakeRounds m_Rounds;
  CFakeActors m_Actors;
  CPlayfield m_Playfield;
};

}  // namespace playfieldtest
