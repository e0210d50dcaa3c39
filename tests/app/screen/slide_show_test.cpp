#include "app/screen/slide_show.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "foundation/files/disk.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/colour/palette.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/tga_file_io.h"
#include "platform/clock/time.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/app/application/test_application.h"
#include "tests/app/screen/screen_fixture.h"
#include "tests/support/fatal_capture.h"

namespace {

using screentest::MakeSolid16;

class SlideShowTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterGraphicsClasses();
    platform::ClearNullEvents();
    // The window is active, so the pump does not pause.
    MainWindowProc(platform::ActivateEvent(true, false));
    screentest::NormalCopy();
    OpenScreen(800, 600, 16);
  }
};

TEST_F(SlideShowTest, SlidesLandCentredAndEachPassCountsADrawnFrame) {
  apptest::ScopedAppFolder folder;
  apptest::TestApplication application;
  CFrame slide;
  MakeSolid16(slide, 640, 480, 0x07E0);
  CSlideShow show;
  show.ShowFrame(&slide, nullptr, nullptr);
  ASSERT_NE(show.GetCurrentSlide(), nullptr);
  EXPECT_EQ(show.GetCurrentSlide()->GetFrame(), &slide);
  EXPECT_EQ(show.GetDestinationRect(), (Rect{80, 60, 720, 540}));
  EXPECT_EQ(Shown16(80, 60), 0x07E0);
  EXPECT_EQ(Shown16(719, 539), 0x07E0);
  EXPECT_EQ(Shown16(79, 60), 0);
  EXPECT_EQ(Shown16(720, 539), 0);
  EXPECT_EQ(GetScreenFrame()->GetFadeLevel(), 1.0f);
  EXPECT_TRUE(GetScreenFrame()->IsFullRedraw());
  EXPECT_GT(application.GetFramesDrawn(), 1);

  // One pixel wider than the screen: -1 / 2 truncates to 0.
  CFrame wide;
  MakeSolid16(wide, 801, 10, 0x001F);
  show.ShowFrame(&wide, nullptr, nullptr);
  EXPECT_EQ(show.GetDestinationRect(), (Rect{0, 295, 801, 305}));
  // An offset moves the picture by that much.
  CFrame moved;
  MakeSolid16(moved, 100, 100, 0xFFFF);
  moved.SetOffset(-10, 5);
  show.ShowFrame(&moved, nullptr, nullptr);
  EXPECT_EQ(show.GetDestinationRect(), (Rect{340, 255, 440, 355}));
  EXPECT_EQ(Shown16(340, 255), 0xFFFF);

  // The end fades to black (seen through the brightness blit types) and
  // lets the slide go.
  show.EndSlide();
  EXPECT_EQ(show.GetCurrentSlide(), nullptr);
  EXPECT_EQ(GetScreenFrame()->GetFadeLevel(), 0.0f);
}

TEST_F(SlideShowTest, FramesWithoutPixelsAreIgnoredAndCompressedOnesAreFatal) {
  CSlideShow show;
  CFrame empty;
  show.ShowFrame(&empty, nullptr, nullptr);
  EXPECT_EQ(show.GetCurrentSlide(), nullptr);
  show.Show(nullptr, nullptr, nullptr);

  CFrame packed;
  packed.SetFormatFlags(kFrame16Bit | kFrameKindRle16);
  testsupport::FatalReport report = testsupport::CaptureFatal([&] { show.ShowFrame(&packed, nullptr, nullptr); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.caption.find("Fatal Error"), std::string::npos);
  EXPECT_EQ(report.text, "CSlideShow frames must not be compressed!");
}

// Waits once to set the slide start, then measures the second wait.
uint32_t MeasureSecondWait(CSlideShow& show) {
  show.WaitForSlideTime();
  const uint32_t start = platform::GetTickCount();
  show.WaitForSlideTime();
  return platform::GetTickCount() - start;
}

TEST_F(SlideShowTest, WaitEndsOnAKeyAndTheKeyGoesNoFurther) {
  CSlideShow show;
  show.m_SlideTime = 3000.0f;  // seconds: only the user ends this wait
  show.WaitForSlideTime();
  platform::QueueNullEvent(platform::KeyDownEvent(57, platform::vk::Space));
  const uint32_t start = platform::GetTickCount();
  show.WaitForSlideTime();
  EXPECT_LT(platform::GetTickCount() - start, 100u);
  EXPECT_EQ(GetKeyboard().GetPressedKey(), 0);
  EXPECT_FALSE(GetKeyboard().IsKeyDown(57));

  // Without anything the slide time runs out (the first wait returns at once).
  CSlideShow timed;
  timed.m_SlideTime = 0.5f;
  const uint32_t first = platform::GetTickCount();
  timed.WaitForSlideTime();
  EXPECT_EQ(platform::GetTickCount(), first);
  const uint32_t waited = MeasureSecondWait(timed) ;
  EXPECT_GE(waited, 500u);
  EXPECT_LT(waited, 550u);
}

TEST_F(SlideShowTest, HeldButtonDoesNotSkipButANewOneDoes) {
  CSlideShow show;
  show.m_SlideTime = 0.5f;
  GetMouse().PressButtons(1);  // held from the previous screen
  EXPECT_GE(MeasureSecondWait(show), 500u);

  show.m_SlideTime = 3000.0f;
  show.WaitForSlideTime();
  platform::QueueNullEvent(platform::MouseButtonEvent(platform::MouseButton::Right, true));
  const uint32_t start = platform::GetTickCount();
  show.WaitForSlideTime();
  EXPECT_LT(platform::GetTickCount() - start, 100u);
}

struct OverlayCall {
  CFrameInterface* frame;
  CStringPairArray* arguments;
};
std::vector<OverlayCall> g_overlayCalls;

// Marks the first pixel, as an overlay's text would change the picture.
void MarkingDrawer(CFrameOverlayOptions&, CFrameInterface& frame, CStringPairArray* arguments) {
  g_overlayCalls.push_back({&frame, arguments});
  if (uint8_t* pixels = frame.GetPixels()) pixels[0] ^= 0xFF;
}

TEST_F(SlideShowTest, OverlaysAreDrawnOnOwnedCopiesNeverOnTheCallersFrame) {
  g_overlayCalls.clear();
  SetSlideOverlayDrawer(&MarkingDrawer);
  CFrame slide;
  MakeSolid16(slide, 64, 32, 0x1234);
  CFrameOverlayOptions overlays;
  auto* arguments = reinterpret_cast<CStringPairArray*>(&overlays);  // passed through untouched
  CSlideShow show;
  for (int round = 0; round < 2; ++round) {
    show.ShowFrame(&slide, &overlays, arguments);
    ASSERT_EQ(g_overlayCalls.size(), static_cast<size_t>(round + 1));
    EXPECT_NE(g_overlayCalls.back().frame, &slide);
    EXPECT_EQ(g_overlayCalls.back().arguments, arguments);
    CSlideHolder* current = show.GetCurrentSlide();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->IsOwned());
    EXPECT_EQ(current->GetFrame()->GetWidth(), 64);
    EXPECT_EQ(current->GetFrame()->GetBitDepth(), 16);
    // The copy holds the slide, with the overlay's mark on it; the caller's
    // frame is untouched.
    const auto* copy = reinterpret_cast<const uint16_t*>(current->GetFrame()->GetPixels());
    EXPECT_EQ(copy[0], 0x1234 ^ 0x00FF);
    EXPECT_EQ(copy[1], 0x1234);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(slide.GetPixels())[0], 0x1234);
    EXPECT_EQ(Shown16(368, 284), 0x1234 ^ 0x00FF);  // the copy is what is shown
  }

  // A slide the show owns at the screen depth is drawn on directly.
  auto* own = new CFrame();
  MakeSolid16(*own, 8, 8, 0x4444);
  show.Show(new CSlideHolder(own, true), &overlays, nullptr);
  EXPECT_EQ(g_overlayCalls.back().frame, own);
}

TEST_F(SlideShowTest, PaletteSlidesFadeThePaletteInAndOut) {
  CFrame slide;
  MakeSolid16(slide, 32, 32, 0x0F0F);
  Palette palette;
  palette.SetKind(1);
  for (int i = 0; i < 256; ++i) palette.SetEntry(i, 50, 60, 70);
  slide.SetPalette(&palette);
  CSlideShow show;
  const uint32_t start = platform::GetTickCount();
  show.ShowFrame(&slide, nullptr, nullptr);
  EXPECT_GE(platform::GetTickCount() - start, 500u);
  EXPECT_EQ(GetScreenFrame()->GetCurrentPalette()[3 * 7 + 2], 50);  // red of entry 7
  EXPECT_EQ(Shown16(400, 300), 0x0F0F);
  show.EndSlide();
  EXPECT_EQ(GetScreenFrame()->GetCurrentPalette()[3 * 7 + 2], 0);
  EXPECT_EQ(show.GetCurrentSlide(), nullptr);
}

// ---- Slides from the "Frames" catalog -------------------------------------------

// A small "Frames" folder: "Logo" (8x4, pure red) whose side file turns
// run-length coding off, as slides need, and "Coded" without a side file, so
// the default options code it.
class CatalogSlideTest : public SlideShowTest {
 protected:
  void SetUp() override {
    SlideShowTest::SetUp();
    SetBaseFolder(dir_.path().c_str());
    SetFrameCompression(false);
    for (const char* name : {"Logo", "Coded"}) {
      CFrame image;
      image.Create(8, 4, 32);
      for (int i = 0; i < 8 * 4; ++i) {
        uint8_t* pixel = image.GetPixels() + i * 4;
        pixel[0] = 0;    // blue
        pixel[1] = 0;    // green
        pixel[2] = 255;  // red
        pixel[3] = 255;
      }
      CreateFolder("Resources", 0);
      CTGAFileIO writer;
      ASSERT_TRUE(writer.Save(image, (std::string("Resources/") + name + ".tga").c_str(), 0));
    }
    dir_.WriteFile("Resources/Logo.txt",
                   "CStandAloneFrame\r\n{\r\n\tRun Length Encode=0\r\n\tCrop Color 0=0\r\n}\r\n");
    GetFrameList().Setup("Frames", "Resources", 0);
    GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
  }
};

TEST_F(CatalogSlideTest, CatalogFramesShowCentredAndMissingOnesOnlyLog) {
  CSlideShow show;
  EXPECT_TRUE(show.ShowCatalogFrame("Logo"));
  ASSERT_NE(show.GetCurrentSlide(), nullptr);
  CFrame* logo = GetFrameList().GetItem(GetFrameList().VirtualArray_Find("Logo"));
  EXPECT_EQ(show.GetCurrentSlide()->GetFrame(), logo);
  EXPECT_FALSE(show.GetCurrentSlide()->IsOwned());
  EXPECT_EQ(show.GetDestinationRect(), (Rect{396, 298, 404, 302}));
  EXPECT_EQ(Shown16(396, 298), 0xF800);
  EXPECT_EQ(Shown16(403, 301), 0xF800);
  EXPECT_EQ(Shown16(395, 298), 0);

  // A name the catalog lacks changes nothing and says so in the log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(show.ShowCatalogFrame("Splash"));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("\"Splash\""), std::string::npos) << log;
  EXPECT_EQ(show.GetCurrentSlide()->GetFrame(), logo);

  // A frame the catalog codes run-length is refused as a slide.
  testsupport::FatalReport report = testsupport::CaptureFatal([&] { show.ShowCatalogFrame("Coded"); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.text, "CSlideShow frames must not be compressed!");
}

TEST_F(CatalogSlideTest, OverlaysOfTheSameNameAreDrawnOnACopy) {
  dir_.WriteFile("Resources/Logo.FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
  g_overlayCalls.clear();
  SetSlideOverlayDrawer(&MarkingDrawer);
  CSlideShow show;
  ASSERT_TRUE(show.ShowCatalogFrame("Logo"));
  ASSERT_EQ(g_overlayCalls.size(), 1u);
  CFrame* logo = GetFrameList().GetItem(GetFrameList().VirtualArray_Find("Logo"));
  EXPECT_NE(g_overlayCalls[0].frame, logo);
  EXPECT_TRUE(show.GetCurrentSlide()->IsOwned());
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(logo->GetPixels())[0], 0xF800);
}

}  // namespace
