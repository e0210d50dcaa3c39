// The colour picker: the gradient fill (row writer against the pixel by
// pixel reference, with guard bytes), picking in the gradient, the
// lightness slider and the numbers, the swatch and the target colour, the
// window's layout, its events and the drawing of the colour areas.
#include "ui/controls/colour_picker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/system/settings.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_fixture.h"
#include "tests/ui/support/screen_root_test.h"
#include "ui/controls/button.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"

namespace {

using controltest::Only;
using Strings = std::vector<std::string>;

// The alpha is part of the text despite the name, so one string comparison covers all four
// channels and a failure prints them readably.
std::string Rgb(const Color& c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
         std::to_string(c.alpha);
}

// ---- The gradient fill ----

// A plain frame whose rows are `pitch` pixels apart, with a guard row after
// the last one; every byte starts as the guard value.
constexpr uint8_t kGuard = 0xA5;
// The unused pixels at the end of each row catch a writer that runs past the width. They also
// leave row starts unaligned at some depths: 7 pixels wide at 24 bits gives a pitch of 10 pixels,
// or 30 bytes.
constexpr int32_t kPitchSlack = 3;

// Holds a frame over a buffer larger than its picture. The pitch is counted in pixels, not bytes,
// both here and in the guard check, so the two must change together.
struct GuardedFrame {
  GuardedFrame(int32_t width, int32_t height, int32_t depth) : bytesPerPixel(depth / 8) {
    pitch = width + kPitchSlack;
    // The extra row catches writes below the picture. For 7x5 at 24 bits this is 10 * 6 * 3 = 180
    // bytes, of which the picture itself uses 105.
    size = static_cast<size_t>(pitch) * (height + 1) * bytesPerPixel;
    auto* buffer = new uint8_t[size];
    // This has to come before any fill, because the guard check recognises untouched bytes by this
    // value alone.
    std::memset(buffer, kGuard, size);
    frame.SetSize(width, height);
    frame.SetBitDepthFlags(depth);
    frame.SetBuffers(0, buffer, nullptr);
    frame.InitGeometry(pitch, 1);
  }
  const uint8_t* Bytes() const { return frame.GetPixels(); }
  // Whether every byte outside the width x height pixels is still the guard.
  bool GuardsIntact() const {
    const int32_t width = frame.GetWidth();
    // Each byte is mapped back to its pixel, then to a column and a row. At 24 bits with a pitch
    // of 10, byte 21 is pixel 7, column 7 of row 0, which is outside a picture 7 wide. A stray
    // write that happens to store the guard value itself goes unnoticed.
    for (size_t i = 0; i < size; ++i) {
      const size_t pixel = i / bytesPerPixel;
      const bool inside =
          static_cast<int32_t>(pixel % pitch) < width && static_cast<int32_t>(pixel / pitch) < frame.GetHeight();
      if (!inside && Bytes()[i] != kGuard) return false;
    }
    return true;
  }
  CFrame frame;
  int32_t bytesPerPixel;
  int32_t pitch = 0;
  size_t size = 0;
};

TEST(HueGradientFillTest, RowWriterMatchesThePixelByPixelReferenceAndStaysInsideItsRows) {
  // The values include both ends, and 127/128, which is the lightness the slider gives at its last
  // position.
  const float lightnesses[] = {0.0f, 0.125f, 0.5f, 64.0f / 128.0f, 0.75f, 127.0f / 128.0f, 1.0f};
  struct Size {
    int32_t width;
    int32_t height;
  };
  // The first size is the picker's own gradient. The small ones have odd widths or very few rows
  // or columns, where a row writer's start and end handling matters most.
  const Size sizes[] = {{256, 128}, {7, 5}, {33, 2}, {2, 9}};
  for (int32_t depth : {32, 24, 16}) {
    for (const Size& size : sizes) {
      for (float lightness : lightnesses) {
        SCOPED_TRACE("depth " + std::to_string(depth) + " size " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " lightness " + std::to_string(lightness));
        GuardedFrame rows(size.width, size.height, depth);
        GuardedFrame pixels(size.width, size.height, depth);
        FillHueGradient(rows.frame, lightness);
        FillHueGradientByPixel(pixels.frame, lightness);
        EXPECT_TRUE(rows.GuardsIntact());
        // The reference has to stay inside its own picture before it can judge the other fill, so
        // a failure here ends the test instead of going on to the comparison.
        ASSERT_TRUE(pixels.GuardsIntact());
        // The whole buffers are compared, slack and guard row included. This works because both
        // began with the same guard bytes, so a difference anywhere means the fills disagree.
        EXPECT_EQ(std::memcmp(rows.Bytes(), pixels.Bytes(), rows.size), 0);
      }
    }
  }
}

// The fill reaches both ends of its ranges: hue is x / 255 * 360 and saturation is y / 127 for
// this size. Column 85 therefore gives exactly 120 degrees and the last row gives full saturation.
// Picking divides by 256 and 128 instead, so its numbers differ slightly from these.
TEST(HueGradientFillTest, HueRunsAcrossAndSaturationDownFromGrey) {
  GuardedFrame gradient(256, 128, 32);
  FillHueGradient(gradient.frame, 0.5f);
  struct Case {
    int32_t x;
    int32_t y;
    const char* rgba;
  };
  const Case cases[] = {
      {0, 0, "127,127,127,255"},    // saturation 0: grey of the lightness, whatever the hue
      {200, 0, "127,127,127,255"},  //
      {0, 127, "255,0,0,255"},      // hue 0, full saturation: red
      {255, 127, "255,0,0,255"},    // hue 360 comes round to red
      {85, 127, "0,255,0,255"},     // hue 120: green
      {170, 127, "0,0,255,255"},    // hue 240: blue
      {0, 64, "191,63,63,255"},     // half saturation
  };
  for (const Case& c : cases) {
    Color pixel;
    ASSERT_TRUE(gradient.frame.GetPixel(c.x, c.y, &pixel));
    EXPECT_EQ(Rgb(pixel), c.rgba) << c.x << "," << c.y;
  }
}

// Channels are scaled by 255 and cut, not rounded. Half saturation at lightness 0.5 gives 0.25 *
// 255 = 63.75, stored as 63. At lightness 127/128 grey is 253.008, stored as 253, while full
// saturation lifts red to exactly 255 and leaves the others at 251.
TEST(HueGradientFillTest, ColoursAreTruncatedConversionsAndNeverReachWhiteBelowFullLightness) {
  EXPECT_EQ(Rgb(HueColour(0.0f, 1.0f, 0.5f)), "255,0,0,255");
  EXPECT_EQ(Rgb(HueColour(300.0f, 0.0f, 0.5f)), "127,127,127,255");
  EXPECT_EQ(Rgb(HueColour(0.0f, 1.0f, 127.0f / 128.0f)), "255,251,251,255");
  EXPECT_EQ(Rgb(HueColour(0.0f, 0.0f, 127.0f / 128.0f)), "253,253,253,255");
  EXPECT_EQ(Rgb(HueColour(180.0f, 0.5f, 0.5f)), "63,191,191,255");
}

// ---- The window ----

class ColourPickerTest : public controltest::ControlTest {
 protected:
  // Adding the window is what places it, so a test that wants a saved position must write the
  // placement file before calling this.
  ColorPickerWindow* Open() {
    auto* picker = new ColorPickerWindow(root);
    root->AddChild(picker, 0, nullptr, 0, 0, kPlaceNoGrow);
    return picker;
  }
  // A left-button drag step at (dx, dy) from the gradient's top-left.
  static bool DragAt(CHueGradientControl* gradient, int32_t dx, int32_t dy, int buttons = 1) {
    // OnDrag takes points in absolute coordinates, so the offset is added to the absolute
    // rectangle. The null last argument means that no cursor is asked for, which the control has
    // to accept.
    const Rect& r = gradient->GetAbsoluteRect();
    return gradient->OnDrag(SPoint{r.left + dx, r.top + dy}, SPoint{}, buttons, nullptr);
  }
  // The texts come in the order hue, saturation, lightness. Hue is in whole degrees, the other two
  // are scaled to 255, and all are cut: a saturation of 64/128 reads 127.
  static Strings Numbers(ColorPickerWindow* picker) {
    return {picker->GetHueLabel()->GetText(), picker->GetSaturationLabel()->GetText(),
            picker->GetLightnessLabel()->GetText()};
  }
};

TEST_F(ColourPickerTest, BuildsItsControlsInRowsAtTheRightEdgeOfTheScreen) {
  ColorPickerWindow* picker = Open();
  EXPECT_STREQ(picker->GetText(), "Color");
  EXPECT_NE(picker->GetCloseButton(), nullptr);
  // The numbers start at 0 although the slider stands in the middle and the swatch is grey. Picks
  // fill in the first two and a slider move fills in the third.
  EXPECT_EQ(Numbers(picker), (Strings{"0", "0", "0"}));
  EXPECT_EQ(picker->GetHueLabel()->GetTextJustification(), 0);
  EXPECT_EQ(picker->GetSaturationLabel()->GetTextJustification(), 1);
  EXPECT_EQ(picker->GetLightnessLabel()->GetTextJustification(), 1);

  CJSlider* slider = picker->GetLightnessSlider();
  // Lightness is position / 128 and the last position is 127, so the slider reaches 0.9921875 but
  // not 1. The starting position of 64 gives 0.5, hence the grey of 127 in the swatch.
  EXPECT_EQ(slider->GetRange(), 128);
  EXPECT_EQ(slider->GetStep(), 6);
  EXPECT_EQ(slider->GetPosition(), 64);
  EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), "127,127,127,255");
  EXPECT_EQ(picker->GetSwatch()->GetWidth(), 20);
  EXPECT_EQ(picker->GetSwatch()->GetHeight(), 20);

  // These rectangles are relative to the parent, which is why they can be held against the
  // picker's client width and top inset further down.
  const Rect hue = picker->GetHueLabel()->GetRect();
  const Rect saturation = picker->GetSaturationLabel()->GetRect();
  const Rect lightness = picker->GetLightnessLabel()->GetRect();
  const Rect gradient = picker->GetGradient()->GetRect();
  const Rect swatch = picker->GetSwatch()->GetRect();
  const Rect slide = slider->GetRect();
  CJWindow* hint = picker->FindChildByText("Drag ");
  ASSERT_NE(hint, nullptr);
  const Rect drag = hint->GetRect();
  EXPECT_EQ(gradient.Width(), 256);
  EXPECT_EQ(gradient.Height(), 128);
  // Numbers side by side on top, the gradient, slider and hint stacked
  // under the hue number, the swatch beside the gradient.
  EXPECT_EQ(saturation.top, hue.top);
  // The right and bottom edges are exclusive, so "greater than right - 1" lets two controls touch
  // but not overlap.
  EXPECT_GT(saturation.left, hue.right - 1);
  EXPECT_EQ(lightness.top, hue.top);
  EXPECT_GT(lightness.left, saturation.right - 1);
  EXPECT_EQ(gradient.left, hue.left);
  EXPECT_GT(gradient.top, hue.bottom - 1);
  EXPECT_EQ(slide.left, gradient.left);
  EXPECT_GT(slide.top, gradient.bottom - 1);
  EXPECT_EQ(swatch.top, gradient.top);
  EXPECT_GT(swatch.left, gradient.right - 1);
  EXPECT_EQ(drag.left, slide.left);
  EXPECT_GT(drag.top, slide.bottom - 1);
  // The window grew to hold them all, below its title.
  EXPECT_GE(picker->GetClientWidth(), swatch.right);
  EXPECT_GE(picker->GetHeight(), drag.bottom);
  EXPECT_GE(hue.top, picker->GetTopInset());

  // The fixture's root is just 320 wide, so 640 shows that the window lines up with the screen's
  // edge and not with its parent's.
  EXPECT_EQ(picker->GetRect().left, 640 - picker->GetWidth());
  EXPECT_EQ(picker->GetRect().top, 0);
  EXPECT_STREQ(picker->GetPlacementName(), "ColorPickerWindow");
}

TEST_F(ColourPickerTest, ASavedPlacementWinsOverTheRightEdgeAndIsKeptOnClosing) {
  testsupport::TempDir dir;
  const std::string file = dir / "Editor.ini";
  // The file and both positions must be in place before the picker opens, because it is placed
  // while being added.
  CJWindow::SetPlacementFileName(file.c_str());
  WriteIniInt(file.c_str(), "ColorPickerWindow", "Position X", 12);
  WriteIniInt(file.c_str(), "ColorPickerWindow", "Position Y", 34);
  ColorPickerWindow* picker = Open();
  EXPECT_EQ(picker->GetRect().left, 12);
  EXPECT_EQ(picker->GetRect().top, 34);
  picker->MoveTo(50, 60);
  // The file is read straight after this call with no Update in between, so the position has to be
  // written during Close itself. The default of -1 would show up if a key were missing.
  picker->Close();
  EXPECT_EQ(ReadIniInt(file.c_str(), "ColorPickerWindow", "Position X", -1), 50);
  EXPECT_EQ(ReadIniInt(file.c_str(), "ColorPickerWindow", "Position Y", -1), 60);
}

TEST_F(ColourPickerTest, PickingInTheGradientSetsNumbersSwatchAndTarget) {
  ColorPickerWindow* picker = Open();
  Color target(1, 2, 3, 4);
  // The picker keeps this pointer and writes each pick through it, so the colour must outlive the
  // picking. Setting it also shows the colour's present value in the swatch, alpha included.
  picker->SetTargetColor(&target);
  EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), "1,2,3,4");
  CHueGradientControl* gradient = picker->GetGradient();

  struct Pick {
    int32_t dx;
    int32_t dy;
    Strings numbers;
    const char* rgba;
  };
  // Picks divide by the full width and height, so 360 degrees and full saturation are never
  // reached. For the last pixel, hue is 255 / 256 * 360 = 358.59, shown as 358, and saturation is
  // 127 / 128, shown as 253. The colour comes from the uncut values, which is where the blue of 6
  // comes from. A pick also sets alpha to 255.
  const Pick picks[] = {
      {0, 127, {"0", "253", "0"}, "254,0,0,255"},        // bottom left: nearly full red
      {128, 64, {"180", "127", "0"}, "63,191,191,255"},  // centre: half-saturated cyan
      {200, 0, {"281", "0", "0"}, "127,127,127,255"},    // top edge: grey whatever the hue
      {255, 127, {"358", "253", "0"}, "254,0,6,255"},    // bottom right: just short of 360 and 1
  };
  for (const Pick& pick : picks) {
    SCOPED_TRACE(std::to_string(pick.dx) + "," + std::to_string(pick.dy));
    EXPECT_TRUE(DragAt(gradient, pick.dx, pick.dy));
    EXPECT_EQ(Numbers(picker), pick.numbers);
    EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), pick.rgba);
    EXPECT_EQ(Rgb(target), pick.rgba);
  }
  // Each pick reached the window's parent as the gradient's event.
  EXPECT_EQ(Only(root->events, "~CHueGradientControl"), Strings(4, "~CHueGradientControl:1"));
}

// Valid offsets run from 0 to 255 across and 0 to 127 down, so 256 and 128 are the first ones
// outside. The buttons argument is a bit mask in which 1 is the left button. A refused drag must
// leave the numbers and the target alone and send the parent no event.
TEST_F(ColourPickerTest, DragsOutsideTheGradientOrWithOtherButtonsAreRefused) {
  ColorPickerWindow* picker = Open();
  Color target(1, 2, 3, 4);
  picker->SetTargetColor(&target);
  CHueGradientControl* gradient = picker->GetGradient();
  EXPECT_FALSE(DragAt(gradient, -1, 10));
  EXPECT_FALSE(DragAt(gradient, 10, -1));
  EXPECT_FALSE(DragAt(gradient, 256, 10));
  EXPECT_FALSE(DragAt(gradient, 10, 128));
  EXPECT_FALSE(DragAt(gradient, 10, 10, 2));
  EXPECT_FALSE(DragAt(gradient, 10, 10, 4));
  EXPECT_EQ(Numbers(picker), (Strings{"0", "0", "0"}));
  EXPECT_EQ(Rgb(target), "1,2,3,4");
  EXPECT_TRUE(root->events.empty());
  // Left together with another button still picks.
  EXPECT_TRUE(DragAt(gradient, 10, 10, 3));
  EXPECT_EQ(Rgb(target), Rgb(HueColour(10.0f / 256.0f * 360.0f, 10.0f / 128.0f, 0.5f)));
}

// A sequence catalog whose items are empty sequences made on demand.
class MadeSequenceCatalog : public CSequenceCatalog {
 public:
  // The sequence is handed back both through the out parameter and as the result, and the names
  // passed in are ignored.
  CObject* LoadItemFromFile(const char*, const char*, CObject** out) override {
    auto* sequence = new CSequence;
    *out = sequence;
    return sequence;
  }
  // The test compares pointers, so repeated lookups of one name have to give the same sequence.
  const CSequence* Item(const char* name) { return GetItem(VirtualArray_Find(name)); }
};

TEST_F(ColourPickerTest, GradientShowsTheSetCursorAndTheMovingCursorWhilePicking) {
  MadeSequenceCatalog cursors;
  const char* names[] = {"MouseCursor", "Set XY Cursor", "Moving Cursor"};
  const int indexes[] = {0, 4, 6};
  for (const char* name : names) cursors.AddEntry(name);
  for (int i = 0; i < 3; ++i) CJWindow::RegisterCursor(indexes[i], names[i], &cursors);
  CHueGradientControl* gradient = Add(new CHueGradientControl(root), 10, 20);
  EXPECT_EQ(gradient->GetCursor(SPoint{5, 5}), cursors.Item("Set XY Cursor"));

  const CSequence* cursor = nullptr;
  EXPECT_TRUE(gradient->OnDrag(SPoint{15, 25}, SPoint{}, 1, &cursor));
  EXPECT_EQ(cursor, cursors.Item("Moving Cursor"));
  // Cleared so that the cursor left by the accepted drag cannot hide a write by the refused one,
  // whose x of 5 lies left of the control at 10.
  cursor = nullptr;
  EXPECT_FALSE(gradient->OnDrag(SPoint{5, 25}, SPoint{}, 1, &cursor));
  EXPECT_EQ(cursor, nullptr);
}

TEST_F(ColourPickerTest, SliderChangesLightnessGradientAndNumberButNotTheSwatch) {
  ColorPickerWindow* picker = Open();
  Color target(1, 2, 3, 4);
  picker->SetTargetColor(&target);
  CHueGradientControl* gradient = picker->GetGradient();
  CJSlider* slider = picker->GetLightnessSlider();
  // A pick before the slider moves gives the swatch and the target a known colour, against which
  // an unwanted change would show.
  ASSERT_TRUE(DragAt(gradient, 0, 127));
  const std::string picked = Rgb(target);

  // The slider's own keys move it and notify.
  EXPECT_TRUE(slider->OnKey(windowkeys::kEnd));
  // The End key goes to position 127, and 127 / 128 is exactly 0.9921875. The number beside it is
  // that times 255, cut to 253.
  EXPECT_FLOAT_EQ(gradient->GetLightness(), 0.9921875f);
  EXPECT_EQ(Numbers(picker), (Strings{"0", "253", "253"}));
  EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), picked);
  EXPECT_EQ(Rgb(target), picked);
  // The gradient was filled again at the new lightness.
  GuardedFrame expected(256, 128, gradient->GetGradientFrame()->GetBitDepth());
  // Raw pixel values are compared below, so the reference frame is made with the gradient's own
  // bit depth. The steps of 9 and 13 sample 15 rows and 20 columns instead of testing all 32768
  // pixels.
  FillHueGradientByPixel(expected.frame, 0.9921875f);
  for (int32_t y = 0; y < 128; y += 9) {
    for (int32_t x = 0; x < 256; x += 13) {
      EXPECT_EQ(gradient->GetGradientFrame()->GetPixelValue(x, y), expected.frame.GetPixelValue(x, y));
    }
  }

  // The next pick uses the new lightness.
  ASSERT_TRUE(DragAt(gradient, 0, 127));
  EXPECT_EQ(Rgb(target), Rgb(HueColour(0.0f, 127.0f / 128.0f, 127.0f / 128.0f)));
  // Without this check, a pick that still used the old lightness would be harder to tell from a
  // wrong expectation above.
  EXPECT_NE(Rgb(target), picked);

  EXPECT_TRUE(slider->OnKey(windowkeys::kHome));
  EXPECT_EQ(Numbers(picker)[2], "0");
  EXPECT_FLOAT_EQ(gradient->GetLightness(), 0.0f);
  // Passing false lets the move notify like a key press: the lightness number follows, and this is
  // the third slider event counted below, after End and Home.
  slider->SetPosition(64, false);
  EXPECT_EQ(Numbers(picker)[2], "127");
  EXPECT_EQ(Only(root->events, "~CJSlider"), Strings(3, "~CJSlider:1"));
}

TEST_F(ColourPickerTest, WithoutATargetPicksOnlyReachTheSwatch) {
  ColorPickerWindow* picker = Open();
  // Having no target is allowed: the swatch keeps its starting grey, and a later pick must not
  // write through the null pointer.
  picker->SetTargetColor(nullptr);
  EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), "127,127,127,255");
  EXPECT_TRUE(DragAt(picker->GetGradient(), 0, 127));
  EXPECT_EQ(Rgb(picker->GetSwatch()->GetColour()), "254,0,0,255");
}

TEST_F(ColourPickerTest, TheCloseButtonStillClosesThePicker) {
  ColorPickerWindow* picker = Open();
  // The picker handles events from its own controls, so this makes sure that the close button's
  // event still reaches the general window handling. The window is expected to be gone after the
  // next Update.
  picker->OnEvent(picker->GetCloseButton(), 0);
  root->Update(0.01f);
  EXPECT_FALSE(root->HasChildren());
}

// The outline lies on the outermost pixels of each area and is drawn after the contents, so it
// covers them. With exclusive edges, the swatch from 300 to 320 has its last line at 319.
TEST_F(ColourPickerTest, ColourAreasDrawTheirColoursWithAFocusColourOutline) {
  CHueGradientControl* gradient = Add(new CHueGradientControl(root), 10, 20);
  auto* swatch = Add(new CSelectedColorControl(root), 300, 30);
  swatch->SetColour(Color(9, 8, 7, 255));
  const Strings calls = DrawCalls();
  // The swatch, added last, is the back child and drawn first.
  const Strings expected = {
      "FillRect (300,30,320,50) rgba(9,8,7,255)",  "DrawLine 300,30-319,30 rgba(96,86,79,255)",
      "DrawLine 300,49-319,49 rgba(96,86,79,255)", "DrawLine 300,30-300,49 rgba(96,86,79,255)",
      "DrawLine 319,30-319,49 rgba(96,86,79,255)", "Blit (0,0,256,128) (10,20,266,148)",
      "DrawLine 10,20-265,20 rgba(96,86,79,255)",  "DrawLine 10,147-265,147 rgba(96,86,79,255)",
      "DrawLine 10,20-10,147 rgba(96,86,79,255)",  "DrawLine 265,20-265,147 rgba(96,86,79,255)",
  };
  EXPECT_EQ(calls, expected);

  gradient->SetShowGradient(false);
  EXPECT_TRUE(Only(DrawCalls(), "Blit").empty());
}

TEST_F(ColourPickerTest, GradientDrawnIntoAFrameShowsItsPixelsInsideTheOutline) {
  // Replaces the fixture's 16 bits before the control is made, so that nothing here is built for
  // the old depth.
  SetScreenBitDepth(32);
  CHueGradientControl* gradient = Add(new CHueGradientControl(root), 10, 20);
  CFrame screen;
  screen.Create(320, 240, 32);
  COffsetClippedProxyFrame frameProxy;
  frameProxy.SetTarget(&screen);
  frameProxy.SetOffset(0, 0);
  Rect all{0, 0, 320, 240};
  frameProxy.SetClipRect(&all);
  root->Draw(&frameProxy);
  struct Case {
    int32_t x;
    int32_t y;
    const char* rgba;
  };
  // The points sit on both sides of the edges: 9 and 266 are just outside, 10 and 265 are on the
  // outline, 11 and 264 are just inside. A null text means that the expected colour is read from
  // the gradient's own frame.
  const Case cases[] = {
      {9, 19, "0,0,0,0"},          // outside: untouched
      {10, 20, "96,86,79,255"},    // the outline's corner
      {265, 147, "96,86,79,255"},  //
      {11, 21, nullptr},           // inside: the gradient's own pixels
      {200, 100, nullptr},         //
      {264, 146, nullptr},         //
      {266, 148, "0,0,0,0"},       //
  };
  for (const Case& c : cases) {
    Color drawn;
    ASSERT_TRUE(screen.GetPixel(c.x, c.y, &drawn));
    Color own;
    if (c.rgba == nullptr) {
      // The gradient's colours; "Normal" keeps the alpha byte of the
      // (cleared) 32-bit target.
      ASSERT_TRUE(gradient->GetGradientFrame()->GetPixel(c.x - 10, c.y - 20, &own));
      own.alpha = 0;
      EXPECT_EQ(Rgb(drawn), Rgb(own)) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(Rgb(drawn), c.rgba) << c.x << "," << c.y;
    }
  }
}

// ---- Under the root window, driven by the mouse ----

class ColourPickerScreenTest : public windowtest::ScreenRootTest {
 protected:
  // Mouse changes reach the windows during Update, so each one needs a step after it before its
  // effect can be checked.
  void Step() {
    platform::AdvanceFakeClock(16);
    root->Update(1.0f / 60.0f);
  }
  void MoveMouse(int32_t x, int32_t y) {
    GetMouse().UpdatePosition(x, y);
    Step();
  }

};

TEST_F(ColourPickerScreenTest, PressingAndDraggingInTheGradientPicksUnderThePointer) {
  auto* picker = new ColorPickerWindow(root);
  root->AddChildOnTop(picker, 0, nullptr, 0, 0, kPlaceNoGrow);
  Color colour(0, 0, 0, 0);
  picker->SetTargetColor(&colour);
  const Rect r = picker->GetGradient()->GetAbsoluteRect();
  // Remembered before the press, because a drag that the gradient failed to take could move the
  // window instead.
  const SPoint windowAt{picker->GetRect().left, picker->GetRect().top};

  // The pointer is moved before the button goes down so that the press lands in the gradient. The
  // press alone must pick: 64 / 256 * 360 = 90 degrees, and 32 / 128 * 255 = 63.75, shown as 63.
  MoveMouse(r.left + 64, r.top + 32);
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  EXPECT_STREQ(picker->GetHueLabel()->GetText(), "90");
  EXPECT_STREQ(picker->GetSaturationLabel()->GetText(), "63");
  EXPECT_EQ(Rgb(colour), Rgb(HueColour(90.0f, 0.25f, 0.5f)));

  // Moving with the button still held picks again, now at 192 / 256 * 360 = 270 degrees and a
  // saturation of 96 / 128 = 0.75.
  MoveMouse(r.left + 192, r.top + 96);
  EXPECT_STREQ(picker->GetHueLabel()->GetText(), "270");
  EXPECT_EQ(Rgb(colour), Rgb(HueColour(270.0f, 0.75f, 0.5f)));
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();

  // Picking never moved the window.
  EXPECT_EQ(picker->GetRect().left, windowAt.x);
  EXPECT_EQ(picker->GetRect().top, windowAt.y);
}

}  // namespace
