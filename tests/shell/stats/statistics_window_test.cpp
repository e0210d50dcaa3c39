// The statistics window: its pages and rows, the page it opens on, the
// sort of the high-score lists, editing and deleting players, and its
// notices to the application.
#include "shell/stats/statistics_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/players/player_windows.h"
#include "tests/shell/players/screens_fixture.h"
#include "tests/shell/shell_world.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"

namespace screentest {
namespace {

// Each test starts with the same three players, stored in the order Ann, Bob, guest, while the
// players page shows them by name. A row number and a player index are therefore different things:
// Bob is row 2 but player 1. The helpers list games, open the window, read rows back as text and
// click at computed screen positions.
class StatisticsWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeStandardSet(35);
    // A new player goes in before the guest and becomes current, so every added player moves the
    // guest's index up by one.
    AddPlayer("Ann");
    AddPlayer("Bob");  // [Ann, Bob, guest], Bob current
  }

  // A listed game of the player at the index.
  static CGameStats* ListGame(int32_t player, int32_t points, int32_t difficulty, float seconds = 0.0f) {
    CStats& stats = GetStats();
    const int32_t current = stats.GetCurrentPlayerIndex();
    // The history is filled from the current player's current game, so the wanted player is made
    // current for the moment and the former one is put back before returning. Tests can thus list
    // games for anyone without disturbing who is current.
    stats.SetCurrentPlayer(player);
    CGameStats& game = *stats.GetCurrentGame();
    // The same game object may have been filled by an earlier call, so it is reset before the new
    // figures go in.
    game.ResetToDefaults();
    game.m_PointsScored = points;
    game.m_LevelOfDifficulty = difficulty;
    game.m_SecondsPlayed = seconds;
    // Round numbers are stored from 0 and shown from 1: these two appear in the rows as 3 and 10.
    game.m_StartingRoundNumber = 2;
    game.m_EndingRoundNumber = 9;
    CGameStats* listed = stats.AddCurrentGameToHistory();
    stats.SetCurrentPlayer(current);
    return listed;
  }

  // The defaults give the opening from the menu, on the players page with no row selected. A game
  // over passes its difficulty, the listed game and a message.
  CStatisticsWindow* OpenWindow(int32_t difficulty = -1, const CGameStats* game = nullptr, const char* message = "") {
    auto* window = Open(new CStatisticsWindow(Root(), difficulty, game, CString(message)));
    Draw();
    return window;
  }

  // The row texts as the list shows them, top to bottom.
  static std::vector<std::string> RowTexts(CStatisticsListPage* page) {
    std::vector<std::string> texts;
    CJListBox* list = page->GetList();
    for (int row = 0; row < list->GetRowCount(); ++row) {
      CString text;
      // The cells of a row come as one string joined by tabs; it is copied before the CString goes
      // out of scope.
      texts.emplace_back(list->GetRowText(text, row).GetText());
    }
    return texts;
  }
  // The first column of every row, top to bottom.
  static std::vector<std::string> Column(CStatisticsListPage* page, int column) {
    // Columns count from 0: column 1 of "Ann\t500\tNormal\t00:00:00\t3\t10" is "500".
    std::vector<std::string> cells;
    for (const std::string& row : RowTexts(page))
      cells.emplace_back(ListColumnText(CString(row.c_str()), column).GetText());
    return cells;
  }
  // A click on the row's middle.
  void ClickRow(CJListBox* list, int row, bool twice = false) {
    // The first row starts a fifth of the font height plus one below the list's top. With a font
    // height of 20 and rows 24 high, row 2 is clicked at 4 + 1 + 48 + 12 = 65 below the top.
    // Scrolling has no part in the sum, so the row must be in view in an unscrolled list.
    const int32_t unit = kFontHeight / 5;
    const int32_t rowHeight = list->GetRowHeight();
    const Rect& box = list->GetAbsoluteRect();
    const int32_t x = box.left + 30;
    const int32_t y = box.top + unit + 1 + rowHeight * row + rowHeight / 2;
    if (twice) {
      DoubleClickAt(x, y);
    } else {
      ClickAt(x, y);
    }
  }
  void ClickColumnTitle(CJHeader* header, int column) {
    const Rect& box = header->GetAbsoluteRect();
    // Five units inside the left edge keeps the click on this title, clear of the border with the
    // one before it.
    ClickAt(box.left + header->GetColumnLeft(column) + 5, (box.top + box.bottom) / 2);
  }
};

TEST_F(StatisticsWindowTest, FromTheMenuThePlayersPageShowsEveryPlayerWithNothingSelected) {
  // Ann has played; Bob and the guest have not.
  GetStats().SetCurrentPlayer(0);
  // Record gives the current player's figures, so Ann has to be current before it is called.
  CPlayerStatsForRoundSet& ann = Record();
  ann.m_CareerTotals.m_GamesFinished = 12;
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as 01:02:05.
  ann.m_CareerTotals.m_SecondsPlayed = 3725.0f;
  ann.m_CareerBest.m_EndingRoundNumber = 14;
  ann.m_CareerBest.m_PointsScored = 1234567;
  // Seven rings in the first round count as 5; with the 3 of the second the row shows 8.
  ann.RecordRingsFound(0, 7);
  ann.RecordRingsFound(1, 3);
  // Listing a game leaves the career figures alone: the players page still shows 12 games and a
  // best of 1,234,567, while the 500 appears on the high-score pages.
  ListGame(0, 500, 1);

  CStatisticsWindow* window = OpenWindow();

  EXPECT_EQ(m_App->notices, std::vector<std::string>{"Full Screen Window Open"});
  EXPECT_EQ(window->GetRect().top, 60);
  EXPECT_STREQ(window->GetText(), "Statistics");
  ASSERT_EQ(window->GetTabs()->GetPageCount(), 6);
  EXPECT_EQ(window->GetTabs()->GetSelection(), 0);
  const std::vector<std::string> titles = {"Players", "High Scores", "Easy", "Normal", "Hard", "Insane"};
  for (int i = 0; i < 6; ++i) {
    auto* page = static_cast<CStatisticsListPage*>(window->GetTabs()->GetPage(i));
    EXPECT_STREQ(page->GetText(), titles[static_cast<size_t>(i)].c_str());
    EXPECT_EQ(page->GetList()->GetSelectedRow(), -1) << titles[static_cast<size_t>(i)];
    // Page 0 is the players page. High-score pages are asked for by their tab index, so they start
    // at 1.
    if (i > 0) {
      EXPECT_EQ(window->GetHighScoresPage(i)->GetMessage(), nullptr);
    }
  }
  EXPECT_EQ(window->GetDefaultButton(), window->GetCloseButtonOfWindow());
  EXPECT_EQ(window->GetCancelButton(), window->GetCloseButtonOfWindow());

  CPlayersPage* players = window->GetPlayersPage();
  EXPECT_EQ(RowTexts(players),
            (std::vector<std::string>{"Ann\t12\t01:02:05\t15\t8\t1,234,567", "Anonymous Guest\t0\t00:00:00\t1\t0\t0",
                                      "Bob\t0\t00:00:00\t1\t0\t0"}))
      << "sorted by name; ring totals count at most 5 a round";
  // The sixth column begins at 581 in a list 690 wide, which leaves it 109.
  EXPECT_EQ(players->GetHeader()->GetColumnWidth(5), 690 - 581) << "the last column ends at the list's edge";
  EXPECT_EQ(Column(window->GetHighScoresPage(1), 1), std::vector<std::string>{"500"});
  // A difficulty's page is its number plus 2, after Players and High Scores, so difficulty 1 is on
  // page 3.
  EXPECT_EQ(RowTexts(window->GetHighScoresPage(3)), std::vector<std::string>{"Ann\t500\tNormal\t00:00:00\t3\t10"});
  EXPECT_TRUE(RowTexts(window->GetHighScoresPage(4)).empty());
}

TEST_F(StatisticsWindowTest, AfterAListedGameItsPageShowsItSelectedWithTheMessage) {
  ListGame(1, 9000, 2);
  // The pointer is kept while two more games are listed for Ann, and the window must still find
  // this game by it.
  CGameStats* game = ListGame(1, 4000, 2);
  ListGame(0, 5000, 2);
  // Difficulty 3 keeps this game off the Hard page, where Bob's 4,000 is third; on the page of all
  // scores it is fourth.
  ListGame(0, 7000, 3);

  CStatisticsWindow* window = OpenWindow(2, game, "Your score of 4,000 ranks number 3 in the high scores list.");

  EXPECT_EQ(window->GetTabs()->GetSelection(), 4);
  CHighScoresPage* hard = window->GetHighScoresPage(4);
  EXPECT_EQ(Column(hard, 1), (std::vector<std::string>{"9,000", "5,000", "4,000"})) << "best score first";
  EXPECT_EQ(hard->GetList()->GetSelectedRow(), 2);
  // The selected id, not the row's position, looks up the page's rows. The value found is the
  // player's index.
  EXPECT_EQ(hard->GetRows().GetValue(static_cast<uint32_t>(hard->GetList()->GetSelectedId())), 1) << "Bob";
  ASSERT_NE(hard->GetMessage(), nullptr);
  EXPECT_STREQ(hard->GetMessage()->GetText(), "Your score of 4,000 ranks number 3 in the high scores list.");
  EXPECT_EQ(hard->GetMessage()->GetRect().top, hard->GetList()->GetRect().bottom + hard->GetSpacing())
      << "under the list";
  // The message's height and one margin are taken from the list's usual height, so the two
  // together fit where the list alone would stand.
  EXPECT_EQ(hard->GetList()->GetHeight(),
            CStatisticsListPage::kListHeight - hard->GetMessage()->GetHeight() - hard->GetMargin())
      << "the list made room for it";

  CHighScoresPage* all = window->GetHighScoresPage(1);
  EXPECT_EQ(Column(all, 1), (std::vector<std::string>{"9,000", "7,000", "5,000", "4,000"}));
  EXPECT_EQ(all->GetList()->GetSelectedRow(), -1);
  EXPECT_EQ(all->GetMessage(), nullptr);
}

TEST_F(StatisticsWindowTest, ARoundNumberBeyondAnySetFromTheFileShowsAsTheLargestRound) {
  // A career best that ended at round index 2147483647.
  std::ifstream in(std::string(CASKWEL_SOURCE_DIR) + "/tests/shell/stats/files/stats-ending-round-int-max.txt",
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  // The file takes the place of the players made in SetUp once the stats are read again, so the
  // window lists Max alone. His round index is the largest 32-bit signed number, to which the
  // usual 1 cannot be added; the row shows 100000 instead.
  m_Game.WriteFile("Stats.dat", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  testsupport::ReadStatsAgain();

  CStatisticsWindow* window = OpenWindow();
  EXPECT_EQ(RowTexts(window->GetPlayersPage()), std::vector<std::string>{"Max\t0\t00:00:00\t100000\t0\t0"});
}

TEST_F(StatisticsWindowTest, HighScoreColumnsSortByLevelNameAndNumber) {
  ListGame(0, 900, 3, 61.0f);
  ListGame(1, 10000, 0, 5.0f);
  ListGame(2, 300, 2, 3600.0f);
  ListGame(0, 45000, 1, 600.0f);
  // In lower case the name tells the two orders apart: by bytes "ann" would come after "Bob", but
  // the column sorts without regard to case. The change is made before the window opens so that
  // its rows carry it.
  GetStats().GetPlayer(0)->m_Name = CString("ann");
  CStatisticsWindow* window = OpenWindow();
  window->GetTabs()->SelectPage(1);
  Draw();
  CHighScoresPage* all = window->GetHighScoresPage(1);
  EXPECT_EQ(Column(all, 1), (std::vector<std::string>{"45,000", "10,000", "900", "300"}));

  // Levels sort by difficulty; by the alphabet Hard and Insane would come before Normal.
  ClickColumnTitle(all->GetHeader(), 2);
  EXPECT_EQ(Column(all, 2), (std::vector<std::string>{"Easy", "Normal", "Hard", "Insane"}));
  ClickColumnTitle(all->GetHeader(), 0);
  EXPECT_EQ(Column(all, 0), (std::vector<std::string>{"ann", "ann", "Anonymous Guest", "Bob"}));
  ClickColumnTitle(all->GetHeader(), 3);
  EXPECT_EQ(Column(all, 3), (std::vector<std::string>{"01:00:00", "00:10:00", "00:01:01", "00:00:05"}));

  EXPECT_LT(CompareHighScoreCells(2, CString("Hard"), CString("Insane")), 0);
  EXPECT_GT(CompareHighScoreCells(2, CString("Normal"), CString("Easy")), 0);
  EXPECT_EQ(CompareHighScoreCells(0, CString("BOB"), CString("bob")), 0);
  // Compared as text, "900" would come after "10000". The comparison itself ascends, although the
  // score column shows the largest first.
  EXPECT_LT(CompareHighScoreCells(1, CString("900"), CString("10000")), 0);
}

// The rows come in the order the list itself gives by the sort column (the
// list takes them as they are): names by their bytes after leading blanks,
// scores by value with equal ones in player order. Rows made again after a
// delete follow the column the user chose meanwhile.
TEST_F(StatisticsWindowTest, RowsComeInTheOrderTheListSortsThem) {
  AddPlayer(" Zed");
  AddPlayer("bob");
  AddPlayer("Cid");  // [Ann, Bob, Zed, bob, Cid, guest]
  // Pairs of player and points, with ties on purpose. Zed's 1200 is listed before Ann's, yet Ann
  // comes first in the rows because her index is lower; the three scores of 700 follow as Ann,
  // Bob, bob. A score of 0 still gets a row.
  const int32_t scores[][2] = {{0, 700}, {1, 700}, {2, 1200}, {3, 700}, {4, 5}, {0, 1200}, {5, 99999}, {1, 0}};
  for (const auto& [player, points] : scores) ListGame(player, points, 1);
  // A games count above everyone else's puts Cid on top when that column is sorted.
  Record().m_CareerTotals.m_GamesFinished = 4;  // Cid, current
  CStatisticsWindow* window = OpenWindow();

  CPlayersPage* players = window->GetPlayersPage();
  // " Zed" sorts as if it began with Z, after "Cid"; "bob" is last because lower-case letters have
  // higher byte values than capitals.
  EXPECT_EQ(Column(players, 0), (std::vector<std::string>{"Ann", "Anonymous Guest", "Bob", "Cid", " Zed", "bob"}));
  CHighScoresPage* all = window->GetHighScoresPage(1);
  EXPECT_EQ(Column(all, 0),
            (std::vector<std::string>{"Anonymous Guest", "Ann", " Zed", "Ann", "Bob", "bob", "Cid", "Bob"}));
  for (CStatisticsListPage* page : {static_cast<CStatisticsListPage*>(players), static_cast<CStatisticsListPage*>(all),
                                    static_cast<CStatisticsListPage*>(window->GetHighScoresPage(3))}) {
    SCOPED_TRACE(page->GetText());
    const std::vector<std::string> made = RowTexts(page);
    // The list's own sort must leave the rows as they were made, ties included; a difference in
    // either order would show as changed texts.
    page->GetList()->SortAllRows();
    EXPECT_EQ(RowTexts(page), made);
  }

  ClickColumnTitle(players->GetHeader(), 1);  // "Games", the most first
  ASSERT_EQ(Column(players, 0)[0], "Cid");
  ClickRow(players->GetList(), 4);  // " Zed"
  Click(players->GetDeleteButton());
  ASSERT_NE(FrontMessageBox(), nullptr);
  Click(FrontMessageBox()->FindChildByText("Delete Player"));
  Step();
  // Cid stays on top because the rows are made again by games played; by name Ann would lead.
  EXPECT_EQ(Column(players, 0), (std::vector<std::string>{"Cid", "Ann", "Anonymous Guest", "Bob", "bob"}));
  EXPECT_EQ(Column(all, 0)[2], " Zed") << "a high-score page keeps what it showed";
  // This page still holds a row of the deleted player, and drawing it has to work. Nothing is
  // compared afterwards.
  window->GetTabs()->SelectPage(1);
  Draw();
}

// A page makes its rows when it is first shown (a game over's window makes
// only those of the page it opens on); a page not shown before a player is
// edited or deleted still shows, when it comes, the figures the window
// opened with, as the pages shown before do.
TEST_F(StatisticsWindowTest, APageMakesItsRowsWhenFirstShownWithTheFiguresOfTheWindowsOpening) {
  ListGame(0, 700, 1);  // Ann
  CGameStats* bobs = ListGame(1, 300, 2);
  CStatisticsWindow* window = OpenWindow(2, bobs, "Listed");
  // The count is taken from the page's rows rather than through RowTexts. Reading through the list
  // can give a full page that was never selected, as the test of a listed game does with page 1,
  // so it would not show that the rows are still unmade.
  EXPECT_EQ(window->GetPlayersPage()->GetRows().GetCount(), 0u) << "the players page, not shown";
  for (int page : {1, 2, 3, 5}) EXPECT_EQ(window->GetHighScoresPage(page)->GetRows().GetCount(), 0u) << page;
  EXPECT_EQ(window->GetHighScoresPage(4)->GetRows().GetCount(), 1u) << "Hard, the page shown";
  EXPECT_EQ(window->GetHighScoresPage(4)->GetList()->GetSelectedRow(), 0);

  window->GetTabs()->SelectPage(0);
  Draw();
  CPlayersPage* players = window->GetPlayersPage();
  ClickRow(players->GetList(), 0);  // Ann
  Click(players->GetEditButton());
  auto* dialog = Front<CPlayerDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->GetNameBox()->SetText(CString("Anna"));
  Click(dialog->GetSaveButton());
  // The step lets the dialog finish and the window come back before its rows are read.
  Step();
  ASSERT_EQ(Column(players, 0), (std::vector<std::string>{"Anna", "Anonymous Guest", "Bob"}));
  ClickRow(players->GetList(), 2);  // Bob
  Click(players->GetDeleteButton());
  ASSERT_NE(FrontMessageBox(), nullptr);
  Click(FrontMessageBox()->FindChildByText("Delete Player"));
  Step();
  ASSERT_EQ(Column(players, 0), (std::vector<std::string>{"Anna", "Anonymous Guest"}));

  window->GetTabs()->SelectPage(1);
  Draw();
  // First shown after both changes, the page still has Ann's old name and the score of the deleted
  // Bob.
  EXPECT_EQ(Column(window->GetHighScoresPage(1), 0), (std::vector<std::string>{"Ann", "Bob"}));
  // A window opened now shows them as they are.
  CloseWindows();
  window = OpenWindow();
  window->GetTabs()->SelectPage(1);
  Draw();
  EXPECT_EQ(Column(window->GetHighScoresPage(1), 0), (std::vector<std::string>{"Anna"}));
}

TEST_F(StatisticsWindowTest, EditingAPlayerShowsTheNewNameWhenThePageComesBack) {
  CStatisticsWindow* window = OpenWindow();
  CPlayersPage* players = window->GetPlayersPage();
  ClickRow(players->GetList(), 0);  // Ann
  Click(players->GetEditButton());

  auto* dialog = Front<CPlayerDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetText(), "Edit Player");
  EXPECT_TRUE(dialog->IsModal());
  EXPECT_EQ(dialog->GetPlayer(), GetStats().GetPlayer(0));
  dialog->GetNameBox()->SetText(CString("Anna"));
  Click(dialog->GetSaveButton());
  Step();
  EXPECT_EQ(Front<CStatisticsWindow>(), window);
  EXPECT_EQ(Column(players, 0), (std::vector<std::string>{"Anna", "Anonymous Guest", "Bob"}));

  // A double click on a row edits as well.
  ClickRow(players->GetList(), 2, true);  // Bob
  dialog = Front<CPlayerDialog>();
  ASSERT_NE(dialog, nullptr);
  // Row 2 is player 1, since the guest is stored last but sorts between Anna and Bob.
  EXPECT_EQ(dialog->GetPlayer(), GetStats().GetPlayer(1));
}

TEST_F(StatisticsWindowTest, TheGuestIsNeitherEditedNorDeleted) {
  CStatisticsWindow* window = OpenWindow();
  CPlayersPage* players = window->GetPlayersPage();
  ClickRow(players->GetList(), 1);  // the guest
  ASSERT_EQ(players->GetSelectedPlayer(), 2);
  Click(players->GetEditButton());
  EXPECT_EQ(Front<CStatisticsWindow>(), window);
  Click(players->GetDeleteButton());
  EXPECT_EQ(Front<CStatisticsWindow>(), window);
  // Called directly, past the button, so the method itself has to refuse the guest.
  players->DeleteSelectedPlayer();
  EXPECT_EQ(GetStats().GetPlayerCount(), 3);
}

TEST_F(StatisticsWindowTest, DeletingTheCurrentPlayerMakesTheFirstCurrentAndRefreshesThePage) {
  CStatisticsWindow* window = OpenWindow();
  CPlayersPage* players = window->GetPlayersPage();
  ClickRow(players->GetList(), 2);  // Bob, the current player
  Click(players->GetDeleteButton());
  CJMessageBox* box = FrontMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(),
            "Delete Confirmation: Are you sure you want to permanently delete \"Bob\" and all associated scores?");
  // The box's OK button carries the harmless answer, so the button that deletes has to be found by
  // its text.
  EXPECT_STREQ(box->GetOkButton()->GetText(), "Cancel");

  // Cancel keeps him.
  Click(box->GetOkButton());
  Step();
  EXPECT_EQ(GetStats().GetPlayerCount(), 3);

  // No row is clicked again: Bob is still selected after the cancelled question.
  Click(players->GetDeleteButton());
  box = FrontMessageBox();
  ASSERT_NE(box, nullptr);
  CJWindow* confirm = box->FindChildByText("Delete Player");
  Click(confirm);
  Step();
  EXPECT_EQ(Front<CStatisticsWindow>(), window);
  ASSERT_EQ(GetStats().GetPlayerCount(), 2);
  EXPECT_STREQ(GetStats().GetPlayer(0)->m_Name.GetText(), "Ann");
  EXPECT_EQ(GetStats().GetCurrentPlayerIndex(), 0);
  EXPECT_EQ(Column(players, 0), (std::vector<std::string>{"Ann", "Anonymous Guest"}));
}

TEST_F(StatisticsWindowTest, TheCurrentPlayerIsNotDeletedDuringAGame) {
  m_Shell->playing = true;
  CStatisticsWindow* window = OpenWindow();
  CPlayersPage* players = window->GetPlayersPage();
  ClickRow(players->GetList(), 2);  // Bob, current
  // The sound is counted from here. The button and the direct call are each refused with one,
  // which makes the two expected below.
  const uint32_t errors = Plays("Player Error.wav");
  Click(players->GetDeleteButton());
  EXPECT_EQ(Front<CStatisticsWindow>(), window) << "no question asked";
  players->DeleteSelectedPlayer();
  EXPECT_EQ(Plays("Player Error.wav"), errors + 2);
  EXPECT_EQ(GetStats().GetPlayerCount(), 3);

  // Another player may go.
  ClickRow(players->GetList(), 0);  // Ann
  Click(players->GetDeleteButton());
  ASSERT_NE(FrontMessageBox(), nullptr);
  Click(FrontMessageBox()->FindChildByText("Delete Player"));
  Step();
  EXPECT_EQ(GetStats().GetPlayerCount(), 2);
  // Bob's index drops from 1 to 0 when Ann goes, so he is checked by name.
  EXPECT_STREQ(GetStats().GetCurrentPlayer()->m_Name.GetText(), "Bob");
}

TEST_F(StatisticsWindowTest, ClosingTellsTheApplicationBeforeAndAfter) {
  CStatisticsWindow* window = OpenWindow();
  Click(window->GetCloseButtonOfWindow());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(m_App->notices, (std::vector<std::string>{"Full Screen Window Open", "Stats Window Closing",
                                                      "Full Screen Window Not Open"}));

  // Escape is the same "Close".
  m_App->notices.clear();
  OpenWindow();
  // 27 is the Escape key, which reaches the close button as the window's cancel button.
  Type(27);
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(m_App->notices, (std::vector<std::string>{"Full Screen Window Open", "Stats Window Closing",
                                                      "Full Screen Window Not Open"}));
}

}  // namespace
}  // namespace screentest
