/*
 * Shows the current round set as a list and turns button clicks and double clicks into edits of
 * that set. OnEvent sends each click to one action. The actions that change the set work on it
 * directly, correct the playfield's round index and have FillRows build the rows again, so the
 * rows are only ever a copy. Row, row value and round index are the same number, which lets the
 * actions use the selected row as an index. Nothing goes to disk until the destructor runs.
 */
#include "editor/level_editor/side_windows/round_list_window.h"

#include "app/application/game_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "editor/editor_texts.h"
#include "editor/level_editor/level_editor.h"
#include "editor/property_window/property_window.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "objects/object_files/save_hooks.h"
#include "shell/stats/stats.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"

namespace {

// Place codes: the top left of the client area; below a sibling, left
// edges aligned; right of a sibling, tops aligned.

constexpr int32_t kJustifyLeftColumn = 0;
constexpr int32_t kJustifyRightColumn = 2;
constexpr int32_t kNumericSort = 0;
constexpr int32_t kTextSort = 1;

constexpr uint32_t kRoundsPerCheckPoint = 10;

CPlayfield* Playfield() { return CPlayfield::GetInstance(); }

// Without a playfield the answer is -1, which equals no row and lies below any insert position, so
// the index corrections in the actions then do nothing.
int32_t CurrentRoundIndex() {
  CPlayfield* playfield = Playfield();
  return playfield ? playfield->m_RoundSetIndex : -1;
}

void SetCurrentRoundIndex(int32_t index) {
  if (CPlayfield* playfield = Playfield()) playfield->m_RoundSetIndex = index;
}

// The current player's "Highest Round Completed" of the round set in use.
int32_t HighestRoundCompleted() {
  // The statistics object goes first and the player's own record is the fallback. With neither the
  // answer is 0, which still lets EditSelectedRound open the indices 0 and 1.
  if (CRoundSetStatistics* statistics = GetRoundSetStatistics())
    return static_cast<int32_t>(statistics->GetHighestRoundCompleted(GetSelectedRoundSetIndex()));
  CPlayerStatsForRoundSet* record = GetStats().GetCurrentRoundSetStats();
  return record ? record->m_HighestRoundCompleted : 0;
}

// The part of a catalog name after its last "/" or "\".
CString FileNamePart(const char* name) {
  // The start moves past each separator met, so the last one decides: "a/b\c.jpg" gives "c.jpg". A
  // name without a separator comes back whole, one ending in a separator gives an empty text, and
  // so does null.
  if (!name) return CString();
  const char* part = name;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') part = c + 1;
  return CString(part);
}

// The button's text with every marker replaced by the one character.
CString ArrowText(const char* text, const char* marker, char16_t arrow) {
  // The "%s" belongs to the marker and is replaced along with it; the text is never used as a
  // format.
  CString result(text);
  result.ReplaceAll(marker, CString(arrow, 1));
  return result;
}

}  // namespace

// Each control is placed by a sibling made before it, so the order of these blocks matters: moved
// up, a block would pass a null sibling.
CRoundListWindow::CRoundListWindow(CLevelEditor* editor)
    : CJFrameWindow(editor, GetEditorText(EditorText::kRoundListTitle)), m_Editor(editor) {
  AddCloseButton();
  CRoundSet* set = GetCurrentRoundSet();
  // The flag does not hide or disable the buttons; MoveUp, MoveDown, Insert and Delete each test
  // it and return.
  m_EditableSet = set && CanSaveRoundSetOwner(set) ? 1 : 0;

  m_Header = new CJHeader(this);
  m_Header->SetSize(kListWidth, m_Header->GetHeight());
  m_Header->AddColumn(GetEditorText(EditorText::kRoundListNumberColumn).GetText(), 30, nullptr, kJustifyRightColumn,
                      kNumericSort, 0);
  m_Header->AddColumn(GetEditorText(EditorText::kRoundListCheckPointColumn).GetText(), 20, nullptr, kJustifyLeftColumn,
                      kTextSort, 0);
  m_Header->AddColumn(GetEditorText(EditorText::kRoundListNameColumn).GetText(), 300, nullptr, kJustifyLeftColumn,
                      kTextSort, 0);
  m_Header->AddColumn(GetEditorText(EditorText::kRoundListEnvironmentColumn).GetText(), 100, nullptr,
                      kJustifyLeftColumn, kTextSort, 0);
  AddChild(m_Header, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  // The list starts without a model. FillRows supplies it through m_List, so it can run only once
  // the list exists, and the current round is selected after that, when there are rows.
  m_List = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 1000, 0);
  m_List->AttachHeader(m_Header);
  FillRows();
  m_List->SetSize(kListWidth, kListHeight);
  AddChild(m_List, placecodes::kBelowGivenLeft, m_Header, 0, 1, kPlacePixels);
  m_List->SelectRow(CurrentRoundIndex(), true);

  m_Edit = new CJButton(this, "Edit");
  AddChild(m_Edit, placecodes::kRightOfGivenTop, m_List, kPlaceDefault, kPlaceDefault, 0);
  m_MoveUp = new CJButton(this, ArrowText("%s[UpArrow] Move Up %s[UpArrow]", "%s[UpArrow]", 9650));
  AddChild(m_MoveUp, placecodes::kBelowGivenLeft, m_Edit, kPlaceDefault, kPlaceDefault, 0);
  m_MoveDown = new CJButton(this, ArrowText("%s[DownArrow] Move Down %s[DownArrow]", "%s[DownArrow]", 9660));
  AddChild(m_MoveDown, placecodes::kBelowGivenLeft, m_MoveUp, kPlaceDefault, kPlaceDefault, 0);
  m_Insert = new CJButton(this, "Insert");
  AddChild(m_Insert, placecodes::kBelowGivenLeft, m_MoveDown, kPlaceDefault, kPlaceDefault, 0);
  m_Delete = new CJButton(this, "Delete");
  AddChild(m_Delete, placecodes::kBelowGivenLeft, m_Insert, kPlaceDefault, kPlaceDefault, 0);
  EqualizeSizes(m_Edit, m_Delete, 0);
}

CRoundListWindow::~CRoundListWindow() {
  if (IsShuttingDown()) return;
  // A set that cannot be written (the game's own) is only looked at here;
  // one unchanged since the editor opened on it is not written.
  CRoundSet* set = GetCurrentRoundSet();
  if (set && CanSaveRoundSetOwner(set)) CPropertyWindow::CommitOwner(set);
}

// ---- Rows ----

void CRoundListWindow::FillRows() {
  // Rows are rebuilt from nothing and the selection is not restored here; a caller that wants one
  // selects it afterwards. Without a round set the list is simply empty.
  m_Rows.Clear();
  CRoundSet* set = GetCurrentRoundSet();
  auto& backgrounds = GetBackgroundList();
  const uint32_t count = set ? set->GetRoundCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    CBrickLayout* round = set->GetRound(i);
    CString text;
    text.AppendInt(static_cast<int>(i + 1));
    text.AppendText("\t");
    if (i % kRoundsPerCheckPoint == 0) text.AppendText("*");
    text.AppendText("\t");
    // A missing round still gets its row and the same three tabs, so the columns line up and later
    // rows keep matching their round index.
    if (round) {
      text.Append(round->m_DisplayName.translation);
      text.AppendText("\t");
      // A background type outside the catalog leaves the last column empty instead of reading past
      // the list.
      if (round->m_BackgroundType >= 0 && static_cast<uint32_t>(round->m_BackgroundType) < backgrounds.GetCount())
        text.Append(FileNamePart(backgrounds.GetItemName(static_cast<uint32_t>(round->m_BackgroundType))));
    } else {
      text.AppendText("\t");
    }
    m_Rows.AddString(text, static_cast<int32_t>(i));
  }
  // Round order: the list must not sort the rows.
  m_List->SetSortFlag(0);
  m_List->SetModel(&m_Rows, nullptr);
}

// The range test covers a selection left from a longer list: with row 11 selected and only 11 rows
// remaining, the answer is -1.
int CRoundListWindow::SelectedRow() const {
  const int row = m_List->GetSelectedRow();
  return row >= 0 && static_cast<uint32_t>(row) < m_Rows.GetCount() ? row : -1;
}

// ---- Buttons ----

void CRoundListWindow::EditSelectedRound() {
  const int row = SelectedRow();
  if (row < 0) return;
  const int32_t round = m_Rows.GetValue(static_cast<uint32_t>(row));
  // The limit is compared with the zero-based index: a highest round of 4 lets the indices 0 to 5
  // through. Beyond it the click is ignored and the window stays open.
  if (round > HighestRoundCompleted() + 1) return;
  // The window goes at its next update; the editor switches after that.
  RequestClose();
  if (round != CurrentRoundIndex() && m_Editor) m_Editor->RequestRoundSwitch(round);
}

void CRoundListWindow::MoveUp() {
  CRoundSet* set = GetCurrentRoundSet();
  const int row = SelectedRow();
  // A row of 0 or less covers both no selection and the first round, which has nothing above it.
  if (!m_EditableSet || !set || row <= 0) return;
  const int32_t s = row;
  set->SwapRounds(static_cast<uint32_t>(s), static_cast<uint32_t>(s - 1));
  // Both swapped places need the correction: moving row 4 up turns a current index of 4 into 3 and
  // one of 3 into 4. The else is needed, as a second plain test would see the new 3 and set it
  // back to 4.
  if (CurrentRoundIndex() == s)
    SetCurrentRoundIndex(s - 1);
  else if (CurrentRoundIndex() == s - 1)
    SetCurrentRoundIndex(s);
  FillRows();
  // The selection follows the moved round, so repeated clicks carry the same round further up.
  m_List->SelectRow(s - 1, true);
}

void CRoundListWindow::MoveDown() {
  CRoundSet* set = GetCurrentRoundSet();
  const int row = SelectedRow();
  // The row below must exist, so the last round stays where it is.
  if (!m_EditableSet || !set || row < 0 || static_cast<uint32_t>(row + 1) >= m_Rows.GetCount()) return;
  const int32_t s = row;
  set->SwapRounds(static_cast<uint32_t>(s), static_cast<uint32_t>(s + 1));
  if (CurrentRoundIndex() == s)
    SetCurrentRoundIndex(s + 1);
  else if (CurrentRoundIndex() == s + 1)
    SetCurrentRoundIndex(s);
  FillRows();
  m_List->SelectRow(s + 1, true);
}

void CRoundListWindow::Insert() {
  CRoundSet* set = GetCurrentRoundSet();
  if (!m_EditableSet || !set) return;
  const int row = SelectedRow();
  // Without a selection the new round goes to the end.
  const int32_t at = row >= 0 ? row : static_cast<int32_t>(m_Rows.GetCount());
  set->InsertRound(static_cast<uint32_t>(at));
  // A current round at or after the insert position is pushed back by one: with 5 current,
  // inserting at 5 makes it 6, while inserting at 6 leaves it at 5.
  if (CurrentRoundIndex() >= at) SetCurrentRoundIndex(CurrentRoundIndex() + 1);
  FillRows();
}

void CRoundListWindow::Delete() {
  CRoundSet* set = GetCurrentRoundSet();
  const int row = SelectedRow();
  if (!m_EditableSet || !set || row < 0 || set->GetRoundCount() <= 1 || row == CurrentRoundIndex()) return;
  // A user-made set deletes the round itself: no window may stay on it.
  if (CBrickLayout* round = set->GetRound(static_cast<uint32_t>(row))) CLevelEditor::ForgetObject(round);
  set->RemoveRound(static_cast<uint32_t>(row));
  // Rounds after the removed one close up: with 7 current, deleting 3 makes it 6. Equality cannot
  // occur here, as the guard above refuses the current round.
  if (row < CurrentRoundIndex()) SetCurrentRoundIndex(CurrentRoundIndex() - 1);
  FillRows();
}

void CRoundListWindow::OnEvent(CJWindow* source, int code) {
  if (code == 0) {
    if (source == m_Edit || source == m_List) {
      EditSelectedRound();
      return;
    }
    if (source == m_MoveUp) {
      MoveUp();
      return;
    }
    if (source == m_MoveDown) {
      MoveDown();
      return;
    }
    if (source == m_Insert) {
      Insert();
      return;
    }
    if (source == m_Delete) {
      Delete();
      return;
    }
  }
  // Reached for other sources and for any code but 0, even from the controls above.
  CJFrameWindow::OnEvent(source, code);
}
