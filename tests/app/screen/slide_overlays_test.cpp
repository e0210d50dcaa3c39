// The slide show draws a slide's frame overlays, with their text
// arguments, through the real fonts and blit types.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/slide_show.h"
#include "blit/blit_types.h"
#include "foundation/files/disk.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/overlays/string_pair_array.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/app/screen/screen_fixture.h"
#include "tests/support/catalog_reset.h"
#include "tests/support/game_folder.h"

namespace {

using screentest::MakeSolid16;

// A file that cannot be opened gives an empty string rather than an error, so the caller has to
// test for that. Binary mode keeps the font's bytes unchanged.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SlideOverlaysTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    RegisterGraphicsClasses();
    SetUpBlitTypes();
    platform::ClearNullEvents();
    // The window has to be active, or the message pump would pause while a slide is shown.
    MainWindowProc(platform::ActivateEvent(true, false));
    OpenScreen(800, 600, 16);

    const std::string sans = ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_FALSE(sans.empty()) << "fonts-dejavu-core is not installed";
    // Both the typeface and the font description must be in the folder before the font files are
    // enumerated and the font list is set up below.
    m_Game.WriteFile("Resources/!default.ttf", sans);
    m_Game.WriteFile("Resources/Fonts/Plain.FONT.TXT", "CFont\n{\n\tPoint Size=20\n}\n");
    SetBaseFolder(m_Game.path().c_str());
    // The next listing reads this case's folder, whatever an earlier case listed.
    CGraphicsContext::Current().m_Registries.fontFilesListed = false;
    EnumerateFontFiles();
    GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  }
  void TearDown() override {
    // The font list outlives the test, so it drops this case's entries before the base folder is
    // reset and m_Game is destroyed.
    testsupport::ForgetCatalog(GetFontList());
    SetBaseFolder(nullptr);
    ScreenTest::TearDown();
  }
  // Options with one overlay of the text at (10, 10), 200 wide.
  static void MakeOverlays(CFrameOverlayOptions& options, const char* text) {
    options.ResetToDefaults();
    // Nothing here deletes the overlay: the pointer is handed to the options through AddOverlay.
    auto* overlay = new CFrameOverlayTextOverlay;
    overlay->ResetToDefaults();
    overlay->SetText(CString(text));
    overlay->m_BoundsLeftTop = {10, 10};
    overlay->m_BoundsWidth = 200;
    options.AddOverlay(overlay);
  }

  testsupport::GameFolder m_Game;
};

TEST_F(SlideOverlaysTest, TheSlideCopyCarriesTheOverlaysWithTheirArguments) {
  CFrame slide;
  MakeSolid16(slide, 240, 80, 0x0010);
  CFrameOverlayOptions overlays;
  MakeOverlays(overlays, "Score %s%");
  CStringPairArray arguments;
  // The key is the whole placeholder, both percent signs included, and the number is drawn with a
  // thousands separator: "Score %s%" with 12345 becomes "Score 12,345".
  arguments.AddNumber(CString("%s%"), 12345);

  // What the same overlay with the substituted text draws on a copy.
  CFrame expected;
  // Size and fill must equal the slide's, since every pixel is compared below.
  MakeSolid16(expected, 240, 80, 0x0010);
  CFrameOverlayOptions substituted;
  MakeOverlays(substituted, "Score 12,345");
  // The text is already final, so no arguments are passed.
  substituted.DrawOverlays(expected, nullptr);

  CSlideShow show;
  show.ShowFrame(&slide, &overlays, &arguments);
  CSlideHolder* current = show.GetCurrentSlide();
  ASSERT_NE(current, nullptr);
  // With overlays given, the show must hold a copy; drawing on the caller's frame would leave the
  // text in it.
  ASSERT_NE(current->GetFrame(), &slide);
  const auto* shown = reinterpret_cast<const uint16_t*>(current->GetFrame()->GetPixels());
  const auto* want = reinterpret_cast<const uint16_t*>(expected.GetPixels());
  const auto* caller = reinterpret_cast<const uint16_t*>(slide.GetPixels());
  int32_t textPixels = 0;
  // Rows are read as contiguous, 240 pixels each, so index 245 is pixel 5,1.
  for (int32_t i = 0; i < 240 * 80; ++i) {
    ASSERT_EQ(shown[i], want[i]) << "pixel " << i % 240 << "," << i / 240;
    ASSERT_EQ(caller[i], 0x0010);  // the caller's frame stays clean
    textPixels += shown[i] != 0x0010 ? 1 : 0;
  }
  // Without this, the comparison would also pass if neither frame had any text drawn.
  EXPECT_GT(textPixels, 100);
  // The text lies in the overlay's box.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 240; ++x) ASSERT_EQ(shown[y * 240 + x], 0x0010) << x << "," << y;
}

}  // namespace
