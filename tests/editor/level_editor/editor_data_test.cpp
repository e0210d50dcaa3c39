// The level editor over the assembled data set: its own pictures load
// (list icons, polygon cursors, every style's button), every brick class
// can be laid from the palette under some background and every plug-in
// class is offered by a brick's "PlugIns" row, the documentation page
// lists them all, each window opens at its first place in a fresh game
// folder (its own, or one wholly on the 800 x 600 screen), a saved
// placement is restored over it, a designer's placement file is never
// touched, the greeting page says what the mouse buttons do, and the
// shipped round set is read-only, so the editor refuses to change it.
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
#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/browsers/object_browser.h"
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
  // A window's place as "(left, top) width x height", on the screen.
  static std::string Place(int left, int top, int width, int height) {
    return "(" + std::to_string(left) + ", " + std::to_string(top) + ") " + std::to_string(width) + " x " +
           std::to_string(height);
  }
  static std::string Place(int left, int top, CJWindow* sized) {
    return Place(left, top, sized->GetWidth(), sized->GetHeight());
  }
  static std::string At(CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    return Place(r.left, r.top, r.Width(), r.Height());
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

TEST_F(EditorDataTest, InAFreshGameFolderEachWindowOpensAtItsFirstPlace) {
  const fs::path file = fs::path(m_Game.path()) / "Caskwel Editor.ini";
  fs::remove(file);
  CLevelEditor* editor = Open();
  CloseTutorialPages();
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(m_App->GetScreenWindow()->GetWidth(), 800);
  ASSERT_EQ(m_App->GetScreenWindow()->GetHeight(), 600);

  // Windows with a first place of their own open there.
  CBrickToolPalette* palette = editor->GetPalette();
  EXPECT_EQ(At(palette), Place(800 - palette->GetWidth(), 0, palette));

  CBrickBase* brick = Round()->GetBrick(0);
  CPropertyWindow* window = CPropertyWindow::Open(editor, brick, brick, false);
  // The property window has none: it opens from the first-run table,
  // wholly on the screen and clear of the playfield's middle, above which
  // the round's bricks stand.
  EXPECT_TRUE(OnScreen(window));
  EXPECT_FALSE(Covers(window, kMiddle)) << At(window);

  CBrickNamePicker* picker = CBrickNamePicker::Open(editor, window, nullptr, nullptr);
  EXPECT_EQ(At(picker), Place(50, 50, picker));
  EXPECT_TRUE(OnScreen(picker->GetOkButton()));
  picker->Close();
  Step();

  // The colour picker, opened as a colour row opens it: centred on the
  // screen.
  auto* colours = new ColorPickerWindow(window);
  window->OpenModal(colours, placecodes::kCentred);
  EXPECT_EQ(At(colours), Place((800 - colours->GetWidth()) / 2, (600 - colours->GetHeight()) / 2, colours));
  colours->Close();
  Step();
  window->Close();
  Step();

  Hold(kAltScanCode, true);
  Type("b");
  Hold(kAltScanCode, false);
  auto* images = dynamic_cast<CObjectBrowser*>(editor->GetFirstChild());
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(At(images), "(20, 20) 600 x 400");
  images->Close();
  Step();

  // The list and dependency browsers have no first place of their own:
  // they open wholly on the screen.
  Hold(kAltScanCode, true);
  Type("l");
  Hold(kAltScanCode, false);
  auto* list = dynamic_cast<CListBrowser*>(editor->GetFirstChild());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(OnScreen(list));
  list->Close();
  Step();
  Choose("Edit", "Asset Dependency Browser");
  auto* dependencies = dynamic_cast<CAssetDependencyBrowser*>(editor->GetFirstChild());
  ASSERT_NE(dependencies, nullptr);
  EXPECT_TRUE(OnScreen(dependencies));
  dependencies->Close();
  Step();

  // The table names no window that has a first place of its own, and each
  // place it gives lies on the screen.
  uint32_t count = 0;
  const EditorPlacement* table = GetDefaultEditorPlacements(&count);
  for (uint32_t i = 0; i < count; ++i) {
    for (const char* own : {"Brick Tool Palette", "Select Layer Part", "ColorPickerWindow", "Image Browser"})
      EXPECT_STRNE(table[i].section, own);
    EXPECT_GE(table[i].x, 0) << table[i].section;
    EXPECT_GE(table[i].y, 0) << table[i].section;
  }

  // A placement file that exists is the designer's: left as it is.
  CLevelEditor::Destroy();
  m_App->GoToMainMenu();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Property Window]\r\nPosition X=200\r\n";
  const std::string mine = ReadFile(file);
  EXPECT_FALSE(WriteDefaultEditorPlacements());
  EXPECT_EQ(ReadFile(file), mine);
}

TEST_F(EditorDataTest, ASavedPlacementIsRestoredOverTheFirstPlace) {
  // Each window saved at a place of its own, the browsers with a size.
  const fs::path file = fs::path(m_Game.path()) / "Caskwel Editor.ini";
  struct Saved {
    const char* section;
    int x, y, width, height;
  } const saved[] = {
      {"Brick Tool Palette", 12, 300, 0, 0},        {"Property Window", 30, 40, 0, 0},
      {"Select Layer Part", 120, 500, 0, 0},        {"ColorPickerWindow", 60, 70, 0, 0},
      {"Image Browser", 150, 110, 500, 330},        {"List Browser", 400, 90, 330, 400},
      {"Asset Dependency Browser", 200, 10, 540, 560},
  };
  {
    std::ofstream ini(file, std::ios::binary | std::ios::trunc);
    for (const Saved& s : saved) {
      ini << "[" << s.section << "]\r\nPosition X=" << s.x << "\r\nPosition Y=" << s.y
          << "\r\nShow Window=1\r\nTransparent Window=0\r\n";
      if (s.width > 0) ini << "Width=" << s.width << "\r\nHeight=" << s.height << "\r\n";
    }
  }
  auto expect = [&](CJWindow* window, const char* section) {
    for (const Saved& s : saved) {
      if (std::string(s.section) != section) continue;
      const int width = s.width > 0 ? s.width : window->GetWidth();
      const int height = s.height > 0 ? s.height : window->GetHeight();
      EXPECT_EQ(At(window), Place(s.x, s.y, width, height)) << section;
    }
  };

  CLevelEditor* editor = Open();
  CloseTutorialPages();
  expect(editor->GetPalette(), "Brick Tool Palette");
  CBrickBase* brick = Round()->GetBrick(0);
  CPropertyWindow* window = CPropertyWindow::Open(editor, brick, brick, false);
  expect(window, "Property Window");
  CBrickNamePicker* picker = CBrickNamePicker::Open(editor, window, nullptr, nullptr);
  expect(picker, "Select Layer Part");
  picker->Close();
  Step();
  window->Close();
  Step();
  auto* colours = new ColorPickerWindow(nullptr);
  expect(colours, "ColorPickerWindow");
  delete colours;

  Hold(kAltScanCode, true);
  Type("b");
  Hold(kAltScanCode, false);
  CJWindow* images = editor->GetFirstChild();
  ASSERT_NE(dynamic_cast<CObjectBrowser*>(images), nullptr);
  expect(images, "Image Browser");
  images->Close();
  Step();
  Hold(kAltScanCode, true);
  Type("l");
  Hold(kAltScanCode, false);
  CJWindow* list = editor->GetFirstChild();
  ASSERT_NE(dynamic_cast<CListBrowser*>(list), nullptr);
  expect(list, "List Browser");
  list->Close();
  Step();
  Choose("Edit", "Asset Dependency Browser");
  CJWindow* dependencies = editor->GetFirstChild();
  ASSERT_NE(dynamic_cast<CAssetDependencyBrowser*>(dependencies), nullptr);
  expect(dependencies, "Asset Dependency Browser");
  dependencies->Close();
  Step();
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
