/*
 * Checks how text overlays are stored, loaded and drawn. A string-pair array fills the
 * placeholders in an overlay's text, and an options object holds the overlays and the font they
 * fall back on. The drawing tests render into a logging frame and compare its entries with
 * positions worked out by hand from fixed character widths. Fonts come from a global catalog,
 * which has to be set up before a font index is looked up.
 */
#include "graphics/overlays/frame_overlay_options.h"

#include <algorithm>
#include <string>

#include "graphics/overlays/string_pair_array.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"
#include "tests/graphics/overlays/overlay_fixture.h"

namespace {

std::string Text(const CString& text) { return std::string(text.GetText(), static_cast<size_t>(text.GetLength())); }

std::string ObjectText(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // ASSERT_NE needs a void function and leaves only this helper: the test goes on, already marked
  // as failed. Only the first match is replaced.
  ASSERT_NE(at, std::string::npos) << from << " in\n" << text;
  text.replace(at, from.size(), to);
}

CFrameOverlayTextOverlay* NewOverlay(const char* text, int32_t left, int32_t top, int32_t width,
                                     int32_t justification) {
  auto* overlay = new CFrameOverlayTextOverlay;
  // The defaults go in first, or they would overwrite the fields set below. Callers hand the
  // pointer to AddOverlay and do not delete it.
  overlay->ResetToDefaults();
  overlay->SetText(CString(text));
  overlay->m_BoundsLeftTop = {left, top};
  overlay->m_BoundsWidth = width;
  overlay->m_Justification = justification;
  return overlay;
}

TEST(StringPairArrayTest, PairsApplyInOrderAndNumbersGetSeparators) {
  CStringPairArray pairs;
  pairs.Add("A", "B");
  pairs.Add(CString("B"), CString("C"));
  EXPECT_EQ(Text(pairs.Apply(CString("A"))), "C");  // the second pair sees the first's result
  // The text is "xByBz" after the first pair and "xCyCz" after the second. In the opposite order
  // it would end as "xByCz".
  EXPECT_EQ(Text(pairs.Apply(CString("xAyBz"))), "xCyCz");

  pairs.AddNumber(CString("%score%"), 1234567);
  pairs.AddNumber(CString("%loss%"), -1234);
  pairs.AddNumber(CString("%small%"), 999);
  // The two plain pairs take indices 0 and 1. Digits are grouped in threes from the right and the
  // sign is not counted, so 999 gets no comma.
  EXPECT_EQ(Text(pairs.GetAt(2).value), "1,234,567");
  EXPECT_EQ(Text(pairs.GetAt(3).value), "-1,234");
  EXPECT_EQ(Text(pairs.GetAt(4).value), "999");
  EXPECT_EQ(Text(pairs.Apply(CString("Score %score%, %small%"))), "Score 1,234,567, 999");

  // Growth: count + 1 while 1.2 x the capacity rounds down to no more.
  CStringPairArray grown;
  std::vector<uint32_t> capacities;
  // At capacity 9 the factor gives 10.8, cut to 10, no better than adding one. At 10 it gives 12,
  // so the eleventh pair is the first to gain a spare place.
  for (int i = 0; i < 11; ++i) {
    grown.Add("k", "v");
    capacities.push_back(grown.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
}

TEST_F(OverlayTest, SavedPropertiesDefaultsAndTheOlderKeys) {
  RegisterGraphicsClasses();
  CClassInfo* info = CFrameOverlayTextOverlay::SGetClassInfo();
  // The properties of the base class come first in the list, so a class's own start at index base,
  // however many there are.
  const uint32_t base = CObject::SGetClassInfo()->GetCount();
  const char* names[] = {"Text String",          "Text Font",    "Text Bounds Left", "Text Bounds Width",
                         "Pixels Between Lines", "Justification"};
  ASSERT_EQ(info->GetCount(), base + 6);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_STREQ(info->GetProperty(base + i)->GetName(), names[i]);
  CFrameOverlayTextOverlay overlay;
  overlay.ResetToDefaults();
  EXPECT_EQ(Text(overlay.GetText()), "* Some cool message to put in the slideshow!");
  EXPECT_EQ(overlay.m_BoundsWidth, 350);
  EXPECT_EQ(overlay.m_PixelsBetweenLines, 2);
  EXPECT_EQ(overlay.m_Justification, kJustifyLeft);
  CClassInfo* options = CFrameOverlayOptions::SGetClassInfo();
  ASSERT_EQ(options->GetCount(), base + 2);
  EXPECT_STREQ(options->GetProperty(base)->GetName(), "Text Font");
  EXPECT_STREQ(options->GetProperty(base + 1)->GetName(), "Text Overlays");

  // A file of the catalog written with the older keys loads through the
  // catalog's route.
  MakeFonts({"Plain"});
  CFrameOverlayOptions written;
  written.ResetToDefaults();
  written.AddOverlay(NewOverlay("Hello", 1, 2, 300, kJustifyCenter));
  std::string file = ObjectText(written);
  // The values change along with the keys: 10,20 and 200 can reach the loaded overlay only through
  // the older names, as the newer ones are gone from the file.
  Replace(file, "Text Bounds Left=1,2", "Text HotSpot Coordinates=10,20");
  Replace(file, "Text Bounds Width=300", "Text Wrapping Width=200");
  m_Game.WriteFile("Resources/Logo.FOO", file);
  CFrameOverlayCatalog& catalog = GetFrameOverlayList();
  catalog.Setup("Frame Overlay Options", "Resources", 0);
  ASSERT_EQ(catalog.GetCount(), 1u);
  EXPECT_STREQ(catalog.GetItemName(0), "Logo");
  CFrameOverlayOptions* loaded = catalog.GetItem(0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetOverlayCount(), 1u);
  const CFrameOverlayTextOverlay* overlay0 = loaded->GetOverlay(0);
  EXPECT_EQ(overlay0->m_BoundsLeftTop.x, 10);
  EXPECT_EQ(overlay0->m_BoundsLeftTop.y, 20);
  EXPECT_EQ(overlay0->m_BoundsWidth, 200);
  EXPECT_EQ(overlay0->m_Justification, kJustifyCenter);
  EXPECT_EQ(Text(overlay0->GetText()), "Hello");
}

TEST_F(OverlayTest, JustifiedOverlaysWithArgumentsAndTheirFonts) {
  MakeFonts({"First", "Plain", "Wide"});
  // With "Plain" at 15, "Wide" at 20 and "First" left at 10, the width of a glyph tells which font
  // drew it.
  Font("Fonts/Plain")->charWidth = 15;
  Font("Fonts/Wide")->charWidth = 20;
  CFrameOverlayOptions options;
  options.ResetToDefaults();
  options.m_FontIndex = FontIndex("Fonts/Wide");
  // Centred, width 350 at left 100: each line centres on x = 275.
  options.AddOverlay(NewOverlay("ab %n%", 100, 40, 350, kJustifyCenter));
  // Font index 0 is the options' font, not the catalog's first font.
  auto* left = NewOverlay("xy", 5, 200, 100, kJustifyLeft);
  options.AddOverlay(left);
  auto* right = NewOverlay("r", 0, 300, 100, kJustifyRight);
  right->m_FontIndex = FontIndex("Fonts/Plain");
  options.AddOverlay(right);

  CStringPairArray arguments;
  arguments.AddNumber(CString("%n%"), 1000);
  GlyphLogFrame frame;
  options.DrawOverlays(frame, &arguments);
  // "ab 1,000": 8 characters of 20 pixels, centred on 275.
  ASSERT_EQ(frame.targets.size(), 8u + 2u + 1u);
  // Targets are logged in overlay order, the space included: 0 to 7 are the first text, 8 and 9
  // are "xy", and 10 is "r".
  EXPECT_EQ(frame.targets[0].left, 275 - 80);
  EXPECT_EQ(frame.targets[0].top, 40);
  EXPECT_EQ(frame.targets[7].right, 275 + 80);
  EXPECT_EQ(frame.targets[8].left, 5);
  EXPECT_EQ(frame.targets[8].right - frame.targets[8].left, 20);
  EXPECT_EQ(frame.targets[10].right, 100);  // the right line ends at left + width
  EXPECT_EQ(frame.targets[10].right - frame.targets[10].left, 15);
  EXPECT_TRUE(std::none_of(frame.calls.begin(), frame.calls.end(),
                           [](const std::string& call) { return call.rfind("PlotPixel", 0) == 0; }));

  // Without arguments the placeholder stays; wrapped lines each centre on
  // the middle, one line advance apart (20 + 2).
  GlyphLogFrame plain;
  options.GetOverlay(0)->SetText(CString("aaaa bb"));
  // At 20 pixels a character "aaaa bb" needs 140, so it breaks into lines of 80 and 40. Their
  // middle is 100 + 45 = 145, which makes them start at 105 and 125.
  options.GetOverlay(0)->m_BoundsWidth = 90;
  options.DrawOverlays(plain, nullptr);
  ASSERT_GE(plain.targets.size(), 6u);
  EXPECT_EQ(plain.targets[0].left, 100 + 45 - 40);
  EXPECT_EQ(plain.targets[4].left, 100 + 45 - 20);
  EXPECT_EQ(plain.targets[4].top, 40 + 22);
}

TEST_F(OverlayTest, EditorMarksAndAMissingFontCatalog) {
  CFrameOverlayOptions options;
  options.ResetToDefaults();
  options.AddOverlay(NewOverlay("a", 10, 20, 30, kJustifyLeft));
  // No font in the catalog: nothing drawn, nothing fails.
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  GlyphLogFrame empty;
  options.DrawOverlays(empty, nullptr);
  EXPECT_TRUE(empty.calls.empty());

  MakeFonts({"Plain"});
  SetLevelEditorActiveQuery([] { return true; });
  GlyphLogFrame frame;
  options.DrawOverlays(frame, nullptr);
  // Reset before the checks, so that a failed ASSERT cannot leave later tests drawing editor
  // marks.
  SetLevelEditorActiveQuery(nullptr);
  ASSERT_GE(frame.calls.size(), 3u);
  EXPECT_EQ(frame.calls[0], "PlotPixel 10,20 rgba(255,255,255,255)");
  // x = 40 is the left edge 10 plus the width 30, so this line marks where the text bounds end.
  EXPECT_EQ(frame.calls[1], "DrawLine 40,20-40,40 rgba(255,255,255,255)");
}

}  // namespace
