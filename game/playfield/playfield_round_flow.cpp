// The running game of the playfield: one fixed step, the pause rule, the
// end of a round with its bonus, lost balls and the end of the game.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "bricks/base/brick_base.h"
#include "bricks/rounds/round_content.h"
#include "foundation/text/localization.h"
#include "foundation/text/string.h"
#include "game/backgrounds/background_definition.h"
#include "game/ball/ball_ai.h"
#include "game/deferred_call_queue.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/player_controller.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/playfield/playfield_links.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "game/sprites/sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/string_pair_array.h"
#include "graphics/sequences/sequence.h"

namespace {

// Length of one step in seconds. The played time grows by this and not by the elapsed time handed
// to Update, so 60 counted steps make one second.
constexpr float kTick = 1.0f / 60.0f;
constexpr int32_t kRoundCompletePoints = 1000;
constexpr int32_t kNoShipBonusPoints = 3000;
constexpr int32_t kOptionalBrickPoints = 500;
constexpr int32_t kBallPoints = 500;
constexpr int32_t kSpecialBallPoints = 1000;
// The round-complete and points texts stay this long.
constexpr float kMessageSeconds = 4.0f;
// A rank past these on both lists keeps the game out of the high scores.
constexpr uint32_t kOverallListLength = 50;
constexpr uint32_t kPersonalListLength = 25;

// Null for a null sprite, for a sprite without a behaviour, and for a behaviour that does not
// implement the link, so callers need one test.
template <class Link>
Link* LinkOf(CSprite* sprite) {
  return sprite ? dynamic_cast<Link*>(sprite->GetAI()) : nullptr;
}

CBallAI* BallOf(CSprite* sprite) { return sprite ? dynamic_cast<CBallAI*>(sprite->GetAI()) : nullptr; }

CShipAI* ShipOf(CSprite* sprite) { return sprite ? dynamic_cast<CShipAI*>(sprite->GetAI()) : nullptr; }

CGlimmerboxDisplay* Display() { return GetGlimmerboxDisplay(); }

// Without a display the text is dropped and the game goes on.
void ShowMessage(const CString& text, float seconds, bool blinking) {
  if (CGlimmerboxDisplay* display = Display()) display->ShowText(text, 1, seconds, blinking);
}

// The "Small Gore" effect at the sprite, when the catalog holds it.
void SpawnGore(CPlayfield& playfield, CSprite& sprite) {
  CSequenceCatalog& catalog = GetSequenceList();
  const int32_t index = catalog.VirtualArray_Find("Small Gore");
  if (index > 0) playfield.SpawnEffectAtSprite(sprite, catalog.GetItem(index));
}

}  // namespace

// ---------------------------------------------------------------------------
// One step

void CPlayfield::Update(float elapsedSeconds) {
  CGameShell& shell = GetGameShell();
  // Stamped before the early returns below, so steps spent in game over or in the resume hold
  // count as updates too. UpdateWhilePaused measures the length of a pause from it.
  m_LastUpdateMilliseconds = shell.GetClockMilliseconds();

  // A demo played back draws what was recorded: the lists move, the rules
  // of the game stay out.
  const bool playingBack = GetDrawStreamPlaybackFrame() != nullptr;

  if (!playingBack) {
    // After the game is over nothing moves. The delay runs out first, and the report opens on the
    // step after it has reached 0 or less; m_ReportShown keeps later steps from opening it again.
    if (m_GameOver) {
      if (m_GameOverDelay > 0.0f) {
        m_GameOverDelay -= elapsedSeconds;
      } else if (!m_ReportShown) {
        m_ReportShown = 1;
        ShowGameOverReport();
      }
      return;
    }

    // After a long pause the ship can move while balls, bricks and power-ups stand still.
    // UpdateWhilePaused sets the hold.
    if (m_ResumeHold > 0.0f) {
      m_ResumeHold -= elapsedSeconds;
      if (m_ResumeHold < 0.0f) m_ResumeHold = 0.0f;
      m_ShipList.UpdateAll();
      return;
    }

    // The test for 0 comes before the decrement so that an idle countdown stays at 0. The block
    // runs once, on the step that goes from 1 to 0.
    if (m_RoundWonCountdown != 0 && --m_RoundWonCountdown == 0) {
      for (CSprite* ball = m_BallList.GetHead(); ball; ball = ball->m_Next) {
        ball->m_Velocity = {0.0f, 0.0f};
        if (CBallAI* ai = BallOf(ball)) ai->m_Frozen = 1;
      }
      ShowMessage(GetGameplayText(GameplayText::kRoundComplete), kMessageSeconds, false);
      AddScore(kRoundCompletePoints);
      PlayGameSoundByName("Level Ending Tune.WAV");
      CSprite* ship = m_ShipList.GetHead();
      // A hidden ship counts as no ship. The extra 3000 comes on top of the 1000 above, 4000 in
      // all.
      if (!ship || !ship->HasFlags(CSprite::kVisible)) {
        if (CGlimmerboxDisplay* display = Display()) display->AddText(GetGameplayText(GameplayText::kNoShipBonus), 1);
        AddScore(kNoShipBonusPoints);
      }
      // Arms CompleteRoundStep. The line after this block already takes off the first tick in this
      // same step.
      m_BonusCountdown = kBonusStartTicks;
      m_ShowBonusText = 1;
    }

    // CompleteRoundStep sets the countdown again for as long as there is something left to pay, so
    // the bonus runs as a chain of steps.
    if (m_BonusCountdown != 0 && --m_BonusCountdown == 0) CompleteRoundStep();
    // The bonus may have started the next round or ended the game.
    if (m_GameOver) return;

    // The clocks stand still while bricks are being placed and once the round is won, so the bonus
    // phase does not add to the played time.
    if (!m_RoundWon && !IsPlacingBricks()) {
      shell.GetCurrentGame().secondsPlayed += kTick;
      m_RoundTime += kTick;
    }
  }

  // Everything moves before any collision is tested, so the passes below see the positions of this
  // step.
  m_BallList.UpdateAll();
  m_FreeBallList.UpdateAll();
  m_ShipList.UpdateAll();
  m_PowerUpList.UpdateAll();
  m_ShotList.UpdateAll();
  m_BrickList.UpdateAll();
  m_BackgroundSpriteList.UpdateAll();
  m_EffectList.UpdateAll();
  m_ForegroundList.UpdateAll();
  // In playback the collisions, the completion test and the ball check are skipped; their results
  // are already in the recording.
  if (playingBack) return;

  if (m_Rounds) m_Rounds->UpdateBrickLayer();

  m_BrickList.CollidePolygons(&OnBallHitBrick, m_BallList);
  m_BrickList.CollidePolygons(&OnBallHitBrick, m_FreeBallList);
  // In these passes the callback's first sprite comes from the list the call is made on and the
  // second from the list passed in. The this pointer arrives as the callback's user argument.
  m_BallList.CollideOverlapping(&OnBallTouchShip, this, m_ShipList, nullptr, nullptr);
  m_FreeBallList.CollideOverlapping(&OnBallTouchShip, this, m_ShipList, nullptr, nullptr);
  m_BrickList.CollideOverlapping(&OnBrickTouchShip, this, m_ShipList, nullptr, nullptr);
  m_PowerUpList.CollideOverlapping(&OnPowerUpTouchShip, this, m_ShipList, nullptr, nullptr);
  m_PowerUpList.CollideOverlapping(&OnPowerUpTouchBall, this, m_BallList, nullptr, nullptr);
  m_PowerUpList.CollideOverlapping(&OnPowerUpTouchBall, this, m_FreeBallList, nullptr, nullptr);
  m_ShotList.CollideOverlapping(&OnShotTouchBrick, this, m_BrickList, nullptr, nullptr);
  m_ShotList.CollideOverlapping(&OnShotTouchBall, this, m_BallList, nullptr, nullptr);

  // The round is won when no living brick counts for completion. A brick killed earlier in this
  // step is skipped as dead, and an empty list also completes the round.
  if (!m_RoundWon && !IsPlacingBricks()) {
    bool counting = false;
    for (CSprite* brick = m_BrickList.GetHead(); brick && !counting; brick = brick->m_Next) {
      if (brick->IsDead()) continue;
      CBrickBase* behaviour = GetBrickOfSprite(brick);
      counting = behaviour && behaviour->CountsForCompletion();
    }
    if (!counting) {
      if (IsNonScoringRound()) {
        shell.OnBackgroundRoundCleared();
      } else {
        GameInProgressStats& game = shell.GetCurrentGame();
        if (!game.usedCheat) {
          // Asked before the highest round is raised, because afterwards this very round could
          // already count as completed. CompleteRoundStep uses the answer to decide on the
          // completed-game picture.
          m_FirstCompletion = shell.HasCompletedRound(m_RoundSetIndex) ? 0 : 1;
          shell.RaiseHighestRoundCompleted(m_RoundSetIndex);
        }
        const int32_t roundsPlayed = m_RoundSetIndex - game.startingRoundNumber;
        // Suggested on the two lowest difficulty values after a long run. A game started at round
        // 0 that clears round 22 with 3 lives qualifies; with 2 lives it has to reach round 31.
        if (shell.GetLastSelectedDifficulty() <= 1 && (roundsPlayed >= 31 || (roundsPlayed >= 22 && m_Lives >= 3)))
          shell.ShowTutorialPageByName("Suggest Harder Setting");
        // Closes this test for the rest of the round, so the countdown is started once and not
        // again on every step without bricks.
        m_RoundWon = 1;
        m_RoundWonCountdown = kRoundWonTicks;
        if (m_ReturnToEditor) shell.OpenLevelEditor();
      }
    }
  }

  if (IsPlacingBricks()) {
    CPlayerController* controller = shell.GetPlayerController(0);
    const bool hidesScoreboard = m_Background && !m_Background->m_ShowScoreboard;
    // Placing ends early on button 0. A background that hides the scoreboard does not wait for the
    // button and finishes at once.
    if ((controller && controller->IsButtonDown(0)) || hidesScoreboard) {
      ResetKeyboardAfterPump();
      m_Rounds->FinishPlacing();
    }
  }

  // Comes last, after movement, collisions and the completion test, so a round won in this step is
  // not treated as a lost ball.
  CheckBallLoss();
}

// Called while the game is paused. Once the pause is long enough, moving balls are slowed and a
// hold is set, so the player is not thrown straight back into fast play.
void CPlayfield::UpdateWhilePaused() {
  const uint32_t now = GetGameShell().GetClockMilliseconds();
  // The clock is unsigned: a pause that spans its wrap still measures right.
  if (now - m_LastUpdateMilliseconds < kLongPauseMilliseconds) return;
  bool anyMoving = false;
  for (CSprite* sprite = m_BallList.GetHead(); sprite; sprite = sprite->m_Next) {
    // Compares squares to avoid a root. A ball at (0.03, 0.04) gives 0.0025 against a limit of
    // 0.0001 and counts as moving; a resting ball alone causes no hold.
    if (Dot(sprite->m_Velocity, sprite->m_Velocity) <= 0.01f * 0.01f) continue;
    anyMoving = true;
    CBallAI* ball = BallOf(sprite);
    // Slowed only while no hold is set, so repeated calls during one pause do not restart the
    // ramp. The hold is set after the loop, which lets every moving ball be slowed in the first
    // pass.
    if (ball && m_ResumeHold == 0.0f) ball->SetSpeedMultiplier(0.01f, kResumeRampTicks);
  }
  // Each paused call puts the hold back to its full length, so it starts to run down when Update
  // is called again.
  if (anyMoving) m_ResumeHold = kResumeHoldSeconds;
}

// Only sets the state; Update runs the delay and then shows the report. Clearing m_ReportShown is
// what allows the report for this game.
void CPlayfield::BeginGameOver(bool delayed) {
  m_GameOver = 1;
  m_GameOverDelay = delayed ? kGameOverDelaySeconds : 0.0f;
  m_ReportShown = 0;
  if (m_ReturnToEditor) GetGameShell().OpenLevelEditor();
}

// ---------------------------------------------------------------------------
// Lost balls

void CPlayfield::CheckBallLoss() {
  const bool hidesScoreboard = m_Background && !m_Background->m_ShowScoreboard;
  // Balls in m_FreeBallList do not count here: the loss depends on m_BallList alone. A won round
  // is left out because its bonus empties the list on purpose.
  if (m_RoundSetIndex < 0 || hidesScoreboard || m_RoundWon || IsPlacingBricks() || !m_BallList.IsEmpty()) return;

  CGameShell& shell = GetGameShell();
  // With a life left the ball is set up again and play goes on; the game-over path below is for no
  // lives and no balls.
  if (m_Lives > 0) {
    PlayGameSoundByName("Lost Ball.WAV");
    ResetBall(true);
    ShowMessage(GetGameplayText(GameplayText::kOutOfBounds), kMessageSeconds, false);
    return;
  }

  // What a deferred call still has to do (a last bonus, a delayed blast)
  // happens before the game ends.
  if (GetDeferredCallQueue().AnyPending()) return;
  PlayGameSoundByName("Game Over.WAV");
  ShowMessage(GetGameplayText(GameplayText::kGameOver), 0.0f, true);
  // From the next step Update returns early on m_GameOver, so this path and its sound do not
  // repeat.
  BeginGameOver(true);

  if (shell.GetLastSelectedDifficulty() > 0) {
    const int32_t checkPoint = shell.GetLastSelectedCheckPoint();
    // Integer division gives the block of ten: round 23 belongs to checkpoint 2, whose last round
    // is 29. The counter comes last in the condition, so it is raised only for a game lost in that
    // block before round 29 was completed. The page opens when it returns 4 or more.
    if (m_RoundSetIndex / 10 == checkPoint && shell.GetHighestRoundCompleted() < checkPoint * 10 + 9 &&
        shell.AddConsecutiveGameOverOnCheckPoint() > 3)
      shell.ShowTutorialPageByName("Suggest Easier Setting");
  }
}

// ---------------------------------------------------------------------------
// The end of a round

void CPlayfield::CompleteRoundStep() {
  // Each call pays for one thing and sets the countdown for the next: first the optional bricks,
  // then the balls, then a wait for falling power-ups, and last the next round or the end of the
  // game. The heading is shown on the first call alone.
  if (m_ShowBonusText) {
    ShowMessage(GetGameplayText(GameplayText::kBonusPoints), kMessageSeconds, false);
    m_ShowBonusText = 0;
  }

  for (CSprite* brick = m_BrickList.GetHead(); brick; brick = brick->m_Next) {
    CBrickBase* behaviour = GetBrickOfSprite(brick);
    // A brick already gone (dead, not yet deleted) pays nothing twice.
    if (!behaviour || !behaviour->IsOptional() || brick->IsDead()) continue;
    AddScore(kOptionalBrickPoints);
    SpawnGore(*this, *brick);
    PlayGameSoundByName("Score.WAV");
    // The dead brick may still be in the list at the next call, where the IsDead test above passes
    // over it.
    brick->Kill();
    m_BonusCountdown = kBonusStepTicks;
    return;
  }

  // A dead ball still in the list (lost this tick) is not paid for.
  CSprite* ball = m_BallList.GetHead();
  while (ball && ball->IsDead()) ball = ball->m_Next;
  if (ball) {
    CSprite* shipSprite = m_ShipList.GetHead();
    CShipAI* ship = ShipOf(shipSprite);
    // A held ball is released before it is killed, so the ship does not go on holding a dead
    // sprite.
    if (ship && ship->GetHeldBall() == ball) ship->ReleaseBall(shipSprite);
    CBallAI* ai = BallOf(ball);
    // A ball sprite without a ball behaviour gets the plain 500.
    AddScore(ai && ai->HasPlugInsOrIsSmall() ? kSpecialBallPoints : kBallPoints);
    SpawnGore(*this, *ball);
    // Dead balls are skipped here too, so the longer look ahead tells whether this is the last
    // ball to be paid and picks the wait that follows.
    CSprite* next = ball->m_Next;
    while (next && next->IsDead()) next = next->m_Next;
    m_BonusCountdown = next ? kBonusStepTicks : kLastBallBonusTicks;
    PlayGameSoundByName("Score.WAV");
    ball->Kill();
    return;
  }

  if (!m_PowerUpList.IsEmpty()) {
    // Looks again on the next step. The lists keep moving meanwhile, so a power-up still falling
    // can be caught before the round changes.
    m_BonusCountdown = 1;
    return;
  }

  // Indices start at 0: in a set of 10 rounds, index 8 leads on to round 9, while index 9 gives 10
  // < 10 and ends the game.
  if (static_cast<uint32_t>(m_RoundSetIndex + 1) < GetCurrentRoundSetRoundCount()) {
    StartRound(m_RoundSetIndex + 1, false);
    return;
  }

  if (m_FirstCompletion) ShowCompletedGame();
  // No delay here. Update returns right after this call, and the next step finds the delay at 0
  // and opens the report.
  m_GameOver = 1;
  m_GameOverDelay = 0.0f;
  m_ReportShown = 0;
  if (m_ReturnToEditor) GetGameShell().OpenLevelEditor();
}

void CPlayfield::ShowCompletedGame() {
  PlayGameSoundByName("Completed Game.wav");
  CStringPairArray texts;
  FillGameSummaryTexts(texts);
  CGameShell& shell = GetGameShell();
  if (shell.IsStandardRoundSet()) {
    shell.ShowCompletedGamePicture("Completed Game", "Completed Game", texts);
  } else {
    shell.ShowCompletedGamePicture("Splash", "Completed Generic", texts);
  }
}

namespace {

// A career count (from "Stats.dat") plus this game's, as the summary shows
// it: taken wide and stopped at the largest int32_t, never wrapped.
int32_t SumOfCounts(int64_t career, int64_t game) {
  // The sum is clamped before the cast. A career of 2147483000 plus 1000 would pass the limit and
  // is shown as 2147483647; a negative sum is shown as 0.
  return static_cast<int32_t>(std::clamp<int64_t>(career + game, 0, INT32_MAX));
}

}  // namespace

// Runs from CompleteRoundStep, before ShowGameOverReport records the finished game. That is why
// this game's figures, and 1 for the game itself, are added to the career values here.
void CPlayfield::FillGameSummaryTexts(CStringPairArray& texts) {
  CGameShell& shell = GetGameShell();
  const CompletedGameSummary summary = shell.GetCompletedGameSummary();
  const GameInProgressStats& game = shell.GetCurrentGame();
  CString number;

  texts.Add("Vantorel", "Caskwel");
  texts.Add(CString("%s[roundPack]"), summary.roundSetName);
  texts.Add(CString("%s[difficulty]"), summary.difficultyName);
  texts.AddNumber(CString("%s[score]"), game.pointsScored);
  texts.Add(CString("%s[playerName]"), summary.playerName);
  texts.AddNumber(CString("%s[Rings]"), summary.ringsFound);
  texts.AddNumber(CString("%s[TotalRings]"), summary.totalRings);
  texts.AddNumber(CString("%s[careerScore]"), SumOfCounts(summary.careerPoints, game.pointsScored));
  texts.AddNumber(CString("%s[bricksDestroyed]"), SumOfCounts(summary.careerBricksDestroyed, game.bricksDestroyed));
  texts.AddNumber(CString("%s[ballsLost]"), SumOfCounts(summary.careerBallsLost, game.ballsLost));
  // The longest game is the larger of the career best and this game, so a new record shows at
  // once.
  number.FormatHoursMinutesSeconds(summary.bestSecondsPlayed > game.secondsPlayed ? summary.bestSecondsPlayed
                                                                                  : game.secondsPlayed);
  texts.Add(CString("%s[longestGame]"), number);
  texts.AddNumber(CString("%s[totalGames]"), SumOfCounts(summary.careerGames, 1));
  number.FormatHoursMinutesSeconds(summary.careerSecondsPlayed + game.secondsPlayed);
  texts.Add(CString("%s[totalTimePlayed]"), number);
  texts.Add(CString("%s[currentDate]"), summary.currentDate);
}

// ---------------------------------------------------------------------------
// The end of a game

void CPlayfield::ShowGameOverReport() {
  CGameShell& shell = GetGameShell();
  GameInProgressStats& game = shell.GetCurrentGame();
  // A game without points goes straight to the main menu; it is neither recorded nor ranked.
  if (game.pointsScored == 0) {
    shell.GoToMainMenu();
    return;
  }

  // Filled in before RecordFinishedGame and the high-score entry, so that both find the game with
  // its last round and end time.
  game.endingRoundNumber = m_RoundSetIndex;
  game.endTime = shell.GetTimeNow();
  shell.RecordFinishedGame();

  // Rank is one more than the number of better games: 49 better games give rank 50, which still
  // makes the overall list, while 50 give 51 and leave it to the personal rank.
  const uint32_t rank = 1 + shell.CountBetterGames(game.pointsScored, game.levelOfDifficulty);
  const uint32_t personalRank = 1 + shell.CountPlayerBetterGames(game.pointsScored, game.levelOfDifficulty);

  CString score;
  score.FormatWithCommas(game.pointsScored);
  // The templates come from the translation table: they are filled by
  // substitution, never handed to printf.
  CString text;
  CGameStats* recorded = nullptr;
  // Tested first, so a game with a cheat stays off the high scores whatever its rank. recorded
  // remains null here and in the next branch, and the stats window is opened with that null.
  if (game.usedCheat) {
    text = GetGameplayText(GameplayText::kCheated);
    text.SubstituteString(score);
  } else if (rank > kOverallListLength && personalRank > kPersonalListLength) {
    text = GetGameplayText(GameplayText::kNotHighEnough);
    text.SubstituteString(score);
  } else {
    recorded = shell.AddCurrentGameToHighScores();
    text = GetGameplayText(GameplayText::kRanks);
    text.SubstituteString(score);
    text.SubstituteInt(static_cast<int32_t>(rank));
    if (personalRank == 1) text.Append(GetGameplayText(GameplayText::kPersonalBest));
    text.Append(CString("."));
  }

  shell.EnterBetweenState();
  shell.OpenGameOverStatsWindow(game.levelOfDifficulty, recorded, text);
}

// ---------------------------------------------------------------------------
// Collision callbacks

uint8_t CPlayfield::OnBallHitBrick(CSprite* ball, CSprite* brick, int32_t passThrough, CollisionResult* result) {
  // A missing collision result is passed on as a zero normal. The return value is 0 on both paths.
  CBallAI* ai = BallOf(ball);
  if (!ai) return 0;
  const Vector2F normal = result ? result->normal : Vector2F{0.0f, 0.0f};
  ai->OnHitBrick(ball, brick, passThrough != 0, normal);
  return 0;
}

void CPlayfield::OnBallTouchShip(CSprite* ball, CSprite* ship, void*) {
  CBallAI* ai = BallOf(ball);
  if (!ai) return;
  if (CShipAI* shipAI = ShipOf(ship)) {
    // A ball already held, or caught by this touch, must not bounce as well. The held test comes
    // first, so TryCatch is not asked about a ball the ship already has.
    if (shipAI->GetHeldBall() == ball || shipAI->TryCatch(ship, ball)) return;
  }
  ai->OnHitShip(ball, ship);
}

void CPlayfield::OnBrickTouchShip(CSprite* brick, CSprite* ship, void*) {
  if (CBrickBase* behaviour = GetBrickOfSprite(brick)) behaviour->OnTouchedByShip(ship);
}

void CPlayfield::OnPowerUpTouchShip(CSprite* powerUp, CSprite* ship, void* user) {
  // The user pointer is the playfield that Update passed in with the pass.
  auto* playfield = static_cast<CPlayfield*>(user);
  if (CPlayfieldPowerUpLink* link = LinkOf<CPlayfieldPowerUpLink>(powerUp)) link->OnCollectedByShip(*playfield, ship);
}

void CPlayfield::OnPowerUpTouchBall(CSprite* powerUp, CSprite* ball, void* user) {
  auto* playfield = static_cast<CPlayfield*>(user);
  // The link is told of the touch even when the ball sprite has no ball behaviour; it then gets
  // null.
  if (CPlayfieldPowerUpLink* link = LinkOf<CPlayfieldPowerUpLink>(powerUp)) link->OnHitByBall(*playfield, BallOf(ball));
}

void CPlayfield::OnShotTouchBrick(CSprite* shot, CSprite* brick, void*) {
  // The shot's own behaviour decides what the hit does. The brick is handed over as found and may
  // be null.
  if (CPlayfieldShotLink* link = LinkOf<CPlayfieldShotLink>(shot)) link->OnHitBrick(GetBrickOfSprite(brick));
}

void CPlayfield::OnShotTouchBall(CSprite* shot, CSprite* ball, void*) {
  if (CPlayfieldShotLink* link = LinkOf<CPlayfieldShotLink>(shot)) link->OnHitBall(BallOf(ball));
}
