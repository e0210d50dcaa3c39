// The list browser: the chosen catalog kept across openings (and a name
// the registry lacks), a folder tree or a flat list with "Edit" and "New"
// enabled by the catalog, "New" starting in the selected folder and
// selecting the made item, "Edit" / Enter / double click opening the
// item's property window but not a folder's, Escape, and resizing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/property_window/property_window.h"
#include "foundation/system/settings.h"
#include "objects/object_files/new_asset_file_info.h"
#include "platform/host/process.h"
#include "tests/editor/browsers/catalog_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/dialogs/save_dialog.h"
#include "ui/root_window/screen_window.h"

namespace {

using editortest::CatalogBrowserTest;

class ListBrowserTest : public CatalogBrowserTest {
 protected:
  // The browser's row of the element; fails without one.
  static int RowOf(CJListBox* list, ListElement id) {
    const int row = list->FindRow(id);
    EXPECT_GE(row, 0) << "no row for element " << id;
    return row;
  }
  // The element of the folder node named so, below the root of the tree.
  static ListElement Folder(const char* name) {
    const CVirtualArrayFolderTree::FolderNode& root = TestThings().GetFolderTree()->GetRootNode();
    for (uint32_t i = 0; i < root.subFolders.GetCount(); ++i)
      if (root.subFolders[i]->name.CompareText(name) == 0) return CVirtualArrayFolderTree::ElementOf(root.subFolders[i]);
    ADD_FAILURE() << "no folder " << name;
    return kNoListElement;
  }
};

TEST_F(ListBrowserTest, TheChosenCatalogIsKeptForTheNextOpening) {
  CListBrowser* browser = CListBrowser::Open(root);
  EXPECT_EQ(browser->GetParent(), root);
  EXPECT_EQ(std::string(browser->GetText()), "List Browser");
  // The user picks the sounds in the chooser (after the things, so the pick
  // is a change wherever the registry has the sounds, first or not).
  browser->GetChooser()->SelectItem(static_cast<ListElement>(ThingsIndex()), false);
  browser->GetChooser()->SelectItem(static_cast<ListElement>(SoundsIndex()), false);
  EXPECT_EQ(browser->GetCatalogIndex(), SoundsIndex());
  EXPECT_EQ(browser->GetCatalog(), &TestSounds());
  char saved[128] = "";
  ReadIniString(placementFile.c_str(), "List Browser", "Selected List", saved, sizeof saved);
  EXPECT_STREQ(saved, "Test Sounds");
  browser->OnKey(windowkeys::kEscape);
  Step();
  EXPECT_EQ(root->FindChildByText("List Browser"), nullptr) << "Escape closes it";

  browser = CListBrowser::Open(root);
  EXPECT_EQ(browser->GetCatalogIndex(), SoundsIndex());
  EXPECT_EQ(browser->GetChooser()->GetSelectedId(), static_cast<ListElement>(SoundsIndex()));
  EXPECT_EQ(browser->GetItemList()->GetRowCount(), 3);
  browser->Close();

  // A catalog that is no longer registered: the first entry.
  WriteIniString(placementFile.c_str(), "List Browser", "Selected List", "Gone Catalog");
  browser = CListBrowser::Open(root);
  EXPECT_EQ(browser->GetCatalogIndex(), 0);
  browser->Close();
}

TEST_F(ListBrowserTest, TheCatalogDecidesTreeOrListAndTheButtons) {
  TestThings().SetNewFileFolder(dir.path());
  CListBrowser* browser = CListBrowser::Open(root);
  browser->ChooseCatalog(ThingsIndex());
  CJListBox* list = browser->GetItemList();
  EXPECT_EQ(list->GetSource(), TestThings().GetFolderTree()) << "the tree";
  EXPECT_TRUE(browser->GetEditButton()->IsEnabled());
  EXPECT_TRUE(browser->GetNewButton()->IsEnabled());

  // An item selected here is no item of the next catalog.
  list->SelectItem(2, true);
  browser->ChooseCatalog(SoundsIndex());
  EXPECT_EQ(list->GetSource()->GetList(), &TestSounds()) << "the flat list";
  EXPECT_EQ(list->GetRowCount(), 3);
  EXPECT_EQ(browser->GetSelectedItem(), -1);
  EXPECT_FALSE(browser->GetEditButton()->IsEnabled()) << "no objects";
  EXPECT_FALSE(browser->GetNewButton()->IsEnabled()) << "no new files";
  EXPECT_EQ(browser->GetNewAssetInfo(), nullptr);
}

TEST_F(ListBrowserTest, NewStartsInTheSelectedFolderAndSelectsTheMadeItem) {
  // New files go below "Things" in the current folder, as below a game
  // folder.
  struct FolderGuard {
    std::string saved = platform::CurrentFolder();
    ~FolderGuard() { platform::SetCurrentFolder(saved); }
  } guard;
  ASSERT_TRUE(platform::SetCurrentFolder(dir.path()));
  std::filesystem::create_directories(dir / "Things/Doors");
  TestThings().SetNewFileFolder("Things");
  CListBrowser* browser = CListBrowser::Open(root);
  browser->ChooseCatalog(ThingsIndex());
  CJListBox* list = browser->GetItemList();

  struct Case {
    const char* what;
    ListElement selected;
    const char* location;
  };
  const Case cases[] = {
      {"a folder", Folder("Doors"), "Doors"},
      {"an item in a folder", static_cast<ListElement>(TestThings().IndexOf("Doors/Red Door")), "Doors"},
      {"an item at the top", static_cast<ListElement>(TestThings().IndexOf("Crate")), ""},
      {"nothing", kNoListElement, ""},
  };
  for (const Case& c : cases) {
    list->SelectItem(c.selected, true);
    browser->CreateNew();
    auto* dialog = dynamic_cast<CSaveFileDialog*>(root->GetFirstChild());
    ASSERT_NE(dialog, nullptr) << c.what;
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(std::string(dialog->GetText()), "Create new Thing");
    EXPECT_EQ(std::string(browser->GetNewAssetInfo()->m_Location.GetText()), c.location) << c.what;
    EXPECT_EQ(std::string(dialog->GetLocationBox()->GetText()), c.location) << c.what;
    dialog->Close();
  }

  // Made in "Doors": listed, selected, reported.
  list->SelectItem(Folder("Doors"), true);
  browser->CreateNew();
  auto* dialog = dynamic_cast<CSaveFileDialog*>(root->GetFirstChild());
  ASSERT_NE(dialog, nullptr);
  dialog->GetNameBox()->SetText(CString("Green Door"));
  dialog->GetSaveButton()->Click();
  const int32_t made = TestThings().IndexOf("Doors/Green Door");
  ASSERT_GE(made, 0);
  EXPECT_EQ(browser->GetSelectedItem(), made);
  EXPECT_GE(RowOf(list, static_cast<ListElement>(made)), 0);
  EXPECT_EQ(root->FindChildByText("Create new Thing"), nullptr) << "the dialog closed";
}

TEST_F(ListBrowserTest, EditOpensTheItemsPropertyWindowButNotAFolders) {
  CListBrowser* browser = CListBrowser::Open(root);
  browser->ChooseCatalog(ThingsIndex());
  CJListBox* list = browser->GetItemList();

  list->SelectItem(Folder("Doors"), true);
  browser->EditSelected();
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr) << "a folder";

  // "Edit", Enter and a double click (the list's activation) each open it.
  const int32_t red = TestThings().IndexOf("Doors/Red Door");
  list->SelectItem(static_cast<ListElement>(red), true);
  auto opened = [&] {
    CPropertyWindow* window = CPropertyWindow::GetCurrent();
    const bool ok = window != nullptr && window->GetObject() == TestThings().Thing(static_cast<uint32_t>(red)) &&
                    window->GetParent() == root;
    if (window != nullptr) window->Retire(false);
    Step();
    return ok;
  };
  browser->OnEvent(browser->GetEditButton(), 0);
  EXPECT_TRUE(opened()) << "Edit";
  browser->OnKey(windowkeys::kEnter);
  EXPECT_TRUE(opened()) << "Enter";
  list->Notify(CJListBox::kActivatedEvent);
  EXPECT_TRUE(opened()) << "double click";
}

TEST_F(ListBrowserTest, ResizingWidensTheListAndKeepsTheButtonsAtTheBottom) {
  CListBrowser* browser = CListBrowser::Open(root);
  CJListBox* list = browser->GetItemList();
  const int32_t listGap = browser->GetHeight() - list->GetRect().bottom;
  const int32_t buttonGap = browser->GetHeight() - browser->GetEditButton()->GetRect().top;
  const Rect before = browser->GetRect();
  browser->SetSize(before.Width() + 100, before.Height() + 60);
  EXPECT_EQ(list->GetWidth(), browser->GetClientWidth() - 2 * browser->GetMargin());
  EXPECT_EQ(browser->GetChooser()->GetWidth(), list->GetWidth());
  EXPECT_EQ(browser->GetHeight() - list->GetRect().bottom, listGap);
  EXPECT_EQ(browser->GetHeight() - browser->GetEditButton()->GetRect().top, buttonGap);
  // "Edit" and "New" stay a centred row.
  const Rect edit = browser->GetEditButton()->GetRect();
  const Rect made = browser->GetNewButton()->GetRect();
  EXPECT_EQ(made.top, edit.top);
  EXPECT_NEAR(edit.left, browser->GetWidth() - made.right, 1);
  // Reopened at that size.
  browser->Close();
  browser = CListBrowser::Open(root);
  EXPECT_EQ(browser->GetWidth(), before.Width() + 100);
  EXPECT_EQ(browser->GetHeight(), before.Height() + 60);
}

}  // namespace
