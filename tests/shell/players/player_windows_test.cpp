// Choosing and editing players: the selection's buttons, new players, the
// name check, the ship cycle and its catalog without ships, the tutorial
// reset, and the screen a picked player goes on to.
#include "shell/players/player_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/drawing/sprite_window.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/players/new_game_window.h"
#include "shell/stats/high_score_ranking.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_records.h"
#include "tests/shell/players/screens_fixture.h"
#include "tests/shell/shell_world.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/dialogs/message_box.h"

namespace screentest {
namespace {

// Each test begins with the players Ann at index 0, Bob at 1 and the guest at 2. A player is added
// before the guest and becomes current, which is why the tests below use these numbers directly
// and treat Bob as the current player.
class PlayerWindowsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeStandardSet(12);
    AddPlayer("Ann");
    AddPlayer("Bob");  // [Ann, Bob, guest], Bob current
  }

  static std::vector<std::string> PlayerNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < GetStats().GetPlayerCount(); ++i)
      names.emplace_back(GetStats().GetPlayer(i)->m_Name.GetText());
    return names;
  }
  static std::vector<std::string> ButtonTexts(CSelectPlayerWindow* window) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < window->GetPlayerButtonCount(); ++i)
      texts.emplace_back(window->GetPlayerButton(i)->GetText());
    return texts;
  }
  // The art the ship in the dialog's view shows.
  static CSequence* ViewArt(CPlayerDialog* dialog) {
    // The cast is unchecked: it relies on the ship view holding a layered sprite, whose body layer
    // carries the art of the chosen ship.
    auto* sprite = static_cast<CLayeredSprite*>(dialog->GetShipView()->GetSprite());
    return sprite->GetLayer(CShipAI::kBodyLayer)->cursor.GetSequence();
  }
  // Arts are compared as pointers to the catalog's own sequences, so two ships are equal only when
  // they are the same catalog entry.
  static CSequence* Art(const char* name) { return GetSequenceList().GetItem(SequenceIndex(name)); }

  // The selection opened as the main menu opens it.
  CSelectPlayerWindow* OpenSelection() {
    auto* window = Open(new CSelectPlayerWindow(Root()));
    Draw();
    return window;
  }
  // "New Player" from the selection: the player dialog in its place.
  CPlayerDialog* NewPlayerDialog() {
    // The step lets the selection close and the dialog take its place; after it the dialog is the
    // window in front.
    Click(OpenSelection()->GetNewPlayerButton());
    Step();
    return Front<CPlayerDialog>();
  }
  // This opens the dialog directly with an existing player, without a selection before it, so no
  // selection is expected to follow when it closes.
  CPlayerDialog* EditDialog(int32_t player) {
    auto* dialog = Open(new CPlayerDialog(Root(), CString("Edit Player"), GetStats().GetPlayer(player)));
    Draw();
    return dialog;
  }
};

TEST_F(PlayerWindowsTest, TheSelectionListsThePlayersWithTheCurrentOneFocused) {
  CSelectPlayerWindow* window = OpenSelection();
  EXPECT_STREQ(window->GetText(), "Select Player");
  EXPECT_EQ(ButtonTexts(window), (std::vector<std::string>{"Ann", "Bob", "Anonymous Guest"}));
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(window->GetPlayerButton(i)->GetWidth(), CSelectPlayerWindow::kButtonWidth);
    if (i > 0) {
      EXPECT_EQ(window->GetPlayerButton(i)->GetRect().left, window->GetPlayerButton(0)->GetRect().left);
      EXPECT_GT(window->GetPlayerButton(i)->GetRect().top, window->GetPlayerButton(i - 1)->GetRect().top);
    }
  }
  // Bob is the current player, so the button at index 1 is the default one and has the focus.
  EXPECT_EQ(window->GetDefaultButton(), window->GetPlayerButton(1));
  EXPECT_TRUE(window->GetPlayerButton(1)->HasFocus());
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
  EXPECT_EQ(window->GetCancelButton(), window->GetCloseButton());
  EXPECT_TRUE(window->GetNewPlayerButton()->IsEnabled());
  // New Player stands apart from the list by at least 1.2 font heights. The multiplication comes
  // first, so the integer division loses less than one pixel.
  EXPECT_GE(window->GetNewPlayerButton()->GetRect().top,
            window->GetPlayerButton(2)->GetRect().bottom + kFontHeight * 6 / 5);
}

TEST_F(PlayerWindowsTest, ANewPlayerGoesBeforeTheGuestAndBecomesCurrent) {
  CPlayerDialog* dialog = NewPlayerDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetText(), "New Player");
  // A player who is only being made has no lessons to forget, so the dialog has no reset button at
  // all, where an existing player gets one that may be disabled.
  EXPECT_EQ(dialog->GetResetTutorialButton(), nullptr);
  EXPECT_TRUE(dialog->GetNameBox()->HasFocus());
  TypeText("Cid");
  Click(dialog->GetSaveButton());
  Step();

  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Anonymous Guest"}));
  EXPECT_STREQ(GetStats().GetCurrentPlayer()->m_Name.GetText(), "Cid");
  auto* selection = Front<CSelectPlayerWindow>();
  ASSERT_NE(selection, nullptr) << "a fresh selection in the dialog's place";
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_EQ(ButtonTexts(selection), (std::vector<std::string>{"Ann", "Bob", "Cid", "Anonymous Guest"}));
  // The new player took index 2 and moved the guest to 3, and the fresh selection follows the new
  // current player.
  EXPECT_EQ(selection->GetDefaultButton(), selection->GetPlayerButton(2));

  // Saved at once.
  testsupport::ReadStatsAgain();
  // The names now come from the file, so this fails if the save changed only the players in
  // memory.
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Anonymous Guest"}));
}

TEST_F(PlayerWindowsTest, ABlankNameIsRefusedAndACancelledPlayerIsForgotten) {
  CPlayerDialog* dialog = NewPlayerDialog();
  ASSERT_NE(dialog, nullptr);
  // The cases cover an empty name, spaces alone, and a mix of spaces, tab and line breaks: a name
  // needs at least one character that is not white space.
  for (const char* name : {"", "   ", " \t\r\n "}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    dialog->GetNameBox()->SetText(CString(name));
    Click(dialog->GetSaveButton());
    EXPECT_EQ(MessageText(), "Incomplete Player: You must enter a name for the new player.");
    ASSERT_NE(FrontMessageBox(), nullptr);
    EXPECT_TRUE(FrontMessageBox()->IsModal());
    Click(FrontMessageBox()->GetOkButton());
    Step();
    // The comparison is with the same object, so the player keeps the dialog and whatever else was
    // chosen in it.
    EXPECT_EQ(Front<CPlayerDialog>(), dialog) << "the dialog stays";
  }
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Bob", "Anonymous Guest"}));
  // No refused save may write anything, so the statistics file has not come into being.
  EXPECT_FALSE(m_Game.Exists("Stats.dat"));

  Click(dialog->GetCancelButtonOfDialog());
  Step();
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Bob", "Anonymous Guest"}));
  ASSERT_NE(Front<CSelectPlayerWindow>(), nullptr);
  EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(PlayerWindowsTest, NewPlayerIsDisabledFromThirteenPlayers) {
  while (GetStats().GetPlayerCount() < 12) AddPlayer("More");
  // The guest counts among the twelve. One more player can still be made from here, and the one
  // added below reaches the limit of thirteen.
  CSelectPlayerWindow* twelve = OpenSelection();
  EXPECT_TRUE(twelve->GetNewPlayerButton()->IsEnabled());
  CloseWindows();
  AddPlayer("Thirteenth");
  CSelectPlayerWindow* thirteen = OpenSelection();
  EXPECT_FALSE(thirteen->GetNewPlayerButton()->IsEnabled());
  // Still a button each, one below the other, on the screen.
  EXPECT_EQ(thirteen->GetPlayerList(), nullptr);
  // Thirteen is still shown as buttons; the test with a thousand players further down sees a list
  // instead and no player buttons.
  ASSERT_EQ(thirteen->GetPlayerButtonCount(), 13);
  for (int32_t i = 1; i < 13; ++i) {
    EXPECT_EQ(thirteen->GetPlayerButton(i)->GetRect().left, thirteen->GetPlayerButton(0)->GetRect().left);
    EXPECT_GT(thirteen->GetPlayerButton(i)->GetRect().top, thirteen->GetPlayerButton(i - 1)->GetRect().top);
  }
  EXPECT_GE(thirteen->GetNewPlayerButton()->GetRect().top,
            thirteen->GetPlayerButton(12)->GetRect().bottom + kFontHeight * 6 / 5);
  const Rect& box = thirteen->GetAbsoluteRect();
  // The selection grows with each player, so the tallest form with New Player disabled is checked
  // against all four edges of the screen.
  EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= kScreenWidth && box.bottom <= kScreenHeight);
  Click(thirteen->GetNewPlayerButton());
  Step();
  // A click on the disabled button must do nothing, so the same selection is still in front after
  // a step.
  EXPECT_EQ(Front<CSelectPlayerWindow>(), thirteen);
}

// A "Stats.dat" made elsewhere with far more players than the game lets one
// make, on a 1024 x 768 screen: the selection lies on the screen with its
// title, its players in a list that scrolls, the first and the last
// reached and picked (a double click, End and Enter).
class ManyPlayersTest : public ScreensTest {
 protected:
  ManyPlayersTest() : ScreensTest(1024, 768) {}
  void SetUp() override {
    ScreensTest::SetUp();
    MakeStandardSet(12);
    // The loop makes 999 players, and the guest brings the count to 1000.
    for (int i = 1; i < 1000; ++i) AddPlayer(("Player " + std::to_string(i)).c_str());
    // Each added player becomes the current one, so the first has to be chosen again for the list
    // to open at its top.
    GetStats().SetCurrentPlayer(0);
  }
};

TEST_F(ManyPlayersTest, TheSelectionListsThemOnTheScreen) {
  ASSERT_EQ(GetStats().GetPlayerCount(), 1000);
  auto* selection = Open(new CSelectPlayerWindow(Root()));
  Draw();
  const Rect& box = selection->GetAbsoluteRect();
  EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 1024 && box.bottom <= 768)
      << box.left << " " << box.top << " " << box.right << " " << box.bottom;
  EXPECT_STREQ(selection->GetText(), "Select Player");
  // With the list in use there are no player buttons, so a loop over the buttons finds nothing and
  // the rows have to be asked instead.
  EXPECT_EQ(selection->GetPlayerButtonCount(), 0);
  EXPECT_FALSE(selection->GetNewPlayerButton()->IsEnabled());
  CJListBox* list = selection->GetPlayerList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetRowCount(), 1000);
  EXPECT_EQ(list->GetVisibleRows(), 13u);
  const Rect& rows = list->GetAbsoluteRect();
  EXPECT_TRUE(rows.left >= box.left && rows.top > box.top && rows.right <= box.right && rows.bottom <= box.bottom);
  // The New Player button stays below the list even here, where it is disabled.
  EXPECT_GE(selection->GetNewPlayerButton()->GetAbsoluteRect().top, rows.bottom);
  EXPECT_EQ(list->GetSelectedRow(), 0) << "the current player";
  CString text;
  EXPECT_STREQ(list->GetRowText(text, 0).GetText(), "Player 1");
  EXPECT_STREQ(list->GetRowText(text, 999).GetText(), "Anonymous Guest");

  // The first player, picked with a double click on its row.
  const int32_t rowHeight = list->GetRowHeight();
  // The point lies in the middle of the first row: below the list's top edge by an inset of a
  // fifth of the font height plus one pixel, and then by half a row.
  DoubleClickAt(rows.left + 30, rows.top + kFontHeight / 5 + 1 + rowHeight / 2);
  EXPECT_EQ(GetStats().GetCurrentPlayerIndex(), 0);
  // Index 0 was current before the double click as well, so it is this window that shows the row
  // was really picked.
  EXPECT_NE(Front<CNewGameOptionsWindow>(), nullptr);
  CloseWindows();

  // The last, reached with End and picked with Enter.
  GetStats().SetCurrentPlayer(500);
  selection = Open(new CSelectPlayerWindow(Root()));
  Draw();
  // Starting from row 500 makes the list open far from both ends, so the jump to row 999 below is
  // the work of the End key.
  EXPECT_EQ(selection->GetPlayerList()->GetSelectedRow(), 500);
  Type(windowkeys::kEnd);
  EXPECT_EQ(selection->GetPlayerList()->GetSelectedRow(), 999);
  // The list must scroll along with the selection. The check is on the scroll position it is
  // heading for, so it does not depend on how far the movement has come.
  EXPECT_EQ(selection->GetPlayerList()->GetTargetScroll(), selection->GetPlayerList()->GetMaximumScroll());
  Type(windowkeys::kEnter);
  EXPECT_EQ(GetStats().GetCurrentPlayerIndex(), 999);
  EXPECT_NE(Front<CNewGameOptionsWindow>(), nullptr);
}

TEST_F(PlayerWindowsTest, ShipsCycleThroughTheSelectableOnesOnly) {
  CPlayerDialog* dialog = EditDialog(0);  // Ann flies the default ship, which is not selectable
  EXPECT_EQ(dialog->GetChosenShip(), SequenceIndex("Default Player Ship"));
  EXPECT_EQ(ViewArt(dialog), Art("Default Player Ship"));
  const char* arrow = "Ships/Selectable Player Ships/Arrow";
  const char* bolt = "Ships/Selectable Player Ships/Bolt";
  // The steps build on one another, each starting from the ship that the last one chose. With only
  // two selectable ships, Next from Bolt has to wrap round to Arrow and Previous from Arrow back
  // to Bolt.
  const struct {
    CJButton* button;
    const char* ship;
  } steps[] = {{dialog->GetNextShipButton(), arrow},
               {dialog->GetNextShipButton(), bolt},
               {dialog->GetNextShipButton(), arrow},  // round the end of the catalog, past the others
               {dialog->GetPreviousShipButton(), bolt},
               {dialog->GetPreviousShipButton(), arrow}};
  for (const auto& step : steps) {
    Click(step.button);
    EXPECT_EQ(dialog->GetChosenShip(), SequenceIndex(step.ship)) << step.ship;
    EXPECT_EQ(ViewArt(dialog), Art(step.ship));
  }
  // Until now the choice lives only in the dialog and its view, so closing without a save would
  // leave the player's ship alone.
  EXPECT_EQ(GetStats().GetPlayer(0)->m_ShipArt, SequenceIndex("Default Player Ship")) << "only Save keeps it";
  Click(dialog->GetSaveButton());
  EXPECT_EQ(GetStats().GetPlayer(0)->m_ShipArt, SequenceIndex(arrow));
  Step();
  EXPECT_EQ(OpenWindows(), 0) << "an edited player's dialog just closes";
}

TEST_F(PlayerWindowsTest, WithoutSelectableShipsTheArrowsAreOffAndCyclingEnds) {
  std::filesystem::remove_all(m_Game / "Data/Resources/Ships/Selectable Player Ships");
  // The catalog was filled before the folder went away, so it is emptied and read again to lose
  // the selectable ships.
  GetSequenceList().DeleteAllItems();
  GetSequenceList().Setup("Sequences", "Resources", 0);
  // A name that the catalog does not have gives a negative index. This makes sure the test really
  // runs without them.
  ASSERT_LT(SequenceIndex("Ships/Selectable Player Ships/Arrow"), 0);
  // A player's ship is kept as an index into the catalog, and an index from before the reload need
  // not fit the new one. The players are read afresh and Ann is added again at index 0.
  testsupport::ReadStatsAgain();
  AddPlayer("Ann");

  CPlayerDialog* dialog = EditDialog(0);
  EXPECT_FALSE(dialog->GetNextShipButton()->IsEnabled());
  EXPECT_FALSE(dialog->GetPreviousShipButton()->IsEnabled());
  const int32_t ship = dialog->GetChosenShip();
  // The buttons are disabled, so the cycling is called directly in both directions. A search that
  // went round the catalog until it met a selectable ship would never return here.
  dialog->CycleShip(1);
  dialog->CycleShip(-1);
  EXPECT_EQ(dialog->GetChosenShip(), ship);
}

TEST_F(PlayerWindowsTest, SavingThePlayingPlayerChangesThePlayingShipAtOnce) {
  auto* playing = new CLayeredSprite;
  // The ship is set up on the sprite, and the test reaches it from here on only through the
  // sprite's body layer.
  new CShipAI(playing, nullptr, SequenceIndex("Default Player Ship"), m_Playfield.get());
  m_Playfield->m_ShipList.Add(playing);
  // The art is read anew at each call, since a save may give the playing sprite another sequence.
  auto playingArt = [&] { return playing->GetLayer(CShipAI::kBodyLayer)->cursor.GetSequence(); };

  // Not during a game, and not for another player.
  for (const auto& [inGame, player] : {std::pair{false, 1}, std::pair{true, 0}}) {
    // The two passes each miss one condition: Bob is current but no game is played, then a game is
    // played but Ann is not the current player. Both saves go through, and the ship on the
    // playfield stays as it was.
    m_Shell->playing = inGame;
    CPlayerDialog* dialog = EditDialog(player);
    Click(dialog->GetNextShipButton());
    Click(dialog->GetSaveButton());
    Step();
    EXPECT_EQ(playingArt(), Art("Default Player Ship"));
  }
  m_Shell->playing = true;
  CPlayerDialog* dialog = EditDialog(1);  // Bob, the current player
  Click(dialog->GetNextShipButton());
  const int32_t chosen = dialog->GetChosenShip();
  // Bob already saved another ship in the first pass, so Next goes on from that one. If it led
  // back to the default ship, the last check would pass without any change on the playfield.
  ASSERT_NE(chosen, SequenceIndex("Default Player Ship"));
  Click(dialog->GetSaveButton());
  EXPECT_EQ(playingArt(), GetSequenceList().GetItem(chosen));
}

// The high-score lists are kept ranked between game overs; a name saved in
// the dialog is what they show next, for every listed game of the player,
// in the lists that were ranked before the edit as well.
TEST_F(PlayerWindowsTest, ARenamedPlayerIsListedInTheHighScoresByTheNewName) {
  CStats& stats = GetStats();
  for (const int32_t points : {700, 300}) {
    // The reset clears what the previous pass left in the current game, so the two history entries
    // differ only in the values set here.
    stats.GetCurrentGame()->ResetToDefaults();
    stats.GetCurrentGame()->m_PointsScored = points;
    stats.GetCurrentGame()->m_LevelOfDifficulty = 1;
    ASSERT_NE(stats.AddCurrentGameToHistory(), nullptr);  // Bob's
  }
  // A filter of -1 lists the games of all difficulties, and a number from 0 lists those of that
  // difficulty. Both games here are of level 1, so they appear under -1 and under 1.
  auto names = [&](int32_t filter) {
    std::vector<std::string> listed;
    for (const RankedGame& row : *stats.GetRanking().GetOrder(filter)) listed.emplace_back(row.name.GetText());
    return listed;
  };
  ASSERT_EQ(names(-1), (std::vector<std::string>{"Bob", "Bob"}));  // ranked before the edit

  CPlayerDialog* dialog = EditDialog(1);
  dialog->GetNameBox()->SetText(CString("Robert"));
  Click(dialog->GetSaveButton());
  Step();
  // The list for -1 was already ranked with the old name, and the one for 1 is asked for here for
  // the first time. The new name has to reach both.
  for (const int32_t filter : {-1, 1}) {
    SCOPED_TRACE("filter " + std::to_string(filter));
    EXPECT_EQ(names(filter), (std::vector<std::string>{"Robert", "Robert"}));
  }
}

TEST_F(PlayerWindowsTest, ResetTutorialClearsTheLessonsAtOnce) {
  // One lesson in the history is enough to enable the reset button; Bob, opened at the end, has
  // none.
  GetTutorialHistory(*GetStats().GetPlayer(0)).Add(3);
  CPlayerDialog* seen = EditDialog(0);
  ASSERT_NE(seen->GetResetTutorialButton(), nullptr);
  EXPECT_TRUE(seen->GetResetTutorialButton()->IsEnabled());
  Click(seen->GetResetTutorialButton());
  EXPECT_FALSE(GetTutorialHistory(*GetStats().GetPlayer(0)).HasEntries());
  // The button turns itself off in the open dialog as soon as the history is empty.
  EXPECT_FALSE(seen->GetResetTutorialButton()->IsEnabled());
  Click(seen->GetCancelButtonOfDialog());
  Step();
  EXPECT_FALSE(GetTutorialHistory(*GetStats().GetPlayer(0)).HasEntries()) << "Cancel does not undo it";

  CPlayerDialog* fresh = EditDialog(1);
  EXPECT_FALSE(fresh->GetResetTutorialButton()->IsEnabled());
}

TEST_F(PlayerWindowsTest, APickedPlayerGoesOnToTheResumePromptOrTheNewGameOptions) {
  // Ann has a suspended game in the set in use, Bob has none.
  GetStats().SetCurrentPlayer(0);
  auto* suspended = new CSuspendedGameStats;
  suspended->ResetToDefaults();
  Record().m_SuspendedGame.Reset(suspended);
  // The record belongs to the current player, so Ann had to be current while the suspended game
  // was stored. Bob is current again before the selection opens, so the pick below has to change
  // the player.
  GetStats().SetCurrentPlayer(1);

  CSelectPlayerWindow* selection = OpenSelection();
  Click(selection->GetPlayerButton(0));
  // The picked player becomes current before the prompt appears, and stays so even when the prompt
  // is cancelled.
  EXPECT_EQ(GetStats().GetCurrentPlayerIndex(), 0);
  ASSERT_NE(Front<CResumeGameWindow>(), nullptr);
  EXPECT_FALSE(selection->IsShownOnScreen()) << "hidden behind its sub-dialog";
  Click(Front<CResumeGameWindow>()->GetCancelButtonOfPrompt());
  Step();
  // It is the same window that was hidden, not a new one, so the pointer can be used again for the
  // next pick.
  EXPECT_EQ(Front<CSelectPlayerWindow>(), selection) << "the selection comes back";

  Click(selection->GetPlayerButton(1));
  EXPECT_EQ(GetStats().GetCurrentPlayerIndex(), 1);
  EXPECT_NE(Front<CNewGameOptionsWindow>(), nullptr);
}

// A suspended game on a player's own set that does not read now (its file
// changed or went away while the game runs) cannot be judged against the
// set: it is kept for when the set reads again, never removed as
// impossible.
TEST_F(PlayerWindowsTest, ASuspendedGameOnASetThatDoesNotReadNowIsKept) {
  const int32_t mine = AddRoundSet("./Rounds/Mine", 12);
  GetStats().SetRoundSet(mine);
  GetStats().SetCurrentPlayer(0);
  auto* suspended = new CSuspendedGameStats;
  suspended->ResetToDefaults();
  // Rounds 2 to 6 would fit a set of twelve, so the numbers themselves give no reason to remove
  // the game.
  suspended->m_StartingRoundNumber = 2;
  suspended->m_EndingRoundNumber = 6;
  Record().m_SuspendedGame.Reset(suspended);
  GetStats().SetCurrentPlayer(1);
  // The set's file is not there: it stays empty when it loads again.
  GetRoundSetList().UnloadItem(static_cast<uint32_t>(mine));
  // The messages of the selection and the click are collected from here until GetCapturedStderr.
  // The two calls must come as a pair, as only one capture can run at a time.
  testing::internal::CaptureStderr();

  CSelectPlayerWindow* selection = OpenSelection();
  Click(selection->GetPlayerButton(0));
  const std::string told = testing::internal::GetCapturedStderr();
  // This confirms that the set really did not load again, without which the checks below would
  // prove nothing.
  EXPECT_EQ(GetRoundSetList().GetItem(mine), nullptr);
  ASSERT_NE(Record().m_SuspendedGame.Get(), nullptr) << told;
  // The kept game is still the one stored above, not a new one with default values.
  EXPECT_EQ(Record().m_SuspendedGame->m_EndingRoundNumber, 6);
  EXPECT_EQ(told.find("the suspended game cannot be resumed"), std::string::npos) << told;
  EXPECT_NE(Front<CResumeGameWindow>(), nullptr);
}

TEST_F(PlayerWindowsTest, AnEmptyPlayerEntryInTheFileLeavesAPlayerToPick) {
  // "Stats.dat" whose only player entry is empty ("Player=").
  std::ifstream in(std::string(CASKWEL_SOURCE_DIR) + "/tests/shell/stats/files/stats-null-player-entry.txt",
                   std::ios::binary);
  // The test stops here if the file cannot be read. An empty text would be written as "Stats.dat"
  // otherwise, and the test would run on different statistics.
  ASSERT_TRUE(in.good());
  // The bytes are copied unchanged from a binary stream, so the line ends reach the reader as they
  // stand in the file.
  m_Game.WriteFile("Stats.dat", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  testsupport::ReadStatsAgain();

  CSelectPlayerWindow* selection = OpenSelection();
  // The empty entry gives no player, and the guest is there without an entry of its own, so the
  // selection has one button to focus and to pick.
  EXPECT_EQ(ButtonTexts(selection), (std::vector<std::string>{"Anonymous Guest"}));
  EXPECT_EQ(selection->GetDefaultButton(), selection->GetPlayerButton(0));
  Click(selection->GetPlayerButton(0));
  EXPECT_NE(Front<CNewGameOptionsWindow>(), nullptr);
}

TEST_F(PlayerWindowsTest, ASaveThatFailsIsSaidOverTheDialogAndTheNextSaveKeepsThePlayer) {
  CPlayerDialog* dialog = NewPlayerDialog();
  ASSERT_NE(dialog, nullptr);
  TypeText("Cid");
  // With 0 the very next write fails as on a full disk, so the save cannot leave even a part of
  // the file.
  platform::SimulateDiskFullAfter(0);
  Click(dialog->GetSaveButton());
  Step();
  // A negative number ends the simulation. Left on, it would make the second save below fail as
  // well.
  platform::SimulateDiskFullAfter(-1);

  ASSERT_NE(FrontMessageBox(), nullptr);
  EXPECT_EQ(MessageText(),
            "Statistics not saved: The statistics could not be written to \"Stats.dat\" (No space left on device), "
            "which keeps what it held before. They are written again, whole, at the next save and when you quit.");
  // The message box is the front window and its next sibling is the one right behind it, which has
  // to be the dialog and not a selection that came up despite the failure.
  EXPECT_EQ(FrontMessageBox()->GetNextSibling(), dialog) << "over the dialog the player saved from";
  EXPECT_FALSE(m_Game.Exists("Stats.dat"));
  Click(FrontMessageBox()->GetOkButton());
  Step();
  ASSERT_EQ(Front<CPlayerDialog>(), dialog);

  // Saving again works: the selection follows and the file holds the player once.
  Click(dialog->GetSaveButton());
  Step();
  ASSERT_NE(Front<CSelectPlayerWindow>(), nullptr);
  testsupport::ReadStatsAgain();
  // The failed save must not leave a second entry behind: Cid is listed once, before the guest,
  // after two clicks on Save.
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Anonymous Guest"}));
}

TEST_F(PlayerWindowsTest, NamesShowAsTyped) {
  GetStats().GetPlayer(0)->m_Name = CString("R&D");
  CSelectPlayerWindow* window = OpenSelection();
  // In a button's label an ampersand usually marks the next letter as the accelerator key, and
  // this one would show as "RD" with the key D. A player's name has to be taken literally, so the
  // text is whole and the key is 0.
  EXPECT_STREQ(window->GetPlayerButton(0)->GetText(), "R&D");
  EXPECT_EQ(window->GetPlayerButton(0)->GetAcceleratorKey(), 0);
}

}  // namespace
}  // namespace screentest
