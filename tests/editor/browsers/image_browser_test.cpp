#include "editor/browsers/image_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "editor/browsers/browser_previews.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/editor/browsers/browser_fixture.h"
#include "ui/menu.h"

namespace browsertest {
namespace {

// The grid's parent: records the events the grid reports.
class EventLog : public CJWindow {
 public:
  explicit EventLog(CJWindow* parent) : CJWindow(parent, "~EventLog") {}
  void OnEvent(CJWindow* source, int code) override {
    if (source != nullptr) codes.push_back(code);
  }
  std::vector<int> codes;
};

class ImageBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    host = new EventLog(root);
    root->AddChild(host, 5, nullptr, 0, 0, kPlacePixels | kPlaceNoGrow);
    host->SetRectXYWH(0, 0, 640, 480);
    grid = new CImageBrowser(host);
    host->AddChild(grid, 5, nullptr, 10, 10, kPlacePixels | kPlaceNoGrow);
    grid->SetRectXYWH(10, 10, 400, 300);
    grid->SetCatalog(&TestList(), TestList().GetFolderTree(), nullptr);
    grid->SetPreviewFactory(&MakeSizedPreview);
  }

  // A cell for every item of the list, not loaded.
  void AddAllItems() {
    for (int32_t i = 0; i < static_cast<int32_t>(TestList().GetCount()); ++i) grid->AddItem(&MakeSizedPreview, i);
    grid->Layout();
  }
  int NotLoadedCount() const {
    int count = 0;
    for (int i = 0; i < grid->GetCellCount(); ++i) count += grid->GetCell(i)->IsNotLoaded() ? 1 : 0;
    return count;
  }

  EventLog* host = nullptr;
  CImageBrowser* grid = nullptr;
};

TEST_F(ImageBrowserTest, CellsWidenSmallPreviewsAndNameRowsTakeTheWholeWidth) {
  TestList().GetObject(0);  // loaded: its real preview at once
  grid->AddItem(&MakeSizedPreview, 0);
  grid->Layout();
  const CImageBrowserCell* cell = grid->GetCell(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->IsNotLoaded());
  // 40 wide: 20 added on each side, then the 2-pixel border.
  EXPECT_EQ(cell->GetWidth(), 84);
  EXPECT_EQ(cell->GetOffsetX(), 22);
  EXPECT_EQ(cell->GetOffsetY(), 2);
  // The preview's 30 + border, and one line of the name at point size 10.
  EXPECT_EQ(cell->GetHeight(), 34 + 10 * cell->GetLineCount());
  EXPECT_STREQ(cell->GetName().GetText(), "Apple");

  // A catalog without previews: every item on a line of its own, at the
  // left margin, loaded or not.
  grid->Clear();
  for (int32_t i = 0; i < 4; ++i) grid->AddItem(nullptr, i);
  grid->Layout();
  const int32_t m = grid->GetMargin();
  int32_t lastTop = -1;
  for (int i = 0; i < 4; ++i) {
    const CImageBrowserCell* row = grid->GetCell(i);
    EXPECT_FALSE(row->IsNotLoaded()) << i;
    EXPECT_EQ(row->GetRect().left, m) << i;
    EXPECT_GT(row->GetRect().top, lastTop) << i;
    lastTop = row->GetRect().top;
  }
  EXPECT_STREQ(grid->GetCell(1)->GetName().GetText(), "Banana");
}

TEST_F(ImageBrowserTest, CellsOfARowShareItsBottomLine) {
  // Folder cells (no folder pictures here: an empty preview) are shorter
  // than item cells of the same row.
  TestList().GetObject(0);
  grid->AddFolders(TestList().GetFolderTree(), TestList().GetFolderTree()->GetRoot());
  grid->AddItem(&MakeSizedPreview, 0);
  grid->Layout();
  ASSERT_EQ(grid->GetCellCount(), 3);
  const CImageBrowserCell* folder = grid->GetCell(0);
  const CImageBrowserCell* item = grid->GetCell(2);
  ASSERT_TRUE(folder->IsFolder());
  EXPECT_STREQ(folder->GetName().GetText(), "Fruit");
  EXPECT_EQ(folder->GetRect().top, item->GetRect().top);
  EXPECT_EQ(folder->GetRect().bottom, item->GetRect().bottom);
  EXPECT_EQ(folder->GetExtraHeight(), item->GetHeight() - folder->GetHeight());
  EXPECT_EQ(item->GetExtraHeight(), 0);
  EXPECT_EQ(grid->GetScrollExtentHeight(), item->GetRect().bottom + grid->GetMargin());
}

TEST_F(ImageBrowserTest, FolderCellsHaveAParentOnlyBelowTheRoot) {
  CVirtualArrayFolderTree* tree = TestList().GetFolderTree();
  grid->AddFolders(tree, tree->GetRoot());
  for (int i = 0; i < grid->GetCellCount(); ++i) EXPECT_STRNE(grid->GetCell(i)->GetName().GetText(), "..") << i;

  const ListElement fruit = tree->GetParent(static_cast<ListElement>(TestList().IndexOf("Fruit/Banana")));
  grid->Clear();
  grid->AddFolders(tree, fruit);
  ASSERT_EQ(grid->GetCellCount(), 2);
  EXPECT_EQ(grid->GetCell(0)->GetFolder(), tree->GetRoot()) << "the parent comes first";
  EXPECT_STREQ(grid->GetCell(1)->GetName().GetText(), "Dried");
  EXPECT_STREQ(grid->GetCurrentFolder().GetText(), "Fruit");
}

TEST_F(ImageBrowserTest, CellsNotLoadedLoadPacedSelectedFirst) {
  AddAllItems();
  ASSERT_EQ(NotLoadedCount(), 6);
  Advance(1499);
  EXPECT_EQ(NotLoadedCount(), 6) << "nothing before 1.5 s";
  grid->Select(-1);
  // The selected cell goes first once the time is up.
  grid->Select(3);
  EXPECT_EQ(TestList().loads, std::vector<int32_t>({3})) << "selecting loads at once";
  Advance(1);
  EXPECT_EQ(NotLoadedCount(), 4);
  EXPECT_EQ(TestList().loads, std::vector<int32_t>({3, 0})) << "then the first in order";
  // Loads take no time on the fake clock: the next is due at once.
  for (int i = 0; i < 4; ++i) Advance(1);
  EXPECT_EQ(NotLoadedCount(), 0);
  EXPECT_EQ(TestList().loads, std::vector<int32_t>({3, 0, 1, 2, 4, 5}));
  EXPECT_EQ(grid->GetCell(0)->GetWidth(), 84) << "a loaded cell has its real preview";
}

TEST_F(ImageBrowserTest, LoadingGoesOnAcrossTheTickCountWrap) {
  // Half a second before the 32-bit tick count wraps: the first load is
  // due one second after it.
  const uint32_t now = platform::GetTickCount();
  platform::AdvanceFakeClock(0xFFFFFFFFu - now - 499);
  AddAllItems();
  ASSERT_LT(grid->GetLoadDue(), 2000u);
  Advance(1000);
  EXPECT_EQ(NotLoadedCount(), 6) << "the due tick, small after the wrap, is not reached yet";
  Advance(600);
  EXPECT_EQ(NotLoadedCount(), 5);
  for (int i = 0; i < 5; ++i) Advance(1);
  EXPECT_EQ(NotLoadedCount(), 0);
}

TEST_F(ImageBrowserTest, AutoLoadOffLeavesCellsUntilLoadedByHand) {
  grid->SetAutoLoad(false);
  AddAllItems();
  Advance(20000);
  EXPECT_EQ(NotLoadedCount(), 6);
  grid->LoadAll();
  EXPECT_EQ(NotLoadedCount(), 0);
  EXPECT_EQ(TestList().loads.size(), 6u);
}

TEST_F(ImageBrowserTest, KeysMoveTheSelectionAndStopAtTheEnds) {
  AddAllItems();
  grid->SetFocus(true);
  struct Case {
    int key;
    int selectedAfter;
    bool reported;
  };
  // From no selection Down goes to the last cell; at the last, Down keeps
  // it and reports nothing; Up steps back; Enter activates.
  const Case cases[] = {
      {windowkeys::kDown, 5, true}, {windowkeys::kDown, 5, false}, {windowkeys::kRight, 5, false},
      {windowkeys::kUp, 4, true},   {windowkeys::kLeft, 3, true},
  };
  for (const Case& c : cases) {
    host->codes.clear();
    EXPECT_TRUE(grid->OnKey(c.key));
    EXPECT_EQ(grid->GetSelected(), c.selectedAfter) << c.key;
    EXPECT_EQ(host->codes, c.reported ? std::vector<int>{1} : std::vector<int>{}) << c.key;
  }
  host->codes.clear();
  EXPECT_TRUE(grid->OnKey(windowkeys::kEnter));
  EXPECT_EQ(host->codes, std::vector<int>{0});

  grid->Select(-1);
  EXPECT_TRUE(grid->OnKey(windowkeys::kUp));
  EXPECT_EQ(grid->GetSelected(), 0) << "Up without a selection takes the first";
  grid->Clear();
  EXPECT_FALSE(grid->OnKey(windowkeys::kDown)) << "nothing to move through";
}

TEST_F(ImageBrowserTest, PressesSelectAndARightPressOnEmptySpaceClearsTheSelection) {
  AddAllItems();
  int32_t x = 0;
  int32_t y = 0;
  CellCentre(grid, 2, &x, &y);
  Click(0, x, y);
  EXPECT_EQ(grid->GetSelected(), 2);
  EXPECT_EQ(host->codes, std::vector<int>{1});
  EXPECT_FALSE(grid->GetCell(2)->IsNotLoaded()) << "the selected cell loads at once";
  bool alsoPress = false;
  host->codes.clear();
  root->OnDoubleClick(0, SPoint{x, y}, &alsoPress);
  EXPECT_EQ(host->codes, std::vector<int>{0}) << "a double click activates";

  // Right press below the last row: nothing selected, and the context
  // menu's "Open" is disabled.
  const int32_t emptyY = grid->GetAbsoluteRect().bottom - 20;
  Click(1, x, emptyY);
  EXPECT_EQ(grid->GetSelected(), -1);
  auto* menu = dynamic_cast<CJPopupMenu*>(root->GetFirstChild());
  ASSERT_NE(menu, nullptr) << "the context menu is open";
  CJWindow* open = menu->FindChildByText("Open");
  CJWindow* dependencies = menu->FindChildByText("Brows Asset Dependencies");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(dependencies, nullptr);
  EXPECT_FALSE(open->IsEnabled());
  EXPECT_FALSE(dependencies->IsEnabled());
  menu->TryClose();

  // With a selection both are enabled, and "Open" activates.
  Click(1, x, y);
  menu = dynamic_cast<CJPopupMenu*>(root->GetFirstChild());
  ASSERT_NE(menu, nullptr);
  auto* openItem = dynamic_cast<CJMenuItem*>(menu->FindChildByText("Open"));
  ASSERT_NE(openItem, nullptr);
  EXPECT_TRUE(openItem->IsEnabled());
  host->codes.clear();
  openItem->Activate();
  EXPECT_EQ(host->codes, std::vector<int>{0});
}

TEST_F(ImageBrowserTest, DrawingMarksTheSelectedAndTheHoveredCell) {
  for (int32_t i = 0; i < 6; ++i) TestList().GetObject(static_cast<uint32_t>(i));
  AddAllItems();
  grid->Select(1);
  int32_t x = 0;
  int32_t y = 0;
  CellCentre(grid, 3, &x, &y);
  GetMouse().UpdatePosition(x, y);
  root->DrawAll();
  // A point of the inner rectangle left of the preview, in cells 1 and 2.
  auto cornerOf = [&](int cell) {
    const Rect& r = grid->GetCell(cell)->GetRect();
    Color c;
    EXPECT_TRUE(frame.GetPixel(grid->GetAbsoluteRect().left + r.left + 4, grid->GetAbsoluteRect().top + r.top + 4, &c));
    return c;
  };
  const Color selected = cornerOf(1);
  EXPECT_NEAR(selected.red, 101, 8);
  EXPECT_NEAR(selected.green, 91, 4);
  EXPECT_NEAR(selected.blue, 85, 8);
  const Color other = cornerOf(2);
  EXPECT_FALSE(other.red == selected.red && other.green == selected.green && other.blue == selected.blue);
  EXPECT_EQ(grid->GetHovered(), 3);
  // The hovered cell's raised bevel: its top-left ring is lighter than the
  // same ring of a cell that is not hovered.
  const Rect& hovered = grid->GetCell(3)->GetRect();
  const Rect& plain = grid->GetCell(2)->GetRect();
  Color lit;
  Color unlit;
  ASSERT_TRUE(frame.GetPixel(grid->GetAbsoluteRect().left + hovered.left + 10,
                             grid->GetAbsoluteRect().top + hovered.top, &lit));
  ASSERT_TRUE(
      frame.GetPixel(grid->GetAbsoluteRect().left + plain.left + 10, grid->GetAbsoluteRect().top + plain.top, &unlit));
  EXPECT_GT(lit.red + lit.green + lit.blue, unlit.red + unlit.green + unlit.blue);
}

TEST_F(ImageBrowserTest, ClearForgetsCellsSelectionAndDueLoad) {
  AddAllItems();
  grid->Select(1);
  ASSERT_NE(grid->GetLoadDue(), 0u);
  grid->Clear();
  EXPECT_EQ(grid->GetCellCount(), 0);
  EXPECT_EQ(grid->GetSelected(), -1);
  EXPECT_EQ(grid->GetHovered(), -1);
  EXPECT_EQ(grid->GetLoadDue(), 0u);
  CString name("x");
  EXPECT_TRUE(grid->GetSelectedName(name).IsEmpty());
}

}  // namespace
}  // namespace browsertest
