/*
 * Drives the object browser over a small catalog of fruit and nuts and checks its folder list,
 * grid, buttons and stored settings together. A choice in the folder list refills the grid, while
 * selecting an item opens its folder, loads it and enables the action button. The tests share the
 * catalog through TestList(), and a browser's split, popup and auto load settings pass to the next
 * one of the same name through the placement file. Loading and the removal of a closed browser
 * happen in a later update, so tests call Step() before checking for them.
 */
#include "editor/browsers/object_browser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "editor/browsers/image_browser.h"
#include "editor/property_window/compound_rows/item_reference_editor.h"
#include "foundation/system/settings.h"
#include "objects/object_files/new_asset_file_info.h"
#include "tests/editor/browsers/browser_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/menu.h"

namespace browsertest {
namespace {

// Key codes for the fixture's Hold. A held key changes what a folder choice does, so tests release
// it before going on to unmodified choices.
constexpr int kCtrl = 29;
constexpr int kAlt = 56;

class ObjectBrowserTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // Placements go to a file in this test's own temporary folder, so no settings carry over from
    // another test or from the user's editor.
    CJWindow::SetPlacementFileName(file.c_str());
  }

  // Hides the base fixture's Open, which opens a property window for an object; a test needing
  // that one must qualify the call. The default placement lets stored settings or the built-in
  // position decide the rectangle.
  CObjectBrowser* Open(const char* actionText = nullptr, CCallback* callback = nullptr) {
    auto* browser = new CObjectBrowser(root, "Test Browser", false, actionText, callback, &TestList());
    root->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
    return browser;
  }
  // The names of the grid's cells in order.
  static std::vector<std::string> Cells(CObjectBrowser* browser) {
    // Folder cells and the ".." cell count too, so an index into this list is a cell index and not
    // a catalog index.
    std::vector<std::string> names;
    CImageBrowser* grid = browser->GetGrid();
    for (int i = 0; i < grid->GetCellCount(); ++i) names.push_back(grid->GetCell(i)->GetName().GetText());
    return names;
  }
  ListElement FolderOf(const char* item) {
    // An item's id in the folder tree is its catalog index, so the index can be cast straight to a
    // tree element. Folders are found through an item inside them.
    return TestList().GetFolderTree()->GetParent(static_cast<ListElement>(TestList().IndexOf(item)));
  }

  // Must stay declared before file, whose initializer uses it.
  testsupport::TempDir dir;
  std::string file = dir / "Editor.ini";
};

TEST_F(ObjectBrowserTest, OpensOnTheRootFolderWithItsFoldersThenItems) {
  // Alt still held from the Alt+B that opened it changes nothing.
  Hold(kAlt, true);
  CObjectBrowser* browser = Open();
  Hold(kAlt, false);
  EXPECT_EQ(browser->GetRect(), (Rect{20, 20, 620, 420}));
  EXPECT_EQ(browser->GetSplitBarX(), 130);
  EXPECT_FALSE(browser->IsPopupTree());
  EXPECT_STREQ(browser->GetSplitBar()->GetText(), "Split Bar");
  EXPECT_EQ(browser->GetGrid()->GetRect().left, 130 + CObjectBrowser::kSplitBarSize);
  EXPECT_EQ(browser->GetFolderList()->GetRect().right, 130);
  EXPECT_EQ(browser->GetSelectedFolder(), TestList().GetFolderTree()->GetRoot());
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"Fruit", "Nuts", "Apple"})) << "no parent at the root";
  // -1 stands for no item; opening a folder selects nothing.
  EXPECT_EQ(browser->GetSelectedIndex(), -1);
  // Only folders in the folder list: the root and its sub-folders.
  for (const ListRow& row : browser->GetFolderList()->GetRows())
    EXPECT_FALSE(TestList().GetFolderTree()->IsItem(row.id));
  // "Load Now" is enabled while cells wait to load.
  root->Update(1.0f / 60.0f);
  EXPECT_TRUE(browser->GetLoadNowButton()->IsEnabled());
  browser->GetLoadNowButton()->Click();
  root->Update(1.0f / 60.0f);
  EXPECT_FALSE(browser->GetLoadNowButton()->IsEnabled());
  // Index 0 is Apple, the one item directly in the root. Items in folders that are not shown stay
  // unloaded.
  EXPECT_EQ(TestList().loads, std::vector<int32_t>{0});
}

TEST_F(ObjectBrowserTest, CtrlAppendsAltRecursesAndBackspaceGoesUp) {
  CObjectBrowser* browser = Open();
  const ListElement fruit = FolderOf("Fruit/Banana");
  const ListElement nuts = FolderOf("Nuts/Pecan");
  const ListElement dried = FolderOf("Fruit/Dried/Fig");

  // The user's choices in the folder list.
  CJListBox* folders = browser->GetFolderList();
  // Selecting in the list control counts as the user's choice and so obeys Ctrl and Alt, unlike
  // SelectFolder on the browser.
  folders->SelectItem(fruit, false);
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"..", "Dried", "Banana", "Cherry"}));
  Hold(kCtrl, true);
  folders->SelectItem(nuts, false);
  Hold(kCtrl, false);
  // The second ".." shows that Ctrl adds the whole listing of Nuts, parent cell included, behind
  // that of Fruit.
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"..", "Dried", "Banana", "Cherry", "..", "Pecan"}));

  Hold(kAlt, true);
  folders->SelectItem(TestList().GetFolderTree()->GetRoot(), false);
  // A folder's own items come before those of its sub-folders: Banana and Cherry from Fruit, then
  // Date and Fig from Dried, and Pecan from Nuts last.
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"Apple", "Banana", "Cherry", "Date", "Fig", "Pecan"}))
      << "items only, sub-folders depth first";
  // The browser's own choices ignore the keys.
  browser->SelectFolder(nuts);
  Hold(kAlt, false);
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"..", "Pecan"}));

  browser->SelectFolder(dried);
  EXPECT_TRUE(browser->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(browser->GetSelectedFolder(), fruit);
  EXPECT_TRUE(browser->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(browser->GetSelectedFolder(), TestList().GetFolderTree()->GetRoot());
  const std::vector<std::string> atRoot = Cells(browser);
  // The key is still reported as handled at the root, though nothing changes.
  EXPECT_TRUE(browser->OnKey(windowkeys::kBackspace));
  EXPECT_EQ(browser->GetSelectedFolder(), TestList().GetFolderTree()->GetRoot()) << "nothing above the root";
  EXPECT_EQ(Cells(browser), atRoot);
}

TEST_F(ObjectBrowserTest, ReopenedBrowserRestoresSplitPopupAndAutoLoad) {
  CObjectBrowser* browser = Open();
  // Drag the split bar 50 pixels to the right.
  CJWindow* bar = browser->GetSplitBar();
  // The bar is grabbed 2 pixels inside its left edge. Moving the pointer by 50 must move the bar
  // from 130 to 180, whatever the offset of the grab.
  const SPoint grab{bar->GetAbsoluteRect().left + 2, bar->GetAbsoluteRect().top + 20};
  GetMouse().UpdatePosition(grab.x, grab.y);
  ASSERT_TRUE(root->OnMouseDown(0, grab));
  const CSequence* cursor = nullptr;
  root->OnMouseMove(SPoint{grab.x + 50, grab.y}, SPoint{50, 0}, &cursor);
  root->OnMouseUp(0, SPoint{grab.x + 50, grab.y});
  EXPECT_EQ(browser->GetSplitBarX(), 180);
  EXPECT_EQ(browser->GetGrid()->GetRect().left, 180 + CObjectBrowser::kSplitBarSize) << "laid out at once";
  // Dragged far left, the bar stops 20 pixels from the edge.
  ASSERT_TRUE(root->OnMouseDown(0, SPoint{bar->GetAbsoluteRect().left + 2, grab.y}));
  // This drag starts at grab.x + 50, where the first one left the bar. Bringing the pointer back
  // to that point must give 180 again, so the distance overshot beyond the stop may not shift the
  // bar.
  root->OnMouseMove(SPoint{0, grab.y}, SPoint{-200, 0}, &cursor);
  root->OnMouseMove(SPoint{grab.x + 50, grab.y}, SPoint{200, 0}, &cursor);
  root->OnMouseUp(0, SPoint{grab.x + 50, grab.y});
  ASSERT_EQ(browser->GetSplitBarX(), 180);

  browser->GetTreeToggle()->Click();
  EXPECT_TRUE(browser->IsPopupTree());
  EXPECT_FALSE(browser->GetSplitBar()->IsVisible());
  EXPECT_EQ(browser->GetGrid()->GetRect().left, browser->GetMargin()) << "the grid takes the whole width";
  browser->GetAutoLoadBox()->Click();
  EXPECT_FALSE(browser->GetGrid()->IsAutoLoad());
  EXPECT_EQ(browser->GetGrid()->GetLoadDue(), 0u) << "switching it off cancels the due load";
  // No Step() follows before the next Open, so the settings must be stored by the time Close
  // returns.
  browser->Close();

  browser = Open();
  // The position of the split survives although the bar was hidden when the browser closed.
  EXPECT_EQ(browser->GetSplitBarX(), 180);
  EXPECT_TRUE(browser->IsPopupTree());
  EXPECT_FALSE(browser->GetAutoLoadBox()->IsChecked());
  EXPECT_FALSE(browser->GetGrid()->IsAutoLoad());
  // The browser's name is the section of the file. The default of -1 tells a missing key from a
  // stored 0.
  EXPECT_EQ(ReadIniInt(file.c_str(), "Test Browser", "Auto Load", -1), 0);

  // Back beside the grid; switching auto load on makes a load due at once.
  browser->GetTreeToggle()->Click();
  EXPECT_FALSE(browser->IsPopupTree());
  EXPECT_EQ(browser->GetGrid()->GetRect().left, 180 + CObjectBrowser::kSplitBarSize);
  browser->GetAutoLoadBox()->Click();
  // A due time of 0 means no load is waiting, so any other value shows that one was scheduled.
  EXPECT_NE(browser->GetGrid()->GetLoadDue(), 0u);
  Step();
  EXPECT_EQ(TestList().loads, std::vector<int32_t>{0});
}

TEST_F(ObjectBrowserTest, ActionButtonFollowsItemSelectionAndRunsTheCallback) {
  int runs = 0;
  // Differs from -1, the index for no selection, so a callback that ran without a selected item
  // could be told from one that never ran.
  int32_t chosen = -2;
  // Declared ahead of the lambda, which captures it by reference and reads it only when the
  // callback runs, after Open has returned.
  CObjectBrowser* browser = nullptr;
  auto select = [&] {
    ++runs;
    chosen = browser->GetSelectedIndex();
  };
  // Adapts a function object to the callback interface the browser takes.
  struct Select : CCallback {
    explicit Select(std::function<void()> f) : run(std::move(f)) {}
    void Invoke() override { run(); }
    std::function<void()> run;
  };
  browser = Open("Select", new Select(select));
  CJButton* action = browser->GetActionButton();
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->IsEnabled());

  const int32_t cherry = TestList().IndexOf("Fruit/Cherry");
  // Selecting by catalog index also changes folder: the browser goes from the root to Fruit.
  browser->SelectItem(cherry);
  EXPECT_EQ(browser->GetSelectedFolder(), FolderOf("Fruit/Cherry"));
  EXPECT_EQ(browser->GetSelectedIndex(), cherry);
  EXPECT_TRUE(TestList().IsItemLoaded(static_cast<uint32_t>(cherry))) << "the selected item loads at once";
  EXPECT_TRUE(action->IsEnabled());
  EXPECT_STREQ(browser->GetStatusText()->GetText(), "Cherry");

  // A folder cell: no item, no action; activating it opens the folder.
  browser->GetGrid()->Select(1);
  browser->OnEvent(browser->GetGrid(), CImageBrowser::kSelectionChangedEvent);
  EXPECT_FALSE(action->IsEnabled());
  EXPECT_STREQ(browser->GetStatusText()->GetText(), "");
  browser->OnEvent(browser->GetGrid(), CImageBrowser::kActivatedEvent);
  EXPECT_EQ(browser->GetSelectedFolder(), FolderOf("Fruit/Dried/Date"));
  // Activating a folder only navigates; the callback is kept for items.
  EXPECT_EQ(runs, 0);

  browser->SelectItem(TestList().IndexOf("Fruit/Dried/Fig"));
  action->Click();
  EXPECT_EQ(runs, 1);
  // The callback read the selection from the browser, so it must run before the browser is
  // destroyed.
  EXPECT_EQ(chosen, TestList().IndexOf("Fruit/Dried/Fig"));
  Step();
  EXPECT_EQ(root->FindChildByText("Test Browser"), nullptr) << "the browser closed after the callback";
}

TEST_F(ObjectBrowserTest, ActivatingAnItemWithoutCallbackOpensItsPropertyWindow) {
  CObjectBrowser* browser = Open();
  // Apple is catalog index 0, which is why objects[0] is the object expected in the property
  // window.
  browser->SelectItem(TestList().IndexOf("Apple"));
  browser->OnEvent(browser->GetGrid(), CImageBrowser::kActivatedEvent);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->GetObject(), TestList().objects[0].get());
  EXPECT_EQ(Current()->GetOwner(), TestList().objects[0].get());
}

TEST_F(ObjectBrowserTest, CreateNewMakesTheItemInTheCurrentFolderAndShowsIt) {
  // Set before the browser is made, so that its grid has the information for a new file from the
  // start.
  TestList().newFiles = true;
  CObjectBrowser* browser = Open();
  CImageBrowser* grid = browser->GetGrid();
  ASSERT_NE(grid->GetNewAssetInfo(), nullptr);
  browser->GetFolderList()->SelectItem(FolderOf("Fruit/Dried/Fig"), false);
  grid->OpenContextMenu();
  // The popup menu has just been put on top, which makes it the root's first child.
  auto* menu = dynamic_cast<CJPopupMenu*>(root->GetFirstChild());
  ASSERT_NE(menu, nullptr);
  auto* create = dynamic_cast<CJMenuItem*>(menu->FindChildByText("Create new Item"));
  ASSERT_NE(create, nullptr);
  create->Activate();
  ASSERT_NE(browser->GetFirstChild(), nullptr);
  EXPECT_TRUE(browser->GetFirstChild()->IsModal()) << "the save dialog";
  // The location is the path of the folder shown, without a slash at its end.
  EXPECT_STREQ(grid->GetNewAssetInfo()->m_Location.GetText(), "Fruit/Dried");
  EXPECT_STREQ(grid->GetNewAssetInfo()->m_Title.GetText(), "Create new Item");

  // The dialog accepted "Kiwi": the item exists and is shown selected.
  grid->GetNewAssetInfo()->m_Name.AssignText("Kiwi");
  // Stands in for the user's confirmation: the name is filled in and the accept step called
  // directly, without working the dialog's controls.
  grid->NewFileAccepted();
  const int32_t kiwi = TestList().IndexOf("Fruit/Dried/Kiwi");
  ASSERT_GE(kiwi, 0);
  EXPECT_EQ(browser->GetSelectedFolder(), FolderOf("Fruit/Dried/Kiwi"));
  EXPECT_EQ(browser->GetSelectedIndex(), kiwi);
  // The listing already holds Kiwi without the folder being chosen again.
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"..", "Date", "Fig", "Kiwi"}));
}

TEST_F(ObjectBrowserTest, TheChooserSwitchesCatalogs) {
  // Kept past the test's end: the browser goes with the fixture's root.
  static BrowserTestList other;
  // The registry entry doubles as the row id in the chooser, so it is kept for selecting this list
  // below.
  const int32_t otherEntry = CVirtualArrayRegistry::GetInstance().Register("Other Test Items", "", &other, nullptr, 0);
  other.Reset({"One", "Two"});
  // The third argument asks for the catalog chooser; the Open helper passes false and gets a
  // browser without one.
  auto* browser = new CObjectBrowser(root, "Chooser Browser", true, nullptr, nullptr, &TestList());
  root->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  CJComboBox* chooser = browser->GetCatalogChooser();
  ASSERT_NE(chooser, nullptr);
  const int32_t entry = CVirtualArrayRegistry::GetInstance().IndexOf(&TestList());
  EXPECT_EQ(chooser->GetSelectedId(), static_cast<ListElement>(entry));
  EXPECT_EQ(browser->GetFolderList()->GetRect().top, chooser->GetRect().bottom + browser->GetMargin());

  // Another registered list, and back.
  chooser->SelectItem(static_cast<ListElement>(otherEntry), false);
  EXPECT_EQ(browser->GetCatalog(), &other);
  // Names without a slash lie in the root, so there are neither folder cells nor a "..".
  EXPECT_EQ(Cells(browser), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(browser->GetGrid()->GetCell(0)->GetWidth(), 1004) << "no preview factory: rows of names";
  chooser->SelectItem(static_cast<ListElement>(entry), false);
  EXPECT_EQ(browser->GetCatalog(), &TestList());
}

TEST_F(ObjectBrowserTest, EscapeClosesTheBrowser) {
  CObjectBrowser* browser = Open();
  EXPECT_TRUE(browser->OnKey(windowkeys::kEscape));
  Step();
  EXPECT_EQ(root->FindChildByText("Test Browser"), nullptr);
}

TEST_F(ObjectBrowserTest, ReferenceRowBrowsesForItsItemAndSelectTakesIt) {
  CBrowseTestThing& thing = Make<CBrowseTestThing>();
  // The row's property holds a catalog index, which the browser must show as its selection when it
  // opens.
  thing.m_Pick = TestList().IndexOf("Fruit/Cherry");
  editortest::EditorTest::Open(&thing);
  auto* row = RowAs<CItemReferenceEditor>("Pick:");
  ASSERT_NE(row, nullptr);
  CJButton* browse = row->GetBrowseButton();
  ASSERT_NE(browse, nullptr);
  browse->Click();
  CObjectBrowser* browser = row->GetBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_STREQ(browser->GetText(), "Browser Test Items Browser");
  EXPECT_TRUE(browser->IsModal());
  EXPECT_EQ(browser->GetCatalogChooser(), nullptr);
  EXPECT_EQ(browser->GetSelectedIndex(), thing.m_Pick) << "the current item is selected";
  EXPECT_STREQ(browser->GetActionButton()->GetText(), "Select");

  const int32_t pecan = TestList().IndexOf("Nuts/Pecan");
  browser->SelectItem(pecan);
  browser->GetActionButton()->Click();
  // Select writes the index into the object itself, and the row's list follows without being
  // reopened.
  EXPECT_EQ(thing.m_Pick, pecan);
  EXPECT_EQ(row->GetItemList()->GetSelectedId(), static_cast<ListElement>(pecan));
  Step();
  // The row has to forget the browser once it is gone, or a second click on browse would work with
  // a dead pointer.
  EXPECT_EQ(row->GetBrowser(), nullptr) << "closed after Select";

  // A row going away with its browser open leaves the browser harmless.
  browse->Click();
  ASSERT_NE(row->GetBrowser(), nullptr);
  // Takes away the property window, and the row with it, while the modal browser is open. From
  // here on the browser is looked up by its title and no longer through the row.
  Current()->Retire(false);
  Step();
  Step();
  EXPECT_EQ(root->FindChildByText("Browser Test Items Browser"), nullptr);
}

}  // namespace
}  // namespace browsertest
