/*
 * Shows the saved player statistics in a dialog of tabbed lists, one page of career figures and
 * five of ranked games, and lets the user edit or delete a player. The window's constructor builds
 * the pages without rows; MakeRows later runs the page's FillRows and hands m_Rows to the list,
 * which gets its texts through GetText and MakeRowText. Row memory passes from a closing window to
 * the next through the shell context. Before an edit or delete, unmade pages get their rows, and
 * m_Changed makes the players page refill on its next focus.
 */
#include "shell/stats/statistics_window.h"

#include <algorithm>

#include "app/application/game_base.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/messages/message.h"
#include "game/playfield/game_shell.h"
#include "shell/players/player_windows.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr int32_t kWindowTop = 60;

// Header columns: justification, sort kind (0 numeric) and descending.
constexpr int kLeft = 0;
constexpr int kCentre = 1;
constexpr int kRight = 2;
constexpr int kNumeric = 0;
constexpr int kText = 1;

// These four are positions in the order in which SetupColumns adds the columns, so moving an
// AddColumn call means changing them too.
constexpr int kPlayerPageSortColumn = 0;
constexpr int kHighScoreSortColumn = 1;
constexpr int kDifficultyColumn = 2;
constexpr int kPlayerColumn = 0;

// The first page of a difficulty's high scores: pages 2 to 5.
constexpr int kFirstDifficultyPage = 2;
constexpr int32_t kDifficultyCount = 4;

// Sends a named message to the application's message handler.
void NotifyApplication(const char* name) {
  CGameBase* application = GetApplication();
  // Without an application the notice is dropped, so the window can be built and destroyed on its
  // own.
  if (!application) return;
  CMessage message(name);
  application->HandleMessage(message);
}

void PlayErrorSound() {
  CPlaySoundMessage sound{CString("Player Error.wav")};
  BroadcastMessage(sound);
}

CString HoursMinutesSeconds(float seconds) {
  CString text;
  text.FormatHoursMinutesSeconds(seconds);
  return text;
}

CString WithCommas(int32_t value) {
  CString text;
  text.FormatWithCommas(value);
  return text;
}

// Adapts CompareHighScoreCells to the signature the list calls; the source and the two elements
// are not needed, since the cell texts decide the order.
int CompareListCells(int column, const CString& first, const CString& second, CListTreeSource*, ListElement,
                     ListElement) {
  return CompareHighScoreCells(column, first, second);
}

// The rows' memory kept between windows; none without a shell context.
CStatisticsWindowMemory* WindowMemory() {
  CShellContext* context = CShellContext::CurrentIfAny();
  if (!context) return nullptr;
  std::shared_ptr<CStatisticsWindowMemory>& memory = context->m_Statistics.windowMemory;
  // Made on first use and then owned by the shell context, so it outlives the window that asked
  // for it.
  if (!memory) memory = std::make_shared<CStatisticsWindowMemory>();
  return memory.get();
}

}  // namespace

// ---- CStatisticsRows ----

uint32_t CStatisticsRows::GetCount() const { return m_Detached ? 0 : m_Page.GetRowCount(); }

// Both lookups go through GetCount, so a detached model answers -1 for every row without calling
// the page.
int32_t CStatisticsRows::GetValue(uint32_t row) const { return row < GetCount() ? m_Page.GetRowPlayer(row) : -1; }

CString& CStatisticsRows::GetText(CString& out, ListElement element) {
  out.Empty();
  // MakeRowText leaves its output alone for a bad row, hence the Empty above. The element is
  // narrowed to 32 bits only after the bound check, so a large id cannot turn into a valid row.
  if (element < GetCount()) m_Page.MakeRowText(out, static_cast<uint32_t>(element));
  return out;
}

ListElement CStatisticsRows::GetChild(ListElement parent, uint32_t index) {
  // kNoListElement has two meanings here: as the parent it is the root, as the result it is "no
  // such child". Rows have no children of their own.
  return parent == kNoListElement && index < GetCount() ? static_cast<ListElement>(index) : kNoListElement;
}

// ---- CStatisticsListPage ----

CStatisticsListPage::CStatisticsListPage(CJWindow* parent, const CString& title) : CJContainerWindow(parent, title) {}

CStatisticsListPage::~CStatisticsListPage() {
  // The derived page is already gone at this point, so GetRowCount would be a pure virtual call.
  // Once detached, the model reports zero rows without asking the page.
  m_Rows.Detach();
  if (m_List) {
    std::vector<ListRow> rows = m_List->TakeRowStorage();
    if (CStatisticsWindowMemory* memory = WindowMemory()) {
      // Only larger storage replaces what is kept: starting from none, pages with capacities 100,
      // 5000 and 200 leave the 5000.
      if (rows.capacity() > memory->rows.capacity()) memory->rows = std::move(rows);
    }
    m_List->Close();
    m_List = nullptr;
  }
}

CJListBox* CStatisticsListPage::GetList() {
  MakeRows();
  return m_List;
}

void CStatisticsListPage::MakeRows() {
  // Every path that shows a page comes through here, so repeated calls must cost nothing; before
  // Build there is no list to fill.
  if (m_RowsMade || !m_List) return;
  // Set before the work, so that a call back into MakeRows while the list is being filled returns
  // at once.
  m_RowsMade = true;
  // Recorded here and not in Refill, because FillRows makes the same fixed order each time and
  // does not look at the header. ShowRows compares the header with these values to see whether
  // that order still fits.
  m_MadeColumn = m_Header->GetSortColumn();
  m_MadeDescending = m_Header->IsDescending(m_MadeColumn);
  FillRows();
  if (CStatisticsWindowMemory* memory = WindowMemory()) {
    // Room for the rows and a few game overs more, so that the next
    // window's rows fit too.
    const size_t rows = GetRowCount();
    // For 3200 rows the new room is 3200 + 100 + 64 = 3364. A fresh vector is reserved instead of
    // growing the old one, whose contents are not needed.
    if (memory->rows.capacity() < rows + 1) {
      std::vector<ListRow> room;
      room.reserve(rows + rows / 32 + 64);
      memory->rows = std::move(room);
    }
    m_List->AdoptRowStorage(std::move(memory->rows));
  }
  ShowRows();
  // Comes after ShowRows because a row can only be selected once the list has it. Refill does not
  // call it, so a refill selects nothing by itself.
  RowsShown();
}

void CStatisticsListPage::SetVisible(bool visible, bool notify) {
  if (visible) MakeRows();
  CJContainerWindow::SetVisible(visible, notify);
}

void CStatisticsListPage::Draw(COffsetClippedProxyFrame* frame) {
  MakeRows();
  CJContainerWindow::Draw(frame);
}

int32_t CStatisticsListPage::GetSelectedPlayer() const {
  if (!m_List) return -1;
  const ListElement id = m_List->GetSelectedId();
  // The id is the row's index as made, not its place on the screen, so the player found is right
  // under any sort order.
  if (id == kNoListElement || id >= m_Rows.GetCount()) return -1;
  return m_Rows.GetValue(static_cast<uint32_t>(id));
}

// Must run from the derived constructors: it calls SetupColumns, which is pure virtual while the
// base constructor runs. The list starts without a source and gets one in ShowRows.
void CStatisticsListPage::Build() {
  m_Header = new CJHeader(this);
  m_Header->SetWidth(kListWidth);
  AddChild(m_Header, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  SetupColumns();

  m_List = new CJListBox(this, static_cast<CListTreeSource*>(nullptr), nullptr, 0, 1);
  m_List->AttachHeader(m_Header);
  m_List->SetSize(kListWidth, kListHeight);
  AddChild(m_List, placecodes::kBelowPreviousLeft, nullptr, 0, 1, 0);
}

void CStatisticsListPage::ShowRows() {
  const int column = m_Header->GetSortColumn();
  const bool asMade = column == m_MadeColumn && m_Header->IsDescending(column) == m_MadeDescending;
  // Rows already in order are taken as they are: sorting them would make
  // the text of every row.
  m_List->SetSortFlag(asMade ? 0 : 1);
  m_List->Rebuild(&m_Rows, nullptr, false);
  // Sorting is switched on again after the rebuild, so that a later choice of another column still
  // sorts the rows.
  m_List->SetSortFlag(1);
}

void CStatisticsListPage::Refill() {
  // A page not shown yet needs no refill, as its first MakeRows reads the figures of that moment.
  if (!m_RowsMade) return;
  FillRows();
  ShowRows();
}

// ---- CPlayersPage ----

CPlayersPage::CPlayersPage(CJWindow* parent)
    : CStatisticsListPage(parent, GetShellText(ShellText::kStatsWindowPlayers)) {
  Build();
  m_EditButton = new CJButton(this, GetShellText(ShellText::kStatsWindowEditPlayer).GetText());
  m_DeleteButton = new CJButton(this, GetShellText(ShellText::kStatsWindowDeletePlayer).GetText());
  // The list gives up the height of the button row and one margin, so the page stays as tall as it
  // would be with the list alone.
  m_List->SetHeight(m_List->GetHeight() - m_EditButton->GetHeight() - GetMargin());
  AddChild(m_EditButton, placecodes::kBelowPreviousLeft, nullptr, 0, kPlaceDefault, 0);
  AddChild(m_DeleteButton, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

void CPlayersPage::SetupColumns() {
  // The widths add up to 719, which is 29 more than kListWidth; the last column therefore keeps
  // 109 of its 138 pixels.
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnPlayer).GetText(), 212, nullptr, kLeft, kText, 0);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnGames).GetText(), 83, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnTotalTime).GetText(), 122, nullptr, kRight, kNumeric,
                      1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnRounds).GetText(), 87, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnRings).GetText(), 77, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnBestScore).GetText(), 138, nullptr, kRight, kNumeric,
                      1);
  // The last column is cut to end at the list's edge.
  m_Header->SetTotalWidth(kListWidth);
  m_Header->LayoutColumns();
  m_Header->SetSortColumn(kPlayerPageSortColumn);
}

void CPlayersPage::FillRows() {
  m_PlayerRows.clear();
  CStats& stats = GetStats();
  m_PlayerRows.reserve(static_cast<size_t>(stats.GetPlayerCount()));
  for (int32_t i = 0; i < stats.GetPlayerCount(); ++i) {
    CPlayerStats* player = stats.GetPlayer(i);
    if (!player) continue;
    const CPlayerStatsForRoundSet* record = player->GetRoundSetStats(stats.GetRoundSet());
    // The player's index is stored with the row because it differs from the row's position after
    // the sort, and also when a null player was skipped.
    m_PlayerRows.push_back(PlayerRow{i, player->m_Name, record->m_CareerTotals.m_GamesFinished,
                                     record->m_CareerTotals.m_SecondsPlayed, record->m_CareerBest.m_EndingRoundNumber,
                                     record->GetTotalRingsFound(), record->m_CareerBest.m_PointsScored});
  }
  // The order the list gives its name column: the text up to the first
  // tab, leading blanks dropped, compared byte by byte.
  std::vector<CString> keys;
  keys.reserve(m_PlayerRows.size());
  for (const PlayerRow& row : m_PlayerRows) {
    CString key = ListColumnText(row.name, 0);
    key.TrimLeft();
    keys.push_back(key);
  }
  std::vector<uint32_t> order(m_PlayerRows.size());
  // Positions are sorted instead of rows, so keys must stay in its first order. Names Cid, Ann,
  // Bob turn 0, 1, 2 into 1, 2, 0, and the rows are then copied in that order.
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a].Compare(keys[b]) < 0; });
  std::vector<PlayerRow> sorted;
  sorted.reserve(order.size());
  for (uint32_t i : order) sorted.push_back(m_PlayerRows[i]);
  m_PlayerRows.swap(sorted);
}

int32_t CPlayersPage::GetRowPlayer(uint32_t row) const {
  return row < m_PlayerRows.size() ? m_PlayerRows[row].player : -1;
}

void CPlayersPage::MakeRowText(CString& out, uint32_t row) const {
  if (row >= m_PlayerRows.size()) return;
  const PlayerRow& r = m_PlayerRows[row];
  // The fields must follow the column order of SetupColumns. The temporary strings live until
  // Format returns, so the pointers from GetText stay valid during the call.
  out.Format("%s\t%d\t%s\t%s\t%d\t%s", r.name.GetText(), r.games, HoursMinutesSeconds(r.seconds).GetText(),
             GetRoundNumberText(r.bestEndingRound).GetText(), r.rings, WithCommas(r.bestPoints).GetText());
}

// With four entries, indexes 0 to 2 pass and 3 gives -1; with a single entry nothing can be edited
// or deleted.
int32_t CPlayersPage::EditablePlayer() const {
  const int32_t player = GetSelectedPlayer();
  // The last entry is the guest every statistics file keeps.
  if (player < 0 || player >= GetStats().GetPlayerCount() - 1) return -1;
  return player;
}

// Pages are reached through the parent tab control; without one nothing happens. MakeRows returns
// at once on pages already made, so those keep their rows.
void CPlayersPage::MakeRowsOfEveryPage() {
  auto* tabs = dynamic_cast<CJTabControl*>(GetParent());
  if (!tabs) return;
  for (int i = 0; i < tabs->GetPageCount(); ++i) {
    if (auto* page = dynamic_cast<CStatisticsListPage*>(tabs->GetPage(i))) page->MakeRows();
  }
}

void CPlayersPage::EditSelectedPlayer() {
  const int32_t index = EditablePlayer();
  CJWindow* screen = GetScreenWindow();
  if (index < 0 || !screen) return;
  MakeRowsOfEveryPage();
  screen->OpenModal(
      new CPlayerDialog(screen, GetShellText(ShellText::kStatsWindowEditPlayer), GetStats().GetPlayer(index)),
      placecodes::kCentred);
  // Set whether or not the dialog changes anything, so a cancelled edit also leads to a refill.
  m_Changed = true;
}

void CPlayersPage::ConfirmDelete() {
  const int32_t index = EditablePlayer();
  CJWindow* screen = GetScreenWindow();
  if (index < 0 || !screen) return;
  // Checked before the box opens, so the user is not asked to confirm a delete that would be
  // refused.
  if (index == GetStats().GetCurrentPlayerIndex() && GetGameShell().IsPlaying()) {
    PlayErrorSound();
    return;
  }
  MakeRowsOfEveryPage();
  CString question = GetShellText(ShellText::kStatsWindowDeleteQuestion);
  question.SubstituteString(GetStats().GetPlayer(index)->m_Name);
  auto* box = new CJMessageBox(this, GetShellText(ShellText::kStatsWindowDeleteConfirmation), question, nullptr,
                               GetShellText(ShellText::kStatsWindowCancel).GetText());
  // The callback carries no index: DeleteSelectedPlayer reads the selection again and repeats both
  // checks, so it also holds when called directly.
  box->AddButton(GetShellText(ShellText::kStatsWindowDeletePlayer).GetText(),
                 MakeCallback(this, &CPlayersPage::DeleteSelectedPlayer));
  screen->OpenModal(box, placecodes::kCentred);
  m_Changed = true;
}

void CPlayersPage::DeleteSelectedPlayer() {
  const int32_t index = EditablePlayer();
  if (index < 0) return;
  CStats& stats = GetStats();
  // The game being played counts into the current player's records.
  if (index == stats.GetCurrentPlayerIndex() && GetGameShell().IsPlaying()) {
    PlayErrorSound();
    return;
  }
  MakeRowsOfEveryPage();
  stats.DeletePlayer(index);
  // Set again because a focus gained since ConfirmDelete would have cleared it. Until the refill,
  // this page still lists the deleted player.
  m_Changed = true;
}

void CPlayersPage::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr) {
    if (source == m_EditButton || source == m_List) {
      EditSelectedPlayer();
      return;
    }
    if (source == m_DeleteButton) {
      ConfirmDelete();
      return;
    }
  }
  CStatisticsListPage::OnEvent(source, code);
}

void CPlayersPage::SetFocus(bool focused) {
  CStatisticsListPage::SetFocus(focused);
  if (!focused || !m_Changed) return;
  // Cleared first, so one change gives one refill even if filling the list brings the focus here
  // again.
  m_Changed = false;
  Refill();
}

// ---- CHighScoresPage ----

CHighScoresPage::CHighScoresPage(CJWindow* parent, const CString& title, int32_t filter, const CGameStats* gameToSelect,
                                 const CString& message)
    : CStatisticsListPage(parent, title), m_Filter(filter), m_GameToSelect(gameToSelect) {
  Build();
  m_List->SetCompareFunction(&CompareListCells);
  if (message.IsNotEmpty()) {
    m_Message = new CJStaticText(this, message);
    m_Message->SetWrapSize(m_List->GetWidth(), -1);
    // The wrap width is set before the message's height is read, so the list shrinks by the height
    // of the wrapped text.
    m_List->SetHeight(m_List->GetHeight() - m_Message->GetHeight() - GetMargin());
    AddChild(m_Message, placecodes::kBelowPreviousLeft, nullptr, 0, kPlaceDefault, 0);
  }
}

void CHighScoresPage::SetupColumns() {
  // These widths add up to 644, within the 690 of the list, so no column has to be cut as on the
  // players page.
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnPlayer).GetText(), 199, nullptr, kLeft, kText, 0);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnScore).GetText(), 112, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnDifficulty).GetText(), 103, nullptr, kCentre, kText, 0);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnTime).GetText(), 106, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnStart).GetText(), 62, nullptr, kRight, kNumeric, 1);
  m_Header->AddColumn(GetShellText(ShellText::kStatsWindowColumnEnd).GetText(), 62, nullptr, kRight, kNumeric, 1);
  m_Header->SetSortColumn(kHighScoreSortColumn);
}

void CHighScoresPage::FillRows() {
  // The rows are the kept order itself: the ranking copies it before a
  // change while this page holds it.
  m_GameRows = GetStats().GetRanking().GetOrder(m_Filter);
  m_SelectedGameRow = -1;
  if (!m_GameToSelect || !m_GameRows) return;
  const RankedGames& rows = *m_GameRows;
  const int32_t points = m_GameToSelect->m_PointsScored;
  // Needs rows in descending points. For 700 in 900, 700, 700, 500 the search stops at row 1, and
  // the loop then tries rows 1 and 2 only.
  auto row = std::partition_point(rows.begin(), rows.end(), [points](const RankedGame& r) { return r.points > points; });
  for (; row != rows.end() && row->points == points; ++row) {
    // Compared by address, since several games can have the same score; a game not in the list
    // leaves -1.
    if (row->game == m_GameToSelect) {
      m_SelectedGameRow = static_cast<int32_t>(row - rows.begin());
      break;
    }
  }
}

void CHighScoresPage::RowsShown() {
  if (m_SelectedGameRow >= 0) m_List->SelectItem(static_cast<ListElement>(m_SelectedGameRow), true);
}

int32_t CHighScoresPage::GetRowPlayer(uint32_t row) const {
  return row < GetRowCount() ? (*m_GameRows)[row].player : -1;
}

void CHighScoresPage::MakeRowText(CString& out, uint32_t row) const {
  if (row >= GetRowCount()) return;
  const RankedGame& r = (*m_GameRows)[row];
  out.Format("%s\t%s\t%s\t%s\t%s\t%s", r.name.GetText(), WithCommas(r.points).GetText(),
             GetDifficultyName(r.difficulty).GetText(), HoursMinutesSeconds(r.seconds).GetText(),
             GetRoundNumberText(r.startingRound).GetText(), GetRoundNumberText(r.endingRound).GetText());
}

int CompareHighScoreCells(int column, const CString& first, const CString& second) {
  // Levels are compared because the names would sort alphabetically, putting Hard before Normal.
  if (column == kDifficultyColumn) return GetDifficultyFromName(first) - GetDifficultyFromName(second);
  if (column == kPlayerColumn) return first.CompareNoCase(second);
  const int64_t a = first.ToInt();
  const int64_t b = second.ToInt();
  // Compared instead of subtracted, as a difference of two 64-bit values may not fit the int
  // returned.
  return a < b ? -1 : a > b ? 1 : 0;
}

// ---- CStatisticsWindow ----

CStatisticsWindow::CStatisticsWindow(CJWindow* parent, int32_t difficulty, const CGameStats* gameToSelect,
                                     const CString& message)
    : CJDialog(parent, GetShellText(ShellText::kStatsWindowStatistics)) {
  AddCloseButton();
  NotifyApplication("Full Screen Window Open");

  m_Tabs = new CJTabControl(this);
  m_Tabs->AddPage(new CPlayersPage(m_Tabs));
  const CString none;
  // With difficulty -1 the game and message go to this page, although the players page is the one
  // selected below.
  m_Tabs->AddPage(new CHighScoresPage(m_Tabs, GetShellText(ShellText::kStatsWindowHighScores), -1,
                                      difficulty == -1 ? gameToSelect : nullptr, difficulty == -1 ? message : none));
  for (int32_t level = 0; level < kDifficultyCount; ++level) {
    const bool shown = level == difficulty;
    m_Tabs->AddPage(new CHighScoresPage(m_Tabs, GetDifficultyName(level), level, shown ? gameToSelect : nullptr,
                                        shown ? message : none));
  }
  // Difficulty 2 selects page 4; -1 or a value past the last level selects page 0.
  m_Tabs->SelectPage(difficulty >= 0 && difficulty < kDifficultyCount ? difficulty + kFirstDifficultyPage : 0);

  AddChild(m_Tabs, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Close = new CJButton(this, GetShellText(ShellText::kStatsWindowClose).GetText());
  AddChild(m_Close, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  SetDefaultButton(m_Close);
  SetCancelButton(m_Close);
}

CStatisticsWindow::~CStatisticsWindow() { NotifyApplication("Full Screen Window Not Open"); }

// The cast relies on the constructor adding the players page first; a new page in front of it
// would break this and GetHighScoresPage.
CPlayersPage* CStatisticsWindow::GetPlayersPage() const { return static_cast<CPlayersPage*>(m_Tabs->GetPage(0)); }

CHighScoresPage* CStatisticsWindow::GetHighScoresPage(int index) const {
  if (index < 1 || index > kDifficultyCount + 1) return nullptr;
  return static_cast<CHighScoresPage*>(m_Tabs->GetPage(index));
}

bool CStatisticsWindow::TryClose() {
  NotifyApplication("Stats Window Closing");
  return CJDialog::TryClose();
}

void CStatisticsWindow::OnEvent(CJWindow* source, int code) {
  if (source != nullptr && source == m_Close && code == 0) {
    RequestClose();
    return;
  }
  // The opening event is still passed on to the dialog, whereas a click on the close button ends
  // above.
  if (source == nullptr && code == kOpenedCode) SetY(kWindowTop);
  CJDialog::OnEvent(source, code);
}
