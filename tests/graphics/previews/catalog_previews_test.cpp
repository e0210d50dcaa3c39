/*
 * Checks the small pictures a catalog shows for a font and for a set of frame overlays. The
 * fixture writes TGA pictures and overlay texts into the game's Resources folder, and the catalogs
 * are set up over that folder afterwards. A font preview is judged by the rectangles that reach a
 * logging frame. An overlay preview is judged by the pixels of the frame it builds and by its
 * rebuild count, which depends on the time handed to Update.
 */
#include "graphics/previews/catalog_previews.h"

#include <cstring>

#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "tests/graphics/overlays/overlay_fixture.h"

namespace {

class CatalogPreviewTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    SetFrameCompression(false);
  }

  // Resources/<name>.tga: a 32-bit picture of one colour (blue, green,
  // red, alpha = value, 0, 0, 255).
  void WritePicture(const char* name, int32_t width, int32_t height, uint8_t value) {
    CFrame image;
    image.Create(width, height, 32);
    for (int32_t i = 0; i < width * height; ++i) {
      uint8_t* p = image.GetPixels() + 4 * i;
      p[0] = value;
      p[1] = 0;
      p[2] = 0;
      p[3] = 255;
    }
    ASSERT_TRUE(WriteTGAFile(image, (m_Game.path() + "/Resources/" + name + ".tga").c_str(), 0x20 | 3));
  }
  // Resources/<name>.FOO with one left-justified overlay "ab" at (x, y).
  void WriteOverlays(const char* name, int32_t x, int32_t y) {
    CFrameOverlayOptions options;
    options.ResetToDefaults();
    // Handed over to options by AddOverlay below; this helper does not delete it.
    auto* overlay = new CFrameOverlayTextOverlay;
    overlay->ResetToDefaults();
    overlay->SetText(CString("ab"));
    overlay->m_BoundsLeftTop = {x, y};
    options.AddOverlay(overlay);
    uint32_t size = 0;
    // The size comes back through the pointer and bounds the string made below, so the text needs
    // no terminating zero.
    std::unique_ptr<uint8_t[]> bytes = options.WriteTextToMemory(&size);
    m_Game.WriteFile(std::string("Resources/") + name + ".FOO",
                     std::string(reinterpret_cast<const char*>(bytes.get()), size));
  }
  static uint32_t Pixel(CFrame& frame, int32_t x, int32_t y) {
    uint32_t value = 0;
    // Takes the rows as packed, width x 4 bytes each. On a little-endian machine the blue byte
    // lands lowest: the bytes 11 00 00 FF read as 0xFF000011.
    std::memcpy(&value, frame.GetPixels() + 4 * (y * frame.GetWidth() + x), 4);
    return value;
  }
};

TEST_F(CatalogPreviewTest, FontPreviewShowsTheLetterAOfItsFont) {
  MakeFonts({"None", "Plain"});
  // The 7 comes back as the width of the bounds, and as 5 + 7 = 12 in the drawn rectangle.
  Font("Fonts/Plain")->widths['A'] = 7;
  // Entry 0 named "None" shows nothing and leaves the bounds alone.
  CFontPreview none(GetFontList(), 0);
  EXPECT_EQ(none.GetFont(), nullptr);
  // Four different values, so that a write by GetBounds would show.
  Rect bounds{1, 2, 3, 4};
  none.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{1, 2, 3, 4}));
  GlyphLogFrame frame;
  none.Draw(frame, 5, 6);
  EXPECT_TRUE(frame.calls.empty());

  CFontPreview plain(GetFontList(), 1);
  ASSERT_EQ(plain.GetFont(), Font("Fonts/Plain"));
  plain.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 7, 1}));
  plain.Draw(frame, 5, 6);
  ASSERT_EQ(frame.targets.size(), 1u);
  EXPECT_EQ(frame.targets[0], (Rect{5, 6, 12, 7}));
  EXPECT_FLOAT_EQ(frame.blitOpacities[0], m_Mask.GetOpacity());

  // An index past the end takes the first font; the catalog's factory
  // makes the same kind of preview.
  CFontPreview past(GetFontList(), 9);
  // Index 9 of two fonts falls back to entry 0 and hands out its font, although asking for index 0
  // directly gave null above.
  EXPECT_EQ(past.GetFont(), Font("Fonts/None"));
  std::unique_ptr<CAssetPreview> made(GetFontList().GetPreviewFactory()(nullptr, 1));
  ASSERT_NE(dynamic_cast<CFontPreview*>(made.get()), nullptr);
  EXPECT_EQ(static_cast<CFontPreview*>(made.get())->GetFont(), Font("Fonts/Plain"));
}

TEST_F(CatalogPreviewTest, OverlayPreviewDrawsThePictureWithItsOverlaysAndRebuilds) {
  MakeFonts({"Plain"});
  WritePicture("Logo", 40, 30, 0x11);
  WritePicture("Another", 8, 6, 0x22);
  WriteOverlays("Logo", 3, 4);
  WriteOverlays("Nameless", 1, 1);
  GetFrameList().Setup("Frames", "Resources", 0);
  CFrameOverlayCatalog& catalog = GetFrameOverlayList();
  catalog.Setup("Frame Overlay Options", "Resources", 0);
  const int32_t logo = catalog.FindIndex(CString("Logo"));
  ASSERT_GE(logo, 0);

  CFrameOverlayPreview preview(catalog, logo);
  EXPECT_EQ(preview.GetRebuildCount(), 1u);
  CFrame* shown = preview.GetPreviewFrame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetWidth(), 40);
  EXPECT_EQ(shown->GetHeight(), 30);
  EXPECT_EQ(shown->GetBitDepth(), 32);
  Rect bounds;
  preview.GetBounds(&bounds);
  EXPECT_EQ(bounds, (Rect{0, 0, 40, 30}));
  EXPECT_EQ(Pixel(*shown, 0, 0), 0xFF000011u);
  EXPECT_EQ(Pixel(*shown, 3, 4), 0xFFFFFFFFu);   // the overlay's glyphs, white
  EXPECT_EQ(Pixel(*shown, 22, 4), 0xFFFFFFFFu);  // "ab": 20 pixels
  // The text starts at x = 3 and is 20 wide, so 22 is its last column and 23 shows the picture
  // again.
  EXPECT_EQ(Pixel(*shown, 23, 4), 0xFF000011u);

  // An edit of the overlays shows at the first update that reaches a third
  // of a second, not before.
  catalog.GetItem(logo)->GetOverlay(0)->m_BoundsLeftTop = {3, 10};
  preview.Update(0.2f);
  EXPECT_EQ(preview.GetRebuildCount(), 1u);
  EXPECT_EQ(Pixel(*preview.GetPreviewFrame(), 3, 10), 0xFF000011u);
  // 0.2 + 0.14 = 0.34 passes a third of a second.
  preview.Update(0.14f);
  EXPECT_EQ(preview.GetRebuildCount(), 2u);
  EXPECT_EQ(Pixel(*preview.GetPreviewFrame(), 3, 10), 0xFFFFFFFFu);
  // Counting starts over at a rebuild: 0.3 alone is too little, while a sum carried on from the
  // start would be 0.64.
  preview.Update(0.3f);
  EXPECT_EQ(preview.GetRebuildCount(), 2u);

  // Drawn with "Normal" at the point.
  GlyphLogFrame target;
  preview.Draw(target, 7, 8);
  ASSERT_EQ(target.targets.size(), 1u);
  EXPECT_EQ(target.targets[0], (Rect{7, 8, 47, 38}));

  // Options without a frame of their name show the first frame.
  CFrameOverlayPreview nameless(catalog, catalog.FindIndex(CString("Nameless")));
  // The 8 x 6 picture is "Another", the first frame of the list although it was written second.
  EXPECT_EQ(nameless.GetPreviewFrame()->GetWidth(), 8);
  EXPECT_EQ(Pixel(*nameless.GetPreviewFrame(), 0, 0), 0xFF000022u);
  EXPECT_EQ(Pixel(*nameless.GetPreviewFrame(), 1, 1), 0xFFFFFFFFu);
}

}  // namespace
