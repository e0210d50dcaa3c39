// What the level editor's command, menu and round-list tests share: the
// running game application over a copy of the assembled game folder (the
// standard round set's rounds are files of their own there), the editor
// opened from the main menu on the set's first round, and helpers to reach
// the round, place the mouse, hold modifier keys and find menu entries.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/level_editor/level_editor.h"
#include "tests/shell/game_application/application_fixture.h"

class CBrickBase;
class CBrickLayout;
class CJMenuItem;
class CJPopupMenu;

namespace editortest {

class LevelEditorFixture : public gameapp::GameApplicationTest {
 protected:
  static constexpr int kCtrlScanCode = 29;
  static constexpr int kShiftScanCode = 42;
  static constexpr int kAltScanCode = 56;

  void SetUp() override;
  void TearDown() override;

  // The editor from the main menu on the current round, without the
  // tutorial page that greets a player who has not seen it.
  CLevelEditor* Open();
  bool TutorialPageOpen();
  void CloseTutorialPages();
  CBrickLayout* Round();
  // The path of the current round's file in the game folder.
  std::string RoundFile();
  // The sprite centre of a brick: where the mouse picks it.
  static SPoint CentreOf(const CBrickBase* brick);
  static void SetMouse(SPoint at);
  static void Hold(int scanCode, bool held);
  // The round's bricks in array order.
  std::vector<CBrickBase*> Bricks();

  // The menu of the editor's bar by title ("Align"), closed or open.
  CJPopupMenu* Menu(const char* title);
  // The entry of a menu by its shown text; fails the test when missing.
  CJMenuItem* Entry(const char* menu, const char* text);
  // The shown texts of a menu's entries, "-" for separators.
  std::vector<std::string> Texts(const char* menu);
  // Whether the entry is enabled now (its command's query asked).
  bool Enabled(const char* menu, const char* text);
  // Chooses the entry as a click would (closing the menus).
  void Choose(const char* menu, const char* text);
};

}  // namespace editortest
