// The level editor beside a round set of the player's own that does not
// read: a player who had chosen it edits the standard set, and "Select/
// Create Round Set" lists the sets that read, with which the editor goes
// on; the cut file is kept as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "game/playfield/playfield.h"
#include "shell/round_windows/round_set_window.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "tests/shell/game_application/own_round_sets_fixture.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace {

class OwnRoundSetsInTheEditor : public editortest::LevelEditorFixture {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    LevelEditorFixture::SetUp();
    if (HasFatalFailure()) return;
    m_Cut = gameapp::WriteOwnSetsAndChooseTheCutOne(m_Game);
    Start();
  }
  void TearDown() override {
    LevelEditorFixture::TearDown();
    testsupport::DropGameplayWorld();
  }

  std::string m_Cut;
};

}  // namespace

TEST_F(OwnRoundSetsInTheEditor, TheEditorGoesOnWithTheSetsThatRead) {
  // The start named the set in front of the menu; the player closes it.
  auto* box = dynamic_cast<CJMessageBox*>(m_App->GetScreenWindow()->GetFirstChild());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(gameapp::Unwrapped(box->GetLabel()->GetText()).find(gameapp::kCutSetProblem), std::string::npos);
  box->Close();
  Step();

  // The editor opens on the standard set, the player's chosen set being
  // gone.
  CLevelEditor* editor = Open();
  const int32_t standard = GetRoundSetList().VirtualArray_Find(kStandardRoundSetName);
  ASSERT_GE(standard, 0);
  EXPECT_EQ(GetSelectedRoundSetIndex(), standard);
  EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(0));

  // "Select/Create Round Set" lists the sets that read; choosing the
  // player's other set goes on to its first round.
  Choose("File", "Select/Create Round Set");
  auto* sets = dynamic_cast<CSelectRoundSetWindow*>(editor->GetFirstChild());
  ASSERT_NE(sets, nullptr);
  std::vector<std::string> rows;
  for (uint32_t i = 0; i < sets->GetRows().GetCount(); ++i) rows.emplace_back(sets->GetRows().GetItemName(i));
  ASSERT_EQ(rows.size(), GetRoundSetList().GetCount());
  for (const std::string& row : rows) EXPECT_EQ(row.find("Mine"), std::string::npos) << row;
  const int32_t good = GetRoundSetList().VirtualArray_Find("./Rounds/Good");
  ASSERT_GE(good, 0);
  const int row = sets->GetList()->FindRow(sets->GetRows().FindValue(good));
  ASSERT_GE(row, 0);
  sets->GetList()->SelectRow(row, true);
  sets->Select();
  Step();
  ASSERT_TRUE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(GetSelectedRoundSetIndex(), good);
  EXPECT_EQ(Round(), GetCurrentRoundSet()->GetRound(0));

  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV damaged 00"), m_Cut) << "moved aside, kept byte for byte";
}
