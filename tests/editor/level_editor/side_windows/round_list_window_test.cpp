// The "Rounds" window over the standard round set cut to 25 rounds: its
// header, rows and buttons, the current round index following moves,
// inserts and deletes, the player's progress limiting "Edit", a set that
// cannot be saved, and the set's file written when the window closes.
#include "editor/level_editor/side_windows/round_list_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "foundation/lists/list_model.h"
#include "game/playfield/playfield.h"
#include "objects/object_files/save_hooks.h"
#include "shell/stats/stats.h"
#include "tests/editor/support/level_editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/list_boxes/list_source.h"

namespace {

namespace fs = std::filesystem;
using editortest::LevelEditorFixture;

// The save test searches the file for the text "Item Count=25", and other tests use rows such as
// 5, 10 and 24 as plain numbers, so a new value here has to be carried over to them.
constexpr uint32_t kRounds = 25;

// Reads in binary so that contents compare byte for byte, line ends included. A file that cannot
// be opened gives an empty string rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RoundListTest : public LevelEditorFixture {
 protected:
  void SetUp() override {
    LevelEditorFixture::SetUp();
    CRoundSet* set = GetCurrentRoundSet();
    ASSERT_NE(set, nullptr);
    // The loop after this check takes rounds off the end, so the indexes of the first 25 do not
    // shift. A fatal failure in SetUp keeps the test body from running on a set of the wrong size.
    ASSERT_GT(set->GetRoundCount(), kRounds);
    while (set->GetRoundCount() > kRounds) set->RemoveRound(set->GetRoundCount() - 1);
    // These pointers keep the order from before a test moves anything, so rounds[5] names the same
    // round wherever it stands later.
    for (uint32_t i = 0; i < kRounds; ++i) rounds.push_back(set->GetRound(i));
  }

  // The editor on the round, then its round list.
  CRoundListWindow* OpenList(int32_t round = 0) {
    // A second call in the same test reuses the running editor; the save test opens the list twice
    // this way.
    if (!CLevelEditor::IsEditorActive()) Open();
    // Round 0 asks for no switch: the editor stays on the round it already has.
    if (round != 0) {
      CLevelEditor::SwitchToRound(round);
      EXPECT_EQ(m_App->GetPlayfield().m_RoundSetIndex, round);
    }
    // Fetched after the possible switch, so the pointer is to the editor now in place.
    editor = CLevelEditor::GetInstance();
    editor->EditRoundSet();
    // The list is looked for as the editor's first child; a child of another type makes the cast
    // null. The check is an EXPECT because a gtest ASSERT does not compile in a function that
    // returns a value.
    auto* window = dynamic_cast<CRoundListWindow*>(editor->GetFirstChild());
    EXPECT_NE(window, nullptr);
    return window;
  }
  int32_t Current() { return m_App->GetPlayfield().m_RoundSetIndex; }
  static std::string Row(CRoundListWindow* window, uint32_t row) {
    // A row without a name becomes an empty string, since building a std::string from a null
    // pointer is undefined.
    return window->GetRows().GetItemName(row) ? window->GetRows().GetItemName(row) : "";
  }
  // The round of the set at each place.
  std::vector<CBrickLayout*> Order() {
    std::vector<CBrickLayout*> order;
    CRoundSet* set = GetCurrentRoundSet();
    for (uint32_t i = 0; i < set->GetRoundCount(); ++i) order.push_back(set->GetRound(i));
    return order;
  }
  // Builds the path of the set's file in the test's game folder: the object file name is relative
  // to Data, and its backslashes are turned into slashes.
  std::string SetFile() {
    CString name;
    EXPECT_TRUE(FindObjectFileName(GetCurrentRoundSet(), name));
    std::string path = name.GetText();
    for (char& c : path)
      if (c == '\\') c = '/';
    return m_Game.path() + "/Data/" + path;
  }

  CLevelEditor* editor = nullptr;
  // Filled once in SetUp and left alone by moves, unlike Order(), which reads the set anew at each
  // call.
  std::vector<CBrickLayout*> rounds;
};

TEST_F(RoundListTest, RowsShowNumberCheckPointNameAndEnvironmentInRoundOrder) {
  CRoundListWindow* window = OpenList();
  EXPECT_STREQ(window->GetText(), "Rounds");
  EXPECT_NE(window->GetCloseButton(), nullptr);

  CJHeader* header = window->GetHeader();
  EXPECT_EQ(header->GetWidth(), 500);
  ASSERT_EQ(header->GetColumnCount(), 4);
  // The expected columns from left to right. Their widths add up to 450, which leaves 50 of the
  // header's 500 over.
  const struct {
    const char* title;
    int32_t width;
    int32_t justification;
    bool numeric;
  } kColumns[] = {{"#", 30, 2, true}, {"CP", 20, 0, false}, {"Name", 300, 0, false}, {"Environment", 100, 0, false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(header->GetColumn(i)->title.GetText(), kColumns[i].title);
    EXPECT_EQ(header->GetColumnWidth(i), kColumns[i].width) << i;
    EXPECT_EQ(header->GetJustification(i), kColumns[i].justification) << i;
    EXPECT_EQ(header->IsNumeric(i), kColumns[i].numeric) << i;
    EXPECT_EQ(header->IsDescending(i), 0) << i;
  }
  CJListBox* list = window->GetList();
  EXPECT_EQ(list->GetWidth(), 500);
  EXPECT_EQ(list->GetHeight(), 360);
  EXPECT_EQ(list->GetRect().top, header->GetRect().bottom + 1);
  EXPECT_EQ(list->GetSelectedRow(), 0);

  ASSERT_EQ(window->GetRows().GetCount(), kRounds);
  for (uint32_t i = 0; i < kRounds; ++i) {
    const std::string row = Row(window, i);
    // The number shown counts from 1 while the row's value stays the index from 0: row 9 shows 10
    // and holds 9.
    EXPECT_EQ(ListColumnText(CString(row.c_str()), 0).GetText(), std::to_string(i + 1));
    // The mark falls on indexes 0, 10 and 20, the rows numbered 1, 11 and 21.
    EXPECT_EQ(std::string(ListColumnText(CString(row.c_str()), 1).GetText()), i % 10 == 0 ? "*" : "") << i;
    EXPECT_EQ(std::string(ListColumnText(CString(row.c_str()), 2).GetText()),
              std::string(rounds[i]->m_DisplayName.translation.GetText()));
    EXPECT_EQ(window->GetRows().GetValue(i), static_cast<int32_t>(i));
  }
  // The environment is the background's file name, without folders.
  const std::string environment = ListColumnText(CString(Row(window, 0).c_str()), 3).GetText();
  EXPECT_FALSE(environment.empty());
  EXPECT_EQ(environment.find_first_of("/\\"), std::string::npos);

  // Sorting by a column leaves the round order.
  header->SetSortColumn(2);
  list->SortAllRows();
  // The ids still equal their places after a sort by the name column, so a selected row can be
  // used directly as an index into the set.
  EXPECT_EQ(list->GetRows()[1].id, 1);
  EXPECT_EQ(list->GetRows()[24].id, 24);

  // The buttons: beside the list, one width, the arrows in the texts.
  EXPECT_EQ(window->GetEditButton()->GetRect().top, list->GetRect().top);
  // The button may start exactly at the list's right edge: with right at 500, a left of 500
  // passes.
  EXPECT_GT(window->GetEditButton()->GetRect().left, list->GetRect().right - 1);
  for (CJButton* button : {window->GetMoveUpButton(), window->GetMoveDownButton(), window->GetInsertButton(),
                           window->GetDeleteButton()})
    EXPECT_EQ(button->GetWidth(), window->GetEditButton()->GetWidth());
  const CString& up = window->GetMoveUpButton()->GetTextString();
  // 9650 is U+25B2, the triangle pointing up, expected at both ends of the text; 9660 below is
  // U+25BC, the one pointing down.
  EXPECT_EQ(up.CharAt(0), 9650);
  EXPECT_EQ(up.CharAt(up.GetLength() - 1), 9650);
  EXPECT_EQ(window->GetMoveDownButton()->GetTextString().CharAt(0), 9660);
}

// The steps build on each other, so their order matters. The current round goes from index 5 to 4
// to 3, an insert at its row pushes it to 4, and deleting row 0 brings it back to 3, while the
// count goes 25, 26, 27, 26, 25.
TEST_F(RoundListTest, TheCurrentRoundStaysCurrentThroughMovesInsertsAndDeletes) {
  CRoundListWindow* window = OpenList(5);
  CJListBox* list = window->GetList();
  ASSERT_EQ(list->GetSelectedRow(), 5);
  CBrickLayout* current = rounds[5];

  // Up with the current round: its index follows it.
  window->MoveUp();
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Order()[4], current);
  EXPECT_EQ(list->GetSelectedRow(), 4);
  // Down with the round above it: the current one moves up.
  list->SelectRow(3, true);
  // Round 3 and the current round trade places: the selection follows the moved round to row 4,
  // and the current index drops to 3.
  window->MoveDown();
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(Order()[3], current);
  EXPECT_EQ(list->GetSelectedRow(), 4);
  // The ends do not move.
  list->SelectRow(0, true);
  // One snapshot serves both ends: moving row 0 up and row 24 down must each leave it as it is.
  const std::vector<CBrickLayout*> before = Order();
  window->MoveUp();
  list->SelectRow(static_cast<int>(kRounds) - 1, true);
  window->MoveDown();
  EXPECT_EQ(Order(), before);

  // Insert without a selection appends; at the current row it moves the
  // current round down.
  list->SelectRow(-1, true);
  window->Insert();
  EXPECT_EQ(Order().size(), kRounds + 1);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(window->GetRows().GetCount(), kRounds + 1);
  list->SelectRow(3, true);
  window->Insert();
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Order()[4], current);

  // Delete: never the current row; a row above it moves it up.
  list->SelectRow(4, true);
  // Row 4 is the current round, so the count stays at 27.
  window->Delete();
  EXPECT_EQ(Order().size(), kRounds + 2);
  list->SelectRow(0, true);
  window->Delete();
  EXPECT_EQ(Order().size(), kRounds + 1);
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(Order()[3], current);
  // Row 10 lies below the current round, so deleting it leaves the current index at 3.
  list->SelectRow(10, true);
  window->Delete();
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(window->GetRows().GetCount(), kRounds);
}

TEST_F(RoundListTest, EditOpensRoundsUpToOnePastThePlayersProgressAtTheNextUpdate) {
  CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats();
  ASSERT_NE(record, nullptr);
  // With 3 as the highest round completed, row 4 is the last that may be opened and row 5 the
  // first that is refused.
  record->m_HighestRoundCompleted = 3;
  CRoundListWindow* window = OpenList();
  CJListBox* list = window->GetList();

  list->SelectRow(5, true);
  window->EditSelectedRound();
  Step();
  EXPECT_EQ(editor->GetFirstChild(), window) << "past the progress: nothing";
  EXPECT_EQ(Current(), 0);

  // A double click on a row within the progress: the window goes, then
  // the editor opens on that round.
  list->SelectRow(4, true);
  // The event is handed to the window as the list would send it. The switch comes with the
  // following Step, after which the old window pointer is not used again and the editor is fetched
  // anew.
  window->OnEvent(list, CJListBox::kActivatedEvent);
  Step();
  EXPECT_TRUE(CLevelEditor::IsEditorActive());
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Round(), rounds[4]);
  EXPECT_EQ(dynamic_cast<CRoundListWindow*>(CLevelEditor::GetInstance()->GetFirstChild()), nullptr);
}

TEST_F(RoundListTest, WhileTheWindowIsOpenTheEditorLeavesTheRoundAlone) {
  CRoundListWindow* window = OpenList();
  CBrickBase* brick = Round()->GetBrick(0);
  CBrickBase* selection[] = {brick};
  // A selected brick gives the key, Delete and Cut something to act on, so their refusal comes
  // from the open window and not from an empty selection.
  editor->SetSelection(selection, 1);
  const Vector2F at = brick->m_Position;
  const uint32_t count = Round()->GetBrickCount();
  EXPECT_FALSE(editor->OnKey(windowkeys::kRight));
  EXPECT_FALSE(editor->Delete(true));
  EXPECT_FALSE(editor->Cut(true));
  const CSequence* cursor = nullptr;
  EXPECT_FALSE(editor->OnDrag(SPoint{420, 420}, SPoint{0, 0}, 2, &cursor));
  EXPECT_EQ(brick->m_Position, at);
  EXPECT_EQ(Round()->GetBrickCount(), count);
  window->Close();
  // The same key now moves the same selected brick by one, which shows that the selection outlived
  // the window.
  EXPECT_TRUE(editor->OnKey(windowkeys::kRight));
  EXPECT_EQ(brick->m_Position.x, at.x + 1.0f);
}

TEST_F(RoundListTest, TheSetIsSavedOnClosingAndASetThatCannotBeSavedStaysAsItIs) {
  CRoundListWindow* window = OpenList();
  const std::string file = SetFile();
  const std::string before = ReadFile(file);
  window->GetList()->SelectRow(2, true);
  window->MoveDown();
  window->Close();
  const std::string after = ReadFile(file);
  EXPECT_NE(after, before);
  // The count is that of the cut set, so the file holds the set as it is in memory; moving a round
  // does not change it.
  EXPECT_NE(after.find("Item Count=25"), std::string::npos);

  // This replaces all permissions with read for the owner. It comes before the list is opened
  // again, so that the new window meets a file it cannot write.
  fs::permissions(file, fs::perms::owner_read);
  window = OpenList();
  EXPECT_FALSE(window->IsSetEditable());
  const std::vector<CBrickLayout*> order = Order();
  // Row 2 is neither at an end nor the current round 0, so none of the four commands has another
  // reason to do nothing.
  window->GetList()->SelectRow(2, true);
  window->MoveUp();
  window->MoveDown();
  window->Insert();
  window->Delete();
  EXPECT_EQ(Order(), order);
  window->Close();
  EXPECT_EQ(ReadFile(file), after);
  // Write permission is added back so that the file does not stay read-only after the test.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
