// The asset dependency browser: its controls and columns; showing an item
// fills both result lists (users over every catalog with the pump once per
// catalog, uses without the "!" item); activating a users row of another
// catalog, in whatever order the list shows it, walks there; a folder
// empties the results; the chosen catalog kept; and the property window's
// "Brows Asset Dependencies", and the image browser's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/image_browser.h"
#include "editor/browsers/object_browser.h"
#include "editor/property_window/property_window.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "tests/editor/browsers/catalog_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

using editortest::CatalogBrowserTest;
using Rows = std::vector<std::string>;

// Each test first writes references into the shared test objects, then lets the browser look them
// up, and compares the rows as text. The references have to be in place before an item is shown,
// because the results are gathered at that moment.
class AssetDependencyBrowserTest : public CatalogBrowserTest {
 protected:
  CAssetDependencyBrowser* OpenBrowser() {
    CAssetDependencyBrowser* browser = CAssetDependencyBrowser::Open(root);
    // The pump is set once the window is open, so s_PumpRuns counts runs from later lookups and
    // none from the opening itself.
    browser->SetEventPump(&CatalogBrowserTest::CountingPump);
    return browser;
  }
  // The rows of a list in the order it shows them.
  static Rows Shown(CJListBox* list) {
    Rows rows;
    CString text;
    // Rows are read by their position on screen, which can differ from the order in which they
    // were found. A row's text is its four columns joined by tabs: type, name, property and path.
    for (int row = 0; row < list->GetRowCount(); ++row) rows.push_back(list->GetRowText(text, row).GetText());
    return rows;
  }
};

TEST_F(AssetDependencyBrowserTest, ControlsStandInOneColumnUnderTheirHeaders) {
  CAssetDependencyBrowser* browser = OpenBrowser();
  EXPECT_EQ(std::string(browser->GetText()), "Asset Dependency Browser");
  // Listed from top to bottom; the loop compares each control with the one before it. Gaps and
  // touching edges pass, an overlap fails.
  const std::vector<CJWindow*> column = {browser->GetUsersHeader(), browser->GetUsersList(), browser->GetChooser(),
                                         browser->GetItemList(),    browser->GetUsesHeader(), browser->GetUsesList(),
                                         browser->GetEditButton()};
  for (size_t i = 1; i < column.size(); ++i)
    EXPECT_GE(column[i]->GetRect().top, column[i - 1]->GetRect().bottom) << "control " << i;
  for (CJHeader* header : {browser->GetUsersHeader(), browser->GetUsesHeader()}) {
    ASSERT_EQ(header->GetColumnCount(), 4);
    const char* titles[] = {"Type", "Name", "Property", "Path"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(std::string(header->GetColumn(c)->title.GetText()), titles[c]);
    EXPECT_EQ(header->GetColumnWidth(0), 120);
    EXPECT_EQ(header->GetColumnWidth(2), 90);
    EXPECT_FALSE(header->IsResizable(3));
    // The last column reaches the header's end.
    EXPECT_EQ(header->GetColumnLeft(3) + header->GetColumnWidth(3), header->GetWidth());
  }
  EXPECT_EQ(browser->GetItemList()->GetWidth(), browser->GetUsesList()->GetWidth());
  const Rect edit = browser->GetEditButton()->GetRect();
  // An odd remainder can't be split evenly: 221 spare pixels give 110 on one side and 111 on the
  // other, hence the tolerance of 1.
  EXPECT_NEAR(edit.left, browser->GetWidth() - edit.right, 1) << "Edit centred";
}

TEST_F(AssetDependencyBrowserTest, ShowingAnItemFillsItsUsersAndUses) {
  const int32_t bang = TestSounds().IndexOf("Bang");
  const int32_t red = TestThings().IndexOf("Doors/Red Door");
  TestThings().Thing(static_cast<uint32_t>(red))->m_Sound = bang;
  // Both this reference and the next hold 0, yet only the sound is left out of the uses below,
  // while "Crate" is listed. A zero index is therefore not enough to hide a row; the "!" item is
  // what gets skipped.
  TestThings().Thing(static_cast<uint32_t>(red))->m_Inner.m_Echo = 0;  // "!None": hidden
  TestThings().Thing(static_cast<uint32_t>(red))->m_Next = 0;           // "Crate"
  // The one reference that points at the red door, so its users list has exactly one row.
  TestCrates().Thing(0)->m_Next = red;

  CAssetDependencyBrowser* browser = OpenBrowser();
  browser->ShowItem(ThingsIndex(), red);
  EXPECT_EQ(browser->GetChooser()->GetSelectedId(), static_cast<ListElement>(ThingsIndex()));
  EXPECT_EQ(browser->GetSelectedItem(), red);
  EXPECT_TRUE(browser->GetEditButton()->IsEnabled());
  EXPECT_EQ(Shown(browser->GetUsersList()), (Rows{"Test Crates\tSmall\tNext\tSmall"}));
  EXPECT_EQ(Shown(browser->GetUsesList()),
            (Rows{"Test Sounds\tBang\tSound\tBang", "Test Things\tCrate\tNext\tCrate"}));
  // Filling both lists took one pump run per registered catalog in total, including the catalogs
  // that gave no row. Reading the uses adds no run.
  EXPECT_EQ(s_PumpRuns, static_cast<int>(CVirtualArrayRegistry::GetInstance().GetCount()));

  // A sound: users from both object catalogs, no uses (no objects), no
  // "Edit".
  TestCrates().Thing(1)->m_Sound = bang;
  // The red door still refers to "Bang" from above, so with the large crate there are two users.
  // The name column drops the folder, the path column keeps it: "Red Door" and "Doors/Red Door".
  browser->ShowItem(SoundsIndex(), bang);
  EXPECT_EQ(Shown(browser->GetUsersList()),
            (Rows{"Test Crates\tLarge\tSound\tLarge", "Test Things\tRed Door\tSound\tDoors/Red Door"}));
  EXPECT_EQ(browser->GetUsesList()->GetRowCount(), 0);
  EXPECT_FALSE(browser->GetEditButton()->IsEnabled());

  // Nothing refers to the hum.
  browser->ShowItem(SoundsIndex(), TestSounds().IndexOf("Loops/Hum"));
  EXPECT_EQ(browser->GetUsersList()->GetRowCount(), 0);
}

TEST_F(AssetDependencyBrowserTest, ActivatingAUsersRowWalksToTheReferringItem) {
  const int32_t bang = TestSounds().IndexOf("Bang");
  TestThings().Thing(2)->m_Sound = bang;
  // This reference sits in the nested m_Inner, so the lookup has to go into inner objects. Its row
  // names the inner property alone, "Echo".
  TestCrates().Thing(1)->m_Inner.m_Echo = bang;
  CAssetDependencyBrowser* browser = OpenBrowser();
  browser->ShowItem(SoundsIndex(), bang);

  // The list shows the rows sorted by type: the crate's row comes first
  // though it was found last.
  CJListBox* users = browser->GetUsersList();
  ASSERT_EQ(Shown(users), (Rows{"Test Crates\tLarge\tEcho\tLarge", "Test Things\tRed Door\tSound\tDoors/Red Door"}));
  // Row 0 is a position in the sorted view. Were it taken as an index in the order of finding, the
  // walk would end at the red door and the catalog check below would fail.
  users->SelectRow(0, false);
  users->Notify(CJListBox::kActivatedEvent);
  EXPECT_EQ(browser->GetCatalogIndex(), CratesIndex());
  EXPECT_EQ(browser->GetChooser()->GetSelectedId(), static_cast<ListElement>(CratesIndex()));
  EXPECT_EQ(browser->GetSelectedItem(), 1);
  // The walk refills the results for the new item: the large crate's only use is the sound the
  // walk started from.
  EXPECT_EQ(Shown(browser->GetUsesList()), (Rows{"Test Sounds\tBang\tEcho\tBang"}));

  // And back along the use.
  CJListBox* uses = browser->GetUsesList();
  uses->SelectRow(0, false);
  uses->Notify(CJListBox::kActivatedEvent);
  EXPECT_EQ(browser->GetCatalogIndex(), SoundsIndex());
  EXPECT_EQ(browser->GetSelectedItem(), bang);
  // The list pointers fetched before the first walk are still in use here, so the browser must
  // refill its list controls and not replace them.
  EXPECT_EQ(Shown(users).size(), 2u);
}

TEST_F(AssetDependencyBrowserTest, AFolderOrNoItemEmptiesTheResults) {
  // One reference to thing 1 and one from it, so both lists start with a row and their emptying
  // can be seen.
  TestCrates().Thing(0)->m_Next = 1;
  TestThings().Thing(1)->m_Sound = 1;
  CAssetDependencyBrowser* browser = OpenBrowser();
  browser->ShowItem(ThingsIndex(), 1);
  ASSERT_EQ(browser->GetUsersList()->GetRowCount(), 1);
  ASSERT_EQ(browser->GetUsesList()->GetRowCount(), 1);

  // The user selects the "Doors" folder row in the tree.
  CJListBox* items = browser->GetItemList();
  // Thing 1 lies in "Doors", so its parent in the list's source is the folder's element. An
  // element is not a row number; FindRow turns it into one.
  const int folder = items->FindRow(items->GetSource()->GetParent(1));
  ASSERT_GE(folder, 0);
  // ShowItem above has already run the pump, so the count is cleared just before the folder is
  // selected.
  s_PumpRuns = 0;
  items->SelectRow(folder, false);
  // The folder's row is selected in the list, but the browser reports -1 because a folder is not
  // an item.
  EXPECT_EQ(browser->GetSelectedItem(), -1);
  EXPECT_EQ(browser->GetUsersList()->GetRowCount(), 0);
  EXPECT_EQ(browser->GetUsesList()->GetRowCount(), 0);
  EXPECT_EQ(s_PumpRuns, 0) << "no scan for a folder";
}

TEST_F(AssetDependencyBrowserTest, TheChosenCatalogIsKeptForTheNextOpening) {
  CAssetDependencyBrowser* browser = OpenBrowser();
  // Goes through the chooser, as a user would, so the test also covers the chooser's link to the
  // browser.
  browser->GetChooser()->SelectItem(static_cast<ListElement>(CratesIndex()), false);
  EXPECT_EQ(browser->GetCatalogIndex(), CratesIndex());
  EXPECT_EQ(browser->GetItemList()->GetRowCount(), 2);
  browser->OnKey(windowkeys::kEscape);
  // Escape only asks for the close; the window goes in the root's next step. Without this step the
  // old window would still be found below, and its pointer must not be used afterwards.
  Step();
  EXPECT_EQ(root->FindChildByText("Asset Dependency Browser"), nullptr);
  browser = OpenBrowser();
  EXPECT_EQ(browser->GetCatalogIndex(), CratesIndex());
}

TEST_F(AssetDependencyBrowserTest, ThePropertyWindowOpensItOnItsObject) {
  TestCrates().Thing(1)->m_Next = 2;
  CPropertyWindow* window = CPropertyWindow::Open(root, TestThings().Thing(2), TestThings().Thing(2));
  // The submenu is reached while still closed, so no menu has to be opened on the screen to
  // activate its entry.
  CJMenu* edit = static_cast<CJMenuItem*>(window->GetMenuBar()->GetFirstChild())->GetClosedSubMenu();
  ASSERT_NE(edit, nullptr);
  auto* entry = static_cast<CJMenuItem*>(edit->FindChildByText("Brows Asset Dependencies"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->IsEnabled());
  entry->Activate();
  // The root's first child is its topmost window, which is where the new browser is expected.
  auto* browser = dynamic_cast<CAssetDependencyBrowser*>(root->GetFirstChild());
  ASSERT_NE(browser, nullptr);
  // The property window was opened on an object, with no catalog or index given, so both values
  // here had to be found from the object.
  EXPECT_EQ(browser->GetCatalogIndex(), ThingsIndex());
  EXPECT_EQ(browser->GetSelectedItem(), 2);
  EXPECT_EQ(Shown(browser->GetUsersList()), (Rows{"Test Crates\tLarge\tNext\tLarge"}));
  EXPECT_EQ(CPropertyWindow::GetCurrent(), window) << "the property window stays";
}

TEST_F(AssetDependencyBrowserTest, TheImageBrowsersMenuOpensItOnTheSelectedItem) {
  TestCrates().Thing(0)->m_Next = 1;
  auto* objects = new CObjectBrowser(root, "Test Object Browser", false, nullptr, nullptr, &TestThings());
  root->AddChildOnTop(objects, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  // Selected before the menu opens, because the entry acts on the grid's selected item and must be
  // enabled for it.
  objects->SelectItem(1);
  objects->GetGrid()->OpenContextMenu();
  CJWindow* menu = root->GetFirstChild();
  ASSERT_NE(menu, nullptr);
  auto* entry = static_cast<CJMenuItem*>(menu->FindChildByText("Brows Asset Dependencies"));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->IsEnabled());
  entry->Activate();
  CAssetDependencyBrowser* browser = nullptr;
  // Does not rely on the browser being topmost: the root's children are searched from the top
  // until one is of the right class.
  for (CJWindow* child = root->GetFirstChild(); child != nullptr && browser == nullptr; child = child->GetNextSibling())
    browser = dynamic_cast<CAssetDependencyBrowser*>(child);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->GetCatalogIndex(), ThingsIndex());
  EXPECT_EQ(browser->GetSelectedItem(), 1);
  EXPECT_EQ(Shown(browser->GetUsersList()), (Rows{"Test Crates\tSmall\tNext\tSmall"}));
}

}  // namespace
