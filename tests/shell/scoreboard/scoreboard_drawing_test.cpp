// The scoreboard's changing part: the texts of its numbers, the flash of a
// changed number (which font each draw uses, the change effect and its
// replay), and a whole scoreboard drawn from a fixture layout compared
// with a stored picture.
//
// The stored picture is tests/shell/scoreboard/golden/scoreboard.txt.
// After an intended change of the drawing, run the test once with
// CASKWEL_UPDATE_GOLDEN=1 in the environment: it writes the file anew
// (and passes); review the change with `git diff` before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "game/glimmerbox_display.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "shell/scoreboard/scoreboard_drawing.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/shell_catalogs.h"
#include "tests/game/block_font.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/stored_picture.h"

namespace {

using messagetest::CBlockFont;

class ScoreBoardDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpShellEngine();
    SetScreenBitDepth(16);
    for (CBlockFont* font : {&m_Numbers, &m_Lit, &m_Name}) font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    m_Layout.ResetToDefaults();
    m_Look.layout = &m_Layout;
    m_Look.numbersFont = &m_Numbers;
    m_Look.highlightedNumbersFont = &m_Lit;
    m_Look.roundNameFont = &m_Name;
  }

  // A sequence of `count` solid 4 x 4 frames, frame i of grey level 40 (i + 1).
  void MakeEffect(int32_t count, float framesPerSecond) {
    m_Effect.ResetToDefaults();  // drawn with "Transparent Mask"
    for (int32_t i = 0; i < count; ++i) {
      auto* frame = new CFrame;
      frame->Create(4, 4, 16);
      const uint8_t level = static_cast<uint8_t>(40 * (i + 1));
      const Color grey(level, level, level, 255);
      frame->Fill(&grey);
      m_Effect.AddFrame(frame);
    }
    m_Effect.SetFramesPerSecond(framesPerSecond);
    m_Look.changedEffect = &m_Effect;
  }

  CBlockFont m_Numbers{255, 255, 255, 5.0f};  // white
  CBlockFont m_Lit{0, 255, 255, 5.0f};        // yellow
  CBlockFont m_Name{255, 0, 0, 5.0f};         // blue
  CScoreBoardLayout m_Layout;
  CSequence m_Effect;
  ScoreBoardLook m_Look;
};

uint16_t Pixel565(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Which of the two number fonts a draw used: what the area left of the
// anchor holds.
enum class Drawn { kNothing, kNormal, kLit };
Drawn FontIn(const CFrame& frame, int32_t right, int32_t top) {
  bool normal = false, lit = false;
  for (int32_t y = top; y < top + messagetest::kGlyphHeight; ++y) {
    for (int32_t x = right - 12; x < right; ++x) {
      const uint32_t value = frame.GetPixelValue(x, y);
      normal |= value == Pixel565(255, 255, 255);
      lit |= value == Pixel565(255, 255, 0);
    }
  }
  EXPECT_FALSE(normal && lit);
  return lit ? Drawn::kLit : normal ? Drawn::kNormal : Drawn::kNothing;
}

// The effect frame a draw showed (its grey level / 40 - 1), or -1.
int32_t EffectIn(const CFrame& frame, int32_t x, int32_t y) {
  const uint32_t value = frame.GetPixelValue(x + 1, y + 1);
  for (int32_t i = 0; i < 6; ++i) {
    const uint8_t level = static_cast<uint8_t>(40 * (i + 1));
    if (value == Pixel565(level, level, level)) return i;
  }
  return -1;
}

// The numbers first to last.
std::set<int32_t> Range(int32_t first, int32_t last) {
  std::set<int32_t> out;
  for (int32_t i = first; i <= last; ++i) out.insert(i);
  return out;
}

TEST(ScoreBoardTexts, NumbersTimesAndSpeeds) {
  struct Points {
    int32_t points, multiplier;
    const char* shown;
  } points[] = {
      {1234567, 1, "1,234,567"},
      {1000, 57, "57,000"},
      {0, 1, "0"},
      {999, 1, "999"},
      {-1234, 1, "-1,234"},
      // Multiplied in 64 bits: no wrap past the 32-bit range.
      {std::numeric_limits<int32_t>::max(), 57, "122,406,567,879"},
  };
  for (const Points& p : points)
    EXPECT_STREQ(FormatScoreBoardPoints(p.points, p.multiplier).GetText(), p.shown) << p.points;
  EXPECT_STREQ(FormatScoreBoardCount(4000000000u).GetText(), "4,000,000,000");

  struct Time {
    float seconds;
    const char* shown;
  } times[] = {
      {75.5f, "1:15:50"},    {0.0f, "0:00:00"},  {59.99f, "0:59:99"},
      {3600.0f, "60:00:00"}, {-3.0f, "0:00:00"}, {std::numeric_limits<float>::quiet_NaN(), "0:00:00"},
  };
  for (const Time& t : times) EXPECT_STREQ(FormatRoundTime(t.seconds).GetText(), t.shown) << t.seconds;

  struct Speed {
    float reported;
    int32_t shown;
  } speeds[] = {{20.0f, 4}, {0.0f, 0}, {407.0f, 99}, {1e30f, std::numeric_limits<int32_t>::max()}};
  for (const Speed& s : speeds) EXPECT_EQ(ScoreBoardSpeed(s.reported), s.shown) << s.reported;

  CScoreBoardLayout layout;
  layout.ResetToDefaults();
  EXPECT_STREQ(layout.FormatCoinsOnLevel(3).GetText(), "3/5");
  EXPECT_STREQ(layout.FormatCoinsOnLevel(1234).GetText(), "1,234/5");

  struct Limit {
    float seconds;
    uint32_t draws;
  } limits[] = {{2.5f, 150}, {0.0f, 0}, {-1.0f, 0}, {1e30f, 0x7FFFFFFE}};
  for (const Limit& l : limits) EXPECT_EQ(FlashDrawLimit(l.seconds), l.draws) << l.seconds;
}

TEST_F(ScoreBoardDrawingTest, AChangedNumberAlternatesFontsEverySixteenDrawsUntilItsLimit) {
  // No change effect in the layout: the effect is skipped, the fonts still
  // alternate.
  CFrame frame;
  frame.Create(64, 16, 16);
  CNumberFlash flash;
  flash.Start();
  std::set<int32_t> lit;
  int32_t draws = 0;
  while (flash.IsFlashing() && draws < 1000) {
    frame.FillBytes(0);
    DrawFlashingInteger(flash, frame, m_Look, {40, 4}, 7);
    const Drawn drawn = FontIn(frame, 40, 4);
    ASSERT_NE(drawn, Drawn::kNothing) << "draw " << draws;
    if (drawn == Drawn::kLit) lit.insert(draws);
    ++draws;
  }
  EXPECT_EQ(draws, 151);
  std::set<int32_t> expected;
  for (auto [first, last] : {std::pair{16, 31}, {48, 63}, {80, 95}, {112, 127}, {144, 150}})
    expected.merge(Range(first, last));
  EXPECT_EQ(lit, expected);
  // Back to normal for good.
  frame.FillBytes(0);
  DrawFlashingInteger(flash, frame, m_Look, {40, 4}, 7);
  EXPECT_EQ(FontIn(frame, 40, 4), Drawn::kNormal);

  // A flash duration of 0: one more draw in the normal font, then still.
  m_Layout.m_NumbersFlashDuration = 0.0f;
  flash.Start();
  frame.FillBytes(0);
  DrawFlashingInteger(flash, frame, m_Look, {40, 4}, 7);
  EXPECT_EQ(FontIn(frame, 40, 4), Drawn::kNormal);
  EXPECT_FALSE(flash.IsFlashing());
}

TEST_F(ScoreBoardDrawingTest, AChangeDuringTheEffectPlaysItAgainAndRestartsTheCount) {
  // Three effect frames at 7.5 per second: 8 draws each, 24 draws a play.
  MakeEffect(3, 7.5f);
  m_Layout.m_ChangedEffectOffset = {-30, 8};
  const SIntPoint at{40, 2};
  CFrame frame;
  frame.Create(64, 16, 16);
  CNumberFlash flash;
  std::vector<int32_t> effect;
  std::set<int32_t> lit;
  flash.Start();
  for (int32_t draw = 0; draw < 200; ++draw) {
    if (draw == 10) flash.Start();  // changed again while the effect runs
    frame.FillBytes(0);
    DrawFlashingNumber(flash, frame, m_Look, at, CString("12"));
    effect.push_back(EffectIn(frame, at.x - 30, at.y + 8));
    if (FontIn(frame, at.x, at.y) == Drawn::kLit) lit.insert(draw);
    if (draw == 159) {
      EXPECT_TRUE(flash.IsFlashing());
    }
    if (draw == 160) {
      EXPECT_FALSE(flash.IsFlashing()) << "151 draws from the second change";
    }
  }
  // The first play, a draw without effect as it ends, then the replay.
  std::vector<int32_t> expected;
  for (int play = 0; play < 2; ++play) {
    for (int32_t f = 0; f < 3; ++f) expected.insert(expected.end(), 8, f);
    expected.push_back(-1);
  }
  expected.resize(200, -1);
  EXPECT_EQ(effect, expected);
  // Counted from the second change (draw 10); nothing is lit while an
  // effect runs, so steps 16-31 (draws 26-41, the replay) stay dark.
  std::set<int32_t> want;
  for (auto [first, last] : {std::pair{58, 73}, {90, 105}, {122, 137}, {154, 160}}) want.merge(Range(first, last));
  EXPECT_EQ(lit, want);
}

TEST_F(ScoreBoardDrawingTest, AnEffectWithoutAFrameRateShowsItsFirstFrameOnce) {
  MakeEffect(2, 0.0f);
  m_Layout.m_ChangedEffectOffset = {-30, 8};
  CFrame frame;
  frame.Create(64, 16, 16);
  CNumberFlash flash;
  flash.Start();
  std::vector<int32_t> effect;
  for (int draw = 0; draw < 3; ++draw) {
    frame.FillBytes(0);
    DrawFlashingInteger(flash, frame, m_Look, {40, 2}, 5);
    effect.push_back(EffectIn(frame, 10, 10));
  }
  EXPECT_EQ(effect, (std::vector<int32_t>{0, -1, -1}));
  EXPECT_TRUE(flash.IsFlashing());
}

TEST_F(ScoreBoardDrawingTest, TheFourFlashesStartFromTheirNotices) {
  CScoreBoardFlashes flashes;
  for (CNumberFlash* f :
       {&flashes.m_RingsThisRound, &flashes.m_RingsCollected, &flashes.m_BallsLeft, &flashes.m_BallSpeed}) {
    EXPECT_EQ(f->m_Step, -1);
    EXPECT_EQ(f->m_EffectFrame, -1.0f);
    EXPECT_EQ(f->m_EffectPending, 0);
  }
  flashes.StartRingsAnimation();
  flashes.StartRingsThisRoundAnimation();
  EXPECT_TRUE(flashes.m_RingsCollected.IsFlashing());
  EXPECT_TRUE(flashes.m_RingsThisRound.IsFlashing());
  EXPECT_FALSE(flashes.m_BallsLeft.IsFlashing());
  flashes.StartExtraLifeAnimation();
  flashes.StartSpeedChangeAnimation();
  EXPECT_TRUE(flashes.m_BallsLeft.IsFlashing());
  EXPECT_TRUE(flashes.m_BallSpeed.IsFlashing());
}

// ---- The drawn scoreboard ----

TEST_F(ScoreBoardDrawingTest, AScoreBoardFromAFixtureLayoutMatchesTheStoredPicture) {
  // The scoreboard column squeezed into 100 x 72.
  m_Layout.m_RoundNameBoxPosition = {4, 2};
  m_Layout.m_RoundNameBoxSize = {40, 8};
  m_Layout.m_RoundNamePrintPosition = {6, 4};
  m_Layout.m_TimePosition = {96, 2};
  m_Layout.m_ScorePosition = {96, 12};
  m_Layout.m_SpeedPosition = {96, 22};
  m_Layout.m_BallsPosition = {96, 32};
  m_Layout.m_CoinsPosition = {96, 42};
  m_Layout.m_CoinsOnLevelPosition = {44, 42};
  m_Layout.m_ChangedEffectOffset = {-12, 0};
  MakeEffect(2, 60.0f);

  ScoreBoardReadings readings;
  readings.roundTitle = CString("Round 3: Reef   Round 3: Reef   ");
  readings.roundTitleOffset = 9;  // scrolled partly out of the box on the left
  readings.pointsDisplayMultiplier = 1;
  readings.points = 1234567;
  readings.coinsCollected = 12;
  readings.ballsLeft = 3;
  readings.ringsThisRound = 3;
  readings.ballSpeed = 20.0f;
  readings.roundSeconds = 75.5f;

  // The rings collected mid-effect, the balls lit, the speed still.
  CScoreBoardFlashes flashes;
  flashes.StartRingsAnimation();
  flashes.m_BallsLeft.m_Step = 20;

  CBlockFont small0{0, 255, 0, 5.0f}, small1{0, 0, 255, 5.0f}, small2{255, 0, 255, 5.0f};
  for (CBlockFont* font : {&small0, &small1, &small2}) font->SetBlitTypeIndex(kBlitTypeTransparentMask);
  CGlimmerboxDisplay display(&small0, &small1, &small2, 0, 52, 100, 20);
  display.ShowText(CString("Round Complete"), 1, 4.0f, false);

  CFrame frame;
  frame.Create(100, 72, 16);
  frame.FillBytes(0);
  DrawScoreBoard(frame, m_Look, readings, flashes, &display);
  EXPECT_EQ(flashes.m_RingsCollected.m_Step, 1);
  EXPECT_EQ(flashes.m_BallsLeft.m_Step, 21);

  const std::string path = std::string(CASKWEL_SOURCE_DIR) + "/tests/shell/scoreboard/golden/scoreboard.txt";
  const std::string drawn = testsupport::FrameAsText(frame);
  testsupport::ExpectStoredText(path, drawn);
}

}  // namespace
