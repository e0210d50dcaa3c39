// The brick tool palette of the running editor (a copy of the assembled
// game folder, the standard round set's first round): its style buttons,
// background chooser, round buttons, switches and stored picture.
#include "editor/level_editor/brick_tool_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/moving/brick_path_polygon.h"
#include "bricks/rounds/brick_layout.h"
#include "editor/property_window/property_window.h"
#include "foundation/system/settings.h"
#include "game/backgrounds/background_definition.h"
#include "game/game_catalogs.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/save_hooks.h"
#include "shell/stats/stats.h"
#include "tests/editor/support/golden_picture.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/frames/tool_window.h"
#include "ui/root_window/screen_window.h"

namespace {

namespace fs = std::filesystem;
using editortest::LevelEditorFixture;

constexpr int kAltScanCode = 56;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A substitute for the polygon tool with its rules: enabled on a single
// brick it may edit; on the focus it takes that brick; losing it, it saves
// the brick's work; a selection without the brick deactivates it.
class FakePolygonTool : public CLevelEditorTool {
 public:
  explicit FakePolygonTool(CLevelEditor* editor) : CLevelEditorTool(editor), m_Editor(editor) { s_Made = this; }
  ~FakePolygonTool() override { s_Made = nullptr; }

  void UpdateState() override { SetEnabled(CLevelEditor::CanEditPolygonOf(m_Editor->GetSingleSelected())); }
  void SetFocus(bool focused) override {
    CLevelEditorTool::SetFocus(focused);
    if (focused) {
      m_Target = m_Editor->GetSingleSelected();
      ++m_FocusGained;
    } else {
      m_Saved = CLevelEditor::SavePolygonOf(m_Target);
      m_Target = nullptr;
      ++m_FocusLost;
    }
  }
  void OnSelectionChanged() override {
    if (m_Target && m_Editor->GetSingleSelected() != m_Target) m_Editor->DeactivateTool();
  }

  static CLevelEditorTool* Make(CLevelEditor* editor) { return new FakePolygonTool(editor); }

  static FakePolygonTool* s_Made;
  CLevelEditor* m_Editor;
  CBrickBase* m_Target = nullptr;
  bool m_Saved = false;
  int m_FocusGained = 0;
  int m_FocusLost = 0;
};

FakePolygonTool* FakePolygonTool::s_Made = nullptr;

class BrickToolPaletteTest : public LevelEditorFixture {
 protected:
  void SetUp() override {
    LevelEditorFixture::SetUp();
    m_SavedMaker = CLevelEditor::GetPolygonToolMaker();
  }
  void TearDown() override {
    CLevelEditor::Destroy();
    CLevelEditor::SetPolygonToolMaker(m_SavedMaker);
    for (auto& [sheet, group] : m_SavedGroups) sheet->m_BackgroundThemeIndex = group;
    LevelEditorFixture::TearDown();
  }

  CBrickToolPalette* Palette() { return CLevelEditor::GetInstance()->GetPalette(); }

  // Moves a style sheet into another background group for this test.
  void SetGroup(int32_t style, int32_t group) {
    CBrickStyleSheet* sheet = GetBrickStyleSheetList().GetItem(style);
    m_SavedGroups.emplace_back(sheet, sheet->m_BackgroundThemeIndex);
    sheet->m_BackgroundThemeIndex = group;
  }
  static int32_t Group(int32_t style) { return GetBrickStyleSheetList().GetItem(style)->m_BackgroundThemeIndex; }
  static const char* ClassName(int32_t style) {
    CClassInfo* info = GetBrickStyleSheetList().GetItem(style)->GetBrickClass();
    return info ? info->GetName() : "";
  }
  static int32_t Common() { return GetBackgroundList().FindIndex(CString("Common")); }
  // The shipped data has no background named "Common": one is added, and
  // the first `count` styles of the library's top folder (which belong to no
  // background) join it.
  void MakeCommonGroup(uint32_t count) {
    if (Common() < 0) GetBackgroundList().AddNewItem(CString("Common"));
    ASSERT_GE(Common(), 0);
    auto& styles = GetBrickStyleSheetList();
    for (uint32_t i = 1; i < styles.GetCount() && count > 0; ++i) {
      const auto style = static_cast<int32_t>(i);
      if (styles.GetItem(style) && Group(style) == 0) {
        SetGroup(style, Common());
        --count;
      }
    }
    ASSERT_EQ(count, 0u);
  }
  // The index of the first background other than "Common" and `except`.
  static int32_t OtherBackground(int32_t except) {
    auto& backgrounds = GetBackgroundList();
    for (uint32_t i = 0; i < backgrounds.GetCount(); ++i) {
      const auto index = static_cast<int32_t>(i);
      if (index != except && index != Common() && backgrounds.GetItem(index)) return index;
    }
    return -1;
  }
  // The first style sheet whose brick is a path polygon; -1 without one.
  static int32_t PathPolygonStyle() {
    auto& styles = GetBrickStyleSheetList();
    for (uint32_t i = 1; i < styles.GetCount(); ++i)
      if (dynamic_cast<CBrickStyleSheetPathPolygon*>(styles.GetItem(static_cast<int32_t>(i))))
        return static_cast<int32_t>(i);
    return -1;
  }
  // A new brick of the style, added to the round and the playfield.
  CBrickBase* AddBrickOfStyle(int32_t style) {
    CObject* made = GetBrickStyleSheetList().GetItem(style)->GetBrickClass()->Create();
    auto* brick = dynamic_cast<CBrickBase*>(made);
    EXPECT_NE(brick, nullptr);
    brick->ResetToDefaults();
    brick->m_StyleSheetIndex = style;
    brick->m_Position = Vector2F{300.0f, 300.0f};
    Round()->AddBrick(brick);
    CLevelEditor::GetInstance()->RebuildPlayfield();
    return brick;
  }
  std::string FileOf(CObject* object) {
    CString name;
    EXPECT_TRUE(FindObjectFileName(object, name));
    std::string path = name.GetText();
    for (char& c : path)
      if (c == '\\') c = '/';
    return m_Game.path() + "/Data/" + path;
  }

  CLevelEditor::PolygonToolMaker m_SavedMaker = nullptr;
  std::vector<std::pair<CBrickStyleSheet*, int32_t>> m_SavedGroups;
};

TEST_F(BrickToolPaletteTest, ListsTheRoundsAndCommonStylesInOrderFourButtonsToARow) {
  MakeCommonGroup(2);
  Open();
  CBrickToolPalette* palette = Palette();
  const std::vector<int32_t>& list = palette->GetStyleList();
  const int32_t background = Round()->m_BackgroundType;
  ASSERT_GT(list.size(), 4u);
  EXPECT_EQ(Group(list[0]), Common());
  EXPECT_EQ(Group(list[1]), Common());
  EXPECT_NE(Group(list[2]), Common());
  // Every listed style belongs to the round's group or "Common", and every
  // such style is listed once.
  size_t expected = 0;
  auto& styles = GetBrickStyleSheetList();
  for (uint32_t i = 1; i < styles.GetCount(); ++i)
    if (styles.GetItem(static_cast<int32_t>(i)) &&
        (Group(static_cast<int32_t>(i)) == Common() || Group(static_cast<int32_t>(i)) == background))
      ++expected;
  EXPECT_EQ(list.size(), expected);
  EXPECT_EQ(std::count(list.begin(), list.end(), 0), 0);
  // "Common" first, then class names byte-wise, then index.
  for (size_t i = 1; i < list.size(); ++i) {
    const int32_t a = list[i - 1];
    const int32_t b = list[i];
    const bool aCommon = Group(a) == Common();
    const bool bCommon = Group(b) == Common();
    if (aCommon != bCommon) {
      EXPECT_TRUE(aCommon) << "position " << i;
      continue;
    }
    const int order = std::strcmp(ClassName(a), ClassName(b));
    EXPECT_TRUE(order < 0 || (order == 0 && a < b)) << ClassName(a) << " " << a << " before " << ClassName(b) << " " << b;
  }

  // One 41 x 25 radio button per entry, four to a row.
  const std::vector<CJRadioButton*>& buttons = palette->GetStyleButtons();
  ASSERT_EQ(buttons.size(), list.size());
  const Rect snap = palette->GetSnapSwitch()->GetRect();
  EXPECT_EQ(buttons[0]->GetRect().left, snap.left);
  EXPECT_GT(buttons[0]->GetRect().top, snap.bottom - 1);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const Rect r = buttons[i]->GetRect();
    EXPECT_EQ(r.Width(), 41);
    EXPECT_EQ(r.Height(), 25);
    if (i % 4 != 0) {
      EXPECT_GT(r.left, buttons[i - 1]->GetRect().right - 1) << i;
      EXPECT_EQ(r.bottom, buttons[i - 1]->GetRect().bottom) << i;
    } else if (i > 0) {
      EXPECT_EQ(r.left, buttons[i - 4]->GetRect().left) << i;
      EXPECT_GT(r.top, buttons[i - 4]->GetRect().bottom - 1) << i;
    }
  }
  // The tooltip names the brick type; the first style is current.
  CObject* brick = styles.GetItem(list[0])->GetBrickClass()->Create();
  EXPECT_STREQ(buttons[0]->GetToolTipText().GetText(), static_cast<CBrickBase*>(brick)->GetTypeDisplayName().GetText());
  delete brick;
  EXPECT_TRUE(buttons[0]->IsChecked());
  EXPECT_EQ(palette->GetCurrentStyle(), list[0]);

  // A click makes its style current; SelectStyleOf clicks the brick's.
  buttons[2]->Click();
  EXPECT_EQ(palette->GetCurrentStyle(), list[2]);
  EXPECT_FALSE(buttons[0]->IsChecked());
  CBrickBase* first = Round()->GetBrick(0);
  palette->SelectStyleOf(first);
  EXPECT_EQ(palette->GetCurrentStyle(), first->m_StyleSheetIndex);
  const auto at = std::find(list.begin(), list.end(), first->m_StyleSheetIndex) - list.begin();
  EXPECT_TRUE(buttons[static_cast<size_t>(at)]->IsChecked());
}

TEST_F(BrickToolPaletteTest, ABackgroundWithoutStylesShowsOnlyCommonAndNoStylesGiveNoCurrentStyle) {
  MakeCommonGroup(2);
  Open();
  CBrickToolPalette* palette = Palette();
  // The round's own styles move to another background.
  const int32_t background = Round()->m_BackgroundType;
  const int32_t elsewhere = OtherBackground(background);
  ASSERT_GE(elsewhere, 0);
  auto& styles = GetBrickStyleSheetList();
  for (uint32_t i = 1; i < styles.GetCount(); ++i)
    if (Group(static_cast<int32_t>(i)) == background) SetGroup(static_cast<int32_t>(i), elsewhere);
  palette->RebuildStyleList();
  palette->RebuildStyleButtons();
  ASSERT_EQ(palette->GetStyleList().size(), 2u);
  for (int32_t style : palette->GetStyleList()) EXPECT_EQ(Group(style), Common()) << style;
  EXPECT_EQ(palette->GetCurrentStyle(), palette->GetStyleList()[0]);

  // Now no style at all belongs here: no button, no current style, and a
  // new brick is refused.
  for (uint32_t i = 1; i < styles.GetCount(); ++i)
    if (Group(static_cast<int32_t>(i)) == Common()) SetGroup(static_cast<int32_t>(i), elsewhere);
  palette->RebuildStyleList();
  palette->RebuildStyleButtons();
  EXPECT_TRUE(palette->GetStyleList().empty());
  EXPECT_TRUE(palette->GetStyleButtons().empty());
  EXPECT_EQ(palette->GetCurrentStyle(), -1);
  const uint32_t count = Round()->GetBrickCount();
  SetMouse(SPoint{420, 420});
  EXPECT_EQ(CLevelEditor::GetInstance()->AddNewBrick(), nullptr);
  EXPECT_EQ(Round()->GetBrickCount(), count);
}

TEST_F(BrickToolPaletteTest, ChoosingABackgroundAppliesItAndRebuildsTheStyles) {
  Open();
  CBrickToolPalette* palette = Palette();
  CJComboBox* chooser = palette->GetBackgroundChooser();
  const int32_t before = Round()->m_BackgroundType;
  EXPECT_EQ(chooser->GetSelectedId(), static_cast<ListElement>(before));
  palette->GetStyleButtons().back()->Click();

  const int32_t after = OtherBackground(before);
  ASSERT_GE(after, 0);
  chooser->SelectItem(static_cast<ListElement>(after), false);
  EXPECT_EQ(Round()->m_BackgroundType, after);
  EXPECT_EQ(m_App->GetPlayfield().m_Background, GetBackgroundList().GetItem(after));
  const std::vector<int32_t>& list = palette->GetStyleList();
  ASSERT_FALSE(list.empty());
  for (int32_t style : list) EXPECT_TRUE(Group(style) == Common() || Group(style) == after) << style;
  bool hasOwn = false;
  for (int32_t style : list) hasOwn = hasOwn || Group(style) == after;
  EXPECT_TRUE(hasOwn);
  ASSERT_EQ(palette->GetStyleButtons().size(), list.size());
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_STREQ(palette->GetStyleButtons()[i]->GetText(),
                 GetBrickStyleSheetList().GetItem(list[i])->m_Name.translation.GetText())
        << i;
  EXPECT_EQ(palette->GetCurrentStyle(), list[0]);
  EXPECT_TRUE(palette->GetStyleButtons()[0]->IsChecked());
  // The old buttons are gone from the palette: its radio buttons are the new
  // ones, in order. (Live windows only: a new button may take a closed one's
  // address, so the old pointers say nothing.)
  std::vector<CJRadioButton*> radios;
  for (CJWindow* child = palette->GetFirstChild(); child; child = child->GetNextSibling())
    if (auto* radio = dynamic_cast<CJRadioButton*>(child)) radios.push_back(radio);
  EXPECT_EQ(radios, palette->GetStyleButtons());
}

TEST_F(BrickToolPaletteTest, TheRoundButtonsFollowTheRoundAndThePlayersProgress) {
  CLevelEditor* editor = Open();
  CBrickToolPalette* palette = Palette();
  CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats();
  ASSERT_NE(record, nullptr);
  const uint32_t rounds = m_App->GetPlayfield().GetCurrentRoundSetRoundCount();
  ASSERT_GT(rounds, 2u);
  EXPECT_STREQ(palette->GetRoundButton()->GetText(), "1");
  EXPECT_STREQ(palette->GetNameLabel()->GetText(), Round()->m_DisplayName.translation.GetText());

  const struct {
    int32_t highestCompleted;
    int32_t round;
    bool previous;
    bool next;
  } kCases[] = {
      {0, 0, false, true},                                            // the first round, completed
      {0, 1, true, false},                                            // beyond the player's progress
      {1, 1, true, true},                                             // within it
      {static_cast<int32_t>(rounds), static_cast<int32_t>(rounds) - 1, true, false},  // the last round
  };
  for (const auto& c : kCases) {
    record->m_HighestRoundCompleted = c.highestCompleted;
    CLevelEditor::SwitchToRound(c.round);
    editor = CLevelEditor::GetInstance();
    Step();
    palette = editor->GetPalette();
    EXPECT_EQ(palette->GetPreviousRoundButton()->IsEnabled(), c.previous) << c.round;
    EXPECT_EQ(palette->GetNextRoundButton()->IsEnabled(), c.next) << c.round;
  }

  // ► goes on at the editor's next update, reopening it on the next round.
  record->m_HighestRoundCompleted = 1;
  CLevelEditor::SwitchToRound(1);
  Step();
  Palette()->GetNextRoundButton()->Click();
  Step();
  EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 2);
  EXPECT_STREQ(Palette()->GetRoundButton()->GetText(), "3");
  // ◄ by its accelerator, Alt+Left.
  Hold(kAltScanCode, true);
  EXPECT_TRUE(m_App->GetScreenWindow()->OnAltKey(windowkeys::kLeft));
  Hold(kAltScanCode, false);
  Step();
  EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 1);

  // The round number opens the "Rounds" window.
  Palette()->GetRoundButton()->Click();
  EXPECT_STREQ(CLevelEditor::GetInstance()->GetFirstChild()->GetText(), "Rounds");
}

TEST_F(BrickToolPaletteTest, SnapToolIsReadFromAndWrittenToTheSettings) {
  const char* settings = GetSettingsFile().GetText();
  WriteIniInt(settings, "Editor", "Snap", 0);
  Open();
  CJCheckBox* snap = Palette()->GetSnapSwitch();
  EXPECT_FALSE(snap->IsChecked());
  EXPECT_FALSE(Palette()->IsSnapOn());
  snap->Click();
  EXPECT_TRUE(Palette()->IsSnapOn());
  EXPECT_EQ(ReadIniInt(settings, "Editor", "Snap", -1), 1);
  snap->Click();
  EXPECT_FALSE(Palette()->IsSnapOn());
  EXPECT_EQ(ReadIniInt(settings, "Editor", "Snap", -1), 0);
}

TEST_F(BrickToolPaletteTest, ActiveOnlyWithItsOwnFocusAndADoubleClickOpensTheStyleSheet) {
  CLevelEditor* editor = Open();
  CBrickBase* brick = Round()->GetBrick(0);
  // The palette is active only while it holds the focus itself.
  editor->BringChildToFront(Palette());
  EXPECT_TRUE(Palette()->IsActive());
  editor->OpenPropertyWindow(brick, Round(), false);
  EXPECT_FALSE(Palette()->IsActive());
  ASSERT_EQ(CPropertyWindow::GetHistory().GetCount(), 1);
  CJRadioButton* button = Palette()->GetStyleButtons()[1];
  const int32_t style = Palette()->GetStyleList()[1];
  const SPoint at{button->GetAbsoluteRect().left + 5, button->GetAbsoluteRect().top + 5};
  bool alsoPress = false;
  EXPECT_TRUE(button->OnDoubleClick(0, at, &alsoPress));
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetObject(), GetBrickStyleSheetList().GetItem(style));
  EXPECT_EQ(window->GetOwner(), GetBrickStyleSheetList().GetItem(style));
  EXPECT_EQ(CPropertyWindow::GetHistory().GetCount(), 2);
}

TEST_F(BrickToolPaletteTest, EdPolySwitchesThePolygonToolAndItsWorkIsSavedForNormalBricksOnly) {
  CLevelEditor::SetPolygonToolMaker(&FakePolygonTool::Make);
  CLevelEditor* editor = Open();
  ASSERT_NE(FakePolygonTool::s_Made, nullptr);
  FakePolygonTool* tool = FakePolygonTool::s_Made;
  CJCheckBox* edPoly = Palette()->GetPolygonSwitch();

  // Nothing selected: the tool and the box are disabled, Alt+P refused.
  Step();
  EXPECT_FALSE(edPoly->IsEnabled());
  Hold(kAltScanCode, true);
  m_App->GetScreenWindow()->OnAltKey('p');
  Hold(kAltScanCode, false);
  EXPECT_FALSE(edPoly->IsChecked());
  EXPECT_FALSE(editor->IsPolygonToolActive());

  // A normal brick: Alt+P turns the tool on; unchecking saves its style
  // sheet's file with the edited outline.
  CBrickBase* brick = Round()->GetBrick(0);
  editor->SelectBrick(brick, false);
  Step();
  EXPECT_TRUE(edPoly->IsEnabled());
  Hold(kAltScanCode, true);
  EXPECT_TRUE(m_App->GetScreenWindow()->OnAltKey('p'));
  Hold(kAltScanCode, false);
  EXPECT_TRUE(edPoly->IsChecked());
  EXPECT_TRUE(editor->IsPolygonToolActive());
  EXPECT_EQ(tool->m_Target, brick);
  CBrickStyleSheet* sheet = brick->GetStyleSheet();
  const std::string sheetFile = FileOf(sheet);
  const std::string original = ReadFile(sheetFile);
  sheet->m_CollisionPoly.Clear();
  sheet->m_CollisionPoly.InsertPoint(-7.0f, -3.0f);
  sheet->m_CollisionPoly.InsertPoint(7.0f, -3.0f);
  sheet->m_CollisionPoly.InsertPoint(0.0f, 5.0f);
  sheet->m_CollisionPoly.Close();
  edPoly->Click();
  EXPECT_FALSE(editor->IsPolygonToolActive());
  EXPECT_EQ(tool->m_FocusLost, 1);
  EXPECT_TRUE(tool->m_Saved);
  EXPECT_NE(ReadFile(sheetFile), original);

  // A path polygon: its style sheet's file stays as it was.
  const int32_t pathStyle = PathPolygonStyle();
  ASSERT_GT(pathStyle, 0);
  CBrickBase* path = AddBrickOfStyle(pathStyle);
  editor->SelectBrick(path, false);
  Step();
  EXPECT_TRUE(edPoly->IsEnabled());
  edPoly->Click();
  ASSERT_TRUE(editor->IsPolygonToolActive());
  const std::string pathFile = FileOf(path->GetStyleSheet());
  const std::string pathOriginal = ReadFile(pathFile);
  path->GetStyleSheet()->m_CollisionPoly.InsertPoint(1.0f, 1.0f);
  edPoly->Click();
  EXPECT_FALSE(tool->m_Saved);
  EXPECT_EQ(ReadFile(pathFile), pathOriginal);

  // A selection that loses the brick ends the tool; the box follows at the
  // next update.
  edPoly->Click();
  ASSERT_TRUE(editor->IsPolygonToolActive());
  editor->SelectBrick(brick, false);
  EXPECT_FALSE(editor->IsPolygonToolActive());
  EXPECT_TRUE(edPoly->IsChecked());
  Step();
  EXPECT_FALSE(edPoly->IsChecked());
}

TEST_F(BrickToolPaletteTest, KeepsItsPlaceButNotItsSizeFromOneEditorToTheNext) {
  Open();
  const int32_t width = Palette()->GetWidth();
  Palette()->MoveTo(100, 50);
  Palette()->SetSize(width + 40, Palette()->GetHeight());
  CLevelEditor::Destroy();
  const char* file = CJWindow::GetPlacementFileName();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadIniInt(file, "Brick Tool Palette", "Position X", -1), 100);
  m_App->GoToMainMenu();
  Open();
  EXPECT_EQ(Palette()->GetRect().left, 100);
  EXPECT_EQ(Palette()->GetRect().top, 50);
  EXPECT_EQ(Palette()->GetWidth(), width);
}

// A place far off the screen in "Caskwel Editor.ini" (the editor is 9999
// pixels square, far larger than the screen): the palette comes back wholly
// on the 800 x 600 screen, and that place is what it saves.
TEST_F(BrickToolPaletteTest, APlaceFarOffTheScreenComesBackOnIt) {
  const char* file = CJWindow::GetPlacementFileName();
  ASSERT_NE(file, nullptr);
  for (const char* far : {"2147483647", "9803", "-2147483648"}) {
    SCOPED_TRACE(far);
    WriteIniString(file, "Brick Tool Palette", "Position X", far);
    WriteIniString(file, "Brick Tool Palette", "Position Y", far);
    Open();
    const Rect rect = Palette()->GetAbsoluteRect();
    EXPECT_GE(rect.left, 0);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.right, 800);
    EXPECT_LE(rect.bottom, 600);
    CLevelEditor::Destroy();
    m_App->GoToMainMenu();
    EXPECT_EQ(ReadIniInt(file, "Brick Tool Palette", "Position X", -1), rect.left);
    EXPECT_EQ(ReadIniInt(file, "Brick Tool Palette", "Position Y", -1), rect.top);
  }
}

TEST_F(BrickToolPaletteTest, ThePaletteLooksAsStored) {
  Open();
  CBrickToolPalette* palette = Palette();
  // The top right corner of the 800 x 600 screen.
  EXPECT_EQ(palette->GetAbsoluteRect().right, 800);
  EXPECT_EQ(palette->GetAbsoluteRect().top, 0);
  SetMouse(SPoint{0, 470});
  Step();
  m_App->InvalidateScreen();
  DrawFrame();
  editortest::ExpectStoredPicture("level_editor", "brick_tool_palette", m_App->GetScreenUpdateFrame(),
                                  palette->GetAbsoluteRect());
}

}  // namespace
