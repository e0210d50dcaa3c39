/*
 * Draws the scoreboard's changing texts from values gathered beforehand and moves the flash of
 * changed numbers along. The caller builds a look from the layout, fills the readings, and passes
 * both to DrawScoreBoard with the flashes, which must persist from frame to frame. A flash is
 * started by a notice and then advances only by being drawn, so its length is counted in draws and
 * not in measured time; 60 draws stand for one second. The text functions at the end hold no
 * state.
 */
#include "shell/scoreboard/scoreboard_drawing.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/math/fast_math.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/sequences/sequence.h"
#include "shell/scoreboard/ui_layout.h"

namespace {

// The factor that turns pixels per second into the speed the player reads.
constexpr float kSpeedFactor = 0.24509804f;

// The highest flash limit: the step, one above it at the end, stays an
// int32.
constexpr uint32_t kMaxFlashLimit = 0x7FFFFFFE;

// The digits of a magnitude with a "," before every group of three but the
// first.
CString WithCommas(uint64_t magnitude, bool negative) {
  // The largest 64-bit value has 20 digits, which fits here with its terminator; with six commas
  // and a sign it needs 28 characters, which fits the 40 of the output.
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
  char out[40];
  int n = 0;
  if (negative) out[n++] = '-';
  for (int i = 0; i < count; ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For 1234567 that is
    // before index 1 (six left) and index 4 (three left); the test for i > 0 keeps 123456 from
    // starting with one.
    if (i > 0 && (count - i) % 3 == 0) out[n++] = ',';
    out[n++] = digits[i];
  }
  out[n] = '\0';
  return CString(out);
}

CString WithCommas(int64_t value) {
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic because the lowest int64 has no positive
  // counterpart and negating it directly would overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return WithCommas(magnitude, negative);
}

void DrawRight(CFont* font, CFrameInterface& target, SIntPoint position, const CString& text) {
  if (font) font->DrawText(target, position.x, position.y, text, kJustifyRight, 0);
}

}  // namespace

// ---- Flashing numbers ----

void CNumberFlash::Start() {
  // The step restarts at once even if a flash is under way, but a running effect is not cut short.
  // Pending is a flag and not a count, so several changes during one effect add a single replay.
  m_Step = 0;
  if (m_EffectFrame < 0.0f)
    m_EffectFrame = 0.0f;
  else
    m_EffectPending = 1;
}

uint32_t FlashDrawLimit(float durationSeconds) {
  const float draws = durationSeconds * 60.0f;
  // Also refuses NaN.
  if (!(draws > 0.0f)) return 0;
  // Checked before rounding so that huge and infinite durations never reach the integer
  // conversion. As a float the limit is 2147483648, and the next float below it still fits an
  // int32. A duration of 0.5 s gives 30.
  if (draws >= static_cast<float>(kMaxFlashLimit)) return kMaxFlashLimit;
  return static_cast<uint32_t>(RoundToInt(draws));
}

void DrawFlashingNumber(CNumberFlash& flash, CFrameInterface& target, const ScoreBoardLook& look, SIntPoint position,
                        const CString& text) {
  const CScoreBoardLayout& layout = *look.layout;
  const uint32_t limit = FlashDrawLimit(layout.m_NumbersFlashDuration);

  // A value that changed while the effect ran gets the effect once more.
  if (flash.m_Step != -1 && flash.m_EffectFrame < 0.0f && flash.m_EffectPending) {
    flash.m_EffectPending = 0;
    flash.m_EffectFrame = 0.0f;
  }

  if (flash.m_EffectFrame >= 0.0f) {
    CSequence* effect = look.changedEffect;
    // The effect frame keeps its fraction between draws and is truncated here. At 15 frames per
    // second it advances by 0.25, so each frame stays for four draws.
    const uint32_t index = static_cast<uint32_t>(flash.m_EffectFrame);
    if (!effect || index >= effect->GetFrameCount()) {
      flash.m_EffectFrame = -1.0f;
    } else {
      // A frame that is null draws nothing, but the effect still advances past it.
      if (CFrame* frame = effect->GetFrame(index))
        target.BlitAt(*frame, position.x + layout.m_ChangedEffectOffset.x, position.y + layout.m_ChangedEffectOffset.y,
                      effect->GetBlitType());
      const float advance = effect->GetFramesPerSecond() / 60.0f;
      // A sequence without a positive frame rate would stand on its frame
      // for ever: it is shown once.
      flash.m_EffectFrame = advance > 0.0f ? flash.m_EffectFrame + advance : -1.0f;
    }
  }

  // Evaluated after the effect block, so the draw that finds the effect finished can already use
  // the highlighted font. Step 20 has bit 16 set and lights; step 35 does not.
  const bool lit = flash.m_Step != -1 && (flash.m_Step & 16) != 0 && flash.m_EffectFrame < 0.0f;
  DrawRight(lit ? look.highlightedNumbersFont : look.numbersFont, target, position, text);

  if (flash.m_Step != -1) {
    ++flash.m_Step;
    // The step is at least 1 here, so the unsigned comparison is sound. With a limit of 30 the
    // steps 0 to 30 are drawn, 31 draws in all; with a limit of 0 the flash ends after its first
    // draw.
    if (static_cast<uint32_t>(flash.m_Step) > limit) flash.m_Step = -1;
  }
}

void DrawFlashingInteger(CNumberFlash& flash, CFrameInterface& target, const ScoreBoardLook& look, SIntPoint position,
                         int32_t value) {
  CString text;
  text.Format("%d", value);
  DrawFlashingNumber(flash, target, look, position, text);
}

// ---- What the drawing reads ----

ScoreBoardLook ScoreBoardLook::FromLayout(const CScoreBoardLayout& layout) {
  ScoreBoardLook look;
  // The look keeps the address of the layout and not a copy, so the layout must outlive it.
  look.layout = &layout;
  auto& fonts = GetFontList();
  look.numbersFont = fonts.GetItem(layout.m_NumbersFont);
  look.highlightedNumbersFont = fonts.GetItem(layout.m_HighlightedNumbersFont);
  look.roundNameFont = fonts.GetItem(layout.m_RoundNameFont);
  // Index 0 is the catalog's placeholder, what a blank name reads as; an
  // index past the end would fall back to it.
  auto& sequences = GetSequenceList();
  const int32_t effect = layout.m_NumberChangedEffect;
  if (effect > 0 && static_cast<uint32_t>(effect) < sequences.GetCount())
    look.changedEffect = sequences.GetItem(effect);
  return look;
}

// The round title, its offset and the points multiplier are left as they were; the caller sets
// those itself.
void ReadScoreBoardValues(const CPlayfield& playfield, const GameInProgressStats& game, ScoreBoardReadings& out) {
  out.points = game.pointsScored;
  out.coinsCollected = game.coinsCollected;
  out.ballsLeft = playfield.m_Lives;
  out.ringsThisRound = playfield.m_RingsThisRound;
  out.ballSpeed = playfield.m_LastSpeed;
  out.roundSeconds = playfield.m_RoundTime;
}

// ---- Drawing ----

void DrawScoreBoard(CFrameInterface& target, const ScoreBoardLook& look, const ScoreBoardReadings& readings,
                    CScoreBoardFlashes& flashes, CGlimmerboxDisplay* display) {
  const CScoreBoardLayout& layout = *look.layout;

  if (look.roundNameFont) {
    // The text goes through a proxy of the target that limits drawing to the name box, so a long
    // title can start left of the box without marking its surroundings. With a print position of
    // 100 and an offset of 30 the text starts at 70.
    CClippedProxyFrame box(&target);
    const Rect clip{layout.m_RoundNameBoxPosition.x, layout.m_RoundNameBoxPosition.y,
                    layout.m_RoundNameBoxPosition.x + layout.m_RoundNameBoxSize.x,
                    layout.m_RoundNameBoxPosition.y + layout.m_RoundNameBoxSize.y};
    box.SetClipRect(&clip);
    look.roundNameFont->DrawText(box, layout.m_RoundNamePrintPosition.x - readings.roundTitleOffset,
                                 layout.m_RoundNamePrintPosition.y, readings.roundTitle, kJustifyLeft, 0);
  }

  DrawRight(look.numbersFont, target, layout.m_ScorePosition,
            FormatScoreBoardPoints(readings.points, readings.pointsDisplayMultiplier));
  // Counts that need their own formatting are passed as text; the balls and the speed below go
  // through the integer version and get no commas.
  DrawFlashingNumber(flashes.m_RingsCollected, target, look, layout.m_CoinsPosition,
                     FormatScoreBoardCount(readings.coinsCollected));
  DrawFlashingInteger(flashes.m_BallsLeft, target, look, layout.m_BallsPosition,
                      static_cast<int32_t>(readings.ballsLeft));
  DrawFlashingNumber(flashes.m_RingsThisRound, target, look, layout.m_CoinsOnLevelPosition,
                     layout.FormatCoinsOnLevel(readings.ringsThisRound));
  DrawFlashingInteger(flashes.m_BallSpeed, target, look, layout.m_SpeedPosition, ScoreBoardSpeed(readings.ballSpeed));
  DrawRight(look.numbersFont, target, layout.m_TimePosition, FormatRoundTime(readings.roundSeconds));

  if (display) display->Draw(target);
}

// ---- Texts ----

CString FormatScoreBoardPoints(int32_t points, int32_t multiplier) {
  // One factor is widened before the multiplication, so 2,000,000,000 times 3 gives 6,000,000,000
  // instead of overflowing an int32.
  return WithCommas(static_cast<int64_t>(points) * multiplier);
}

CString FormatScoreBoardCount(uint32_t count) { return WithCommas(count, false); }

CString FormatRoundTime(float seconds) {
  // In hundredths, held to what the minutes field can show.
  const float hundredths = seconds * 100.0f;
  // Negative times and NaN fail both comparisons below and keep this 0.
  int64_t total = 0;
  if (hundredths >= 2147483647.0f * 6000.0f)
    total = int64_t{2147483647} * 6000;
  else if (hundredths > 0.0f)
    total = static_cast<int64_t>(hundredths);
  CString text;
  // For 125.25 s the total is 12525: 12525 / 6000 = 2 minutes, 125 % 60 = 5 seconds and 25
  // hundredths, shown as 2:05:25. The cap above keeps the minutes within an int.
  text.Format("%d:%02d:%02d", static_cast<int>(total / 6000), static_cast<int>(total / 100 % 60),
              static_cast<int>(total % 100));
  return text;
}

// A ball at 400 pixels per second gives 98.04 and shows 98.
int32_t ScoreBoardSpeed(float pixelsPerSecond) { return SaturateToInt(pixelsPerSecond * kSpeedFactor); }
