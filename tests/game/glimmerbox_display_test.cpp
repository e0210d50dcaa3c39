// The scoreboard's message display: wrapping and its caps, timing, fading
// and blinking, and the drawn picture compared with a stored one.
//
// The stored picture is tests/game/golden/glimmerbox_display.txt.
// After an intended change of the drawing, run the test once with
// CASKWEL_UPDATE_GOLDEN=1 in the environment: it writes the file anew
// (and passes); review the change with `git diff` before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/glimmerbox_display.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "tests/game/block_font.h"
#include "tests/support/stored_picture.h"
#include "tests/game/sprites/sprite_fixtures.h"

namespace {

using messagetest::CBlockFont;

constexpr float kTick = 1.0f / 60.0f;

// Display 44 x 52; fonts 5, 7 and 6 points high with 4-pixel cells, so a
// line holds at most 10 characters (a line is narrower than the display).
constexpr int32_t kWidth = 44;
constexpr int32_t kHeight = 52;

class GlimmerboxTest : public spritetest::SpriteTest {
 protected:
  CGlimmerboxDisplay* Make(int32_t left = 0, int32_t top = 0, int32_t width = kWidth, int32_t height = kHeight) {
    // The fonts were made before the blit types were registered.
    for (CBlockFont* font : {&m_Font0, &m_Font1, &m_Font2}) font->SetBlitTypeIndex(kBlitTypeTransparentMask);
    m_Display = std::make_unique<CGlimmerboxDisplay>(&m_Font0, &m_Font1, &m_Font2, left, top, width, height);
    return m_Display.get();
  }
  std::string Lines() const {
    std::string out;
    for (int32_t i = 0; i < m_Display->GetLineCount(); ++i) {
      if (i) out += "|";
      out += m_Display->GetLine(i).GetText();
    }
    return out;
  }

  CBlockFont m_Font0{255, 255, 255, 5.0f};  // white
  CBlockFont m_Font1{0, 0, 255, 7.0f};      // red
  CBlockFont m_Font2{0, 255, 0, 6.0f};      // green
  std::unique_ptr<CGlimmerboxDisplay> m_Display;
};

TEST_F(GlimmerboxTest, StartsWithTheStartupMessageForFourSeconds) {
  CGlimmerboxDisplay* display = Make();
  EXPECT_EQ(Lines(), "Glimmerbox|BIOS v4.31");
  EXPECT_EQ(display->GetLineFont(0), &m_Font1);
  EXPECT_EQ(display->GetTextHeight(), 14);
  EXPECT_EQ(display->GetTimeLeft(), 4.0f);
  EXPECT_FALSE(display->IsBlinking());

  // Half a second before the end the fade begins; at the end all goes.
  int ticks = 0;
  while (display->GetLineCount() > 0 && ticks < 1000) {
    const float before = display->GetTimeLeft();
    EXPECT_EQ(CGlimmerboxDisplay::FadeOpacity(before), before <= 0.5f ? before * 2.0f : 1.0f);
    display->Update(kTick);
    ++ticks;
  }
  // 240 ticks of 1/60 s, give or take the last float step.
  EXPECT_NEAR(ticks, 240, 1);
  EXPECT_EQ(display->GetTimeLeft(), 0.0f);
  EXPECT_EQ(display->GetTextHeight(), 0);
}

TEST_F(GlimmerboxTest, TimeLimitsFadesAndExtensions) {
  CGlimmerboxDisplay* display = Make();
  // No time limit: never cleared, never faded.
  display->ShowText(CString("Stay"), 0, 0.0f, false);
  for (int i = 0; i < 600; ++i) display->Update(kTick);
  EXPECT_EQ(Lines(), "Stay");
  EXPECT_EQ(CGlimmerboxDisplay::FadeOpacity(display->GetTimeLeft()), 1.0f);

  // Landing exactly on 0 ends the content as well.
  display->ShowText(CString("Half"), 0, 1.0f, false);
  display->Update(0.5f);
  EXPECT_EQ(Lines(), "Half");
  display->Update(0.5f);
  EXPECT_EQ(Lines(), "");
  EXPECT_EQ(display->GetTimeLeft(), 0.0f);

  struct Case {
    float left, extend, result;
  };
  for (const Case& c : {Case{3.0f, 2.0f, 3.0f}, Case{1.0f, 2.0f, 2.0f}, Case{0.0f, 2.0f, 2.0f}}) {
    display->ShowText(CString("T"), 0, c.left, false);
    display->ExtendTime(c.extend);
    EXPECT_EQ(display->GetTimeLeft(), c.result) << c.left;
  }

  struct Fade {
    float timeLeft, opacity;
  };
  for (const Fade& f : {Fade{2.0f, 1.0f}, Fade{0.5f, 1.0f}, Fade{0.25f, 0.5f}, Fade{0.0f, 1.0f}, Fade{-1.0f, 1.0f}}) {
    EXPECT_EQ(CGlimmerboxDisplay::FadeOpacity(f.timeLeft), f.opacity) << f.timeLeft;
  }
}

TEST_F(GlimmerboxTest, BlinkCycleIsShownFadingAndDark) {
  struct Case {
    float phase, opacity;
  };
  const Case cases[] = {{0.1f, 0.6f}, {0.75f, 0.6f}, {0.875f, 0.5f}, {1.0f, 0.0f}, {1.2f, 0.0f}, {1.5f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(CGlimmerboxDisplay::BlinkOpacity(c.phase, 0.6f), c.opacity, 1e-6f) << c.phase;

  // Drawn: over 1.5 s the first line is dark for 0.5 s, the second stays.
  CGlimmerboxDisplay* display = Make();
  display->ShowText(CString("AAAAAAAAAA"), 1, 0.0f, true);
  display->AddText(CString("BBBBBBBBBB"), 0);
  const int32_t top = (kHeight - 12) / 2;
  CFrame frame;
  frame.Create(kWidth, kHeight, 16);
  int dark = 0, secondShown = 0;
  for (int draw = 0; draw < 90; ++draw) {
    frame.FillBytes(0);
    display->Draw(frame);
    bool first = false, second = false;
    for (int32_t x = 0; x < kWidth; ++x) {
      first = first || frame.GetPixelValue(x, top) != 0;
      second = second || frame.GetPixelValue(x, top + 7) != 0;
    }
    dark += first ? 0 : 1;
    secondShown += second ? 1 : 0;
  }
  // The fall reaches 0 at phase 1.0; then 30 draws (0.5 s) stay dark.
  EXPECT_EQ(dark, 31);
  EXPECT_EQ(secondShown, 90);
  // The next draw starts the next cycle.
  display->Draw(frame);
  EXPECT_NEAR(display->GetBlinkPhase(), 1.0f / 60.0f, 1e-4f);
  for (BlitType* type :
       {GetBlitTypeList().GetValue(kBlitTypeNormal), GetBlitTypeList().GetValue(kBlitTypeTransparentMask),
        GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias)}) {
    EXPECT_EQ(type->GetOpacity(), 1.0f);
  }
}

TEST_F(GlimmerboxTest, WrappingKeepsTheFirstTenLinesThatFit) {
  struct Case {
    const char* text;
    int32_t font;
    int32_t height;
    const char* lines;
  };
  const Case cases[] = {
      {"  one two three four five\r\n", 0, kHeight, "one two|three|four five"},
      // A word's width counts its trailing blank.
      {"a b c d e f g h i j k l", 0, kHeight, "a b c d e|f g h i j|k l"},
      // Twelve one-word lines of font 0 (5 points): ten fit in 52, no more.
      {"aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj kkkkk lllll", 0, kHeight,
       "aaaaa|bbbbb|ccccc|ddddd|eeeee|fffff|ggggg|hhhhh|iiiii|jjjjj"},
      // The height runs out first: 7-point lines in 20 pixels.
      {"aaaaa bbbbb ccccc ddddd", 1, 20, "aaaaa|bbbbb"},
      // A word wider than the line is cut where it stops fitting.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ end", 2, kHeight, "ABCDEFGHIJ|KLMNOPQRST|UVWXYZ end"},
      {"", 0, kHeight, ""},
      {" \t\r\n ", 0, kHeight, ""},
  };
  for (const Case& c : cases) {
    CGlimmerboxDisplay* display = Make(0, 0, kWidth, c.height);
    display->Clear();
    display->AddText(CString(c.text), c.font);
    EXPECT_EQ(Lines(), c.lines) << c.text;
  }

  // Font indexes other than 0 and 2 mean font 1; a blank line is font 0.
  CGlimmerboxDisplay* display = Make();
  display->Clear();
  display->AddText(CString("x"), 7);
  display->AddText(CString("y"), -1);
  display->AddText(CString("z"), 2);
  display->AddBlankLine();
  EXPECT_EQ(display->GetLineFont(0), &m_Font1);
  EXPECT_EQ(display->GetLineFont(1), &m_Font1);
  EXPECT_EQ(display->GetLineFont(2), &m_Font2);
  EXPECT_EQ(display->GetLineFont(3), &m_Font0);
  EXPECT_EQ(display->GetTextHeight(), 7 + 7 + 6 + 5);
}

TEST_F(GlimmerboxTest, AWordWiderThanTheDisplayEnds) {
  // Narrower than one character: not even a single glyph fits, yet every
  // character is taken in turn and the walk ends at the line cap.
  CGlimmerboxDisplay* display = Make(0, 0, 3, 200);
  display->Clear();
  display->AddText(CString(std::string(5000, 'W').c_str()), 0);
  EXPECT_EQ(display->GetLineCount(), CGlimmerboxDisplay::kMaxLines);
  EXPECT_STREQ(display->GetLine(9).GetText(), "W");
}

TEST_F(GlimmerboxTest, ShowImageReplacesTheLinesAndTheApplicationDisplayIsReachable) {
  CGlimmerboxDisplay* display = Make();
  CFrame image;
  image.Create(6, 4, 16);
  display->ShowImage(&image, 10.0f, true);
  EXPECT_EQ(display->GetImage(), &image);
  EXPECT_EQ(display->GetLineCount(), 0);
  EXPECT_EQ(display->GetTimeLeft(), 10.0f);
  EXPECT_TRUE(display->IsBlinking());
  display->ShowText(CString("t"), 0, 1.0f, false);
  EXPECT_EQ(display->GetImage(), nullptr);

  EXPECT_EQ(GetGlimmerboxDisplay(), nullptr);
  SetGlimmerboxDisplay(display);
  EXPECT_EQ(GetGlimmerboxDisplay(), display);
  SetGlimmerboxDisplay(nullptr);
}

// ---- The drawn picture ----

std::string GoldenPath() {
  return std::string(CASKWEL_SOURCE_DIR) + "/tests/game/golden/glimmerbox_display.txt";
}

TEST_F(GlimmerboxTest, DrawnFramesMatchTheStoredPicture) {
  // Eight moments side by side, each in a 44 x 52 cell of its own.
  CFrame frame;
  frame.Create(kWidth * 4, kHeight * 2, 16);
  frame.FillBytes(0);
  int32_t cell = 0;
  // Draws before the last one go to a scratch frame: they only move the
  // blink phase on.
  CFrame scratch;
  scratch.Create(kWidth * 4, kHeight * 2, 16);
  auto drawAt = [&](CGlimmerboxDisplay* display, int32_t draws) {
    for (int32_t i = 1; i < draws; ++i) display->Draw(scratch);
    display->Draw(frame);
    ++cell;
  };
  auto place = [&]() { return Make((cell % 4) * kWidth, (cell / 4) * kHeight, kWidth, kHeight); };

  // 1. The start-up message in full; 2. a quarter second before its end.
  drawAt(place(), 1);
  CGlimmerboxDisplay* display = place();
  display->Update(3.75f);
  drawAt(display, 1);

  // 3-5. A blinking title above a steady line: shown, fading out (phase
  // 0.85), dark (phase 1.2).
  for (int32_t draws : {1, 51, 72}) {
    display = place();
    display->ShowText(CString("GAME OVER"), 1, 0.0f, true);
    display->AddText(CString("score 1,200"), 0);
    drawAt(display, draws);
  }
  // 6. Ten lines and no more.
  display = place();
  display->ShowText(CString("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25"), 0, 5.0f, false);
  drawAt(display, 1);
  // 7. A word too wide for a line, broken.
  display = place();
  display->ShowText(CString("Supercalifragilistic!"), 2, 5.0f, false);
  drawAt(display, 1);
  // 8. An image with a line below it.
  CFrame image;
  image.Create(10, 6, 16);
  const Color paint{255, 0, 0, 255};
  image.Fill(&paint);
  display = place();
  display->ShowImage(&image, 5.0f, false);
  display->AddText(CString("Ion Sphere"), 1);
  drawAt(display, 1);

  const std::string drawn = testsupport::FrameAsText(frame);
  testsupport::ExpectStoredText(GoldenPath(), drawn);
}

}  // namespace
