// The level editor's menu bar on the brick tool palette: its menus and
// entries with their key labels, the enabling of the entries for an empty
// selection, one brick, several and a round that cannot be saved, Alt keys
// with the menus closed, the clipboard entries reaching the editor through
// the root window, the entries that open windows or leave the editor, and
// the documentation entries (an empty address setting, a refused address).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/browsers/image_browser.h"
#include "editor/browsers/object_browser.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/editor_menu.h"
#include "editor/level_editor/side_windows/round_list_window.h"
#include "editor/property_window/property_window.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_catalogs.h"
#include "platform/null/null_backend.h"
#include "shell/game_application/game_application.h"
#include "shell/round_windows/power_up_weights_dialog.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/settings/ini_section.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

using editortest::LevelEditorFixture;
using Labels = std::vector<std::string>;

// The tests open the editor themselves instead of finding it open, so a test can change a setting
// or a file's permissions first. A test that needs a second editor under new conditions destroys
// the first, goes back to the main menu and calls Open() again.
class EditorMenuTest : public LevelEditorFixture {
 protected:
  // Replaces the whole selection. The vector is taken by value so that a braced list can be
  // passed; an empty list hands over a count of 0, which is how the tests deselect everything.
  void Select(std::vector<CBrickBase*> bricks) {
    CLevelEditor::GetInstance()->SetSelection(bricks.data(), static_cast<uint32_t>(bricks.size()));
  }
  // The channel setting, written before the editor (and its bar) is made.
  static void SetDocumentationAddress(const char* address) {
    CIniSection& channel = GetChannelSettings();
    channel.WriteString(channel.GetSectionName(), kLevelEditorDocumentationUrlKey, address);
  }
};

TEST_F(EditorMenuTest, TheBarHoldsFiveMenusWithEveryEntryAndItsKeyLabel) {
  Open();
  CJMenuBar* bar = CLevelEditor::GetInstance()->GetPalette()->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  Labels titles;
  for (CJWindow* child = bar->GetLastChild(); child; child = child->GetPreviousSibling())
    titles.push_back(child->GetText());
  // The children are linked in front-to-back order, which changes when one is brought to the
  // front. Sorting makes the check depend on the titles alone.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (Labels{"Align", "Edit", "File", "Help", "Select"}));
  // The bar answers a request to close with false, so it stays on the palette.
  EXPECT_FALSE(bar->TryClose());

  EXPECT_EQ(Texts("File"), (Labels{"Select/Create Round Set", "-", "Test Play Round (F6)",
                                  "Test Play Round with markers (F7)", "-", "Exit"}));
  // Labels are compared character by character, including the blank after "Remove All Plug-Ins "
  // and the two blanks before "(+)". Other tests look entries up by these same strings, so a
  // changed label must be changed there too.
  EXPECT_EQ(Texts("Edit"),
            (Labels{"Edit Brick Properties (Enter)", "-", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V", "Delete Del", "-",
                   "Paste Replacement Plug-In  (+)", "Remove All Plug-Ins ", "Disable Spawning by Brick Layer",
                   "Enable Spawning by Brick Layer", "-", "Edit Round Set (`)", "-", "Edit Level Properties (M)",
                   "Display Power-Up Weight", "-", "Asset Dependency Browser", "List Browser", "Image Browser"}));
  EXPECT_EQ(Texts("Select"), (Labels{"All With Same Name", "All With Same Brick Style", "All With Same Brick Type",
                                    "All With Same Plug-Ins", "-", "All With References to This"}));
  EXPECT_EQ(Texts("Align"),
            (Labels{"Align Left (4)", "Align Right (6)", "Align Center", "-", "Align Top (8)", "Align Bottom (2)",
                   "Align Center (5)", "-", "Space Evenly", "-", "Bring Forward (Page Up)", "Bring To Front (Home)",
                   "Send To Back (End)", "Send Backward (Page Down)"}));
  EXPECT_EQ(Texts("Help"), (Labels{"Quick Start - Editor Basics", "Editor Documentation", "Game Documentation"}));
  // A key found in the text is underlined there, not appended.
  EXPECT_EQ(Entry("Select", "All With Same Name")->GetAcceleratorKey(), 'N');
  // The key need not be the first letter of the label.
  EXPECT_EQ(Entry("Align", "Space Evenly")->GetAcceleratorKey(), 'E');
}

// Each selection is checked as one row of digits, one digit per entry, so a failure shows at once
// which entries changed together.
TEST_F(EditorMenuTest, EntriesAreEnabledByTheirCommandsTests) {
  CLevelEditor* editor = Open();
  std::vector<CBrickBase*> b = Bricks();
  // A brick on the clipboard: the plug-in paste has a source.
  Select({b[0]});
  editor->Copy(true);

  // The order here is the order of the digits in the expected rows below. Adding or moving an
  // entry means changing the digit at the same place in all four rows.
  const char* const kEntries[][2] = {
      {"Edit", "Edit Brick Properties (Enter)"},   {"Select", "All With Same Name"},
      {"Edit", "Remove All Plug-Ins "},            {"Edit", "Paste Replacement Plug-In  (+)"},
      {"Edit", "Enable Spawning by Brick Layer"},  {"Align", "Align Left (4)"},
      {"Align", "Space Evenly"},                   {"Align", "Bring To Front (Home)"},
      {"Edit", "Edit Round Set (`)"},              {"File", "Exit"},
      {"Edit", "Display Power-Up Weight"},         {"File", "Select/Create Round Set"},
      {"Edit", "List Browser"},
  };
  // Looks the entries up by menu and label at each call and keeps no pointer to them, so it still
  // works after the editor and its bar have been destroyed and made again.
  auto states = [&] {
    std::string row;
    for (const auto& entry : kEntries) row += Enabled(entry[0], entry[1]) ? '1' : '0';
    return row;
  };
  // props select plug-ins paste spawning align space order rounds exit weights sets browser
  Select({});
  // The replacement paste is off although a brick is on the clipboard: it needs a selected brick
  // to paste onto as well as a source.
  EXPECT_EQ(states(), "0000000011111") << "nothing selected";
  Select({b[0]});
  // The two zeros are "Align Left" and "Space Evenly", which need a second brick to work against.
  // The drawing order can be changed for a single brick, so "Bring To Front" is already on.
  EXPECT_EQ(states(), "1111100111111") << "one brick";
  Select({b[0], b[1]});
  EXPECT_EQ(states(), "1111111111111") << "several bricks";

  // The same round from a file that cannot be written.
  const std::string file = RoundFile();
  // The editor goes before the permissions change, so the next one meets the round as read-only
  // from the start.
  CLevelEditor::Destroy();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  m_App->GoToMainMenu();
  Open();
  // The bricks are fetched again instead of reusing pointers taken before the editor was destroyed
  // and the round reopened.
  b = Bricks();
  Select({b[0], b[1]});
  // The six zeros are the entries that would change bricks: plug-ins, paste, spawning, align,
  // space and order. Looking at properties and selecting by name stay on, as do the last five,
  // which do not depend on the selection.
  EXPECT_EQ(states(), "1100000011111") << "read-only round";
  CLevelEditor::Destroy();
  // The add option keeps the read permission; without it the call would replace all permissions
  // and leave the file write-only. The checks since the file became read-only are EXPECTs, which
  // carry on after a failure, so this line is still reached.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(EditorMenuTest, TheFocusedBarLeavesTheArrowsAndEnterToTheEditor) {
  CLevelEditor* editor = Open();
  CJMenuBar* bar = editor->GetPalette()->GetMenuBar();
  editor->BringChildToFront(editor->GetPalette());
  // The palette's first tab stop holds its focus at first; a click on the
  // bar gives the bar the focus.
  editor->GetPalette()->BringChildToFront(bar);
  // Without the focus on the bar, the keys below would reach the editor anyway and the test would
  // show nothing.
  ASSERT_TRUE(bar->HasFocus());
  CBrickBase* brick = Bricks()[0];
  Select({brick});
  const float x = brick->m_Position.x;
  EXPECT_TRUE(editor->OnKey(windowkeys::kRight));
  // Had the bar kept the arrow for moving between its menus, the brick would still be at x.
  EXPECT_EQ(brick->m_Position.x, x + 1.0f);
  EXPECT_TRUE(editor->OnKey(windowkeys::kEnter));
  ASSERT_NE(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_EQ(CPropertyWindow::GetCurrent()->GetObject(), brick);
}

TEST_F(EditorMenuTest, AltKeysRunTheEntriesWhileTheMenusAreClosed) {
  CLevelEditor* editor = Open();
  // The keys below are typed into the application, not handed to the editor's OnKey(), so a
  // tutorial page in front must be out of the way.
  CloseTutorialPages();
  std::vector<CBrickBase*> b = Bricks();
  b[2]->m_BrickName = "Pair";
  b[4]->m_BrickName = "Pair";
  Select({b[4]});
  Hold(kAltScanCode, true);
  Type("n");
  Hold(kAltScanCode, false);
  ASSERT_EQ(editor->GetSelection().GetCount(), 2u);
  // b[2] comes first although b[4] was the brick selected before the command, so the old selection
  // is not simply extended at its end.
  EXPECT_EQ(editor->GetSelection().Get(0), b[2]);
  EXPECT_EQ(editor->GetSelection().Get(1), b[4]);

  // Alt+4 aligns the pair's left edges.
  b[4]->m_Position.x += 13.0f;
  Hold(kAltScanCode, true);
  Type("4");
  Hold(kAltScanCode, false);
  // The two edges are compared with each other, so the check holds whichever brick was moved.
  EXPECT_EQ(b[4]->m_Position.x, b[2]->m_Position.x);
}

TEST_F(EditorMenuTest, AltBOpensTheImageBrowserOverTheSequences) {
  CLevelEditor* editor = Open();
  CloseTutorialPages();
  Hold(kAltScanCode, true);
  Type("b");
  Hold(kAltScanCode, false);
  // A window just opened is the editor's first child, in front of the others; the cast gives null
  // if something else is there.
  auto* browser = dynamic_cast<CObjectBrowser*>(editor->GetFirstChild());
  ASSERT_NE(browser, nullptr);
  EXPECT_STREQ(browser->GetText(), "Image Browser");
  EXPECT_NE(browser->GetCatalogChooser(), nullptr);
  // Compares addresses: the browser works on the game's own sequence list, not on a copy.
  EXPECT_EQ(browser->GetCatalog(), &GetSequenceList());
  EXPECT_GT(browser->GetGrid()->GetCellCount(), 0);
  browser->Close();
}

TEST_F(EditorMenuTest, TheClipboardEntriesReachTheEditorThroughTheRootWindow) {
  CLevelEditor* editor = Open();
  CloseTutorialPages();
  std::vector<CBrickBase*> b = Bricks();
  const uint32_t count = Round()->GetBrickCount();
  Select({b[0]});
  Choose("Edit", "Copy Ctrl+C");
  SetMouse(SPoint{420, 420});
  Choose("Edit", "Paste Ctrl+V");
  ASSERT_EQ(Round()->GetBrickCount(), count + 1);
  // The round held bricks 0 to count - 1 before, so the pasted brick was appended at index count.
  // It is also the selection now, which is why the cut below removes it and brings the round back
  // to count bricks.
  EXPECT_EQ(editor->GetFirstSelected(), Round()->GetBrick(count));
  Choose("Edit", "Cut Ctrl+X");
  EXPECT_EQ(Round()->GetBrickCount(), count);
  Select({b[1]});
  Choose("Edit", "Delete Del");
  EXPECT_EQ(Round()->GetBrickCount(), count - 1);
  // The selection must not keep a pointer to the brick just removed.
  EXPECT_TRUE(editor->GetSelection().IsEmpty());
}

TEST_F(EditorMenuTest, EntriesOpenPropertyWindowsTheRoundListAndTheQuickStart) {
  CLevelEditor* editor = Open();
  CloseTutorialPages();
  std::vector<CBrickBase*> b = Bricks();
  Select({b[1]});
  Choose("Edit", "Edit Brick Properties (Enter)");
  ASSERT_NE(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_EQ(CPropertyWindow::GetCurrent()->GetObject(), b[1]);
  // Chosen with the brick's property window still open: the current window then shows the round
  // instead.
  Choose("Edit", "Edit Level Properties (M)");
  ASSERT_NE(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_EQ(CPropertyWindow::GetCurrent()->GetObject(), Round());
  editor->ClosePropertyWindow();

  Choose("Edit", "Edit Round Set (`)");
  auto* rounds = dynamic_cast<CRoundListWindow*>(editor->GetFirstChild());
  ASSERT_NE(rounds, nullptr);
  EXPECT_TRUE(rounds->IsModal());
  rounds->Close();

  Choose("Help", "Quick Start - Editor Basics");
  EXPECT_TRUE(TutorialPageOpen()) << "shown again though seen before";
}

TEST_F(EditorMenuTest, TheListAndDependencyBrowsersOpenOverTheEditor) {
  CLevelEditor* editor = Open();
  CloseTutorialPages();
  // Alt+L, with the menus closed.
  Hold(kAltScanCode, true);
  Type("l");
  Hold(kAltScanCode, false);
  auto* list = dynamic_cast<CListBrowser*>(editor->GetFirstChild());
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->GetItemList()->GetRowCount(), 0) << "the first catalog's items";
  list->Close();
  Choose("Edit", "Asset Dependency Browser");
  auto* dependencies = dynamic_cast<CAssetDependencyBrowser*>(editor->GetFirstChild());
  ASSERT_NE(dependencies, nullptr);
  EXPECT_EQ(dependencies->GetUsersList()->GetRowCount(), 0) << "no item chosen yet";
}

TEST_F(EditorMenuTest, PowerUpWeightsAndTheRoundSetWindowOpenOverTheEditor) {
  CLevelEditor* editor = Open();
  Choose("Edit", "Display Power-Up Weight");
  auto* weights = dynamic_cast<CPowerUpWeightsDialog*>(editor->GetFirstChild());
  ASSERT_NE(weights, nullptr);
  EXPECT_GT(weights->GetRowCount(), 0);
  weights->Close();

  // A set of the player's own, chosen in the window: the editor opens on
  // its first round at its next update.
  ASSERT_TRUE(CreateUserRoundSetFile(CString("./Rounds/Mine.VantorelKV")));
  // The set's file is created before the window opens, so that the window can list it.
  Choose("File", "Select/Create Round Set");
  auto* sets = dynamic_cast<CSelectRoundSetWindow*>(editor->GetFirstChild());
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->IsModal());
  // The made set is the catalog's last item.
  const int32_t mine = static_cast<int32_t>(GetRoundSetList().GetCount()) - 1;
  // If the new set were already the selected one, the check after the step would pass without any
  // change.
  ASSERT_NE(mine, GetSelectedRoundSetIndex());
  // The catalog index is not a row number: it is looked up in the window's rows first, and the
  // result is then turned into a row of the list box.
  const int row = sets->GetList()->FindRow(sets->GetRows().FindValue(mine));
  ASSERT_GE(row, 0);
  sets->GetList()->SelectRow(row, true);
  sets->Select();
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
  Step();
  ASSERT_TRUE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(GetSelectedRoundSetIndex(), mine);
  // This is the round's place within its set, not the index of the set, so 0 means the first round
  // of the new set.
  EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 0);
  EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(0));
  // The instance is asked for again because the step may have replaced the editor that the pointer
  // from the start refers to.
  EXPECT_EQ(dynamic_cast<CSelectRoundSetWindow*>(CLevelEditor::GetInstance()->GetFirstChild()), nullptr);
}

TEST_F(EditorMenuTest, TestPlayAndExitLeaveTheEditorAtItsNextUpdate) {
  Open();
  Choose("File", "Test Play Round with markers (F7)");
  // The menu's command may not delete the menu under it.
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
  Step();
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(m_App->GetPlayfield().m_ReturnToEditor, 1);
  // The plain test play with F6 leaves 0 here; 1 marks the run with markers.
  EXPECT_EQ(m_App->GetPlayfield().m_EditorTestOption, 1);

  // The test game is still running, and the editor is opened from the main menu.
  m_App->GoToMainMenu();
  Open();
  Choose("File", "Exit");
  Step();
  EXPECT_FALSE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
}

TEST_F(EditorMenuTest, TheDefaultDocumentationIsTheGamesOwnPageOpenedLikeTheManual) {
  // Taking the requests also empties the list, so the comparison below sees only what this test
  // caused.
  platform::TakeShellRequests();
  Open();
  Choose("Help", "Editor Documentation");
  EXPECT_EQ(platform::TakeShellRequests(), (std::vector<std::string>{"editor.htm"}));
}

TEST_F(EditorMenuTest, DocumentationEntriesOpenOnlySafeAddressesAsOneArgument) {
  platform::TakeShellRequests();
  SetDocumentationAddress("https://docs.example/editor guide.htm");
  Open();
  Choose("Help", "Editor Documentation");
  Choose("Help", "Game Documentation");
  // The blank in the address must not split it into two requests. The game's own documentation is
  // not affected by the setting.
  EXPECT_EQ(platform::TakeShellRequests(), (std::vector<std::string>{"https://docs.example/editor guide.htm",
                                                                      "readme.htm"}));
  CLevelEditor::Destroy();
  m_App->GoToMainMenu();

  // An address that would run something is refused with the error sound.
  for (const char* refused : {"javascript:alert(1)", "ftp://docs.example/", "-x", "docs/editor.htm"}) {
    // The refused kinds are a script, another protocol, something that reads as an option and a
    // path with a folder. The last is refused although the plain "editor.htm" of the default
    // opens.
    SetDocumentationAddress(refused);
    Open();
    // Counted after the editor has opened, so that only the sound of the refusal itself makes the
    // difference of one.
    const uint32_t errors = Plays("Player Error.wav");
    Choose("Help", "Editor Documentation");
    EXPECT_TRUE(platform::TakeShellRequests().empty()) << refused;
    EXPECT_EQ(Plays("Player Error.wav"), errors + 1) << refused;
    CLevelEditor::Destroy();
    m_App->GoToMainMenu();
  }

  // An empty address: no entry at all.
  SetDocumentationAddress("");
  Open();
  // An empty setting is not the same as an unset one, which gives the default page.
  EXPECT_EQ(Texts("Help"), (Labels{"Quick Start - Editor Basics", "Game Documentation"}));
}

}  // namespace
