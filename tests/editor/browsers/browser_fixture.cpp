/*
 * Holds the parts that the browser tests run on: a list of named items, plain previews, and a
 * window test base that feeds input and time. One list object serves the whole test program; SetUp
 * registers and refills it for each test, and TearDown empties it. Fetching an object marks its
 * item as loaded and notes its index, so a test can see what a browser fetched and in which order.
 * Clicks go through the root window, keys through the global keyboard.
 */
#include "tests/editor/browsers/browser_fixture.h"

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "editor/browsers/image_browser.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/properties/item_reference_property.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/editor/support/fixture_thing.h"

IMPLEMENT_CLASS_INFO(CBrowseTestThing, CObject, 1.0f)

void CBrowseTestThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Pick", PROPERTY_FIELD(CBrowseTestThing, m_Pick), browsertest::TestList(),
                                              EDIT_EDITABLE));
}

namespace browsertest {

void SizedPreview::Draw(CFrameInterface& frame, int32_t x, int32_t y) {
  const Color white = Color::Constant(255, 255, 255, 255);
  Rect r{x, y, x + m_Width, y + m_Height};
  frame.FillRect(&r, &white);
}

CString& BrowserTestList::GetListName(CString& out) const {
  out.AssignText("Browser Test Items");
  return out;
}

// Loading is only a mark here, as the objects exist from Reset on. Fetching 2, 0, 2 leaves loads
// as {2, 0}. The list keeps ownership of the object.
CObject* BrowserTestList::GetObject(uint32_t index) {
  if (index >= names.size()) return nullptr;
  if (!loaded[index]) {
    loaded[index] = true;
    loads.push_back(static_cast<int32_t>(index));
  }
  return objects[index].get();
}

CNewAssetFileInfo* BrowserTestList::MakeNewAssetFileInfo() {
  if (!newFiles) return nullptr;
  auto* info = new CNewAssetFileInfo;
  info->m_ClassName.AssignText("Item");
  info->m_Extension.AssignText(".item");
  return info;
}

// The three vectors share one index and must grow together. After SetUp's six items, "Kiwi" in
// "Fruit" becomes "Fruit/Kiwi" and the result is 6.
int32_t BrowserTestList::AddItemForNewFile(CNewAssetFileInfo* info) {
  std::string name = info->m_Location.GetText();
  if (!name.empty()) name += "/";
  name += info->m_Name.GetText();
  names.push_back(name);
  loaded.push_back(false);
  objects.push_back(std::make_unique<CEditTestPart>());
  return static_cast<int32_t>(names.size()) - 1;
}

// Frees the old objects and tree, so pointers fetched earlier dangle afterwards. The tree is made
// last, when the three vectors agree.
void BrowserTestList::Reset(std::vector<std::string> itemNames) {
  newFiles = false;
  names = std::move(itemNames);
  loaded.assign(names.size(), false);
  objects.clear();
  for (size_t i = 0; i < names.size(); ++i) objects.push_back(std::make_unique<CEditTestPart>());
  loads.clear();
  tree = std::make_unique<CVirtualArrayFolderTree>(this);
}

int32_t BrowserTestList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int32_t>(i);
  }
  return -1;
}

CAssetPreview* MakeSizedPreview(CListModel*, int32_t index) {
  return new SizedPreview(index, BrowserTestList::kPreviewWidth, BrowserTestList::kPreviewHeight);
}

// Made on first use and never deleted, so references to it stay valid until the program ends.
BrowserTestList& TestList() {
  static BrowserTestList* list = new BrowserTestList;
  return *list;
}

void BrowserTest::SetUp() {
  EditorTest::SetUp();
  // Into the test's own class and catalog registries.
  RegisterClassInfo(&CBrowseTestThing::SGetClassInfo);
  CVirtualArrayRegistry::GetInstance().Register("Browser Test Items", "", &TestList(), &MakeSizedPreview, 0);
  TestList().Reset({"Apple", "Fruit/Banana", "Fruit/Cherry", "Fruit/Dried/Date", "Fruit/Dried/Fig", "Nuts/Pecan"});
}

// The base goes first, because anything it still holds of the list would dangle after Reset.
void BrowserTest::TearDown() {
  EditorTest::TearDown();
  TestList().Reset({});
}

void BrowserTest::Hold(int scanCode, bool held) {
  CKeyboard& keyboard = GetKeyboard();
  if (held) {
    keyboard.OnKeyDown(scanCode);
  } else {
    // Let go in a step of its own: the next action no longer counts it.
    keyboard.OnKeyUp(scanCode);
    keyboard.EndInputStep();
  }
}

void BrowserTest::Click(int button, int32_t x, int32_t y) {
  GetMouse().UpdatePosition(x, y);
  root->OnMouseDown(button, SPoint{x, y});
  root->OnMouseUp(button, SPoint{x, y});
}

void BrowserTest::CellCentre(CImageBrowser* grid, int cell, int32_t* x, int32_t* y) {
  if (grid->IsLayoutDirty()) grid->Layout();
  // Cell rectangles don't include scrolling. With the grid at 100, scrolled by 50, a cell from 60
  // to 100 has its centre at 100 - 50 + 80 = 130.
  const Rect& r = grid->GetCell(cell)->GetRect();
  *x = grid->GetAbsoluteRect().left - grid->GetScrollX() + (r.left + r.right) / 2;
  *y = grid->GetAbsoluteRect().top - grid->GetScrollY() + (r.top + r.bottom) / 2;
}

// The clock jumps by the whole amount before the one Step call, so timed code sees a single long
// interval.
void BrowserTest::Advance(uint32_t ms) {
  platform::AdvanceFakeClock(ms);
  Step();
}

}  // namespace browsertest
