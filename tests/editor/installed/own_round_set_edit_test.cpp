// A round set of the player's own, on the installed game, edited in the
// level editor and found again after a restart. A good set of three rounds
// lies in the player's folder ("Rounds/Mine.VantorelKV"); two runs of the
// real game (installed_game_walk.h):
//   1. the level editor (F6), "Select/Create Round Set", the player's set,
//      four bricks laid with Insert on its first round, Escape back to the
//      main menu, and the menu's Exit;
//   2. a new start: the set is listed, its first round holds the four
//      bricks, and "Play Game", the player, the set chosen with "Change" in
//      the new game's options, and check point 1 start it with them.
// Afterwards the set's file holds the edit, and no run named it damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "editor/level_editor/level_editor.h"
#include "shell/menu/main_menu_window.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/stats/stats.h"
#include "tests/editor/support/installed_game_walk.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/list_boxes/list_box.h"

namespace {

namespace fs = std::filesystem;
using editortest::InstalledGameWalk;

constexpr char kSetName[] = "./Rounds/Mine";
constexpr uint32_t kLaidBricks = 4;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OwnRoundSetEditTest : public InstalledGameWalk {
 protected:
  // Chooses the player's set in an open round-set window.
  void ChooseTheSet(CSelectRoundSetWindow* sets) {
    if (sets == nullptr) Lost("no round-set window");
    const int32_t index = GetRoundSetList().VirtualArray_Find(kSetName);
    if (index < 0) Lost(std::string(kSetName) + " is not listed");
    const int row = sets->GetList()->FindRow(sets->GetRows().FindValue(index));
    if (row < 0) Lost(std::string(kSetName) + " has no row in the round-set window");
    sets->GetList()->SelectRow(row, true);
    sets->Select();
    Tick(5);
  }

  void EditTheSet() {
    Key(windowkeys::kF6);
    Tick(5);
    if (!CLevelEditor::IsEditorActive()) Lost("F6 opened no level editor");
    CloseTutorialPages();
    Choose("File", "Select/Create Round Set");
    ChooseTheSet(Find<CSelectRoundSetWindow>());
    CloseMessageBoxes();
    CloseTutorialPages();
    if (GetSelectedRoundSetIndex() != GetRoundSetList().VirtualArray_Find(kSetName))
      Lost("the editor is not on the player's set");
    CLevelEditor* editor = CLevelEditor::GetInstance();
    if (!editor->IsEditable()) Lost("the editor refuses to edit the player's set");
    const uint32_t before = Round()->GetBrickCount();
    for (uint32_t i = 0; i < kLaidBricks; ++i) {
      SetMouse(SPoint{static_cast<int32_t>(200 + 100 * i), 300});
      editor->OnKey(windowkeys::kInsert);
      Tick();
    }
    Say("the editor laid " + std::to_string(Round()->GetBrickCount() - before) + " bricks on round 1 of the set");
    editor->OnKey(windowkeys::kEscape);
    Tick(10);
    CloseMessageBoxes();
    if (CLevelEditor::IsEditorActive() || GetMainMenu() == nullptr) Lost("Escape left no main menu");
    ExitByTheMenu();
  }

  void FindTheEdit() {
    const int32_t index = GetRoundSetList().VirtualArray_Find(kSetName);
    if (index < 0) Lost(std::string(kSetName) + " is not listed");
    CRoundSet* set = GetRoundSetList().GetItem(index);
    if (set == nullptr || set->GetRoundCount() == 0) Lost("the player's set does not load");
    Say("the listed set's round 1 holds " + std::to_string(set->GetRound(0)->GetBrickCount()) + " bricks");
    // A game on it from the new game's options.
    Click(GetMainMenu()->GetPlayGameButton(), "Play Game");
    CloseMessageBoxes();
    auto* selection = Find<CSelectPlayerWindow>();
    if (selection == nullptr) Lost("no player selection after Play Game");
    Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()), "the current player");
    CloseMessageBoxes();
    auto* options = Find<CNewGameOptionsWindow>();
    if (options == nullptr) Lost("no new game's options after the player");
    if (GetSelectedRoundSetIndex() != index) {
      Click(options->GetChangeButton(), "Change");
      ChooseTheSet(Find<CSelectRoundSetWindow>());
      CloseMessageBoxes();
      options = Find<CNewGameOptionsWindow>();
      if (options == nullptr) Lost("no new game's options after the set was chosen");
    }
    Click(options->GetCheckPointButton(0), "check point 1");
    Tick(5);
    if (m_App->GetState() != CGameApplication::kPlaying) Lost("check point 1 started no game");
    CBrickLayout* round = GetCurrentRoundLayout(m_App->GetPlayfield());
    Say(std::string("the game plays ") + (GetSelectedRoundSetIndex() == index ? "the player's set" : "another set") +
        ", its round holding " + std::to_string(round ? round->GetBrickCount() : 0) + " bricks");
  }
};

TEST_F(OwnRoundSetEditTest, AnEditInTheLevelEditorIsThereAfterARestart) {
  static const editortest::InstalledCopy s_Installed;
  const fs::path installed = s_Installed.Path();
  ASSERT_TRUE(fs::is_directory(installed / "Data/Resources")) << "no assembled game folder (build game-folder)";
  testsupport::TempDir home;
  const fs::path player = PlayersFolder(home.path());
  const fs::path file = player / "Rounds/Mine.VantorelKV";
  fs::create_directories(file.parent_path());
  const std::string original = gameapp::OwnRoundSet(3);
  std::ofstream(file, std::ios::binary) << original;

  const Run edit = RunGame(installed, home.path(), [this] { EditTheSet(); });
  EXPECT_TRUE(edit.EndedWith(0)) << "the editing run did not end by the menu's Exit:\n" << edit.told;
  EXPECT_NE(edit.told.find("walk: the editor laid 4 bricks"), std::string::npos) << edit.told;
  EXPECT_NE(ReadBytes(file), original) << "the edit is not in the set's file";

  const Run check = RunGame(installed, home.path(), [this] { FindTheEdit(); });
  EXPECT_TRUE(check.EndedWith(editortest::kWalkDone)) << check.told;
  EXPECT_NE(check.told.find("walk: the listed set's round 1 holds 4 bricks"), std::string::npos) << check.told;
  EXPECT_NE(check.told.find("walk: the game plays the player's set, its round holding 4 bricks"), std::string::npos)
      << check.told;

  for (const Run* run : {&edit, &check}) {
    EXPECT_EQ(run->told.find("Mine.VantorelKV:"), std::string::npos) << "the set is named:\n" << run->told;
    EXPECT_EQ(run->told.find("damaged"), std::string::npos) << run->told;
  }
}

}  // namespace
