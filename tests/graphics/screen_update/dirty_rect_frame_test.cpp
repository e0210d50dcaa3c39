#include "graphics/screen_update/dirty_rect_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_classes.h"
#include "tests/graphics/support/test_blit_types.h"

namespace {

// Written as left, top, right, bottom. Right and bottom are exclusive, so a single pixel at (40,3)
// reads "(40,3,41,4)".
std::string Text(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

std::string Text(const std::vector<Rect>& rects) {
  std::string text;
  for (const Rect& r : rects) text += Text(r);
  return text;
}

// The dirty tiles of a grid, each as its box in grid coordinates.
std::string DirtyBoxes(const DirtyTileGrid& grid) {
  std::vector<Rect> boxes;
  for (uint32_t r = 0; r < grid.GetRowCount(); ++r)
    for (uint32_t c = 0; c < grid.GetColumnCount(); ++c) {
      const DirtyTile* t = grid.GetTile(static_cast<int32_t>(c), static_cast<int32_t>(r));
      if (t->dirty) {
        // A tile's box is relative to the tile's own corner, so the tile position is added. A mark
        // from x = 40 lies in column 1 with left = 8, and 32 + 8 gives 40 again.
        const int32_t x = static_cast<int32_t>(c) * 32, y = static_cast<int32_t>(r) * 32;
        boxes.push_back({x + t->left, y + t->top, x + t->right, y + t->bottom});
      }
    }
  return Text(boxes);
}

int DirtyCount(const DirtyTileGrid& grid) {
  int count = 0;
  for (uint32_t r = 0; r < grid.GetRowCount(); ++r)
    for (uint32_t c = 0; c < grid.GetColumnCount(); ++c)
      count += grid.IsDirty(static_cast<int32_t>(c), static_cast<int32_t>(r));
  return count;
}

// Row offsets count pixels, not bytes, hence the factor 2 over the whole sum. Coordinates are not
// checked, so they must lie inside the frame.
uint16_t Pixel16(const CFrame& frame, int32_t x, int32_t y) {
  uint16_t value;
  std::memcpy(&value, frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), 2);
  return value;
}

void SetPixel16(CFrame& frame, int32_t x, int32_t y, uint16_t value) {
  std::memcpy(frame.GetPixels() + 2 * (frame.GetRowOffsets()[y] + x), &value, 2);
}

// Writes straight into the buffer and so leaves the dirty grids alone. The tests rely on this to
// change a picture behind the frame's back and then see which areas Clear touches.
void FillFrame16(CFrame& frame, uint16_t value) {
  for (int32_t y = 0; y < frame.GetHeight(); ++y)
    for (int32_t x = 0; x < frame.GetWidth(); ++x) SetPixel16(frame, x, y, value);
}

// Stands in for the screen frame: a 16-bit frame whose single-pixel reads
// and writes work on its own buffer, and which logs the blits it receives.
class CStandInScreen : public CFrame {
 public:
  std::vector<Rect> blits;

  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override {
    // The rectangle is logged as it was received, before the base class gets the non-const
    // pointer. It is dereferenced here, so callers must pass a target rectangle.
    blits.push_back(*targetRect);
    return CFrame::Blit(source, sourceRect, targetRect, blitType);
  }
  bool GetPixel(int32_t x, int32_t y, Color* color) const override {
    color->SetFrom565(Pixel16(*this, x, y));
    return true;
  }
  void PlotPixel(int32_t x, int32_t y, const Color* color) override { SetPixel16(*this, x, y, color->packed); }
};

// The value expected at pixel (0,0) of a surface after a full copy. It is not zero, so the pixel
// no longer reads as black, which would ask for another full copy.
constexpr uint16_t kMarker = Color::Constant(8, 8, 8, 255).packed;

class DirtyRectFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RoutineCalls().clear();
    // Tests pass this blit type by address, and it must also sit in the list at kBlitTypeNormal.
    // The assertion ends the test at once if it lands elsewhere.
    ASSERT_EQ(GetBlitTypeList().Add("Normal", &normal), kBlitTypeNormal);
  }

  // A frame whose grids are all clean.
  void MakeClean(CDirtyRectFrame& frame, int32_t width, int32_t height, uint32_t buffers) {
    frame.Create(width, height, 16);
    // Has to follow Create, which marks every tile dirty. Setting the count leaves the grids clean
    // and makes buffer 0 current.
    frame.SetBufferCount(buffers);
  }

  CopyBlitType normal;
};

}  // namespace

TEST_F(DirtyRectFrameTest, SetUpSizesAndMarksTheGrids) {
  CDirtyRectFrame frame;
  EXPECT_EQ(frame.GetBufferCount(), 3u);
  EXPECT_EQ(frame.GetMode(), 0);
  EXPECT_EQ(frame.GetClearColor().GetBGRA(), 0xFF000000u);
  EXPECT_EQ(frame.GetBackgroundFrame(), nullptr);
  EXPECT_EQ(frame.GetAccumulatedGrid().GetColumnCount(), 0u);

  frame.Create(800, 600, 16);
  EXPECT_EQ(frame.GetWidth(), 800);
  for (uint32_t b = 0; b < 3; ++b) {
    // 800 / 32 is 25 columns; 600 / 32 is 18.75, so a partly filled 19th row is needed.
    EXPECT_EQ(DirtyCount(frame.GetChangeGrid(b)), 25 * 19);
    EXPECT_EQ(DirtyCount(frame.GetPreviousGrid(b)), 0);
    EXPECT_EQ(frame.GetBrightnessFactor(b), 1.0f);
  }
  EXPECT_EQ(DirtyCount(frame.GetAccumulatedGrid()), 25 * 19);

  frame.AdvanceBuffer();
  EXPECT_EQ(frame.GetCurrentBuffer(), 1u);
  frame.SetBufferCount(2);  // clean, back to buffer 0
  EXPECT_EQ(frame.GetCurrentBuffer(), 0u);
  EXPECT_EQ(DirtyCount(frame.GetChangeGrid(0)), 0);
  EXPECT_EQ(DirtyCount(frame.GetAccumulatedGrid()), 0);
  EXPECT_EQ(frame.GetChangeGrid(1).GetRowCount(), 19u);
  // Two steps with two buffers wrap around: 0, 1, 0.
  frame.AdvanceBuffer();
  frame.AdvanceBuffer();
  EXPECT_EQ(frame.GetCurrentBuffer(), 0u);

  // There is always a current buffer.
  frame.SetBufferCount(0);
  // A count of 0 is raised to 1, and advancing then stays on buffer 0.
  EXPECT_EQ(frame.GetBufferCount(), 1u);
  frame.AdvanceBuffer();
  EXPECT_EQ(frame.GetCurrentBuffer(), 0u);

  CFrame background;
  frame.SetBackgroundFrame(&background);
  EXPECT_EQ(frame.GetBackgroundFrame(), &background);
  // A new background invalidates the whole picture, since the old one may show anywhere.
  EXPECT_EQ(DirtyCount(frame.GetChangeGrid(0)), 25 * 19);

  // Setting the count again wipes the marks left by the new background. Without it the small area
  // below would disappear inside tiles that are already fully dirty.
  frame.SetBufferCount(3);
  const Rect area{10, 10, 40, 12};
  frame.InvalidateRect(&area);
  // InvalidateRect marks all buffers, not just the current one. The area from x = 10 to 40 crosses
  // the tile border at 32 and so gives two boxes.
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(b)), "(10,10,32,12)(32,10,40,12)");
  EXPECT_EQ(DirtyBoxes(frame.GetAccumulatedGrid()), "(10,10,32,12)(32,10,40,12)");

  RegisterGraphicsClasses();
  CClassInfo* info = CDirtyRectFrame::SGetClassInfo();
  EXPECT_STREQ(info->GetName(), "CDirtyRectFrame");
  EXPECT_EQ(info->GetBase(), CFrame::SGetClassInfo());
  EXPECT_TRUE(info->CanCreate());
}

TEST_F(DirtyRectFrameTest, DrawingMarksTheCurrentBufferAndTheAccumulatedArea) {
  const Color red(255, 0, 0, 255);
  const uint8_t table[256] = {};
  struct Case {
    const char* name;
    std::function<void(CDirtyRectFrame&)> draw;
    const char* boxes;
  };
  // Integer lines include both end points in either order: (50,20) to (30,2) covers (30,2,51,21),
  // split at x = 32. Float lines get a wider margin: x from 3.0 to 10.5 becomes 2 to 13, and y
  // from 5.25 to 7.0 becomes 4 to 9. FillBytes marks nothing although it writes pixels, and a
  // pixel outside the frame leaves no mark.
  const std::vector<Case> cases{
      {"pixel", [&](CDirtyRectFrame& f) { f.PlotPixel(40, 3, &red); }, "(40,3,41,4)"},
      {"line, ends swapped", [&](CDirtyRectFrame& f) { f.DrawLine(50, 20, 30, 2, &red); }, "(30,2,32,21)(32,2,51,21)"},
      {"float line", [&](CDirtyRectFrame& f) { f.DrawLineF(10.5f, 5.25f, 3.0f, 7.0f, &red); }, "(2,4,13,9)"},
      {"fill",
       [&](CDirtyRectFrame& f) {
         Rect r{0, 0, 5, 6};
         f.FillRect(&r, &red);
       },
       "(0,0,5,6)"},
      {"remap",
       [&](CDirtyRectFrame& f) {
         Rect r{33, 33, 34, 35};
         f.RemapRect(&r, table);
       },
       "(33,33,34,35)"},
      {"clear",
       [&](CDirtyRectFrame& f) {
         Rect r{70, 0, 75, 1};
         f.ClearRect(&r);
       },
       "(70,0,75,1)"},
      {"fill all", [&](CDirtyRectFrame& f) { f.Fill(&red); },
       "(0,0,32,32)(32,0,64,32)(64,0,96,32)(0,32,32,64)(32,32,64,64)(64,32,96,64)"},
      {"bytes mark nothing", [&](CDirtyRectFrame& f) { f.FillBytes(7); }, ""},
      {"pixel outside", [&](CDirtyRectFrame& f) { f.PlotPixel(-1, 5, &red); }, ""},
  };
  for (const Case& c : cases) {
    CDirtyRectFrame frame;
    MakeClean(frame, 96, 64, 3);
    // With buffer 1 current, a mark that wrongly went to buffer 0 or to all buffers would show up.
    frame.AdvanceBuffer();  // buffer 1 is current
    c.draw(frame);
    EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(1)), c.boxes) << c.name;
    EXPECT_EQ(DirtyBoxes(frame.GetAccumulatedGrid()), c.boxes) << c.name;
    EXPECT_EQ(DirtyCount(frame.GetChangeGrid(0)) + DirtyCount(frame.GetChangeGrid(2)), 0) << c.name;
  }
}

TEST_F(DirtyRectFrameTest, BlitsAndPixelRequestsMarkByMode) {
  CFrame sprite;
  sprite.Create(8, 8, 16);
  struct Case {
    int32_t mode;
    const char* current;      // change grid of the current buffer (1)
    const char* other;        // change grid of buffer 0
    const char* accumulated;  // accumulated grid
  };
  // The blit lands at (28, -2): the frame cuts it to (28, 0, 36, 6).
  const std::vector<Case> blits{
      {0, "(28,0,32,6)(32,0,36,6)", "", "(28,0,32,6)(32,0,36,6)"},
      {3, "(28,0,32,6)(32,0,36,6)", "(28,0,32,6)(32,0,36,6)", ""},
      {4, "", "", ""},
      {1, "", "", ""},
  };
  for (const Case& c : blits) {
    CDirtyRectFrame frame;
    MakeClean(frame, 96, 64, 2);
    frame.AdvanceBuffer();
    frame.SetMode(c.mode);
    // The log is shared by all cases, so it is emptied to let each one count its own single call.
    RoutineCalls().clear();
    EXPECT_TRUE(frame.BlitAt(sprite, 28, -2, &normal));
    EXPECT_EQ(RoutineCalls().size(), 1u) << c.mode;  // drawn in every one of these modes
    EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(1)), c.current) << c.mode;
    EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(0)), c.other) << c.mode;
    EXPECT_EQ(DirtyBoxes(frame.GetAccumulatedGrid()), c.accumulated) << c.mode;
  }

  // Asking for pixels marks the requested rectangle, because the caller may write there. Mode 4
  // differs from its blit case: a request enters the accumulated grid, while a blit leaves no mark
  // at all.
  const std::vector<Case> requests{
      {0, "(1,2,3,4)", "", "(1,2,3,4)"}, {2, "", "", ""}, {3, "(1,2,3,4)", "(1,2,3,4)", ""},
      {4, "", "", "(1,2,3,4)"},          {5, "", "", ""},
  };
  for (const Case& c : requests) {
    CDirtyRectFrame frame;
    MakeClean(frame, 96, 64, 2);
    frame.AdvanceBuffer();
    frame.SetMode(c.mode);
    Rect rect{1, 2, 3, 4};
    // The result is the start of the whole buffer, not the rectangle's first pixel; callers must
    // still add the row offset.
    EXPECT_EQ(frame.GetPixelsForRect(&rect), frame.GetPixels());
    EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(1)), c.current) << c.mode;
    EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(0)), c.other) << c.mode;
    EXPECT_EQ(DirtyBoxes(frame.GetAccumulatedGrid()), c.accumulated) << c.mode;
  }
}

TEST_F(DirtyRectFrameTest, ModeTwoDrawsOnlyInsideDirtyTiles) {
  CFrame layer;
  layer.Create(96, 64, 16);
  FillFrame16(layer, 0x1234);
  CDirtyRectFrame frame;
  MakeClean(frame, 96, 64, 1);
  frame.SetMode(2);

  // Over clean tiles nothing is drawn.
  EXPECT_TRUE(frame.BlitAt(layer, 0, 0, &normal));
  EXPECT_TRUE(RoutineCalls().empty());

  // Two dirty areas: only they receive the layer, and nothing new is marked.
  const Rect first{0, 0, 64, 32}, second{70, 40, 80, 50};
  // The areas are marked in mode 0, and mode 2 is switched back on for the blit.
  frame.SetMode(0);
  frame.InvalidateRect(&first);
  frame.InvalidateRect(&second);
  frame.SetMode(2);
  EXPECT_TRUE(frame.BlitAt(layer, 0, 0, &normal));
  std::vector<Rect> targets;
  for (const RoutineCall& call : RoutineCalls()) targets.push_back(call.target);
  EXPECT_EQ(Text(targets), "(0,0,64,32)(70,40,80,50)");
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      const bool inside = (x < 64 && y < 32) || (x >= 70 && x < 80 && y >= 40 && y < 50);
      // Pixels outside the two areas keep the 0 they have had since Create.
      ASSERT_EQ(Pixel16(frame, x, y), inside ? 0x1234 : 0) << x << "," << y;
    }
  EXPECT_EQ(DirtyBoxes(frame.GetAccumulatedGrid()), "(0,0,32,32)(32,0,64,32)(70,40,80,50)");

  // The last column of the blit's tile range starts a piece of its own: a
  // blit ending at x = 63 reaches column 1 as its last and draws two parts.
  RoutineCalls().clear();
  // The full-width blit above had column 2 as its last, so columns 0 and 1 could join into
  // (0,0,64,32). Here 62 / 32 makes column 1 the last, and its piece ends at the blit's own edge,
  // 63.
  Rect sourceRect{0, 0, 63, 32}, targetRect{0, 0, 63, 32};
  EXPECT_TRUE(frame.Blit(layer, &sourceRect, &targetRect, &normal));
  targets.clear();
  for (const RoutineCall& call : RoutineCalls()) targets.push_back(call.target);
  EXPECT_EQ(Text(targets), "(0,0,32,32)(32,0,63,32)");
}

TEST_F(DirtyRectFrameTest, ClearRestoresTheDrawnAreaFromTheBackground) {
  CFrame background;
  background.Create(96, 64, 16);
  FillFrame16(background, 0xBEEF);
  CFrame sprite;
  sprite.Create(10, 10, 16);
  FillFrame16(sprite, 0x0F0F);

  CDirtyRectFrame frame;
  frame.Create(96, 64, 16);
  frame.SetBackgroundFrame(&background);
  frame.Clear();  // everything was marked: the whole background comes in
  EXPECT_EQ(Pixel16(frame, 95, 63), 0xBEEF);
  EXPECT_EQ(DirtyCount(frame.GetAccumulatedGrid()), 0);

  // Empties the change grid too, so the check further down sees nothing but the two sprites.
  frame.SetBufferCount(1);
  frame.BlitAt(sprite, 20, 25, &normal);
  frame.BlitAt(sprite, 80, 0, &normal);
  FillFrame16(background, 0x5555);  // only restored areas show the change
  RoutineCalls().clear();
  frame.Clear();
  std::vector<Rect> restored;
  for (const RoutineCall& call : RoutineCalls()) restored.push_back(call.target);
  // The first sprite covers (20,25,30,35) and crosses the row border at y = 32, so it comes back
  // in two pieces. The second sprite is listed between them because tile row 0 is finished before
  // row 1.
  EXPECT_EQ(Text(restored), "(20,25,30,32)(80,0,90,10)(20,32,30,35)");
  EXPECT_EQ(Pixel16(frame, 20, 25), 0x5555);
  EXPECT_EQ(Pixel16(frame, 29, 34), 0x5555);
  // x = 30 is the exclusive right edge of the sprite, so this pixel still shows the earlier
  // background.
  EXPECT_EQ(Pixel16(frame, 30, 34), 0xBEEF);
  EXPECT_EQ(DirtyCount(frame.GetAccumulatedGrid()), 0);
  // The restore itself is not a change of the picture.
  EXPECT_EQ(DirtyBoxes(frame.GetChangeGrid(0)), "(20,25,30,32)(80,0,90,10)(20,32,30,35)");

  // The bounds override limits the restore.
  const Rect playArea{0, 0, 85, 64};
  frame.SetBoundsOverride(&playArea);
  frame.BlitAt(sprite, 80, 0, &normal);  // cut to the override
  RoutineCalls().clear();
  // With the whole frame marked, the override alone decides how far the restore reaches.
  frame.InvalidateAll();
  FillFrame16(background, 0x7777);
  frame.Clear();
  EXPECT_EQ(Pixel16(frame, 84, 0), 0x7777);
  // Column 85 lies just outside the override and keeps 0x5555, which the previous Clear put there.
  EXPECT_EQ(Pixel16(frame, 85, 0), 0x5555);
  // The frame keeps the pointer it was given, so the override is taken off before playArea goes
  // out of scope.
  frame.SetBoundsOverride(nullptr);
}

TEST_F(DirtyRectFrameTest, ClearReadsOnlyInsideASmallerBackground) {
  CFrame background;
  background.Create(40, 20, 16);
  FillFrame16(background, 0xAAAA);
  CDirtyRectFrame frame;
  frame.Create(96, 64, 16);
  frame.SetBackgroundFrame(&background);
  frame.Clear();  // AddressSanitizer reports any read past the background
  std::vector<Rect> restored;
  for (const RoutineCall& call : RoutineCalls()) restored.push_back(call.source);
  // Of the whole dirty frame, one piece is left after cutting to 40 by 20. The second tile row
  // starts at y = 32, below the background, and causes no blit.
  EXPECT_EQ(Text(restored), "(0,0,40,20)");
  EXPECT_EQ(Pixel16(frame, 39, 19), 0xAAAA);
  EXPECT_EQ(Pixel16(frame, 40, 19), 0);
  EXPECT_EQ(Pixel16(frame, 39, 20), 0);
}

TEST_F(DirtyRectFrameTest, ClearWithoutBackgroundUsesTheClearColour) {
  // The frame's own clear and fill do the work here.
  CDirtyRectFrame frame;
  MakeClean(frame, 96, 64, 1);
  FillFrame16(frame, 0xFFFF);
  const Rect area{5, 5, 40, 10};
  frame.InvalidateRect(&area);
  frame.SetClearColor(0, 0, 0, 0);
  frame.Clear();
  EXPECT_EQ(Pixel16(frame, 5, 5), 0);
  EXPECT_EQ(Pixel16(frame, 39, 9), 0);
  EXPECT_EQ(Pixel16(frame, 40, 9), 0xFFFF);
  EXPECT_EQ(Pixel16(frame, 4, 5), 0xFFFF);

  // The first Clear emptied the accumulated grid, so the area has to be marked again for the
  // second colour.
  frame.InvalidateRect(&area);
  frame.SetClearColor(255, 255, 255, 255);
  FillFrame16(frame, 0);
  frame.Clear();
  const Color white(255, 255, 255, 255);
  EXPECT_EQ(Pixel16(frame, 5, 5), white.packed);
  EXPECT_EQ(Pixel16(frame, 40, 9), 0);
}

TEST_F(DirtyRectFrameTest, CopiesChangesAndWhatEachBufferShowedLastTime) {
  CDirtyRectFrame frame;
  frame.Create(96, 64, 16);
  CFrame background;
  background.Create(96, 64, 16);
  FillFrame16(background, 0x2222);
  frame.SetBackgroundFrame(&background);
  CFrame sprite;
  sprite.Create(10, 10, 16);
  FillFrame16(sprite, 0x0F0F);

  // One surface per buffer of the flip chain.
  CStandInScreen surfaces[3];
  for (CStandInScreen& s : surfaces) s.Create(96, 64, 16);
  // Plays one round of the flip chain and returns what was copied. Clear comes first, to remove
  // the last round's drawing before the new one. The surface must be picked before AdvanceBuffer,
  // which moves on to the next buffer.
  auto show = [&](const std::function<void()>& draw) {
    frame.Clear();
    draw();
    CStandInScreen& surface = surfaces[frame.GetCurrentBuffer()];
    surface.blits.clear();
    frame.CopyChangesTo(surface, &normal);
    frame.AdvanceBuffer();
    return Text(surface.blits);
  };
  // The first rounds copy everything: all was invalid, and each surface's
  // first pixel still reads black.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(show([] {}), "(0,0,96,32)(0,32,96,64)");
  for (CStandInScreen& s : surfaces) {
    EXPECT_EQ(Pixel16(s, 0, 0), kMarker);
    EXPECT_EQ(Pixel16(s, 95, 63), 0x2222);
  }
  // Coming back, each buffer copies what it received last time once more.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(show([] {}), "(0,0,96,32)(0,32,96,64)");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(show([] {}), "");

  // A sprite shown by buffer 0 is erased there when buffer 0 comes back.
  EXPECT_EQ(show([&] { frame.BlitAt(sprite, 40, 20, &normal); }), "(40,20,50,30)");
  EXPECT_EQ(Pixel16(surfaces[0], 40, 20), 0x0F0F);
  // Buffers 1 and 2 never received the sprite, and drawing marked buffer 0 alone, so there is
  // nothing to copy for them.
  EXPECT_EQ(show([] {}), "");
  EXPECT_EQ(show([] {}), "");
  // Buffer 0 has no new change, but its previous grid still holds the sprite's area. Clear has put
  // the background back there, so copying the area again erases the sprite from the surface.
  EXPECT_EQ(show([] {}), "(40,20,50,30)");
  EXPECT_EQ(Pixel16(surfaces[0], 40, 20), 0x2222);
  EXPECT_EQ(show([] {}), "");

  // Changes that reach past the target are cut to its size.
  CStandInScreen small;
  small.Create(50, 30, 16);
  const Rect everything{0, 0, 96, 64};
  frame.InvalidateRect(&everything);
  frame.CopyChangesTo(small, &normal);
  // Both strips are cut to 50 by 30. The second starts at y = 32, past the target's height, and
  // drops out.
  EXPECT_EQ(Text(small.blits), "(0,0,50,30)");
}

TEST_F(DirtyRectFrameTest, ABlackFirstPixelOrANewBrightnessCopiesEverything) {
  CDirtyRectFrame frame;
  MakeClean(frame, 96, 64, 2);
  CStandInScreen screen;
  screen.Create(96, 64, 16);
  // A first pixel that is not black keeps the surface from being taken for a cleared one.
  SetPixel16(screen, 0, 0, kMarker);

  frame.CopyChangesTo(screen, &normal);
  EXPECT_TRUE(screen.blits.empty());
  SetPixel16(screen, 0, 0, 0);  // the surface was cleared
  frame.CopyChangesTo(screen, &normal);
  EXPECT_EQ(Text(screen.blits), "(0,0,96,32)(0,32,96,64)");
  EXPECT_EQ(Pixel16(screen, 0, 0), kMarker);

  // The screen's brightness: only the screen frame's factor counts.
  static CStandInScreen* s_Screen = nullptr;
  static float s_Factor = 1.0f;
  s_Screen = &screen;
  s_Factor = 1.0f;
  SetScreenBrightnessQuery([](const CFrameInterface* target, float* factor) {
    // Returning false means there is no factor for this target, which then causes no extra
    // copying.
    if (target != s_Screen) return false;
    *factor = s_Factor;
    return true;
  });
  // Drops the area remembered from the full copy above; otherwise buffer 0 would copy it once
  // more.
  frame.SetBufferCount(2);
  auto copy = [&] {
    screen.blits.clear();
    frame.CopyChangesTo(screen, &normal);
    frame.AdvanceBuffer();
    return Text(screen.blits);
  };
  EXPECT_EQ(copy(), "");
  EXPECT_EQ(copy(), "");
  s_Factor = 0.5f;
  EXPECT_EQ(copy(), "(0,0,96,32)(0,32,96,64)");
  EXPECT_EQ(frame.GetBrightnessFactor(0), 0.5f);
  // The factor is stored per buffer. Buffer 1 still has 1.0 and takes over 0.5, with a full copy
  // of its own, on its next turn.
  EXPECT_EQ(frame.GetBrightnessFactor(1), 1.0f);
  EXPECT_EQ(copy(), "(0,0,96,32)(0,32,96,64)");
  EXPECT_EQ(frame.GetBrightnessFactor(1), 0.5f);
  // Each buffer then copies its last area once more, then nothing.
  EXPECT_EQ(copy(), "(0,0,96,32)(0,32,96,64)");
  EXPECT_EQ(copy(), "(0,0,96,32)(0,32,96,64)");
  EXPECT_EQ(copy(), "");

  // Another frame is not the screen: its factor is never asked.
  CStandInScreen other;
  other.Create(96, 64, 16);
  SetPixel16(other, 0, 0, kMarker);
  s_Factor = 2.0f;
  frame.CopyChangesTo(other, &normal);
  // The factor 2.0 differs from the stored one and would force a full copy if it were applied to
  // this target.
  EXPECT_TRUE(other.blits.empty());
}

TEST_F(DirtyRectFrameTest, TheBoundsOverrideStaysInsideTheFrame) {
  CDirtyRectFrame frame;
  MakeClean(frame, 96, 64, 1);
  Rect bounds;
  const Rect inside{10, 10, 50, 40};
  frame.SetBoundsOverride(&inside);
  frame.GetBounds(&bounds);
  EXPECT_EQ(bounds, inside);
  // The override is held by address, not copied, so the rectangle must outlive its use by the
  // frame.
  EXPECT_EQ(frame.GetBoundsOverride(), &inside);

  // Blits clip to the override.
  CFrame sprite;
  sprite.Create(20, 20, 16);
  FillFrame16(sprite, 0x4321);
  EXPECT_TRUE(frame.BlitAt(sprite, 40, 0, &normal));
  // The sprite covers (40,0,60,20); the override cuts its top to 10 and its right edge to 50.
  EXPECT_EQ(Text(RoutineCalls().at(0).target), "(40,10,50,20)");

  // An override larger than the frame is cut to it.
  const Rect larger{-20, -20, 500, 500};
  frame.SetBoundsOverride(&larger);
  frame.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 96, 64}));
  EXPECT_TRUE(frame.BlitAt(sprite, 90, 60, &normal));
  // Index 1, because the log still holds the blit above. The sprite's (90,60,110,80) is cut at the
  // frame's edge, not at 500.
  EXPECT_EQ(Text(RoutineCalls().at(1).target), "(90,60,96,64)");

  const Rect away{200, 200, 300, 300};
  frame.SetBoundsOverride(&away);
  frame.GetBounds(&bounds);
  EXPECT_TRUE(bounds.IsEmpty());
  // An override that misses the frame leaves empty bounds, and the blit reports false. That
  // differs from mode 2 over clean tiles, where drawing nothing still returns true.
  EXPECT_FALSE(frame.BlitAt(sprite, 0, 0, &normal));

  // Null removes the override, and the bounds are the whole frame again.
  frame.SetBoundsOverride(nullptr);
  frame.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 96, 64}));
}
