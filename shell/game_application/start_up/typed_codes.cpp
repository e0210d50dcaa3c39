/*
 * Ties words typed by the player to functions that act on the running game, its displays and the
 * statistics. RegisterTypedCodes enters each word with its function. The points multiplier and the
 * ball speed display are switches in the shell context's StartUp record, read elsewhere through
 * their getters; the other codes act directly on the ship, ball, playfield, application or
 * statistics. Since a word can be typed where there is no game, the codes test for the objects
 * they need first. Some then return silently, while others still play the sound.
 */
#include "shell/game_application/start_up/typed_codes.h"

#include <cmath>

#include "app/sound/sound_list.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "shell/game_application/game_application.h"
#include "shell/scoreboard/advertisement_channel.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/typed_words.h"

namespace {

constexpr int32_t kCrazyMultiplier = 57;
constexpr float kNoticeSeconds = 4.0f;
// The almost horizontal flight of testdexter and testsinis, pixels per tick.
constexpr float kNearlyLevel = 0.02f;
// Handed over as the highest round completed, so it has to be at least the number of rounds in a
// set.
constexpr int32_t kAllCheckPoints = 999;
// The bottom edge of the play area, where DropMyOrb puts the ball.
constexpr float kDropX = 320.0f;
constexpr float kDropY = 600.0f;

// The codes' switches live in the current shell context.
CShellContext::StartUp& Switches() { return CShellContext::Current().m_StartUp; }

void PlayScore() { GetSoundList().PlayByName("Score.wav"); }

void Notice(const CString& text) {
  // Without a display the text is simply dropped; the calling code carries on.
  if (CGlimmerboxDisplay* display = GetGlimmerboxDisplay()) display->ShowText(text, 1, kNoticeSeconds, false);
}

// The ship of the game in progress; null in the menu and during a playback.
CShipAI* GameShip() { return GetShipAI(); }

CSprite* FirstBall() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  return playfield ? playfield->m_BallList.GetHead() : nullptr;
}

// The first ball flies almost level, to the right (+1) or left (-1), at the
// speed it had.
void SendBall(float direction) {
  CSprite* ball = FirstBall();
  // The ship is required as well as the ball, so a ball moving in the menu or a playback is left
  // alone.
  if (!GameShip() || !ball) return;
  // The instance needs no test here: FirstBall returned a ball, which it does only when there is a
  // playfield.
  CPlayfield::GetInstance()->FlagCheating(true);
  // The length of the old velocity becomes the new horizontal part: a ball at (3, 4) has speed 5
  // and leaves at (5, 0.02) or (-5, 0.02). The small vertical part adds next to nothing to the
  // speed, and as y grows downwards it lets the ball sink slowly.
  const float speed = std::sqrt(ball->m_Velocity.x * ball->m_Velocity.x + ball->m_Velocity.y * ball->m_Velocity.y);
  ball->m_Velocity.x = direction * speed;
  ball->m_Velocity.y = kNearlyLevel;
  PlayScore();
}

}  // namespace

// ---- Registration ------------------------------------------------------------------

void RegisterTypedCodes(CTypedWordList& list) {
  RegisterTypedWord(list, "ZlqueXltmxra", &ToggleReversedControls);
  RegisterTypedWord(list, "swapbd", &ShowNextAdvertisement);
  RegisterTypedWord(list, "testdexter", &SendBallRight);
  RegisterTypedWord(list, "testsinis", &SendBallLeft);
  RegisterTypedWord(list, "Trickmolv", &TogglePointsDisplay);
  RegisterTypedWord(list, "viewRTE", &ToggleFrameRateLine);
  RegisterTypedWord(list, "viewKPT", &ToggleBallSpeedDisplay);
  list.Enable();
  RegisterTypedWord(list, "ProbeHopz", &SkipToNextRound);
  RegisterTypedWord(list, "ProbeOpenGates", &OpenAllCheckPoints);
  RegisterTypedWord(list, "DropMyOrb", &DropFirstBall);
}

// ---- Process state -------------------------------------------------------------------

int32_t GetPointsDisplayMultiplier() { return Switches().pointsMultiplier; }

bool IsBallSpeedDisplayOn() { return Switches().ballSpeedDisplay; }

void ResetTypedCodeState() {
  // 1 is the resting value, and TogglePointsDisplay compares with exactly that to tell whether the
  // code is off.
  Switches().pointsMultiplier = 1;
  Switches().ballSpeedDisplay = false;
}

// ---- The codes -------------------------------------------------------------------------

void ToggleReversedControls() {
  CShipAI* ship = GameShip();
  if (!ship) return;
  // Any value other than 0 counts as reversed and goes back to 0.
  ship->m_ReversedControls = ship->m_ReversedControls ? 0 : 1;
  Notice(GetShellText(ShellText::kCodeControlsReversed));
  PlayScore();
}

void ShowNextAdvertisement() {
  CGameApplication* application = GetGameApplication();
  // A missing application gives a null channel, so the one test covers both cases. The sound below
  // plays either way.
  if (CAdvertisementChannel* channel = application ? application->GetAdvertisementChannel() : nullptr)
    channel->ShowNext();
  PlayScore();
}

void SendBallRight() { SendBall(1.0f); }

void SendBallLeft() { SendBall(-1.0f); }

void TogglePointsDisplay() {
  // The multiplier goes from 1 to 57 and back to 1; any value other than 1 counts as switched on.
  if (Switches().pointsMultiplier == 1) {
    Switches().pointsMultiplier = kCrazyMultiplier;
    Notice(GetShellText(ShellText::kCodeCrazyPoints));
  } else {
    Switches().pointsMultiplier = 1;
    Notice(GetShellText(ShellText::kCodeNormalPoints));
  }
  PlayScore();
}

void ToggleFrameRateLine() {
  if (CGameApplication* application = GetGameApplication()) application->SetDisplayFPS(!application->GetDisplayFPS());
  PlayScore();
}

void ToggleBallSpeedDisplay() {
  Switches().ballSpeedDisplay = !Switches().ballSpeedDisplay;
  // The switch has already been flipped, so this reads the new state: turning on shows the text,
  // turning off gives only the sound.
  if (Switches().ballSpeedDisplay) Notice(GetShellText(ShellText::kCodeBallSpeedOn));
  PlayScore();
}

void SkipToNextRound() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CGameApplication* application = GetGameApplication();
  // Only a game of the round set in progress moves on: not the menu's
  // round, not a playback, not a game without its ship.
  const bool inGame =
      playfield && application && application->IsPlaying() && playfield->m_RoundSetIndex >= 0 && GameShip() != nullptr;
  // The index counts from 0: in a set of 10 rounds, index 8 gives 9 < 10 and moves on, while index
  // 9 gives 10 < 10 and stays on the last round. inGame comes first because it guards the null
  // playfield and the negative index that the cast would turn into a huge number.
  if (inGame && static_cast<uint32_t>(playfield->m_RoundSetIndex + 1) < playfield->GetCurrentRoundSetRoundCount()) {
    // The game is marked only when a round is really skipped; typing the word elsewhere leaves no
    // mark.
    playfield->FlagCheating(true);
    playfield->AdvanceToNextRound();
  }
  PlayScore();
}

void OpenAllCheckPoints() {
  // Without a current round set there is no record to raise, yet the notice and the sound still
  // follow.
  if (CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats())
    record->RaiseHighestRoundCompleted(kAllCheckPoints);
  Notice(GetShellText(ShellText::kCodeAllCheckPoints));
  PlayScore();
}

void DropFirstBall() {
  CShipAI* ship = GameShip();
  CSprite* ball = FirstBall();
  // A ball the ship still holds stays where it is.
  if (!ship || !ball || ship->GetHeldBall() == ball) return;
  // Only the position is set here; the code leaves m_Velocity alone and gives neither sound nor
  // notice.
  ball->SetPosition(Vector2F{kDropX, kDropY});
}
