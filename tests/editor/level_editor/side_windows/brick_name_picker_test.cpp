// Naming bricks for scripts in the level editor, over the running game
// application: a script reference's "Name" row, the "Select Layer Part"
// picker that names and selects bricks, and bricks deleted while the
// property windows' history names them.
#include "editor/level_editor/side_windows/brick_name_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/scripts/script_reference.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/level_editor.h"
#include "editor/property_window/property_window.h"
#include "shell/game_application/game_application.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr int kLeftButtonIndex = 0;

class BrickNamePickerTest : public gameapp::GameApplicationTest {
 protected:
  void SetUp() override {
    SetUpEditor();
    GameApplicationTest::SetUp();
    EXPECT_FALSE(m_App->EnterEditMode());
    m_Editor = CLevelEditor::GetInstance();
    CloseTutorialPages();
    ASSERT_GE(Round()->GetBrickCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) Brick(i)->m_BrickName = CString();
  }
  void TearDown() override {
    CLevelEditor::Destroy();
    GameApplicationTest::TearDown();
  }

  // The editor greets a player who has not seen it with its tutorial page;
  // the cases start from an editor with nothing in front of it.
  void CloseTutorialPages() {
    for (int i = 0; i < 10; ++i) {
      CJWindow* page = nullptr;
      for (CJWindow* w = m_App->GetScreenWindow()->GetFirstChild(); w && !page; w = w->GetNextSibling())
        if (dynamic_cast<CJTutorialPageWindow*>(w)) page = w;
      if (page == nullptr) return;
      page->Close();
      Step();
    }
    ADD_FAILURE() << "a tutorial page stays open";
  }
  CBrickLayout* Round() { return GetCurrentRoundLayout(m_App->GetPlayfield()); }
  CBrickBase* Brick(uint32_t index) { return Round()->GetBrick(index); }
  // A property window for the reference, as the level editor opens one.
  CBrickNameReferenceEditor* OpenReference() {
    CPropertyWindow* window = CPropertyWindow::Open(m_Editor, &m_Reference, &m_Reference, false);
    for (int i = 0; i < window->GetRowCount(); ++i)
      if (auto* row = dynamic_cast<CBrickNameReferenceEditor*>(window->GetRow(i))) return row;
    ADD_FAILURE() << "no brick-name row";
    return nullptr;
  }
  CBrickNamePicker* Picker() { return dynamic_cast<CBrickNamePicker*>(m_Editor->GetPicker()); }
  std::vector<CBrickBase*> Selection() {
    std::vector<CBrickBase*> bricks;
    for (uint32_t i = 0; i < m_Editor->GetSelection().GetCount(); ++i) bricks.push_back(m_Editor->GetSelection().Get(i));
    return bricks;
  }
  // Replaces the box's text by typing it, one key at a time.
  static void TypeInto(CJEditBox* box, const std::string& text) {
    box->SetSelection(0, static_cast<int32_t>(box->GetTextString().GetLength()));
    for (char c : text) box->OnKey(static_cast<unsigned char>(c));
  }
  static SPoint CentreOf(const CBrickBase* brick) {
    return SPoint{static_cast<int32_t>(brick->m_Position.x + 34.0f), static_cast<int32_t>(brick->m_Position.y + 23.0f)};
  }

  CLevelEditor* m_Editor = nullptr;
  CScriptReferenceToTarget m_Reference;
};

TEST_F(BrickNamePickerTest, TheRowCountsTheNamedBricksAndItsQuantitySelectsThem) {
  for (uint32_t i : {1u, 2u, 3u}) Brick(i)->m_BrickName.AssignText(i == 2 ? "GATE" : "Gate");
  CBrickNameReferenceEditor* row = OpenReference();
  ASSERT_NE(row, nullptr);
  // An empty reference: an empty box and nothing to select.
  EXPECT_STREQ(row->GetEditBox()->GetText(), "");
  EXPECT_STREQ(row->GetQuantityButton()->GetText(), "(Qty 0)");
  EXPECT_FALSE(row->GetQuantityButton()->IsEnabled());
  EXPECT_TRUE(row->GetPickButton()->IsEnabled());

  // Typing stores the name (letter case kept) and counts as it goes.
  TypeInto(row->GetEditBox(), "gate");
  EXPECT_STREQ(m_Reference.m_Name.GetText(), "gate");
  EXPECT_STREQ(row->GetQuantityButton()->GetText(), "(Qty 3)");
  EXPECT_TRUE(row->GetQuantityButton()->IsEnabled());

  // The quantity closes the window and selects the three.
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  row->GetQuantityButton()->Click();
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_TRUE(window->IsClosing());
  EXPECT_EQ(Selection(), (std::vector<CBrickBase*>{Brick(1), Brick(2), Brick(3)}));
  Step();
}

TEST_F(BrickNamePickerTest, PickingNamesAnUnnamedBrickSelectsByNameAndOkWritesTheName) {
  Brick(1)->m_BrickName.AssignText("Gate");
  Brick(2)->m_BrickName.AssignText("gate");
  Brick(3)->m_BrickName.AssignText("Gate");
  CBrickNameReferenceEditor* row = OpenReference();
  ASSERT_NE(row, nullptr);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  row->GetPickButton()->Click();
  CBrickNamePicker* picker = Picker();
  ASSERT_NE(picker, nullptr);
  EXPECT_STREQ(picker->GetText(), "Select Layer Part");
  EXPECT_FALSE(window->IsVisible());
  EXPECT_FALSE(m_Editor->GetPalette()->IsVisible());
  EXPECT_TRUE(Selection().empty()) << "an empty name selects nothing";

  // One unnamed brick is named from the layout's counter.
  const int32_t next = Round()->m_LastBrickIdAssigned + 1;
  m_Editor->SelectBrick(Brick(0), false);
  const std::string named = "Brick#" + std::to_string(next);
  EXPECT_STREQ(Brick(0)->m_BrickName.GetText(), named.c_str());
  EXPECT_STREQ(picker->GetNamesBox()->GetText(), named.c_str());
  EXPECT_STREQ(picker->GetQuantityLabel()->GetText(), "(Qty 1)");
  EXPECT_EQ(Selection(), std::vector<CBrickBase*>{Brick(0)});

  // A brick named like two others brings them along.
  m_Editor->SelectBrick(Brick(2), false);
  EXPECT_STREQ(picker->GetNamesBox()->GetText(), "gate");
  EXPECT_STREQ(picker->GetQuantityLabel()->GetText(), "(Qty 3)");
  EXPECT_EQ(Selection().size(), 3u);

  // Bricks of different names: the names joined, each once; nothing
  // matches them all, so the selection empties.
  m_Editor->SelectBrick(Brick(0), true);
  EXPECT_EQ(std::string(picker->GetNamesBox()->GetText()), "Gate, " + named);
  EXPECT_STREQ(picker->GetQuantityLabel()->GetText(), "(Qty 0)");
  EXPECT_TRUE(Selection().empty());

  // Typing selects as typed.
  CJEditBox* names = picker->GetNamesBox();
  names->SetSelection(0, static_cast<int32_t>(names->GetTextString().GetLength()));
  const char* typed = "GATE";
  const size_t expected[] = {0, 0, 0, 3};
  for (int i = 0; i < 4; ++i) {
    names->OnKey(typed[i]);
    EXPECT_EQ(Selection().size(), expected[i]) << "after " << i + 1 << " letters";
  }

  // OK writes the name through the row and closes the picker; the
  // property window and the palette come back.
  picker->GetOkButton()->Click();
  EXPECT_STREQ(m_Reference.m_Name.GetText(), "GATE");
  EXPECT_STREQ(row->GetQuantityButton()->GetText(), "(Qty 3)");
  Step();
  EXPECT_EQ(m_Editor->GetPicker(), nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(m_Editor->GetPalette()->IsVisible());
}

TEST_F(BrickNamePickerTest, EscapeWritesNothingAndADoubleClickOnABrickWritesItsName) {
  m_Reference.m_Name.AssignText("Nobody");
  CBrickNameReferenceEditor* row = OpenReference();
  ASSERT_NE(row, nullptr);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  row->GetPickButton()->Click();
  ASSERT_NE(Picker(), nullptr);
  EXPECT_STREQ(Picker()->GetNamesBox()->GetText(), "Nobody");
  m_Editor->SelectBrick(Brick(0), false);
  EXPECT_TRUE(Picker()->OnKey(windowkeys::kEscape));
  Step();
  EXPECT_EQ(Picker(), nullptr);
  EXPECT_STREQ(m_Reference.m_Name.GetText(), "Nobody");
  EXPECT_STREQ(row->GetEditBox()->GetText(), "Nobody");
  EXPECT_TRUE(window->IsVisible());

  // A left double click on a brick takes its name and closes the picker.
  row->GetPickButton()->Click();
  ASSERT_NE(Picker(), nullptr);
  // Out of the way of the bricks.
  Picker()->MoveTo(m_App->GetScreenWindow()->GetWidth() - Picker()->GetWidth(), 0);
  Brick(3)->m_BrickName.AssignText("Hinge");
  m_Editor->SelectBrick(Brick(3), false);
  bool alsoPress = false;
  EXPECT_TRUE(m_Editor->OnDoubleClick(kLeftButtonIndex, CentreOf(Brick(3)), &alsoPress));
  EXPECT_STREQ(m_Reference.m_Name.GetText(), "Hinge");
  Step();
  EXPECT_EQ(Picker(), nullptr);
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(BrickNamePickerTest, NamesPickedWithAClickAndACtrlClickAreWrittenIntoTheHiddenWindowsRow) {
  constexpr int kCtrlScanCode = 29;
  Brick(0)->m_BrickName.AssignText("Door");
  Brick(1)->m_BrickName.AssignText("Lamp");
  CBrickNameReferenceEditor* row = OpenReference();
  ASSERT_NE(row, nullptr);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  row->GetPickButton()->Click();
  ASSERT_NE(Picker(), nullptr);
  CScreenWindow* screen = m_App->GetScreenWindow();
  Picker()->MoveTo(screen->GetWidth() - Picker()->GetWidth(), 0);
  // Clicks as the mouse gives them to the windows: press and release.
  auto click = [screen](SPoint at) {
    screen->OnMouseDown(kLeftButtonIndex, at);
    screen->OnMouseUp(kLeftButtonIndex, at);
  };
  click(CentreOf(Brick(0)));
  GetKeyboard().OnKeyDown(kCtrlScanCode);
  click(CentreOf(Brick(1)));
  GetKeyboard().OnKeyUp(kCtrlScanCode);
  GetKeyboard().EndInputStep();
  EXPECT_STREQ(Picker()->GetNamesBox()->GetText(), "Door, Lamp");
  // The window the picker writes into is still there, hidden.
  ASSERT_EQ(CPropertyWindow::GetCurrent(), window);
  EXPECT_FALSE(window->IsVisible());

  Picker()->GetOkButton()->Click();
  EXPECT_STREQ(m_Reference.m_Name.GetText(), "Door, Lamp");
  EXPECT_STREQ(row->GetEditBox()->GetText(), "Door, Lamp");
  Step();
  EXPECT_EQ(Picker(), nullptr);
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(BrickNamePickerTest, ABrickDeletedWhileInTheHistoryLeavesNoBackAndItsWindowGoesQuietly) {
  // The brick's window, then the round's with the history continued.
  m_Editor->SelectBrick(Brick(0), false);
  ASSERT_TRUE(m_Editor->OnKey(windowkeys::kEnter));
  ASSERT_NE(CPropertyWindow::GetCurrent(), nullptr);
  EXPECT_EQ(CPropertyWindow::GetCurrent()->GetObject(), Brick(0));
  m_Editor->OpenPropertyWindow(Round(), CPropertyWindow::GetCurrent()->GetOwner(), true);
  CPropertyWindow* window = CPropertyWindow::GetCurrent();
  ASSERT_NE(window->GetBackButton(), nullptr);
  Step();

  // The property window in front keeps Delete for itself: the editor's
  // deletion runs as its Delete key runs it.
  const uint32_t before = Round()->GetBrickCount();
  m_Editor->DeleteSelectedFromRound();
  m_Editor->RebuildPlayfield();
  EXPECT_EQ(Round()->GetBrickCount(), before - 1);
  EXPECT_EQ(CPropertyWindow::GetHistory().GetCount(), 0);
  EXPECT_FALSE(window->GetBackButton()->IsVisible());
  EXPECT_EQ(window->GoBack(), nullptr);
  Step(3);
  DrawFrame();

  // A window showing the brick itself when it goes closes without touching
  // it (AddressSanitizer watches the hooks and the save).
  m_Editor->SelectBrick(Brick(0), false);
  ASSERT_TRUE(m_Editor->OnKey(windowkeys::kEnter));
  CPropertyWindow* brickWindow = CPropertyWindow::GetCurrent();
  ASSERT_NE(brickWindow, nullptr);
  m_Editor->DeleteSelectedFromRound();
  m_Editor->RebuildPlayfield();
  EXPECT_EQ(CPropertyWindow::GetCurrent(), nullptr);
  Step(3);
  DrawFrame();
}

}  // namespace
