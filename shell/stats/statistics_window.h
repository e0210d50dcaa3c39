// The "Statistics" window: every player with the career figures of the
// round set in use, and the round set's high-score lists (all difficulties,
// then one per difficulty), with the players' edit and delete buttons.
//
// Model
// - CStatisticsWindow is a dialog holding a tab control of six pages:
//   [0] "Players", [1] "High Scores" (all difficulties), [2]..[5] one per
//   difficulty titled with its name. It opens on the players page (from the
//   menus: difficulty -1) or on the page of the game's difficulty (at the
//   end of a game), where the listed game's row is selected and the result
//   message shown under the list. "Close" is the default and the cancel
//   button.
// - Notices to the application (named messages to its HandleMessage):
//   "Full Screen Window Open" when the window is built, "Full Screen Window
//   Not Open" when it is destroyed, "Stats Window Closing" each time it is
//   asked to close, before it closes. Before its first drawing the window's
//   top edge moves to y 60.
// - A page (CStatisticsListPage) is a 690-pixel header over a 690 x 360
//   list of its rows (CStatisticsRows): one value per row, the index of the
//   row's player in GetStats, and a tab-separated text. The rows are made
//   once, when the page is first shown (drawn, selected, or its list asked
//   for), as copies of the figures they show, already in the order of the
//   page's sort column (so the list does not sort them as it takes them);
//   a row's text is made from its copy only when the list asks for it (the
//   rows drawn, or all of them when the user sorts by another column), so a
//   window over thousands of listed games opens within a frame. A
//   high-score page's rows are the order GetStats keeps of the listed games
//   (high_score_ranking.h), shared, not copied. The players page makes its
//   rows again when it gains the focus after an edit or a delete; the other
//   pages keep what they showed (an edit or a delete makes the rows of
//   every page not shown yet first).
// - The last player of the list (the guest made at the first start) is
//   neither edited nor deleted. The current player is not deleted while a
//   game is played (the error sound plays instead). Deleting saves nothing:
//   "Stats.dat" is written at the next save.
// - High-score rows sort by score (descending) at first; the difficulty
//   column sorts by level (Easy, Normal, Hard, Insane), the player column by
//   name without letter case, the others by their numbers.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/lists/list_model.h"
#include "foundation/text/string.h"
#include "shell/stats/high_score_ranking.h"
#include "ui/controls/list_boxes/list_source.h"
#include "ui/dialogs/dialog.h"
#include "ui/frames/container_window.h"

class CGameStats;
class CJButton;
class CJHeader;
class CJListBox;
class CJStaticText;
class CJTabControl;

// ---- Pages ----

// The memory of a page's list rows, kept between windows in the shell
// context (CShellContext::Statistics::windowMemory): the first page made
// of a window takes it, with room for a few more rows, and the page with
// the most rows gives it back as the window goes. So a game over's window
// writes its rows where the window before had them, and takes no fresh
// pages for them.
class CStatisticsWindowMemory {
 public:
  std::vector<ListRow> rows;
};

class CStatisticsListPage;

// A page's rows as its list reads them: a flat list whose element i is row
// i, its text made by the page when asked.
class CStatisticsRows : public CListModel {
 public:
  explicit CStatisticsRows(const CStatisticsListPage& page) : m_Page(page) {}

  uint32_t GetCount() const;
  // The row's player index; -1 outside the rows.
  int32_t GetValue(uint32_t row) const;
  // From now on no rows (the page is being destroyed, its rows first).
  void Detach() { m_Detached = true; }

  // ---- CListModel ----
  ListElement GetRoot() const override { return kNoListElement; }
  ListElement GetParent(ListElement) override { return kNoListElement; }
  CString& GetName(CString& out, ListElement element) override { return GetText(out, element); }
  // The row's tab-separated text; empty for the root and outside the rows.
  CString& GetText(CString& out, ListElement element) override;
  uint32_t GetChildCount(ListElement element) override { return element == kNoListElement ? GetCount() : 0; }
  ListElement GetChild(ListElement parent, uint32_t index) override;

 private:
  const CStatisticsListPage& m_Page;
  bool m_Detached = false;
};

class CStatisticsListPage : public CJContainerWindow {
 public:
  static constexpr int32_t kListWidth = 690;
  static constexpr int32_t kListHeight = 360;

  CStatisticsListPage(CJWindow* parent, const CString& title);
  // The list goes before the rows it shows.
  ~CStatisticsListPage() override;

  // Adds the header's columns.
  virtual void SetupColumns() = 0;
  // Makes the rows, in the order of the header's sort column.
  virtual void FillRows() = 0;
  // The rows made, the player index of a row and its text.
  virtual uint32_t GetRowCount() const = 0;
  virtual int32_t GetRowPlayer(uint32_t row) const = 0;
  virtual void MakeRowText(CString& out, uint32_t row) const = 0;

  CJHeader* GetHeader() const { return m_Header; }
  // The list, its rows made first.
  CJListBox* GetList();
  const CStatisticsRows& GetRows() const { return m_Rows; }
  // The player index of the selected row; -1 without a selection.
  int32_t GetSelectedPlayer() const;
  // Makes the rows and gives them to the list, once: when the page is
  // first shown.
  void MakeRows();

  // Shown or drawn: the rows made first.
  void SetVisible(bool visible, bool notify) override;
  void Draw(COffsetClippedProxyFrame* frame) override;

 protected:
  // The header at the top left, its columns, and the list below the header
  // that shows the rows once they are made. Derived constructors call it.
  void Build();
  // Makes the rows again and gives them to the list (when they were made).
  void Refill();
  // The rows were given to the list (MakeRows).
  virtual void RowsShown() {}

  // Gives the rows to the list: as made while the header sorts as it did
  // when they were made, else sorted by the list.
  void ShowRows();

  CJHeader* m_Header = nullptr;
  CJListBox* m_List = nullptr;
  CStatisticsRows m_Rows{*this};
  bool m_RowsMade = false;
  // The header's sort column and direction the rows are made in.
  int m_MadeColumn = 0;
  int32_t m_MadeDescending = 0;
};

class CPlayersPage : public CStatisticsListPage {
 public:
  explicit CPlayersPage(CJWindow* parent);

  void SetupColumns() override;
  // For each player, with its record of the round set in use: name, games,
  // total time, best ending round + 1, rings found, best score; by name
  // (the players' list order among equal names).
  void FillRows() override;
  uint32_t GetRowCount() const override { return static_cast<uint32_t>(m_PlayerRows.size()); }
  int32_t GetRowPlayer(uint32_t row) const override;
  void MakeRowText(CString& out, uint32_t row) const override;

  // The rows of every page of the window not shown yet, made now: the
  // figures as they are before an edit or a delete.
  void MakeRowsOfEveryPage();
  // "Edit Player", or a double click on a row: the player dialog of the
  // selected player, modal and centred on the screen.
  void EditSelectedPlayer();
  // "Delete Player": the confirmation box, modal and centred on the screen.
  void ConfirmDelete();
  // The confirmation's "Delete Player": the selected player goes.
  void DeleteSelectedPlayer();

  CJButton* GetEditButton() const { return m_EditButton; }
  CJButton* GetDeleteButton() const { return m_DeleteButton; }
  bool IsChanged() const { return m_Changed; }

  // Button clicks and the list's double click.
  void OnEvent(CJWindow* source, int code) override;
  // Gaining the focus after a change makes the rows again.
  void SetFocus(bool focused) override;

 private:
  // The selected player when it may be edited or deleted (not the last
  // entry); -1 otherwise.
  int32_t EditablePlayer() const;

  // The figures a row shows, as they were when the rows were made.
  struct PlayerRow {
    int32_t player;
    CString name;
    int32_t games;
    float seconds;
    int32_t bestEndingRound;
    int32_t rings;
    int32_t bestPoints;
  };

  CJButton* m_EditButton = nullptr;
  CJButton* m_DeleteButton = nullptr;
  bool m_Changed = false;
  std::vector<PlayerRow> m_PlayerRows;
};

class CHighScoresPage : public CStatisticsListPage {
 public:
  // filter -1 lists every difficulty. The game to select and the message
  // are given to the page of the window's difficulty only (none, empty).
  CHighScoresPage(CJWindow* parent, const CString& title, int32_t filter, const CGameStats* gameToSelect,
                  const CString& message);

  void SetupColumns() override;
  // For each player in list order, each listed game of the round set in use
  // at the page's difficulty: name, score, difficulty, time, start, end; by
  // score, the highest first (that order among equal scores). The order
  // GetStats keeps (CStats::GetRanking), shared.
  void FillRows() override;
  uint32_t GetRowCount() const override { return m_GameRows ? static_cast<uint32_t>(m_GameRows->size()) : 0; }
  int32_t GetRowPlayer(uint32_t row) const override;
  void MakeRowText(CString& out, uint32_t row) const override;

  int32_t GetFilter() const { return m_Filter; }
  // The row model index of the game to select, the rows made first; -1
  // when it is not listed.
  int32_t GetSelectedGameRow() {
    MakeRows();
    return m_SelectedGameRow;
  }
  // The message under the list; none without one.
  CJStaticText* GetMessage() const { return m_Message; }

 private:
  // The game's row selected.
  void RowsShown() override;

  int32_t m_Filter = -1;
  const CGameStats* m_GameToSelect = nullptr;
  int32_t m_SelectedGameRow = -1;
  CJStaticText* m_Message = nullptr;
  // The figures the rows show, as they were when the rows were made (a
  // player deleted meanwhile leaves the page as it was: the ranking copies
  // an order a page holds before it changes it).
  std::shared_ptr<const RankedGames> m_GameRows;
};

// The high-score lists' order of two cells of a column (texts as the list
// reduced them): the difficulty column by level, the player column by name
// without letter case, the others by their decimal values.
int CompareHighScoreCells(int column, const CString& first, const CString& second);

// ---- The window ----

class CStatisticsWindow : public CJDialog {
 public:
  // The pages, the page of `difficulty` shown (-1: the players page), the
  // game to select (may be none) and the message on that page; sends "Full
  // Screen Window Open".
  CStatisticsWindow(CJWindow* parent, int32_t difficulty, const CGameStats* gameToSelect, const CString& message);
  // Sends "Full Screen Window Not Open".
  ~CStatisticsWindow() override;

  CJTabControl* GetTabs() const { return m_Tabs; }
  CJButton* GetCloseButtonOfWindow() const { return m_Close; }
  CPlayersPage* GetPlayersPage() const;
  // Page 1 ("High Scores") to 5 (Insane); none out of range.
  CHighScoresPage* GetHighScoresPage(int index) const;

  // "Stats Window Closing", then the close.
  bool TryClose() override;
  // "Close" asks the window to close; before the first drawing the top
  // edge moves to y 60.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJTabControl* m_Tabs = nullptr;
  CJButton* m_Close = nullptr;
};
