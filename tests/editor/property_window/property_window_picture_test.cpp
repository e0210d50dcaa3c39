// The fixture object's window as drawn, compared with a stored picture:
// the General page (texts, points, the colour row with its swatch, the item
// list, the read-only row) and the Members page (the embedded member's
// rows, an array with two elements and its slot buttons, an object array,
// the class list of a null pointer), and a small two-page window with Back
// in its title bar and its focused row's band shaded.
//
// The stored pictures are tests/editor/property_window/golden/*.rle ("PFRLE1",
// width, height, then count and value pairs of 5-6-5 pixels,
// little-endian). After an intended change of the drawing, run the test
// once with CASKWEL_UPDATE_GOLDEN=1 in the environment: it writes the files
// anew (and passes); review them (the PNG copies under the build folder's
// test-output/) before committing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/classes/class_registry.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/numeric_properties.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/editor/support/golden_picture.h"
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

class PropertyWindowPictureTest : public EditorTest {
 protected:
  // The window's rectangle of the drawn screen against its stored picture.
  void Compare(const std::string& name, const Rect& rect) {
    frame.FillBytes(0);
    root->DrawAll();
    editortest::ExpectStoredPicture("property_window", name, frame, rect);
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
  RegisterClassInfo(&CEditTestPair::SGetClassInfo);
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
