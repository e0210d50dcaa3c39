// The changing part of the scoreboard: the scrolling round name and the
// numbers of the game in progress, drawn every frame over the scoreboard
// background, and the flash of a number that has just changed.
//
// Model
// - DrawScoreBoard draws, in this order: the round name (clipped to its
//   box, scrolled left by the application's offset), the score times the
//   points-display multiplier, the rings collected, the balls left, the
//   rings of the round, the ball speed, the round time, then the message
//   display. Numbers are right-aligned: the text ends at the position's x,
//   its top at y.
// - What it draws comes in two plain values the caller fills: the look
//   (the layout with its fonts and change effect taken from the catalogs
//   once per frame, ScoreBoardLook::FromLayout) and the readings (the
//   round title, the current game and the playfield's counts,
//   ReadScoreBoardValues). A missing font draws nothing for its texts; the
//   flashes still count on.
// - Four numbers flash when they change: the rings of the round, the rings
//   collected, the balls left and the ball speed (CScoreBoardFlashes, whose
//   Start... entry points are the game shell's notices of the same names).
//   The score and the time never flash.
// - A flash (CNumberFlash): the step counts the draws since the change (-1:
//   not flashing); the effect frame runs through the "Number Changed
//   Effect" at the sequence's own rate (-1: no effect running); a change
//   while the effect runs marks it pending, and it plays once more after.
//   The number is drawn in "Highlighted Numbers Font" while bit 16 of the
//   step is set and no effect runs, so it lights on draws 16-31, 48-63 and
//   so on; after round(duration x 60) + 1 draws it is back to normal. A
//   negative duration counts as 0. Without an effect sequence (index 0 or
//   none) the effect is skipped and the fonts still alternate; an effect
//   without a positive frame rate shows its first frame once.
// - Texts: thousands take "," (1,234,567); the round time is minutes,
//   whole seconds and hundredths ("%d:%02d:%02d", 75.5 s: 1:15:50); the
//   speed is the reported speed x 0.24509804 cut toward zero. The score is
//   multiplied in 64 bits, so a large score times the multiplier never
//   wraps.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/properties/point_properties.h"

class CFont;
class CFrameInterface;
class CGlimmerboxDisplay;
class CPlayfield;
class CScoreBoardLayout;
class CSequence;
struct GameInProgressStats;

// ---- Flashing numbers ----

class CNumberFlash {
 public:
  // The value changed: the count starts from 0; the effect starts now when
  // none runs, else once more after the running one.
  void Start();
  bool IsFlashing() const { return m_Step != -1; }

  int32_t m_Step = -1;          // draws since the change; -1 idle
  float m_EffectFrame = -1.0f;  // frame of the change effect; -1 none running
  uint8_t m_EffectPending = 0;  // changed again while the effect ran
};

// The four flashing numbers of the scoreboard, all idle at first.
class CScoreBoardFlashes {
 public:
  // ---- The game shell's notices ----
  // A ring was picked up (the rings collected).
  void StartRingsAnimation() { m_RingsCollected.Start(); }
  // A ring brick was collected in this round.
  void StartRingsThisRoundAnimation() { m_RingsThisRound.Start(); }
  // The player gained a ball. Losing one does not flash.
  void StartExtraLifeAnimation() { m_BallsLeft.Start(); }
  // A slow or fast power-up changed the ball speed.
  void StartSpeedChangeAnimation() { m_BallSpeed.Start(); }

  CNumberFlash m_RingsThisRound;
  CNumberFlash m_RingsCollected;
  CNumberFlash m_BallsLeft;
  CNumberFlash m_BallSpeed;
};

// ---- What the drawing reads ----

// The layout with its catalog items resolved.
struct ScoreBoardLook {
  const CScoreBoardLayout* layout = nullptr;
  CFont* numbersFont = nullptr;
  CFont* highlightedNumbersFont = nullptr;
  CFont* roundNameFont = nullptr;
  CSequence* changedEffect = nullptr;  // null: no effect

  // The layout's fonts from "Fonts" and its effect from "Sequences"
  // (loaded on first use); an effect index of 0 or below, or one the
  // catalog does not hold, is no effect.
  static ScoreBoardLook FromLayout(const CScoreBoardLayout& layout);
};

// The values of one frame.
struct ScoreBoardReadings {
  // The application's round title (the title twice in a row) and its
  // scroll offset in pixels.
  CString roundTitle;
  int32_t roundTitleOffset = 0;
  int32_t pointsDisplayMultiplier = 1;
  // The current game.
  int32_t points = 0;
  uint32_t coinsCollected = 0;
  // The playfield.
  uint32_t ballsLeft = 0;
  uint32_t ringsThisRound = 0;
  float ballSpeed = 0.0f;     // the latest speed reported, pixels per second
  float roundSeconds = 0.0f;  // time spent in the current round
};

// Fills the game's and the playfield's part of the readings: points and
// rings collected of the game; lives, rings of the round, the latest ball
// speed and the round timer of the playfield.
void ReadScoreBoardValues(const CPlayfield& playfield, const GameInProgressStats& game, ScoreBoardReadings& out);

// ---- Drawing ----

// The scoreboard's changing part into the target (see the model); the
// display (null: none) draws itself last.
void DrawScoreBoard(CFrameInterface& target, const ScoreBoardLook& look, const ScoreBoardReadings& readings,
                    CScoreBoardFlashes& flashes, CGlimmerboxDisplay* display);
// One number with its flash, right-aligned at the position; the flash moves
// on by one draw.
void DrawFlashingNumber(CNumberFlash& flash, CFrameInterface& target, const ScoreBoardLook& look, SIntPoint position,
                        const CString& text);
// The integer in plain decimal through DrawFlashingNumber.
void DrawFlashingInteger(CNumberFlash& flash, CFrameInterface& target, const ScoreBoardLook& look, SIntPoint position,
                         int32_t value);

// ---- Texts ----

// The score as shown: points x multiplier with thousands commas.
CString FormatScoreBoardPoints(int32_t points, int32_t multiplier);
// A count with thousands commas.
CString FormatScoreBoardCount(uint32_t count);
// "%d:%02d:%02d": minutes, whole seconds, hundredths (negative and NaN
// times show 0:00:00).
CString FormatRoundTime(float seconds);
// The number shown for a ball speed in pixels per second.
int32_t ScoreBoardSpeed(float pixelsPerSecond);
// The number of draws a flash lasts before its last: round(duration x 60),
// 0 for a duration of 0 or below.
uint32_t FlashDrawLimit(float durationSeconds);
