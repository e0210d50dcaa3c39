// The "Rounds" window and the open "Align" menu as the running game draws
// them, compared with stored pictures (tests/editor/level_editor/golden/,
// see tests/editor/support/golden_picture.h for updating them).
#include <gtest/gtest.h>

#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/side_windows/round_list_window.h"
#include "tests/editor/support/golden_picture.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/menu.h"
#include "ui/root_window/screen_window.h"

namespace {

using editortest::LevelEditorFixture;

class EditorPicturesTest : public LevelEditorFixture {
 protected:
  // The editor with the mouse in the bottom left corner, out of the way.
  CLevelEditor* OpenQuietly() {
    CLevelEditor* editor = Open();
    SetMouse(SPoint{0, 470});
    return editor;
  }
  void Draw() {
    Step();
    m_App->InvalidateScreen();
    DrawFrame();
  }
};

TEST_F(EditorPicturesTest, TheRoundsWindowLooksAsStored) {
  CLevelEditor* editor = OpenQuietly();
  editor->EditRoundSet();
  auto* window = dynamic_cast<CRoundListWindow*>(editor->GetFirstChild());
  ASSERT_NE(window, nullptr);
  Draw();
  editortest::ExpectStoredPicture("level_editor", "rounds_window", m_App->GetScreenUpdateFrame(),
                                  window->GetAbsoluteRect());
}

TEST_F(EditorPicturesTest, TheOpenAlignMenuLooksAsStored) {
  CLevelEditor* editor = OpenQuietly();
  // One brick: the alignments dimmed, the drawing order enabled.
  CBrickBase* brick = Bricks()[0];
  editor->SetSelection(&brick, 1);
  CJMenuBar* bar = editor->GetPalette()->GetMenuBar();
  CJMenuEntry* align = nullptr;
  for (CJWindow* child = bar->GetFirstChild(); child; child = child->GetNextSibling())
    if (std::string(child->GetText()) == "Align") align = dynamic_cast<CJMenuEntry*>(child);
  ASSERT_NE(align, nullptr);
  align->Activate();
  CJMenu* menu = align->GetOpenSubMenu();
  ASSERT_NE(menu, nullptr);
  Draw();
  editortest::ExpectStoredPicture("level_editor", "align_menu", m_App->GetScreenUpdateFrame(),
                                  menu->GetAbsoluteRect());
}

}  // namespace
