/*
 * Lets tests act on the level editor as a player does: open it, place the mouse, hold keys, and
 * find or choose menu entries by their shown text. Menus and entries are looked up in the live
 * window tree at each call, so nothing found is kept between calls. Open comes before the menu
 * helpers, because they reach the menu bar through the editor's instance. A title or text that is
 * not found adds a failure and gives null, so a test can report it and go on.
 */
#include "tests/editor/support/level_editor_fixture.h"

#include <algorithm>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "objects/object_files/save_hooks.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "ui/root_window/screen_window.h"
#include "ui/menu.h"

namespace editortest {

void LevelEditorFixture::SetUp() {
  SetUpEditor();
  GameApplicationTest::SetUp();
}

// A test that stops early may leave a modifier down. Letting go of all three before the
// application is taken down keeps them from reaching the next test.
void LevelEditorFixture::TearDown() {
  for (int code : {kCtrlScanCode, kShiftScanCode, kAltScanCode}) GetKeyboard().OnKeyUp(code);
  GetKeyboard().EndInputStep();
  GameApplicationTest::TearDown();
}

CLevelEditor* LevelEditorFixture::Open() {
  // EnterEditMode is expected to answer false here even though the editor opens; the next line is
  // what shows that it did.
  EXPECT_FALSE(m_App->EnterEditMode());
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
  CloseTutorialPages();
  return CLevelEditor::GetInstance();
}

bool LevelEditorFixture::TutorialPageOpen() {
  for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling())
    if (dynamic_cast<CJTutorialPageWindow*>(w)) return true;
  return false;
}

// Closes one page per round and leaves the inner loop at once, because Close may change the list
// being walked. The Step then lets the game act on it before the next search, and ten rounds at
// most keep a page that stays open from looping forever.
void LevelEditorFixture::CloseTutorialPages() {
  for (int i = 0; i < 10 && TutorialPageOpen(); ++i) {
    for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w; w = w->GetNextSibling())
      if (dynamic_cast<CJTutorialPageWindow*>(w)) {
        w->Close();
        break;
      }
    Step();
  }
}

CBrickLayout* LevelEditorFixture::Round() { return GetCurrentRoundLayout(m_App->GetPlayfield()); }

std::string LevelEditorFixture::RoundFile() {
  CString name;
  EXPECT_TRUE(FindObjectFileName(Round(), name));
  std::string path = name.GetText();
  // Object names may use backslashes: Rounds\a becomes Rounds/a below the Data folder.
  for (char& c : path)
    if (c == '\\') c = '/';
  return m_Game.path() + "/Data/" + path;
}

SPoint LevelEditorFixture::CentreOf(const CBrickBase* brick) {
  // The offset leads from the brick's position to its centre, and the cast drops any fraction: a
  // brick at (100.5, 50) gives (134, 73).
  return SPoint{static_cast<int32_t>(brick->m_Position.x + 34.0f), static_cast<int32_t>(brick->m_Position.y + 23.0f)};
}

void LevelEditorFixture::SetMouse(SPoint at) { GetMouse().UpdatePosition(at.x, at.y); }

void LevelEditorFixture::Hold(int scanCode, bool held) {
  if (held) {
    GetKeyboard().OnKeyDown(scanCode);
  } else {
    // Let go in a step of its own: the next action no longer counts it.
    GetKeyboard().OnKeyUp(scanCode);
    GetKeyboard().EndInputStep();
  }
}

// A snapshot: it does not follow bricks added or removed later.
std::vector<CBrickBase*> LevelEditorFixture::Bricks() {
  std::vector<CBrickBase*> bricks;
  for (uint32_t i = 0; i < Round()->GetBrickCount(); ++i) bricks.push_back(Round()->GetBrick(i));
  return bricks;
}

CJPopupMenu* LevelEditorFixture::Menu(const char* title) {
  CJMenuBar* bar = CLevelEditor::GetInstance()->GetPalette()->GetMenuBar();
  if (!bar) {
    ADD_FAILURE() << "no menu bar";
    return nullptr;
  }
  for (CJWindow* child = bar->GetFirstChild(); child; child = child->GetNextSibling()) {
    auto* item = dynamic_cast<CJMenuEntry*>(child);
    if (!item || std::string(item->GetText()) != title) continue;
    // The entry may hold its sub-menu as closed or as open, so both are tried and the helper works
    // in either state.
    CJMenu* menu = item->GetClosedSubMenu() ? item->GetClosedSubMenu() : item->GetOpenSubMenu();
    return dynamic_cast<CJPopupMenu*>(menu);
  }
  ADD_FAILURE() << "no menu " << title;
  return nullptr;
}

CJMenuItem* LevelEditorFixture::Entry(const char* menu, const char* text) {
  CJPopupMenu* popup = Menu(menu);
  // Without a menu the loop is passed over, and the failure below is added to the one from Menu.
  for (CJWindow* child = popup ? popup->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
    auto* item = dynamic_cast<CJMenuItem*>(child);
    if (item && std::string(item->GetText()) == text) return item;
  }
  ADD_FAILURE() << "no entry \"" << text << "\" in " << menu;
  return nullptr;
}

std::vector<std::string> LevelEditorFixture::Texts(const char* menu) {
  std::vector<std::string> texts;
  CJPopupMenu* popup = Menu(menu);
  if (!popup) return texts;
  // Entries are stacked top to bottom in the order they were added.
  std::vector<CJWindow*> entries;
  for (CJWindow* child = popup->GetFirstChild(); child; child = child->GetNextSibling()) entries.push_back(child);
  // The child list need not be in the shown order, so the top edges decide; entries with equal
  // tops keep their order in the list.
  std::stable_sort(entries.begin(), entries.end(),
                   [](CJWindow* a, CJWindow* b) { return a->GetRect().top < b->GetRect().top; });
  for (CJWindow* entry : entries) {
    auto* menuEntry = dynamic_cast<CJMenuEntry*>(entry);
    texts.push_back(menuEntry && menuEntry->IsSeparator() ? "-" : entry->GetText());
  }
  return texts;
}

bool LevelEditorFixture::Enabled(const char* menu, const char* text) {
  CJMenuItem* item = Entry(menu, text);
  if (!item) return false;
  // Refreshes the entry first, since its stored state may date from before the test's last action.
  item->UpdateState();
  return item->IsEnabled();
}

void LevelEditorFixture::Choose(const char* menu, const char* text) {
  if (CJMenuItem* item = Entry(menu, text)) item->Activate();
}

}  // namespace editortest
