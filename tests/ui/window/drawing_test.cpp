// The window base's drawing helpers: text with its glyphs, underline and
// fading, the bevel border on both display kinds, window textures, the
// cursor table, the client drawing rectangle and the fade animators.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "tests/support/fatal_capture.h"
#include "tests/ui/toolkit_engine.h"
#include "ui/skin_catalog.h"
#include "ui/window/appearance/window_fade.h"
#include "ui/window/window.h"

namespace {

// Lies between black and white, so a light shade and a dark shade both leave a pixel that differs
// from it.
constexpr uint16_t kBackground = 0x4208;  // a mid grey every test frame starts with
// Fully opaque, so a fill with it leaves exactly its packed value. The pictures rely on that to
// print '#', while the white glyph bars (0xFFFF) print as '?'.
const Color kHighlight = Color::Constant(255, 0, 0, 255);

// A font whose glyphs are one-row bars `width` pixels wide, so text
// positions are exact; it notes the opacities of the two glyph blit types
// whenever a glyph is asked for while drawing.
class BarFont : public CFont {
 public:
  // The height given here decides where DrawText puts the underline and how many rings
  // DrawBevelBorder draws; the width decides where each character starts.
  BarFont(int32_t height, int32_t width) : m_Width(width) { SetHeightWithoutDescenders(height); }
  // The opacities are noted before the code check and the cache lookup, so repeated requests and
  // codes without a glyph are recorded too. An empty list therefore proves that no glyph was asked
  // for. A blit type missing from the list is recorded as -1.
  CFrame* GetGlyph(uint32_t code) override {
    const BlitType* mask = GetBlitTypeList().GetValue(kBlitTypeTransparentMask);
    const BlitType* bias = GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias);
    opacities.push_back({mask ? mask->GetOpacity() : -1.0f, bias ? bias->GetOpacity() : -1.0f});
    // Bars exist for codes 0 to 255; a larger code gets no glyph.
    if (code > 0xFF) return nullptr;
    if (CFrame* glyph = GetCachedGlyph(code)) return glyph;
    auto* glyph = new CFrame;
    glyph->Create(m_Width, 1, 16);
    auto* pixels = reinterpret_cast<uint16_t*>(glyph->GetPixels());
    for (int32_t i = 0; i < m_Width; ++i) pixels[i] = 0xFFFF;
    // Stored under its code, so the next request is answered by GetCachedGlyph above and no second
    // frame is allocated.
    SetGlyphEntry(code, glyph);
    return glyph;
  }
  void Unload() override {}

  // One pair per GetGlyph call, in call order: the mask type's opacity first, the black bias
  // type's second.
  std::vector<std::pair<float, float>> opacities;

 private:
  int32_t m_Width;
};

// A window whose protected state a test may set directly.
class TestWindow : public CJWindow {
 public:
  explicit TestWindow(const char* text = "") : CJWindow(nullptr, text) {}
  // Reports the deletion through the test's own flag, since a window that closes itself cannot be
  // asked afterwards. The flag must outlive the window.
  ~TestWindow() override {
    if (deleted) *deleted = true;
  }
  // This and the three overrides below answer from plain fields, so a test picks the state
  // directly instead of building the window tree that would produce it.
  bool IsDimmed() override { return dimmed; }
  bool IsActive() override { return active; }
  int32_t GetTopInset() override { return topInset; }
  int32_t GetLeftInset() override { return leftInset; }

  void SetBevel(int size) { m_BevelSize = static_cast<int8_t>(size); }
  // Writes the three rectangles without running any layout, so the caller must keep them
  // consistent. The client rectangle cases, for instance, give the first one the absolute
  // rectangle's width and height with its corner at 0, 0.
  void SetGeometry(const Rect& rect, const Rect& absolute, const Rect& visible) {
    m_Rect = rect;
    m_AbsoluteRect = absolute;
    m_VisibleRect = visible;
  }
  // Leaves the scroll record pointing at this very window as its own bar, so ClearScroll has to
  // run before the window is destroyed.
  void SetScroll(int32_t x, int32_t y, bool verticalBar, bool horizontalBar) {
    ScrollRecord* record = GetScrollRecord();
    record->x = x;
    record->y = y;
    record->verticalBar = verticalBar ? this : nullptr;  // only its presence counts here
    record->horizontalBar = horizontalBar ? this : nullptr;
  }
  // The record is blanked first so that it counts as empty when DropEmptyScrollRecord looks at it.
  // The null check covers windows for which no record was ever made.
  void ClearScroll() {
    if (m_Scroll) *m_Scroll = ScrollRecord{};
    DropEmptyScrollRecord();
  }
  using CJWindow::EnsureDrawingResources;

  bool dimmed = false;
  bool active = false;
  int32_t topInset = 0;
  int32_t leftInset = 0;
  bool* deleted = nullptr;
};

// A 16-bit frame filled with the background colour.
class Canvas {
 public:
  // Treats the pixels as one run without gaps between rows; At makes the same assumption by using
  // the width as its stride.
  Canvas(int32_t width, int32_t height) {
    frame.Create(width, height, 16);
    std::fill_n(Pixels(), width * height, kBackground);
  }
  uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(frame.GetPixels()); }
  // There is no bounds check, so callers keep x and y inside the frame.
  uint16_t At(int32_t x, int32_t y) { return Pixels()[y * frame.GetWidth() + x]; }
  // One character per pixel: '.' background, '#' the colour, '?' anything
  // else.
  std::string Picture(uint16_t colour) {
    // Each row ends in a newline, the last one included, so expected pictures must end in one too.
    // The background is tested before the colour; tests that expect no underline pass 0, and their
    // glyph bars then show as '?'.
    std::string picture;
    for (int32_t y = 0; y < frame.GetHeight(); ++y) {
      for (int32_t x = 0; x < frame.GetWidth(); ++x) {
        const uint16_t pixel = At(x, y);
        picture += pixel == kBackground ? '.' : (pixel == colour ? '#' : '?');
      }
      picture += '\n';
    }
    return picture;
  }

  CFrame frame;
};

class WindowDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs first because the tests look up blit types in the current graphics context, where this
    // call registers them.
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    // Every test starts on a 16-bit display. The palette test switches to 8 bits and leaves it so,
    // which makes this line the one that undoes it.
    SetScreenBitDepth(16);
  }
  void TearDown() override {
    CJWindow::ResetGlobals();
    // Drops the grey ramp that the palette test puts into the shared game palette.
    GetGamePalette().Free();
  }
  static BlitType* Mask() { return GetBlitTypeList().GetValue(kBlitTypeTransparentMask); }
  static BlitType* BlackBias() { return GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias); }

  testsupport::FatalExitGuard m_Guard;
};

// ---- Glyph texts ----

TEST_F(WindowDrawingTest, GlyphTextsAreDrawnAsArrowsAndACrossInTheHighlightColour) {
  struct Case {
    const char* text;
    const char* picture;
  };
  // All are drawn at (3, 3). Both arrows run down column 3 over rows 1 to 4, their wide row being
  // the second or the third of the four. The cross covers columns 0 to 4 and rows 1 to 5, so its
  // middle lies one pixel left of x.
  const Case cases[] = {
      {"/\\",
       ".......\n"
       "...#...\n"
       "..###..\n"
       "...#...\n"
       "...#...\n"
       ".......\n"
       ".......\n"},
      {"\\/",
       ".......\n"
       "...#...\n"
       "...#...\n"
       "..###..\n"
       "...#...\n"
       ".......\n"
       ".......\n"},
      {"><",
       ".......\n"
       "#...#..\n"
       ".#.#...\n"
       "..#....\n"
       ".#.#...\n"
       "#...#..\n"
       ".......\n"},
  };
  // Shared by all cases, so its list of opacities would keep a glyph request from any of them.
  BarFont font(10, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestWindow window(c.text);
    window.SetFont(&font);
    window.SetHighlightColor(kHighlight);
    Canvas canvas(7, 7);
    window.DrawText(&canvas.frame, 3, 3, kJustifyLeft);
    EXPECT_EQ(canvas.Picture(kHighlight.packed), c.picture);
    // The window must recognise the two-character text as a symbol before it asks the font for
    // anything, even for measuring.
    EXPECT_TRUE(font.opacities.empty()) << "no character was drawn";
  }
}

// ---- Text, justification and the accelerator underline ----

TEST_F(WindowDrawingTest, TextIsJustifiedAndItsAcceleratorUnderlinedBelowTheLine) {
  // Glyphs are 5-pixel bars on the text's top row; line advance 6.
  struct Case {
    const char* name;
    const char* text;
    int justification;
    int bevel;
    int32_t windowHeight;
    const char* picture;
  };
  // The text "ab&cd" is four bars wide, since '&' takes no room: 20 pixels, columns 2 to 21. Its
  // 'c' starts at 2 + 2 x 5 = 12, and the underline leaves out one pixel at each end, giving
  // columns 13 to 15. The row is y + 6 = 7, or 8 with the bevel. A run "&bc&" gets one unbroken
  // line: 7 to 17 shortened to columns 8 to 15.
  const Case cases[] = {
      {"left, bevel 3 adds 1", "ab&cd", kJustifyLeft, 3, 20,
       "........................\n"
       "..????????????????????..\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       ".............###........\n"
       "........................\n"},
      {"a run of two, bevel 0", "a&bc&d", kJustifyLeft, 0, 20,
       "........................\n"
       "..????????????????????..\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........########........\n"
       "........................\n"
       "........................\n"},
      {"centred on x", "&abcd", kJustifyCenter, 0, 20,
       "........................\n"
       "..????????????????????..\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "...###..................\n"
       "........................\n"
       "........................\n"},
      {"underline kept inside a window 5 high", "abc&d", kJustifyLeft, 0, 5,
       "........................\n"
       "..????????????????????..\n"
       "........................\n"
       "........................\n"
       "..................###...\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"
       "........................\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFont font(6, 5);
    TestWindow window(c.text);
    window.SetFont(&font);
    window.SetHighlightColor(kHighlight);
    window.SetBevel(c.bevel);
    // The canvas is 10 rows high in every case, so in the 5-high case it is the window's own
    // height that moves the underline from row 7 up to row 4, not the edge of the frame.
    window.SetGeometry(Rect{0, 0, 24, c.windowHeight}, Rect{0, 0, 24, c.windowHeight}, Rect{0, 0, 24, c.windowHeight});
    Canvas canvas(24, 10);
    // Centring 20 pixels on 12 starts the text at 12 - 10 = 2, the same column as the
    // left-justified cases.
    const int32_t x = c.justification == kJustifyCenter ? 12 : 2;
    window.DrawText(&canvas.frame, x, 1, c.justification);
    EXPECT_EQ(canvas.Picture(kHighlight.packed), c.picture);
  }
}

TEST_F(WindowDrawingTest, AWideTextIsDrawnByCharacterCode) {
  // The combo box's arrow button: its text is the one character U+25BC.
  // Each glyph asked for is a bar as wide as the code is odd or even.
  class CodeFont : public CFont {
   public:
    CodeFont() { SetHeightWithoutDescenders(6); }
    CFrame* GetGlyph(uint32_t code) override {
      // Noted before the cache lookup, so requests made for measuring and for drawing both appear.
      // The test therefore checks every code and does not fix their number.
      codes.push_back(code);
      if (CFrame* glyph = GetCachedGlyph(code)) return glyph;
      auto* glyph = new CFrame;
      // 0x25BC is even, so the right glyph is 5 wide. Reading the text as the bytes 0x25 and 0xBC
      // would ask for a 3-wide and a 5-wide bar instead, and the picture would differ.
      glyph->Create(code % 2 ? 3 : 5, 1, 16);
      auto* pixels = reinterpret_cast<uint16_t*>(glyph->GetPixels());
      for (int32_t i = 0; i < glyph->GetWidth(); ++i) pixels[i] = 0xFFFF;
      SetGlyphEntry(code, glyph);
      return glyph;
    }
    void Unload() override {}
    std::vector<uint32_t> codes;
  };
  CodeFont font;
  TestWindow window;
  CString arrow;
  arrow.AssignWide(u"\u25BC");
  window.SetText(arrow);
  window.SetFont(&font);
  Canvas canvas(12, 3);
  window.DrawText(&canvas.frame, 6, 1, kJustifyCenter);
  for (uint32_t code : font.codes) EXPECT_EQ(code, 0x25BCu) << "only the triangle is asked for";
  ASSERT_FALSE(font.codes.empty());
  // Five pixels centred on 6 start at 6 - 2 = 4 and cover columns 4 to 8.
  EXPECT_EQ(canvas.Picture(0),
            "............\n"
            "....?????...\n"
            "............\n")
      << "one glyph, centred on x";
}

// Three bars take 15 pixels, so the text starts at 20 - 15 = 5 and its last pixel is in column 19:
// x itself is the first column after the text.
TEST_F(WindowDrawingTest, RightJustificationEndsTheTextAtX) {
  BarFont font(6, 5);
  TestWindow window("abc");
  window.SetFont(&font);
  Canvas canvas(24, 3);
  window.DrawText(&canvas.frame, 20, 1, kJustifyRight);
  EXPECT_EQ(canvas.Picture(0),
            "........................\n"
            ".....???????????????....\n"
            "........................\n");
}

// The three characters take six bytes. Measuring by bytes would give 30 pixels instead of 15 and
// start the text far left of column 5.
TEST_F(WindowDrawingTest, SixteenBitTextIsMeasuredAndDrawnByItsCharactersNotItsBytes) {
  BarFont font(6, 5);
  TestWindow window;
  window.SetFont(&font);
  window.SetText(CString(u"abc"));
  // Without this check the test could pass on a text that had been turned into single bytes, which
  // is what the previous test already covers.
  ASSERT_TRUE(window.GetTextString().IsWide());
  Canvas canvas(24, 3);
  window.DrawText(&canvas.frame, 20, 1, kJustifyRight);
  EXPECT_EQ(canvas.Picture(0),
            "........................\n"
            ".....???????????????....\n"
            "........................\n");
}

TEST_F(WindowDrawingTest, TheUnderlineTakesTheMaskTypesCurrentOpacityAsItsAlpha) {
  BarFont font(6, 5);
  TestWindow window("&ab");
  window.SetFont(&font);
  window.SetHighlightColor(kHighlight);
  window.SetGeometry(Rect{0, 0, 24, 20}, Rect{0, 0, 24, 20}, Rect{0, 0, 24, 20});
  Canvas canvas(24, 10);
  // The opacity is changed around this one DrawText call and set back to 1 straight after it.
  Mask()->SetOpacity(0.5f);
  window.DrawText(&canvas.frame, 2, 1, kJustifyLeft);
  Mask()->SetOpacity(1.0f);

  // The plain fill of the same row at alpha 127 (0.5 x 255, cut).
  Canvas expected(24, 10);
  const Color half(255, 0, 0, 127);
  // The right and bottom edges are exclusive: columns 3 to 5 of row 7. That is where the underline
  // of 'a' falls, its bar starting at column 2 and the text at row 1.
  expected.frame.FillRectCoords(3, 7, 6, 8, &half);
  for (int32_t x = 0; x < 24; ++x) EXPECT_EQ(canvas.At(x, 7), expected.At(x, 7)) << "x " << x;
  // These two checks keep the comparison above from passing for the wrong reason: the blended
  // pixel must be neither the full highlight colour nor the untouched background.
  EXPECT_NE(canvas.At(3, 7), kHighlight.packed);
  EXPECT_NE(canvas.At(3, 7), kBackground);
}

// ---- Faded text ----

TEST_F(WindowDrawingTest, DisabledOrDimmedTextIsDrawnFadedWithoutUnderlineAndTheOpacitiesComeBack) {
  struct Case {
    const char* name;
    bool enabled;
    bool parentEnabled;
    bool dimmed;
    bool faded;
  };
  const Case cases[] = {
      {"enabled in an enabled parent", true, true, false, false},
      {"disabled itself", false, true, false, true},
      {"parent disabled", true, false, false, true},
      {"dimmed", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarFont font(6, 5);
    // Parent and child are both made with new, and AddChild hands the child to the parent. Only
    // the parent is deleted at the end of the case.
    auto* parent = new TestWindow();
    auto* window = new TestWindow("&ab");
    parent->AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
    window->SetGeometry(Rect{0, 0, 24, 20}, Rect{0, 0, 24, 20}, Rect{0, 0, 24, 20});
    window->SetFont(&font);
    window->SetHighlightColor(kHighlight);
    window->SetEnabled(c.enabled);
    parent->SetEnabled(c.parentEnabled);
    window->dimmed = c.dimmed;
    // Values other than 1 show that the saved opacities come back, not
    // defaults.
    Mask()->SetOpacity(0.9f);
    BlackBias()->SetOpacity(0.7f);
    Canvas canvas(24, 10);
    window->DrawText(&canvas.frame, 2, 1, kJustifyLeft);

    ASSERT_FALSE(font.opacities.empty());
    // Every recorded pair must match, so the fading has to be in force before the first glyph is
    // requested and must stay until the last.
    for (const auto& [mask, bias] : font.opacities) {
      EXPECT_FLOAT_EQ(mask, c.faded ? 0.4f : 0.9f);
      EXPECT_FLOAT_EQ(bias, c.faded ? 0.6f : 0.7f);
    }
    EXPECT_FLOAT_EQ(Mask()->GetOpacity(), 0.9f);
    EXPECT_FLOAT_EQ(BlackBias()->GetOpacity(), 0.7f);
    // The glyph bars lie in row 1 and the underline would lie in row 7, so any changed pixel in
    // row 7 comes from the underline, whatever its colour.
    bool underlined = false;
    for (int32_t x = 0; x < 24; ++x) underlined |= canvas.At(x, 7) != kBackground;
    EXPECT_EQ(underlined, !c.faded);
    delete parent;
  }
  Mask()->SetOpacity(1.0f);
  BlackBias()->SetOpacity(1.0f);
}

TEST_F(WindowDrawingTest, AnEmptyTextDrawsNothingAndLeavesTheOpacities) {
  BarFont font(6, 5);
  TestWindow window("");
  window.SetFont(&font);
  // Disabled on purpose: with characters to draw, this window would change both opacities, so the
  // checks at the end show that an empty text leaves them at 1.
  window.SetEnabled(false);
  Canvas canvas(8, 8);
  window.DrawText(&canvas.frame, 2, 2, kJustifyCenter);
  std::string blank;
  for (int row = 0; row < 8; ++row) blank += "........\n";
  EXPECT_EQ(canvas.Picture(0), blank);
  EXPECT_FLOAT_EQ(Mask()->GetOpacity(), 1.0f);
  EXPECT_FLOAT_EQ(BlackBias()->GetOpacity(), 1.0f);
}

// ---- Bevel border ----

// The colours a plain fill of a row and of a column with a shade leave on
// the background (a 16-bit fill of a single column rounds differently from
// a row's).
struct Shade {
  uint16_t row;
  uint16_t column;
};
// Measures the colours by filling instead of computing them, so the tests need not repeat the
// blending arithmetic. The row covers y 2 and the column starts at y 4, so no pixel is shaded
// twice, and both samples lie well inside their strips.
Shade Shaded(const Color& shade) {
  Canvas reference(14, 14);
  reference.frame.FillRectCoords(2, 2, 12, 3, &shade);
  reference.frame.FillRectCoords(2, 4, 3, 12, &shade);
  return Shade{reference.At(6, 2), reference.At(2, 6)};
}

// How many pixels in a row of the canvas have the colour, from (x, y) on
// by (dx, dy).
int32_t RunOf(Canvas& canvas, int32_t x, int32_t y, int32_t dx, int32_t dy, uint16_t colour) {
  int32_t count = 0;
  // The bounds are tested before At is called, because At does not check them. The count is 0 when
  // the first pixel already has another colour.
  while (x >= 0 && y >= 0 && x < canvas.frame.GetWidth() && y < canvas.frame.GetHeight() && canvas.At(x, y) == colour) {
    ++count;
    x += dx;
    y += dy;
  }
  return count;
}

// The pixels outside the rectangle that differ from the background.
int32_t StraysOutside(Canvas& canvas, const Rect& rect) {
  int32_t strays = 0;
  for (int32_t y = 0; y < canvas.frame.GetHeight(); ++y) {
    for (int32_t x = 0; x < canvas.frame.GetWidth(); ++x) {
      // Right and bottom are exclusive. An empty rectangle contains no pixel, so passing Rect{}
      // counts every changed pixel of the canvas; the tests use that to show that nothing was
      // drawn.
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      if (!inside && canvas.At(x, y) != kBackground) ++strays;
    }
  }
  return strays;
}

TEST_F(WindowDrawingTest, BevelRingsFollowTheFontHeightAndStopOnNarrowRectangles) {
  // Raised and plain: light rings counted from the top and left edges,
  // dark ones from the bottom and right, through the rectangle's middle.
  struct Case {
    int32_t fontHeight;
    Rect rect;
    int32_t rings;
  };
  // The expected rings equal the font height divided by 5, rounded down: 9 gives 1, 14 gives 2, 15
  // gives 3, 25 gives 5 and 4 gives none. The pairs 14 and 15 sit on either side of a step.
  const Case cases[] = {
      {9, Rect{2, 2, 18, 18}, 1},
      {14, Rect{2, 2, 18, 18}, 2},
      {15, Rect{2, 2, 18, 18}, 3},
      {25, Rect{2, 2, 18, 18}, 5},
      {4, Rect{2, 2, 18, 18}, 0},
      // Two pixels wide or high: the first ring fills it and the drawing
      // stops, however many rings the font asks for.
      {14, Rect{5, 2, 7, 18}, 1},
      {25, Rect{2, 5, 18, 7}, 1},
  };
  const Shade light = Shaded(Color::Constant(255, 255, 255, 24));
  const Shade dark = Shaded(Color::Constant(0, 0, 0, 128));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "font height " << c.fontHeight << ", " << c.rect.Width() << " x "
                                    << c.rect.Height());
    BarFont font(c.fontHeight, 4);
    Canvas canvas(20, 20);
    // The value 15 sets all four side bits.
    CJWindow::DrawBevelBorder(&font, &canvas.frame, c.rect, true, 15, false);
    const int32_t midY = (c.rect.top + c.rect.bottom) / 2;
    const int32_t midX = (c.rect.left + c.rect.right) / 2;
    // Each pair of sides is measured across the middle, which needs room in the other direction.
    // In a rectangle 2 pixels high the middle row belongs to the bottom edge, so the left and
    // right runs would not be clean to measure there; likewise for the width below.
    if (c.rect.Height() > 2) {
      EXPECT_EQ(RunOf(canvas, c.rect.left, midY, 1, 0, light.column), c.rings) << "left";
      EXPECT_EQ(RunOf(canvas, c.rect.right - 1, midY, -1, 0, dark.column), c.rings) << "right";
    }
    if (c.rect.Width() > 2) {
      EXPECT_EQ(RunOf(canvas, midX, c.rect.top, 0, 1, light.row), c.rings) << "top";
      EXPECT_EQ(RunOf(canvas, midX, c.rect.bottom - 1, 0, -1, dark.row), c.rings) << "bottom";
    }
    // With no rings expected, the empty rectangle demands that the whole canvas stay untouched.
    EXPECT_EQ(StraysOutside(canvas, c.rings ? c.rect : Rect{}), 0);
  }
}

TEST_F(WindowDrawingTest, BevelSidesAndShadesOnATrueColourDisplay) {
  BarFont font(5, 4);  // one ring
  const Rect rect{2, 2, 12, 12};
  const Shade lightPlain = Shaded(Color::Constant(255, 255, 255, 24));
  const Shade lightStrong = Shaded(Color::Constant(255, 255, 255, 48));
  const Shade darkPlain = Shaded(Color::Constant(0, 0, 0, 128));
  const Shade darkStrong = Shaded(Color::Constant(0, 0, 0, 160));
  // If rounding made the shade equal to the background, or the plain and strong shades equal to
  // each other, the comparisons below could not tell the cases apart.
  ASSERT_NE(lightPlain.row, kBackground);
  ASSERT_NE(lightPlain.row, lightStrong.row);

  struct Case {
    bool raised;
    bool strong;
    Shade topLeft;
    Shade bottomRight;
  };
  // A raised border is light at the top and left and dark at the bottom and right; a sunken one
  // swaps the two. The strong form raises the alpha from 24 to 48 for light and from 128 to 160
  // for dark.
  const Case cases[] = {{true, false, lightPlain, darkPlain},
                        {true, true, lightStrong, darkStrong},
                        {false, false, darkPlain, lightPlain},
                        {false, true, darkStrong, lightStrong}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raised " << c.raised << ", strong " << c.strong);
    Canvas canvas(14, 14);
    CJWindow::DrawBevelBorder(&font, &canvas.frame, rect, c.raised, 15, c.strong);
    EXPECT_EQ(canvas.At(6, 2), c.topLeft.row) << "top row";
    EXPECT_EQ(canvas.At(2, 6), c.topLeft.column) << "left column";
    EXPECT_EQ(canvas.At(11, 6), c.bottomRight.column) << "right column";
    EXPECT_EQ(canvas.At(6, 11), c.bottomRight.row) << "bottom row";
    EXPECT_EQ(canvas.At(6, 6), kBackground);
  }

  // One side at a time.
  struct Side {
    int bit;
    int32_t x;
    int32_t y;
  };
  // Bit 1 is the left side, 2 the top, 4 the right and 8 the bottom. Each sample point lies on its
  // own edge, away from the corners; the right and bottom edges of the rectangle are at 11, since
  // 12 is exclusive.
  for (const Side side : {Side{1, 2, 6}, Side{2, 6, 2}, Side{4, 11, 6}, Side{8, 6, 11}}) {
    SCOPED_TRACE(testing::Message() << "side bit " << side.bit);
    Canvas canvas(14, 14);
    CJWindow::DrawBevelBorder(&font, &canvas.frame, rect, true, side.bit, false);
    EXPECT_NE(canvas.At(side.x, side.y), kBackground);
    int32_t changed = 0;
    for (int32_t i = 0; i < 14 * 14; ++i) changed += canvas.Pixels()[i] != kBackground;
    // A full side is 10 pixels long. The limit allows a side that leaves out its corners but not a
    // second side.
    EXPECT_LE(changed, 10) << "one edge only";
  }

  // An empty rectangle draws nothing.
  Canvas canvas(14, 14);
  // Left equals right, so the rectangle has no width although it has a height.
  CJWindow::DrawBevelBorder(&font, &canvas.frame, Rect{6, 2, 6, 12}, true, 15, false);
  EXPECT_EQ(StraysOutside(canvas, Rect{}), 0);
}

TEST_F(WindowDrawingTest, OnAPalettedDisplayTheBevelRemapsThroughShadingTables) {
  // A palette of greys: entry i is (i, i, i).
  Palette& palette = GetGamePalette();
  palette.SetKind(1);
  // With this ramp a pixel's index is also its brightness, which lets the test compare indices to
  // tell lighter from darker.
  for (uint32_t i = 0; i < 256; ++i)
    palette.SetEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  // Selects the drawing that remaps palette indices instead of blending colours.
  SetScreenBitDepth(8);
  // Builds a separate remap table from the same palette and level, then looks the index up, giving
  // the value the bevel should leave on a pixel of that index.
  auto shade = [&](int32_t level, uint8_t index) {
    Palette table;
    table.BuildLightnessRemap(palette, level, 1, 255, 1, 255, nullptr);
    return table.GetTable()[index];
  };

  struct Case {
    bool raised;
    bool strong;
    int32_t topLeftLevel;
    int32_t bottomRightLevel;
  };
  // Raised uses level 200 at the top and left and 80 at the bottom and right; strong moves these
  // to 245 and 40. Sunken swaps the two ends.
  const Case cases[] = {{true, false, 200, 80}, {true, true, 245, 40}, {false, false, 80, 200}, {false, true, 40, 245}};
  BarFont font(10, 4);  // two rings
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raised " << c.raised << ", strong " << c.strong);
    CFrame frame;
    frame.Create(12, 12, 8);
    std::fill_n(frame.GetPixels(), 144, uint8_t{100});
    CJWindow::DrawBevelBorder(&font, &frame, Rect{1, 1, 11, 11}, c.raised, 15, c.strong);
    const uint8_t* pixels = frame.GetPixels();
    auto at = [&](int32_t x, int32_t y) { return pixels[y * frame.GetPitch() + x]; };
    // The rectangle covers 1 to 10, so ring 0 lies at 1 and 10 and ring 1 at 2 and 9.
    for (int32_t ring = 0; ring < 2; ++ring) {
      EXPECT_EQ(at(5, 1 + ring), shade(c.topLeftLevel, 100));
      EXPECT_EQ(at(1 + ring, 5), shade(c.topLeftLevel, 100));
      EXPECT_EQ(at(10 - ring, 5), shade(c.bottomRightLevel, 100));
      EXPECT_EQ(at(5, 10 - ring), shade(c.bottomRightLevel, 100));
    }
    // One pixel inside the rings and one beyond each side of the rectangle keep the original
    // index.
    EXPECT_EQ(at(5, 5), 100);
    EXPECT_EQ(at(0, 5), 100);
    EXPECT_EQ(at(11, 5), 100);
    // The expected values come from the same table builder the drawing relies on, so this checks
    // the direction on its own: light above 100, dark below it.
    if (c.raised) {
      EXPECT_GT(at(5, 1), 100);
      EXPECT_LT(at(5, 10), 100);
    }
  }
}

// ---- Window textures ----

// A frame catalog whose items are made on demand: a 2 x 2 frame per name.
class MadeFrameCatalog : public CFrameCatalog {
 public:
  MadeFrameCatalog() : CFrameCatalog(CFrame::SGetClassInfo()) {}
  // Ignores its names and reads no file. The new frame is given back both through the out pointer
  // and as the return value.
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* frame = new CFrame;
    frame->Create(2, 2, 16);
    *out = frame;
    return frame;
  }
  // Answers null for a name that was never added. The tests compare pointers, so they count on
  // GetItem handing out the same frame each time.
  CFrame* Item(const char* name) {
    const int32_t index = VirtualArray_Find(name);
    return index >= 0 ? GetItem(index) : nullptr;
  }
};

class TextureTheme : public CSkinTheme {
 public:
  void ApplyToWindow(CJWindow*, CJWindow*) override {}
  CFrame* GetWindowTexture(CJWindow*) override { return texture; }
  // Null by default, which means the theme offers no texture and the window falls back to the
  // toolkit's own.
  CFrame* texture = nullptr;
};

TEST_F(WindowDrawingTest, WindowTexturesComeFromTheCatalogByNameWithTheirFallbacks) {
  struct Case {
    std::vector<const char*> names;
    const char* active;
    const char* inactive;
    const char* title;
    const char* inactiveTitle;
  };
  // The fallback works one way: a missing inactive texture is replaced by the active one, and
  // likewise for titles, but an inactive texture never stands in for a missing active one. The
  // third case shows this with a null active entry.
  const Case cases[] = {
      {{"Window Texture", "Inactive Window Texture", "Window Title Tile", "Inactive Window Title Tile"},
       "Window Texture",
       "Inactive Window Texture",
       "Window Title Tile",
       "Inactive Window Title Tile"},
      {{"Window Texture", "Window Title Tile"},
       "Window Texture",
       "Window Texture",
       "Window Title Tile",
       "Window Title Tile"},
      {{"Inactive Window Texture"}, nullptr, "Inactive Window Texture", nullptr, nullptr},
      {{}, nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names.size() << " names");
    MadeFrameCatalog catalog;
    for (const char* name : c.names) catalog.AddEntry(name);
    // The order matters: resetting forgets the textures of the previous case, the catalog is set
    // next, and EnsureDrawingResources then fetches from it.
    CJWindow::ResetGlobals();
    CJWindow::SetWindowCatalogs(nullptr, &catalog);
    TestWindow::EnsureDrawingResources();
    auto expect = [&](const char* name) { return name ? catalog.Item(name) : nullptr; };
    EXPECT_EQ(CJWindow::GetToolkitTexture(true, false), expect(c.active));
    EXPECT_EQ(CJWindow::GetToolkitTexture(false, false), expect(c.inactive));
    EXPECT_EQ(CJWindow::GetToolkitTexture(true, true), expect(c.title));
    EXPECT_EQ(CJWindow::GetToolkitTexture(false, true), expect(c.inactiveTitle));
    // The catalog is destroyed at the end of each round, so the globals must let go of it and its
    // frames first.
    CJWindow::ResetGlobals();
  }
}

TEST_F(WindowDrawingTest, TheThemesTextureComesFirstThenTheActiveOrInactiveOne) {
  MadeFrameCatalog catalog;
  catalog.AddEntry("Window Texture");
  catalog.AddEntry("Inactive Window Texture");
  CJWindow::SetWindowCatalogs(nullptr, &catalog);
  TestWindow::EnsureDrawingResources();
  TestWindow window;
  TextureTheme theme;
  // The theme's texture is still null here, so the first two checks see the window's active or
  // inactive texture even though a theme is set.
  window.SetTheme(&theme);

  window.active = true;
  EXPECT_EQ(window.GetWindowTexture(), catalog.Item("Window Texture"));
  window.active = false;
  EXPECT_EQ(window.GetWindowTexture(), catalog.Item("Inactive Window Texture"));
  CFrame own;
  theme.texture = &own;
  EXPECT_EQ(window.GetWindowTexture(), &own);
  // The theme is declared after the window and so is destroyed before it; taking it off here keeps
  // the window from holding a dead pointer.
  window.SetTheme(nullptr);
  EXPECT_EQ(window.GetWindowTexture(), catalog.Item("Inactive Window Texture"));
  CJWindow::ResetGlobals();
}

TEST_F(WindowDrawingTest, TexturesAreFetchedOnceUntilTheGlobalsAreReset) {
  MadeFrameCatalog first;
  first.AddEntry("Window Texture");
  MadeFrameCatalog second;
  second.AddEntry("Window Texture");
  CJWindow::SetWindowCatalogs(nullptr, &first);
  TestWindow::EnsureDrawingResources();
  CJWindow::SetWindowCatalogs(nullptr, &second);
  // The second call changes nothing, although another catalog is now set: the texture fetched from
  // the first one stays until ResetGlobals.
  TestWindow::EnsureDrawingResources();
  EXPECT_EQ(CJWindow::GetToolkitTexture(true, false), first.Item("Window Texture"));
  CJWindow::ResetGlobals();
  CJWindow::SetWindowCatalogs(nullptr, &second);
  TestWindow::EnsureDrawingResources();
  EXPECT_EQ(CJWindow::GetToolkitTexture(true, false), second.Item("Window Texture"));
  CJWindow::ResetGlobals();
}

// ---- Cursors ----

// A sequence catalog whose items are empty sequences made on demand.
class MadeSequenceCatalog : public CSequenceCatalog {
 public:
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  // The name must have been added before; unlike the frame catalog's Item, this passes the index
  // on without testing it.
  CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

TEST_F(WindowDrawingTest, TheCursorTableAnswersTheDefaultForEmptyAndOutOfRangeEntries) {
  MadeSequenceCatalog catalog;
  for (const char* name : {"MouseCursor", "Text Cursor", "Page Right Cursor"}) catalog.AddEntry(name);
  EXPECT_EQ(CJWindow::GetCursorFrame(0), nullptr) << "nothing registered yet";
  CJWindow::RegisterCursor(0, "MouseCursor", &catalog);
  CJWindow::RegisterCursor(1, "Text Cursor", &catalog);
  CJWindow::RegisterCursor(22, "Page Right Cursor", &catalog);
  const CSequence* standard = catalog.Item("MouseCursor");
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(CJWindow::GetCursorFrame(0), standard);
  EXPECT_EQ(CJWindow::GetCursorFrame(1), catalog.Item("Text Cursor"));
  EXPECT_EQ(CJWindow::GetCursorFrame(22), catalog.Item("Page Right Cursor"));
  // Covers gaps between registered entries as well as negative and far too large indices; all
  // answer entry 0.
  for (int index : {2, 15, 21, 23, 24, -1, 1000}) EXPECT_EQ(CJWindow::GetCursorFrame(index), standard) << index;
  TestWindow window;
  EXPECT_EQ(window.GetCursor(SPoint{3, 4}), standard);

  CJWindow::ResetGlobals();
  // Entry 1 would fall back to entry 0 if that were still registered, so null shows that the reset
  // cleared both.
  EXPECT_EQ(CJWindow::GetCursorFrame(1), nullptr);
}

TEST_F(WindowDrawingTest, ACursorMissingFromItsCatalogIsAFatalDataError) {
  MadeSequenceCatalog catalog;
  // The catalog holds another cursor, so the failure comes from the missing name and not from an
  // empty catalog.
  catalog.AddEntry("MouseCursor");
  const testsupport::FatalReport report =
      testsupport::CaptureFatal([&] { CJWindow::RegisterCursor(3, "Set Y Cursor", &catalog); });
  EXPECT_TRUE(report.exited);
  // The message must name the missing cursor, so that the faulty data can be found.
  EXPECT_NE(report.text.find("Set Y Cursor"), std::string::npos);
}

// ---- Client drawing rectangle ----

TEST_F(WindowDrawingTest, TheClientDrawRectIsTheVisibleClientAreaInScrolledClientCoordinates) {
  struct Case {
    const char* name;
    Rect absolute;
    Rect visible;
    int32_t mx, my;
    int32_t scrollX, scrollY;
    bool verticalBar, horizontalBar;
    int32_t topInset, leftInset;
    bool answer;
    Rect out;
  };
  // The answer is the window's size less bars (15 pixels each) and insets, shrunk by the margins,
  // cut to the visible part and moved by the scroll offset. Insets shorten the area but leave its
  // origin at 0, 0. With the offset 30, 200 and a vertical bar: 100 - 15 = 85 wide, margins of 1
  // give 1 to 84, plus 30 gives 31 to 114. Margins count from the window's edges, so in the cut
  // case the left side is 30, not 32.
  const Case cases[] = {
      {"whole window", {10, 20, 110, 80}, {10, 20, 110, 80}, 0, 0, 0, 0, false, false, 0, 0, true, {0, 0, 100, 60}},
      {"inset by the margins",
       {10, 20, 110, 80},
       {10, 20, 110, 80},
       3,
       5,
       0,
       0,
       false,
       false,
       0,
       0,
       true,
       {3, 5, 97, 55}},
      {"without the scroll bars",
       {10, 20, 110, 80},
       {10, 20, 110, 80},
       0,
       0,
       0,
       0,
       true,
       true,
       0,
       0,
       true,
       {0, 0, 85, 45}},
      {"without the insets",
       {10, 20, 110, 80},
       {10, 20, 110, 80},
       0,
       0,
       0,
       0,
       false,
       false,
       12,
       4,
       true,
       {0, 0, 96, 48}},
      {"cut to the visible part",
       {10, 20, 110, 80},
       {40, 20, 110, 50},
       2,
       2,
       0,
       0,
       false,
       false,
       0,
       0,
       true,
       {30, 2, 98, 30}},
      {"plus the scroll offset",
       {10, 20, 110, 80},
       {10, 20, 110, 80},
       1,
       1,
       30,
       200,
       true,
       false,
       0,
       0,
       true,
       {31, 201, 114, 259}},
      {"nothing visible", {10, 20, 110, 80}, {0, 0, 0, 0}, 0, 0, 0, 0, false, false, 0, 0, false, {}},
      {"margins larger than the window",
       {10, 20, 30, 40},
       {10, 20, 30, 40},
       10,
       0,
       0,
       0,
       false,
       false,
       0,
       0,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window;
    window.SetGeometry(Rect{0, 0, c.absolute.Width(), c.absolute.Height()}, c.absolute, c.visible);
    // Cases without scrolling skip this, so they also cover a window on which no scroll state was
    // set.
    if (c.scrollX || c.scrollY || c.verticalBar || c.horizontalBar)
      window.SetScroll(c.scrollX, c.scrollY, c.verticalBar, c.horizontalBar);
    window.topInset = c.topInset;
    window.leftInset = c.leftInset;
    // Starts with values no case expects, so a call that answers true without writing the
    // rectangle fails the comparison.
    Rect out{-1, -1, -1, -1};
    EXPECT_EQ(window.GetClientDrawRect(c.mx, c.my, &out), c.answer);
    // When the answer is false, the contents of the rectangle are not checked, and callers should
    // not rely on them.
    if (c.answer) {
      EXPECT_EQ(out, c.out);
    }
    window.ClearScroll();
  }
}

// ---- Fade animators ----

TEST_F(WindowDrawingTest, AFadeInRaisesItsWindowsOpacityAndClosesItselfWhenDone) {
  bool windowDeleted = false;
  auto* window = new TestWindow();
  window->deleted = &windowDeleted;
  window->SetOpacity(0.0f);
  // A fade of 0.5 seconds raises the opacity by 2 per second: 0.125 s adds 0.25, the next 0.25 s
  // brings 0.75, and the last step would reach 1.25 but stops at 1.
  auto* fade = new CWindowFadeIn(0.5f);
  window->AddChild(fade, 0, nullptr, 0, 0, kPlaceNoGrow);
  // The test updates the window, not the animator: as a child, the animator gets its time through
  // the window's Update.
  window->Update(0.125f);
  EXPECT_FLOAT_EQ(window->GetOpacity(), 0.25f);
  window->Update(0.25f);
  EXPECT_FLOAT_EQ(window->GetOpacity(), 0.75f);
  EXPECT_TRUE(window->HasChildren());
  window->Update(0.25f);
  EXPECT_FLOAT_EQ(window->GetOpacity(), 1.0f) << "kept at 1";
  EXPECT_FALSE(window->HasChildren()) << "the animator closed itself";
  EXPECT_FALSE(windowDeleted);
  // With the animator gone, a further update must leave the opacity alone.
  window->Update(0.25f);
  EXPECT_FLOAT_EQ(window->GetOpacity(), 1.0f);
  delete window;
  EXPECT_TRUE(windowDeleted);
}

TEST_F(WindowDrawingTest, AFadeOutClosesItsWindowWhenTheOpacityReachesZeroOrTheTimeIsUp) {
  struct Case {
    const char* name;
    float seconds;
    float startOpacity;
    float step;
    int steps;          // the window closes at the last one
    bool roundingRest;  // the last step leaves the opacity above 0
  };
  // The fade lowers the opacity by 1 / seconds per second. In the first case that is 0.2 a step,
  // so five steps would reach 0 exactly, but float rounding leaves a little over. In the third,
  // 0.5 falls by 0.25 a step and reaches 0 after two steps, half a second before the time is up.
  const Case cases[] = {
      {"0.1 s in steps of 0.02: time up, opacity not yet 0", 0.1f, 1.0f, 0.02f, 5, true},
      {"0.7 s in steps of 0.1: time up, opacity not yet 0", 0.7f, 1.0f, 0.1f, 7, true},
      {"opacity reaches 0 before the time", 1.0f, 0.5f, 0.25f, 2, false},
      {"one step longer than the fade", 0.1f, 1.0f, 0.5f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    // An owner holds the faded window, so the window's own Update may
    // close it.
    TestWindow owner;
    auto* window = new TestWindow();
    window->deleted = &deleted;
    owner.AddChild(window, 0, nullptr, 0, 0, kPlaceNoGrow);
    window->SetOpacity(c.startOpacity);
    window->AddChild(new CWindowFadeOut(c.seconds), 0, nullptr, 0, 0, kPlaceNoGrow);
    // Runs all steps but the last; with a single step the loop is skipped.
    for (int i = 0; i + 1 < c.steps; ++i) {
      window->Update(c.step);
      ASSERT_FALSE(deleted) << "closed early at step " << i;
      EXPECT_GT(window->GetOpacity(), 0.0f);
      EXPECT_LT(window->GetOpacity(), 1.0f);
    }
    // Works out beforehand what the last step will leave. As that is still above 0, waiting for
    // the opacity alone would keep the window open, so the elapsed time has to close it.
    if (c.roundingRest) {
      EXPECT_GT(window->GetOpacity() + c.step * (-1.0f / c.seconds), 0.0f) << "the case's premise";
    }
    // The window is deleted inside this call, so the checks after it read the flag and the owner
    // and no longer touch the pointer.
    window->Update(c.step);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(owner.HasChildren());
  }
}

}  // namespace
