// The fixture object's window as drawn, compared with a stored picture:
// the General page (texts, points, the colour row with its swatch, the item
// list, the read-only row) and the Members page (the embedded member's
// rows, an array with two elements and its slot buttons, an object array,
// the class list of a null pointer), and a small two-page window with Back
// in its title bar and its focused row's band shaded.
//
// The stored pictures are tests/editor/properties/golden/*.rle ("PFRLE1",
// width, height, then count and value pairs of 5-6-5 pixels,
// little-endian). After an intended change of the drawing, run the test
// once with CASKWEL_UPDATE_GOLDEN=1 in the environment: it writes the files
// anew (and passes); review them (the PNG copies under the build folder's
// test-output/) before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "objects/classes/class_registry.h"
#include "objects/properties/array_properties.h"
#include "objects/properties/numeric_properties.h"
#include "platform/fs.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/png_writer.h"
#include "ui/controls/tab_control.h"

// Two rows on two pages.
class CEditTestPair : public CObject {
  DECLARE_CLASS_INFO(CEditTestPair)
 public:
  int32_t m_Depth = 0;
  int32_t m_Shade = 0;
};

IMPLEMENT_CLASS_INFO(CEditTestPair, CObject, 1.0f)
void CEditTestPair::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Depth", PROPERTY_FIELD(CEditTestPair, m_Depth), EDIT_EDITABLE, 4));
  info.AddProperty(new CIntProperty("Look/Shade", PROPERTY_FIELD(CEditTestPair, m_Shade), EDIT_EDITABLE, 12));
}

namespace {

using editortest::EditorTest;

std::string GoldenPath(const std::string& name) {
  return std::string(CASKWEL_SOURCE_DIR) + "/tests/editor/properties/golden/" + name + ".rle";
}

void WriteGolden(const std::string& path, int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out.write("PFRLE1", 6);
  const int32_t size[2] = {width, height};
  out.write(reinterpret_cast<const char*>(size), sizeof(size));
  for (size_t i = 0; i < pixels.size();) {
    uint16_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 0xFFFF) ++run;
    const uint16_t pair[2] = {run, pixels[i]};
    out.write(reinterpret_cast<const char*>(pair), sizeof(pair));
    i += run;
  }
}

bool ReadGolden(const std::string& path, int32_t width, int32_t height, std::vector<uint16_t>& pixels) {
  std::ifstream in(path, std::ios::binary);
  char magic[6];
  int32_t size[2];
  if (!in.read(magic, 6) || std::string(magic, 6) != "PFRLE1") return false;
  if (!in.read(reinterpret_cast<char*>(size), sizeof(size)) || size[0] != width || size[1] != height) return false;
  uint16_t pair[2];
  while (in.read(reinterpret_cast<char*>(pair), sizeof(pair))) pixels.insert(pixels.end(), pair[0], pair[1]);
  return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
}

class PropertyWindowPictureTest : public EditorTest {
 protected:
  // The window's rectangle of the drawn screen, row by row.
  std::vector<uint16_t> Snapshot(const Rect& rect) {
    frame.FillBytes(0);
    root->DrawAll();
    std::vector<uint16_t> pixels;
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      for (int32_t x = rect.left; x < rect.right; ++x)
        pixels.push_back(static_cast<uint16_t>(frame.GetPixelValue(x, y)));
    return pixels;
  }

  void Compare(const std::string& name, const Rect& rect) {
    const std::vector<uint16_t> drawn = Snapshot(rect);
    platform::MakeFolder("test-output");
    testsupport::WritePng565("test-output/" + name + ".png", rect.Width(), rect.Height(), drawn);
    const std::string path = GoldenPath(name);
    if (const char* update = std::getenv("CASKWEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
      WriteGolden(path, rect.Width(), rect.Height(), drawn);
      GTEST_SKIP() << "stored picture written: " << path;
    }
    std::vector<uint16_t> stored;
    ASSERT_TRUE(ReadGolden(path, rect.Width(), rect.Height(), stored))
        << "no stored picture of this size at " << path << " (run once with CASKWEL_UPDATE_GOLDEN=1)";
    size_t differing = 0;
    size_t first = drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i] == stored[i]) continue;
      if (differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "the drawing differs from " << path << " first at ("
                             << (first % static_cast<size_t>(rect.Width())) << ", "
                             << (first / static_cast<size_t>(rect.Width())) << "); see test-output/" << name << ".png";
  }
};

TEST_F(PropertyWindowPictureTest, TheFixtureWindowLooksAsStored) {
  auto& thing = Make<CEditTestThing>();
  thing.m_Title.AssignText("Anvil");
  auto* steps = static_cast<CArrayProperty*>(thing.GetClassInfo()->FindProperty("Steps"));
  steps->SetCount(&thing, 2);
  thing.m_Steps[1] = 12;
  auto* parts = static_cast<CObjectArrayProperty*>(thing.GetClassInfo()->FindProperty("Parts"));
  parts->SetCount(&thing, 1);
  CPropertyWindow* window = Open(&thing);
  window->MoveTo(8, 8);
  Step();
  const Rect rect = window->GetAbsoluteRect();
  Compare("fixture_general", rect);
  window->GetTabControl()->SelectPage(3);
  Compare("fixture_members", rect);
}

TEST_F(PropertyWindowPictureTest, ATwoPageWindowWithBackLooksAsStored) {
  static const bool s_Registered = [] {
    RegisterClassInfo(&CEditTestPair::SGetClassInfo);
    return true;
  }();
  (void)s_Registered;
  auto& first = Make<CEditTestPart>();
  auto& pair = Make<CEditTestPair>();
  CPropertyWindow* window = CPropertyWindow::Open(root, &first, &first, false);
  window = window->OpenFor(&pair, &pair);
  window->MoveTo(8, 8);
  root->SetFocus(true);
  root->BringChildToFront(window);
  window->FocusProperty(Row("Depth:"));
  Step();
  Step();
  ASSERT_NE(window->GetBackButton(), nullptr);
  Compare("pair_with_back", window->GetAbsoluteRect());

  // The focused row's band is shaded while its page has the focus: over a
  // grey screen the band left of the label is darker than unfocused.
  CPropertyPage* page = window->GetPage(CString("General")).page;
  const Rect label = Row("Depth:")->GetLabel()->GetAbsoluteRect();
  const int32_t x = page->GetAbsoluteRect().left + 3;
  frame.FillBytes(0x7B);
  root->DrawAll();
  const uint32_t focused = frame.GetPixelValue(x, label.top + 1);
  root->SetFocus(false);
  frame.FillBytes(0x7B);
  root->DrawAll();
  const uint32_t unfocused = frame.GetPixelValue(x, label.top + 1);
  EXPECT_LT(focused & 0x1F, unfocused & 0x1F) << "darker blue";
}

}  // namespace
