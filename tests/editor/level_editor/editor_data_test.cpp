// The level editor over the assembled data set: its own pictures load
// (list icons, polygon cursors, every style's button), every brick class
// can be laid from the palette under some background and every plug-in
// class is offered by a brick's "PlugIns" row, the documentation page
// lists them all, the first opening lays the windows out clear of the
// playfield's middle without touching a designer's placement file, the
// greeting page says what the mouse buttons do, and the shipped round set
// is read-only, so the editor refuses to change it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/plugins/brick_plug_in.h"
#include "bricks/plugins/brick_plug_in_simultaneous.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/side_windows/brick_name_picker.h"
#include "editor/level_editor/side_windows/editor_placements.h"
#include "editor/property_window/compound_rows/object_pointer_editor.h"
#include "editor/property_window/property_window.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_registry.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/colour_picker.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/new_object_dialog.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

namespace fs = std::filesystem;
using editortest::LevelEditorFixture;

// The registered classes that can be made and derive from the base.
std::set<CClassInfo*> ConcreteClasses(CClassInfo* base) {
  std::set<CClassInfo*> classes;
  CClassRegistry& registry = CClassRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CClassInfo* info = registry.GetAt(i);
    if (info != nullptr && !info->IsAbstract() && info->CanCreate() && info->IsDerivedFrom(base))
      classes.insert(info);
  }
  return classes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class EditorDataTest : public LevelEditorFixture {
 protected:
  // The playfield's middle, which no window may cover on its first opening.
  static constexpr SPoint kMiddle{318, 305};
  static bool Covers(CJWindow* window, SPoint p) {
    const Rect& r = window->GetAbsoluteRect();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }
  static testing::AssertionResult OnScreen(CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    if (r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600) return testing::AssertionSuccess();
    return testing::AssertionFailure() << window->GetText() << " at " << r.left << "," << r.top << " - " << r.right
                                       << "," << r.bottom;
  }
};

TEST_F(EditorDataTest, TheEditorsIconsCursorsAndStyleButtonsLoad) {
  // The list icons fit a list row of the editor's fonts.
  CFrameCatalog* icons = CJWindow::GetListIconCatalog();
  ASSERT_NE(icons, nullptr);
  for (const char* name : {"Folder Open Icon", "Folder Closed Icon", "File Icon"}) {
    const int32_t index = icons->VirtualArray_Find(name, -1);
    ASSERT_GT(index, 0) << name;
    CFrame* icon = icons->GetItem(index);
    ASSERT_NE(icon, nullptr) << name;
    EXPECT_LE(icon->GetHeight(), 16) << name;
    EXPECT_LE(icon->GetWidth(), 20) << name;
  }
  for (const char* name : {"Add Point", "Delete", "New Polygon"}) {
    const int32_t index = GetSequenceList().FindIndex(CString(name));
    ASSERT_GT(index, 0) << name;
    CSequence* cursor = GetSequenceList().GetItem(index);
    ASSERT_NE(cursor, nullptr) << name;
    EXPECT_GE(cursor->GetFrameCount(), 1u) << name;
  }
  // Every style shows a picture on its 41 x 25 palette button.
  CBrickStyleSheetLibrary& styles = GetBrickStyleSheetList();
  for (uint32_t i = 1; i < styles.GetCount(); ++i) {
    CBrickStyleSheet* style = styles.GetItem(static_cast<int32_t>(i));
    ASSERT_NE(style, nullptr) << styles.GetItemName(i);
    CFrame* button = style->GetEditorButtonFrame();
    ASSERT_NE(button, nullptr) << styles.GetItemName(i);
    EXPECT_LE(button->GetWidth(), 41) << styles.GetItemName(i);
    EXPECT_LE(button->GetHeight(), 25) << styles.GetItemName(i);
  }
}

TEST_F(EditorDataTest, EveryBrickClassIsOfferedByThePaletteUnderSomeBackground) {
  CLevelEditor* editor = Open();
  CBrickToolPalette* palette = editor->GetPalette();
  CBrickLayout* round = Round();
  const int32_t kept = round->m_BackgroundType;
  std::set<CClassInfo*> offered;
  for (uint32_t background = 0; background < GetBackgroundList().GetCount(); ++background) {
    round->m_BackgroundType = static_cast<int32_t>(background);
    palette->RebuildStyleList();
    for (int32_t style : palette->GetStyleList())
      offered.insert(GetBrickStyleSheetList().GetItem(style)->GetBrickClass());
  }
  round->m_BackgroundType = kept;
  palette->RebuildStyleList();
  for (CClassInfo* brick : ConcreteClasses(CBrickBase::SGetClassInfo()))
    EXPECT_EQ(offered.count(brick), 1u) << brick->GetName() << " has no style the palette shows";
}

TEST_F(EditorDataTest, EveryPlugInClassIsOfferedByTheBricksPlugInsRow) {
  Open();
  CBrickBase* brick = Round()->GetBrick(0);
  ASSERT_NE(brick, nullptr);
  // An empty slot shows the class list a designer picks a plug-in from.
  brick->m_PlugIns.AddPlugIn(nullptr);
  CPropertyWindow* window = CPropertyWindow::Open(CLevelEditor::GetInstance(), brick, brick, false);
  CObjectPointerPropertyEditor* slot = nullptr;
  for (int i = 0; i < window->GetRowCount() && !slot; ++i)
    slot = dynamic_cast<CObjectPointerPropertyEditor*>(window->GetRow(i));
  ASSERT_NE(slot, nullptr) << "no plug-in row";
  std::set<CClassInfo*> listed;
  const CClassChoiceList& classes = slot->GetClassList();
  for (uint32_t i = 0; i < classes.GetCount(); ++i)
    listed.insert(reinterpret_cast<CClassInfo*>(classes.GetData(i)));
  for (CClassInfo* plugIn : ConcreteClasses(CBrickPlugIn::SGetClassInfo()))
    EXPECT_EQ(listed.count(plugIn), 1u) << plugIn->GetName() << " is not offered";
  window->Close();
}

TEST_F(EditorDataTest, TheDocumentationPageListsEveryBrickTypeAndPlugIn) {
  const std::string page = ReadFile(fs::path(CASKWEL_GAME_FOLDER) / "editor.htm");
  ASSERT_FALSE(page.empty()) << "no editor.htm in the game folder (build the target game-folder)";
  for (CClassInfo* base : {CBrickBase::SGetClassInfo(), CBrickPlugIn::SGetClassInfo()})
    for (CClassInfo* info : ConcreteClasses(base))
      EXPECT_NE(page.find(std::string("Class ") + info->GetName() + "<"), std::string::npos) << info->GetName();
  // A help text of a class record reaches the page.
  CProperty* helped = nullptr;
  for (CClassInfo* info : ConcreteClasses(CBrickBase::SGetClassInfo()))
    for (uint32_t i = 0; i < info->GetCount() && !helped; ++i)
      if (!info->GetProperty(i)->GetHelpText().IsEmpty() && info->GetProperty(i)->GetEditorMode() != EDIT_HIDDEN)
        helped = info->GetProperty(i);
  ASSERT_NE(helped, nullptr);
  EXPECT_NE(page.find(helped->GetHelpText().GetText()), std::string::npos);
  for (const char* part : {"Select/Create Round Set", "Align Top (8)", "Ed.Poly", "Editor Cannot Modify"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(EditorDataTest, TheFirstOpeningLaysTheWindowsOutClearOfThePlayfieldsMiddle) {
  const fs::path file = fs::path(m_Game.path()) / "Caskwel Editor.ini";
  fs::remove(file);
  CLevelEditor* editor = Open();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(Covers(editor->GetPalette(), kMiddle));
  EXPECT_TRUE(OnScreen(editor->GetPalette()));

  CBrickBase* brick = Round()->GetBrick(0);
  CPropertyWindow* window = CPropertyWindow::Open(editor, brick, brick, false);
  EXPECT_FALSE(Covers(window, kMiddle)) << window->GetAbsoluteRect().left << "," << window->GetAbsoluteRect().top;
  EXPECT_TRUE(OnScreen(window));

  auto* colours = new ColorPickerWindow(nullptr);
  editor->AddChildOnTop(colours, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  colours->RestorePlacement("ColorPickerWindow", false);
  EXPECT_FALSE(Covers(colours, kMiddle));
  EXPECT_TRUE(OnScreen(colours));
  colours->Close();

  // The brick-name picker is wider than the room beside the property
  // window: its "OK" must still be on the screen.
  CBrickNamePicker* picker = CBrickNamePicker::Open(editor, window, nullptr, nullptr);
  EXPECT_FALSE(Covers(picker, kMiddle));
  EXPECT_TRUE(OnScreen(picker));
  EXPECT_TRUE(OnScreen(picker->GetOkButton()));
  picker->Close();
  window->Close();
  Step();

  // A placement file that exists is the designer's: left as it is.
  CLevelEditor::Destroy();
  m_App->GoToMainMenu();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Property Window]\r\nPosition X=200\r\n";
  const std::string mine = ReadFile(file);
  EXPECT_FALSE(WriteDefaultEditorPlacements());
  EXPECT_EQ(ReadFile(file), mine);
}

TEST_F(EditorDataTest, TheGreetingPageSaysWhatTheMouseButtonsDo) {
  EXPECT_FALSE(m_App->EnterEditMode());
  CJTutorialPageWindow* page = nullptr;
  for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !page; w = w->GetNextSibling())
    page = dynamic_cast<CJTutorialPageWindow*>(w);
  ASSERT_NE(page, nullptr) << "no greeting";
  // The text as one line, however the page wrapped it.
  std::string text;
  for (const char* c = page->GetTextLabel()->GetText(); *c; ++c) {
    const char ch = *c == '\r' || *c == '\n' ? ' ' : *c;
    if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
  }
  // The right button places a brick; a left click selects one.
  EXPECT_NE(text.find("press the right mouse button in the play area to place"), std::string::npos) << text;
  EXPECT_NE(text.find("A left click selects a brick"), std::string::npos) << text;
  EXPECT_EQ(text.find("click in the play area to place"), std::string::npos) << text;
  CloseTutorialPages();
}

TEST_F(EditorDataTest, TheShippedRoundSetIsReadOnlyInTheAssembledGameFolder) {
  const fs::path set = fs::path(CASKWEL_GAME_FOLDER) / "Data/Resources";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(set / "Vantorel Tessaline Standard")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".Vantorel") continue;
    ++files;
    EXPECT_EQ(entry.status().permissions() & fs::perms::owner_write, fs::perms::none) << entry.path();
  }
  EXPECT_GT(files, 0);
  EXPECT_EQ(fs::status(set / "Vantorel Tessaline Standard.VantorelKV").permissions() & fs::perms::owner_write,
            fs::perms::none);
  // The designer's own files beside them stay writable.
  EXPECT_NE(fs::status(set / "Template.Vantorel").permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
