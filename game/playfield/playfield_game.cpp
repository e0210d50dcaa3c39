// The game in progress on the playfield (playfield.h): games and rounds
// started and selected, the round's background, suspended games, balls,
// score and lives, and the power-ups bricks drop. One fixed step of it
// is playfield_round_flow.cpp.
#include "bricks/rounds/round_content.h"
#include "game/playfield/playfield.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "blit/rle_drawing/rle_plan.h"
#include "foundation/system/random.h"
#include "foundation/text/localization.h"
#include "foundation/text/string.h"
#include "game/ball/ball_ai.h"
#include "game/game_catalogs.h"
#include "game/game_classes.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_content.h"
#include "game/playfield/game_shell.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/sequences/sequence.h"

namespace {

// A power-up pick is tried this many times before nothing drops.
constexpr int32_t kPowerUpTries = 20;
// The ship's place at the start of a game.
constexpr Vector2F kShipStart{320.0f, 560.0f};

// The catalog item at the reference, or null for none (0) or an index the
// catalog does not hold.
template <class Catalog>
auto* ItemAt(Catalog& catalog, int32_t index) {
  using Item = decltype(catalog.GetItem(0));
  // Index 0 counts as none even though a catalog has an item there. Negative values are caught
  // first, so the cast cannot turn them into large indices. The typed null is needed because both
  // returns must deduce the same type.
  if (index <= 0 || static_cast<uint32_t>(index) >= catalog.GetCount()) return static_cast<Item>(nullptr);
  return catalog.GetItem(index);
}

// A null list contains nothing, so callers without a deny list can pass null.
bool InList(const IntArray* list, int32_t value) {
  if (!list) return false;
  for (uint32_t i = 0; i < list->GetCount(); ++i)
    if ((*list)[i] == value) return true;
  return false;
}

// The background's screen-sized pictures get their drawing plans now: one
// takes milliseconds to make, which the round's first frame would
// otherwise spend.
void PrepareBackgroundImages(CFrame* background, CSequence* midground, CFrame* foreground) {
  // Each layer may be null. A midground has all its frames prepared, since any of them can be the
  // one the clock selects.
  if (background) PrepareRlePlan16(*background);
  if (foreground) PrepareRlePlan16(*foreground);
  if (!midground) return;
  for (uint32_t i = 0; i < midground->GetFrameCount(); ++i)
    if (CFrame* frame = midground->GetFrame(i)) PrepareRlePlan16(*frame);
}

}  // namespace

// ---------------------------------------------------------------------------
// Game and round

void CPlayfield::StartGame(int32_t roundIndex, uint32_t difficulty, bool resuming, bool returnToEditor,
                           bool editorTestOption, bool singleLayout) {
  CGameShell& shell = GetGameShell();
  m_ReturnToEditor = returnToEditor ? 1 : 0;
  m_EditorTestOption = editorTestOption ? 1 : 0;
  // Difficulty 0 starts with 4 lives, every other with 2. ResumeSuspendedGame replaces this with
  // the saved number afterwards.
  m_Lives = difficulty == 0 ? 4 : 2;
  m_GameOver = 0;
  m_GameOverDelay = 0.0f;
  m_ReportShown = 0;

  // A resumed game keeps the statistics already in the shell; resetting them here would wipe its
  // score and play time.
  if (!resuming) {
    shell.ResetCurrentGame();
    GameInProgressStats& game = shell.GetCurrentGame();
    game.pointsScored = 0;
    game.levelOfDifficulty = difficulty;
    // With a single layout, roundIndex names a layout and not a round of the set, so 0 is stored
    // instead.
    game.startingRoundNumber = singleLayout ? 0 : roundIndex;
    game.startTime = shell.GetTimeNow();
    game.secondsPlayed = 0.0f;
    game.usedCheat = false;
  }

  // The ship is made once per game. StartRound spares its list, so the same sprite carries on from
  // round to round.
  m_ShipList.DeleteAll();
  auto* ship = new CLayeredSprite();
  ship->SetPosition(kShipStart);
  if (m_Actors) m_Actors->MakeShip(*this, *ship, shell.GetPlayerController(0));
  m_ShipList.Add(ship);

  // The ship must be in its list by now, because StartRound resets or hides the head of that list.
  StartRound(roundIndex, singleLayout);
}

// The order matters: counters are cleared, the round is selected, old sprites go, and only then
// does the round content begin. Sound, ship and title follow, as they depend on the selection and
// the background.
void CPlayfield::StartRound(int32_t index, bool singleLayout) {
  CGameShell& shell = GetGameShell();
  m_ResumeHold = 0.0f;
  m_SpeedSamples = m_SpeedSum = m_LastSpeed = 0.0f;
  m_ThumbnailRequest = 0;
  m_RoundWonCountdown = 0;
  m_BonusCountdown = 0;
  m_RoundWon = 0;
  m_FirstCompletion = 0;
  m_RoundTime = 0.0f;
  m_RingsThisRound = 0;

  SelectRound(index, singleLayout);

  // Runs before BeginRound so that sprites the new round adds are not swept away with the old
  // ones.
  for (uint32_t code = 0; code < kListCount; ++code)
    if (code != kShipList) GetList(code)->DeleteAll();

  if (m_Rounds) m_Rounds->BeginRound(*this);

  // Read after BeginRound, so a background set there already counts for the sound and the ship
  // below.
  const bool hidesScoreboard = m_Background && !m_Background->m_ShowScoreboard;
  if (m_SingleLayoutIndex < 0 && !hidesScoreboard && !IsLevelEditorActive()) PlayGameSoundByName("Start Round.wav");

  if (CSprite* ship = m_ShipList.GetHead()) {
    // Single layouts and rounds without a scoreboard begin with the ship hidden. ResetBall makes
    // it visible again once a ball is served.
    if (m_SingleLayoutIndex >= 0 || hidesScoreboard) {
      ship->SetVisible(false);
    } else if (m_Actors) {
      m_Actors->ResetShip(*ship);
    }
    if (m_Actors) m_Actors->ClearPendingStarfish(*ship);
  }

  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    CString number;
    FormatOneBasedNumber(number, m_RoundSetIndex);
    CString title;
    title.Format("%s %s", GetGameplayText(GameplayText::kPlayfieldRound).GetText(), number.GetText());
    display->ShowText(title, 1, 0.0f, false);
    if (m_Rounds) display->AddText(m_Rounds->GetRoundDisplayName(*this), 0);
  }

  shell.OnRoundStarted();
  shell.UpdateWorkingSuspendedGame(m_Lives);
}

// After a single layout the set index is -1, so this starts round 0 of the set.
void CPlayfield::AdvanceToNextRound() { StartRound(m_RoundSetIndex + 1, false); }

// One index is set and the other becomes -1. Code elsewhere tests m_SingleLayoutIndex >= 0 to tell
// the two cases apart, so they must change together.
void CPlayfield::SelectRound(int32_t index, bool singleLayout) {
  if (singleLayout) {
    m_SingleLayoutIndex = index;
    m_RoundSetIndex = -1;
  } else {
    m_RoundSetIndex = index;
    m_SingleLayoutIndex = -1;
  }
}

// The same two conditions under which StartRound hides the ship and stays silent; keep the tests
// in agreement.
bool CPlayfield::IsNonScoringRound() const {
  return m_SingleLayoutIndex >= 0 || (m_Background && !m_Background->m_ShowScoreboard);
}

uint32_t CPlayfield::GetDifficulty() const { return GetGameShell().GetCurrentGame().levelOfDifficulty; }

// Also false without round content, which is what lets OnKeyTyped use m_Rounds without testing it.
bool CPlayfield::IsPlacingBricks() const { return m_Rounds && m_Rounds->IsPlacingBricks(); }

uint32_t CPlayfield::GetCurrentRoundSetRoundCount() const { return m_Rounds ? m_Rounds->GetRoundCount() : 0; }

// Index 0 reads "1" and index 4 reads "5".
void CPlayfield::FormatOneBasedNumber(CString& text, int32_t index) { text.Format("%d", index + 1); }

// ---------------------------------------------------------------------------
// Suspended games

void CPlayfield::SuspendGame() { GetGameShell().SuspendGame(m_RoundSetIndex, m_Lives); }

bool CPlayfield::ResumeSuspendedGame() {
  CGameShell& shell = GetGameShell();
  int32_t round = 0;
  uint32_t difficulty = 0;
  uint32_t ballsLeft = 0;
  // On failure nothing on the playfield has been touched yet, and the caller learns it from the
  // false.
  if (!shell.TakeUpSuspendedGame(&round, &difficulty, &ballsLeft)) return false;
  StartGame(round, difficulty, true, false, false, false);
  // StartGame has set the lives by difficulty and StartRound has passed that number to the shell,
  // so both are corrected here. With difficulty 1 and 5 balls saved, the count goes from 2 to 5.
  m_Lives = ballsLeft;
  shell.UpdateWorkingSuspendedGame(m_Lives);
  // Deleted last, after the game has been started from it.
  shell.DeleteSuspendedGame();
  return true;
}

bool CPlayfield::OnKeyTyped(uint32_t character) {
  // Carriage return (13) and space (32) end the placing of bricks. Other characters, or these two
  // at any other time, are reported as not handled.
  if ((character != 13 && character != 32) || !IsPlacingBricks()) return false;
  m_Rounds->FinishPlacing();
  ResetKeyboardAfterPump();
  return true;
}

// ---------------------------------------------------------------------------
// Balls, score, lives

CLayeredSprite* CPlayfield::AddBall() {
  // A brick that keeps releasing balls stops at the cap like a split.
  if (m_BallList.Count() >= CBallAI::kMaxBalls) return nullptr;
  auto* ball = new CLayeredSprite();
  // Difficulty 3 alone passes true here. Callers must expect the null returned above at the cap.
  if (m_Actors) m_Actors->MakeBall(*ball, GetDifficulty() == 3);
  m_BallList.Add(ball);
  return ball;
}

void CPlayfield::ResetBall(bool countLoss) {
  if (countLoss) {
    CountOneMore(GetGameShell().GetCurrentGame().ballsLost);
    // The round flow ends the game before a loss at 0 lives; a count that
    // wrapped would hand out four billion balls.
    if (m_Lives > 0) --m_Lives;
  }
  // The list is emptied before AddBall, so the cap does not stand in the way and exactly one ball
  // is in play afterwards.
  m_BallList.DeleteAll();
  CLayeredSprite* ball = AddBall();
  if (CSprite* ship = m_ShipList.GetHead()) {
    // Undoes the hiding that StartRound may have done. The ship is reset before it takes the ball,
    // and the automatic power-ups come last so that the reset does not precede them in vain.
    ship->SetVisible(true);
    if (m_Actors) {
      m_Actors->ResetShip(*ship);
      m_Actors->TakeBallOnPaddle(*ship, *ball);
    }
    if (m_Rounds) m_Rounds->ApplyAutomaticPowerUps(*this, *ship);
  }
}

void CPlayfield::AddScore(int32_t amount) {
  CGameShell& shell = GetGameShell();
  // Scores are ranked and summed as unsigned counts: a penalty larger than
  // the score leaves 0, never a negative total.
  int32_t& points = shell.GetCurrentGame().pointsScored;
  // Added in 64 bits so the sum cannot overflow before it is limited. 50 points and a penalty of
  // 80 leave 0; 2147483600 plus 100 stops at INT32_MAX.
  const int64_t total = static_cast<int64_t>(points) + amount;
  points = total < 0 ? 0 : total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
  // Gains from 0 to 99 are counted without a message, while penalties and gains of 100 or more are
  // shown.
  if (amount < 100 && amount >= 0) return;
  CString number;
  // The multiplier affects only the displayed number: 150 points with a multiplier of 10 are
  // announced as 1500 but stored as 150. The product is 64-bit and clamped before the narrowing
  // cast.
  const int64_t shown = static_cast<int64_t>(amount) * shell.GetPointsDisplayMultiplier();
  number.FormatWithCommas(static_cast<int>(std::clamp<int64_t>(shown, INT32_MIN, INT32_MAX)));
  CString text;
  text.Format("%s %s", number.GetText(), GetGameplayText(GameplayText::kPoints).GetText());
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) {
    display->AddText(text, 0);
    display->ExtendTime(4.0f);
  }
}

int32_t CPlayfield::GetCurrentGameScore() const { return GetGameShell().GetCurrentGame().pointsScored; }

void CPlayfield::AddLife() {
  ++m_Lives;
  GetGameShell().StartExtraLifeAnimation();
}

void CPlayfield::FlagCheating(bool showText) {
  CGameShell& shell = GetGameShell();
  // Only a running game is marked, so one that is already over keeps its score. The message below
  // does not depend on this test.
  if (shell.IsPlaying() && !m_GameOver) {
    shell.GetCurrentGame().pointsScored = 0;
    shell.GetCurrentGame().usedCheat = true;
  }
  CGlimmerboxDisplay* display = GetGlimmerboxDisplay();
  if (showText && display) display->ShowText(GetGameplayText(GameplayText::kYouAreCheating), 1, 4.0f, false);
}

void CPlayfield::RecordBallSpeed(float pixelsPerSecond) {
  // Speeds of 1 or less, such as a resting ball, would drag the average down, and a won round no
  // longer counts.
  if (pixelsPerSecond <= 1.0f || m_RoundWon) return;
  m_SpeedSamples += 1.0f;
  // Sum and count together give the mean: samples of 300 and 500 leave 800 and 2, a mean of 400.
  // StartRound clears both.
  m_SpeedSum += pixelsPerSecond;
  m_LastSpeed = pixelsPerSecond;
}

// ---------------------------------------------------------------------------
// Background

void CPlayfield::SetBackground(CBackgroundDefinition* background) {
  m_Background = background;
  // The scoreboard rectangle is the default; a background without a scoreboard replaces it further
  // down. Draw limits its painting to whichever is set.
  m_PlayRect = kScoreboardPlayRect;
  if (background) {
    // Every image layer is optional: one that does not load is not drawn.
    CPictureMayBeMissing mayBeMissing;
    m_ForegroundImage = ItemAt(GetFrameList(), background->m_ForegroundImage);
    m_MidgroundSequence = ItemAt(GetSequenceList(), background->m_MidgroundImage);
    m_BackgroundImage = ItemAt(GetFrameList(), background->m_BackgroundImage);
    PrepareBackgroundImages(m_BackgroundImage, m_MidgroundSequence, m_ForegroundImage);
    m_ShowScoreboard = background->m_ShowScoreboard;
    // During playback of a draw stream the background changes without starting its music.
    if (!GetDrawStreamPlaybackFrame()) GetGameShell().PlayBackgroundMusic(*background);
    if (!background->m_ShowScoreboard) m_PlayRect = kFullScreenPlayRect;
  } else {
    m_ForegroundImage = nullptr;
    m_MidgroundSequence = nullptr;
    m_BackgroundImage = nullptr;
  }
  GetGameShell().InvalidateScreen();
}

// ---------------------------------------------------------------------------
// Power-ups

CLayeredSprite* CPlayfield::SpawnPowerUp(CSprite& at, int32_t index, bool noLevelBreakers, const IntArray* denyList) {
  CPowerUpCatalog& catalog = GetPowerUpList();
  // Looked up by name once and kept; the comparison further down also requires it to be
  // non-negative.
  if (m_ExtraBallIndex == kNotLookedUp) m_ExtraBallIndex = catalog.VirtualArray_Find("Extra Ball");
  const int32_t extraBall = m_ExtraBallIndex;

  // Index 0 asks for a random pick. Any other index is taken as given: the deny list, the
  // level-breaker test and the extra-ball rule apply to random picks only.
  if (index == 0) {
    const int32_t total = m_Rounds ? m_Rounds->GetPowerUpWeightTotal(*this) : 0;
    const bool conditionalExtraLife = m_Rounds && m_Rounds->GetConditionalExtraLifeChance(*this) > 0.0f;
    bool accepted = false;
    for (int32_t attempt = 0; attempt < kPowerUpTries && !accepted; ++attempt) {
      // A negative total is replaced by 0 before the conversion, which would otherwise make it a
      // huge bound.
      const int32_t draw = static_cast<int32_t>(RandomGeneratorB().GetInt(total > 0 ? static_cast<uint32_t>(total) : 0));
      index = m_Rounds ? m_Rounds->PickPowerUpByWeight(*this, draw) : 0;
      const CPowerUpBase* item = ItemAt(catalog, index);
      bool refused = InList(denyList, index);
      if (noLevelBreakers && item && m_Actors && m_Actors->IsLevelBreaker(*item)) refused = true;
      // Applies only while the round has its own chance of a conditional extra life. With 2 lives
      // and none falling the pick stands; with 3 lives, or one still on its way down and not yet
      // counted, it is refused.
      if (index == extraBall && extraBall >= 0 && conditionalExtraLife &&
          (m_Lives >= 3 || (m_Actors && m_Actors->IsPowerUpFalling(*this, extraBall))))
        refused = true;
      accepted = !refused;
    }
    // Every try refused: a round that forbids what its weights offer drops
    // nothing rather than the forbidden power-up.
    if (!accepted) return nullptr;
  }

  CPowerUpBase* prototype = ItemAt(catalog, index);
  // A pick of 0 that was not refused ends here too, since ItemAt gives null for it. No sprite has
  // been made yet, so nothing needs undoing.
  if (!prototype) return nullptr;
  auto* sprite = new CLayeredSprite();
  // The whole-number and the exact position are both copied so that they agree from the start.
  sprite->m_IntPosition = at.m_IntPosition;
  sprite->m_Position = at.m_Position;
  m_PowerUpList.Add(sprite);
  // The catalog's item is a shared prototype, so each falling power-up gets its own clone to drive
  // its sprite.
  auto* clone = static_cast<CPowerUpBase*>(prototype->Clone());
  if (m_Actors) {
    m_Actors->StartFalling(*sprite, clone);
  } else {
    sprite->AttachAI(clone);
  }
  return sprite;
}
