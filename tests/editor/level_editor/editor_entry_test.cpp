// The ways into the level editor from the shell's windows, in the running
// application with its real windows over a copy of the assembled game
// folder: the main menu's "Level Editor" and the options dialog's
// "Edit Round (&F6&)", each clicked with the mouse as a player clicks it.
#include <gtest/gtest.h>

#include "app/input/mouse.h"
#include "editor/editor_setup.h"
#include "editor/level_editor/level_editor.h"
#include "game/playfield/playfield.h"
#include "shell/menu/main_menu_window.h"
#include "shell/menu/pause_window.h"
#include "shell/options/options_dialog.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/button.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace {

constexpr int kEscape = 27;

class EditorEntryTest : public gameapp::GameApplicationTest {
 protected:
  void SetUp() override {
    SetUpEditor();
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    StartWithWindows();
    // Past the menu's start-up delay.
    Step(10);
  }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }
  template <class T>
  int Count() const {
    int count = 0;
    for (CJWindow* child = Root()->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      if (dynamic_cast<T*>(child) != nullptr) ++count;
    return count;
  }
  // A left click at the middle of the button, through the root window.
  void Click(CJButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled()) << button->GetText();
    const Rect& r = button->GetAbsoluteRect();
    CMouse& mouse = GetMouse();
    mouse.UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse.PressButtons(CMouse::kLeft);
    Step();
    mouse.ReleaseButtons(CMouse::kLeft);
    Step();
  }
  // The editor opened over the first round of the set, with no shell window
  // left: not the menu, not a dialog it would come back to.
  void ExpectEditorOnTheFirstRound() {
    EXPECT_TRUE(CLevelEditor::IsEditorActive());
    EXPECT_EQ(GetMainMenu(), nullptr);
    EXPECT_EQ(Count<COptionsDialog>(), 0);
    EXPECT_EQ(Count<CPauseWindow>(), 0);
    EXPECT_EQ(m_App->GetState(), CGameApplication::kPlaying);
    EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 0);
  }
  // Escape leaves the editor for the main menu, once the tutorial page the
  // editor greets a new player with is closed, as the player closes it.
  void LeaveEditor() {
    ASSERT_TRUE(CLevelEditor::IsEditorActive());
    for (CJWindow* w = Root()->GetFirstChild(); w != nullptr;) {
      CJWindow* next = w->GetNextSibling();
      if (dynamic_cast<CJTutorialPageWindow*>(w) != nullptr) w->Close();
      w = next;
    }
    EXPECT_EQ(Count<CJTutorialPageWindow>(), 0);
    CLevelEditor::GetInstance()->OnKey(windowkeys::kEscape);
    Step(10);
    EXPECT_FALSE(CLevelEditor::IsEditorActive());
    EXPECT_NE(GetMainMenu(), nullptr);
  }
};

TEST_F(EditorEntryTest, TheMenusLevelEditorButtonClosesTheMenuAndOpensTheEditor) {
  CMainMenuWindow* menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  // A window lying behind the menu is not in front of it: the editor opens.
  auto* behind = new CJMessageBox("Behind", "A window behind the menu", Root());
  Root()->BringChildToFront(menu);
  ASSERT_EQ(Root()->GetFirstChild(), menu);
  Click(menu->GetLevelEditorButton());
  ExpectEditorOnTheFirstRound();
  behind->Close();

  // Back in the menu the button works again; its key E presses it too.
  LeaveEditor();
  menu = GetMainMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->GetLevelEditorButton()->IsEnabled());
  Type("e");
  ExpectEditorOnTheFirstRound();
}

TEST_F(EditorEntryTest, EditRoundInTheMenusOptionsForgetsTheMenuAndOpensTheEditor) {
  Click(GetMainMenu()->GetOptionsButton());
  auto* options = dynamic_cast<COptionsDialog*>(Root()->GetFirstChild());
  ASSERT_NE(options, nullptr);
  Click(options->GetEditRoundButton());
  ExpectEditorOnTheFirstRound();
  // The menu hidden behind the options does not come back over the editor.
  Step(5);
  EXPECT_EQ(GetMainMenu(), nullptr);
  LeaveEditor();
}

TEST_F(EditorEntryTest, EditRoundFromThePauseWindowAsksOnlyWhenTheGameHasScored) {
  struct Case {
    const char* name;
    int32_t points;
    bool asks;
  };
  for (const Case& c : {Case{"no points", 0, false}, Case{"points", 250, true}}) {
    SCOPED_TRACE(c.name);
    CloseMainMenu();
    Step();
    m_App->StartNewGame(1, 2);
    Step();
    if (c.points) m_App->GetPlayfield().AddScore(c.points);
    Key(kEscape);
    Step();
    CPauseWindow* pause = GetPauseWindow();
    ASSERT_NE(pause, nullptr);
    pause->OpenSubDialog(new COptionsDialog(pause), true);
    auto* options = dynamic_cast<COptionsDialog*>(Root()->GetFirstChild());
    ASSERT_NE(options, nullptr);
    Click(options->GetEditRoundButton());
    EXPECT_EQ(Count<COptionsDialog>(), 0);
    EXPECT_EQ(Count<CPauseWindow>(), 0);
    if (c.asks) {
      EXPECT_FALSE(CLevelEditor::IsEditorActive());
      auto* box = dynamic_cast<CJMessageBox*>(Root()->GetFirstChild());
      ASSERT_NE(box, nullptr);
      EXPECT_STREQ(box->GetText(), "End Game Confirmation");
      box->Close();
      continue;
    }
    // The game's own round stays: edit mode opens on the round being played.
    EXPECT_TRUE(CLevelEditor::IsEditorActive());
    EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, 2);
    LeaveEditor();
  }
}

}  // namespace
