// The screens between a player and a game: the check points of the
// new-game options (locks, rings, the sets without rounds), the difficulty
// chosen, the round chooser and the resume prompt, and what each asks the
// application to start.
#include "shell/players/new_game_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "bricks/rounds/round_set.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence_player.h"
#include "shell/players/player_windows.h"
#include "shell/round_windows/round_set_window.h"
#include "tests/shell/players/screens_fixture.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/frames/image_window.h"

namespace screentest {
namespace {

// Every test starts with a standard set of 35 rounds, which makes four check points: three of ten
// rounds and a last one of five. A test that needs another set calls MakeStandardSet again before
// it opens a window. Rounds and check points are counted from 0 in the code and from 1 on the
// buttons.
class NewGameTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeStandardSet(35);
  }

  // The options reached as the player gets there: the selection, then the
  // current player's button.
  CNewGameOptionsWindow* OpenOptions() {
    // The path runs through a real click on the current player's button, so it reaches the options
    // only while that player has no suspended game in the set; otherwise the resume prompt is in
    // front. Tests that depend on the result check it for null first.
    auto* selection = Open(new CSelectPlayerWindow(Root()));
    Draw();
    Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
    Draw();
    return Front<CNewGameOptionsWindow>();
  }

  static std::vector<std::string> Numbers(const std::vector<CRoundButton*>& buttons) {
    std::vector<std::string> texts;
    for (CRoundButton* button : buttons) texts.emplace_back(button->GetText());
    return texts;
  }
  static std::vector<CRoundButton*> CheckPoints(CNewGameOptionsWindow* window) {
    std::vector<CRoundButton*> buttons;
    for (int32_t k = 0; k < window->GetCheckPointButtonCount(); ++k) buttons.push_back(window->GetCheckPointButton(k));
    return buttons;
  }
  static std::vector<CRoundButton*> Rounds(CStartingRoundWindow* window) {
    std::vector<CRoundButton*> buttons;
    // The chooser's buttons are asked for by round index, not by their place in the window, so the
    // count has to be shifted by the first round shown.
    for (int32_t i = 0; i < window->GetRoundButtonCount(); ++i)
      buttons.push_back(window->GetRoundButton(window->GetFirst() + i));
    return buttons;
  }

  // The button's picture of the sequence, or none.
  static CWindowedBrowsableImage* Picture(CJWindow* button, const char* sequence) {
    // Only direct children of the button are searched. A picture matches when its player runs the
    // very sequence object that the catalog holds under this name, so the lock and the coin on one
    // button can be told apart.
    for (CJWindow* child = button->GetFirstChild(); child; child = child->GetNextSibling()) {
      auto* picture = dynamic_cast<CWindowedBrowsableImage*>(child);
      auto* player = picture ? dynamic_cast<SequencePlayer*>(picture->GetPreview()) : nullptr;
      if (player && player->GetSequence() == GetSequenceList().GetItem(SequenceIndex(sequence))) return picture;
    }
    return nullptr;
  }
  // The tooltip the root shows with the pointer over the window (in the
  // window that takes tooltips, when there is one).
  std::string ToolTipOver(CJWindow* window) {
    // The window must not be null. The pointer first goes to a corner and then to the middle, with
    // a step after each, so that it really moves within the window even if it already stood at the
    // middle.
    const Rect& visible = window->GetVisibleRect();
    GetMouse().UpdatePosition(visible.left + 1, visible.top + 1);
    Step();
    GetMouse().UpdatePosition((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
    Step();
    // The round chooser takes the tooltips into its own text line while it is open, so that target
    // is read first and the root's tooltip box only when there is none.
    if (CJWindow* target = Root()->GetToolTipTarget()) return target->GetText();
    return Root()->GetToolTipText().GetText();
  }

  // The argument is a round index: 9 means that rounds 1 to 10 are completed.
  static void CompleteUpTo(int32_t round) { Record().RaiseHighestRoundCompleted(round); }
};

TEST_F(NewGameTest, ThirtyFiveRoundsMakeFourCheckPointsOfWhichANewPlayerHasOne) {
  CNewGameOptionsWindow* window = OpenOptions();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetText(), "New Game Options");
  EXPECT_EQ(window->GetRect().top, 58);
  EXPECT_STREQ(window->GetRoundSetText()->GetText(), "Round Set: Caskwel Tessaline Standard");
  EXPECT_EQ(window->GetChangeButton()->GetRect().right, window->GetWidth() - window->GetMargin());
  EXPECT_EQ(window->GetCancelButton(), window->GetCloseButton());
  EXPECT_GT(m_Shell->invalidations, 0);

  const std::vector<CRoundButton*> checkPoints = CheckPoints(window);
  // Check points stand at round indexes 0, 10, 20 and 30, and the buttons show the index plus one.
  EXPECT_EQ(Numbers(checkPoints), (std::vector<std::string>{"1", "11", "21", "31"}));
  for (size_t k = 1; k < checkPoints.size(); ++k) {
    EXPECT_EQ(checkPoints[k]->GetRect().top, checkPoints[0]->GetRect().top) << "four to a row";
    EXPECT_GT(checkPoints[k]->GetRect().left, checkPoints[k - 1]->GetRect().left);
  }
  EXPECT_EQ(window->GetHolder()->GetHeight(), CNewGameOptionsWindow::kHolderHeight);
  // A player without progress has only the first check point open, so it is the one that takes the
  // focus and the Enter key.
  EXPECT_EQ(window->GetDefaultButton(), checkPoints[0]);
  EXPECT_TRUE(checkPoints[0]->HasFocus());
  EXPECT_EQ(Picture(checkPoints[0], "Locked Checkpoint"), nullptr);
  for (size_t k = 1; k < checkPoints.size(); ++k) EXPECT_NE(Picture(checkPoints[k], "Locked Checkpoint"), nullptr);

  // A locked button still takes the click: it answers with a message and must not reach the
  // starter.
  Click(checkPoints[2]);
  EXPECT_EQ(MessageText(),
            "Round not enabled yet: You cannot start from that round because you have not progressed that far in the "
            "game.  Each time you beat a set of ten rounds, you earn the right to start future games at the beginning "
            "of the next set of rounds.");
  EXPECT_TRUE(m_Starter.starts.empty());
}

TEST_F(NewGameTest, ACheckPointStartsAtItsFirstRoundUntilItsRoundsAreAllCompleted) {
  // Index 9 is the last round of the first ten, so this is the least progress that opens the
  // second check point. Its own rounds are not completed yet, so a click starts a game at once,
  // without the chooser.
  CompleteUpTo(9);
  CNewGameOptionsWindow* window = OpenOptions();
  EXPECT_EQ(Picture(window->GetCheckPointButton(1), "Locked Checkpoint"), nullptr) << "round index 9 opens it";
  EXPECT_NE(Picture(window->GetCheckPointButton(2), "Locked Checkpoint"), nullptr);
  Click(window->GetCheckPointButton(1));
  ASSERT_EQ(m_Starter.starts.size(), 1u);
  // The starter gets the round index, so 10 is the round whose button says "11".
  EXPECT_EQ(m_Starter.starts[0].round, 10);
  EXPECT_EQ(m_Starter.starts[0].difficulty, 1u);
  EXPECT_EQ(Record().m_LastSelectedCheckPoint, 1);
  Step();
  EXPECT_EQ(OpenWindows(), 0) << "the whole chain closes";

  // With round index 19 completed, check point 11 opens the chooser of
  // rounds 11 to 20; the options remember the check point.
  CompleteUpTo(19);
  // 13 lies within the indexes 10 to 19 that the chooser will show, so it can become the chooser's
  // default button.
  Record().m_LastSelectedStartingRound = 13;
  window = OpenOptions();
  // The first half of the test left check point 1 as the last selected one, and the new options
  // window picks it up from the record.
  EXPECT_EQ(window->GetDefaultButton(), window->GetCheckPointButton(1));
  Click(window->GetCheckPointButton(1));
  auto* chooser = Front<CStartingRoundWindow>();
  ASSERT_NE(chooser, nullptr);
  // The count is still the one from the first half: opening the chooser starts nothing by itself.
  EXPECT_EQ(m_Starter.starts.size(), 1u);
  EXPECT_EQ(Numbers(Rounds(chooser)),
            (std::vector<std::string>{"11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}));
  // The sixth button stands under the first one, which puts the row break after five.
  EXPECT_EQ(Rounds(chooser)[5]->GetRect().left, Rounds(chooser)[0]->GetRect().left) << "five to a row";
  EXPECT_GT(Rounds(chooser)[5]->GetRect().top, Rounds(chooser)[0]->GetRect().top);
  EXPECT_EQ(chooser->GetDefaultButton(), chooser->GetRoundButton(13));

  // The pointed round's name shows under the buttons.
  Draw();
  EXPECT_EQ(ToolTipOver(chooser->GetRoundButton(16)), "Round 17");
  EXPECT_STREQ(chooser->GetRoundName()->GetText(), "Round 17");

  Click(chooser->GetRoundButton(16));
  ASSERT_EQ(m_Starter.starts.size(), 2u);
  EXPECT_EQ(m_Starter.starts[1].round, 16);
  EXPECT_EQ(Record().m_LastSelectedStartingRound, 16);
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  // The closed chooser must no longer be the tooltip target, or the root would go on writing into
  // a window that is gone.
  EXPECT_EQ(Root()->GetToolTipTarget(), nullptr) << "tooltips go back to their box";
}

TEST_F(NewGameTest, TheLastCheckPointOffersTheRoundsTheSetHas) {
  // Index 34 is the last of the 35 rounds, so the short last group counts as completed too and its
  // click opens the chooser. It begins at index 30 and has 35 - 30 = 5 rounds instead of ten.
  CompleteUpTo(34);
  CNewGameOptionsWindow* window = OpenOptions();
  Click(window->GetCheckPointButton(3));
  auto* chooser = Front<CStartingRoundWindow>();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(Numbers(Rounds(chooser)), (std::vector<std::string>{"31", "32", "33", "34", "35"}));
}

TEST_F(NewGameTest, TheCheckedDifficultyIsPlayedAndRemembered) {
  const struct {
    int checked;  // -1: none
    uint32_t played;
  } cases[] = {{-1, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checked);
    CNewGameOptionsWindow* window = OpenOptions();
    // Each level is set explicitly, because the window opens with the remembered difficulty
    // checked. With -1 no level matches, so nothing stays checked and level 1 has to be played.
    for (int level = 0; level < 4; ++level) window->GetDifficultyButton(level)->SetChecked(level == c.checked);
    Click(window->GetCheckPointButton(0));
    ASSERT_FALSE(m_Starter.starts.empty());
    // The starter keeps the starts of all the cases, so the last entry is the one of this case.
    EXPECT_EQ(m_Starter.starts.back().difficulty, c.played);
    EXPECT_EQ(m_Starter.starts.back().round, 0);
    // What is remembered is the level played, not the box: the case with nothing checked stores 1.
    EXPECT_EQ(GetStats().GetCurrentPlayer()->m_LastSelectedDifficulty, static_cast<int32_t>(c.played));
    Step();
    EXPECT_EQ(OpenWindows(), 0);
  }
  // The next options check the remembered one.
  GetStats().GetCurrentPlayer()->m_LastSelectedDifficulty = 2;
  CNewGameOptionsWindow* window = OpenOptions();
  EXPECT_TRUE(window->GetDifficultyButton(2)->IsChecked());
  EXPECT_FALSE(window->GetDifficultyButton(1)->IsChecked());
}

TEST_F(NewGameTest, RingPicturesShowEveryRingOrTheCountFound) {
  // The text in the set's note matters here: it tells the options that round 1 has no rings, so
  // the first ten rounds can be complete with nine rounds of five, 45 rings.
  MakeStandardSet(35, "no RINGS in the first round");
  CPlayerStatsForRoundSet& record = Record();
  // Check point 1: every ring but in round 1, which has none to find.
  for (int32_t round = 1; round < 10; ++round) record.RecordRingsFound(round, 5);
  // Check point 11: one ring; 21: twelve; 31: rounds 31 to 35 complete.
  record.RecordRingsFound(14, 1);
  // These three calls add up to 5 + 4 + 3 = 12 of the 50 rings between rounds 21 and 30.
  record.RecordRingsFound(20, 5);
  record.RecordRingsFound(25, 4);
  record.RecordRingsFound(29, 3);
  for (int32_t round = 30; round < 35; ++round) record.RecordRingsFound(round, 5);
  // With everything completed no check point is locked, and the click on the third one further
  // down opens the chooser.
  CompleteUpTo(34);
  CNewGameOptionsWindow* window = OpenOptions();

  const struct {
    int32_t checkPoint;
    const char* caption;
    float opacity;
  } cases[] = {{0, "Every ring in this round set was collected", 1.0f},
               {1, "Only 1 ring collected", 0.3f},
               {2, "Only 12 rings collected", 0.3f},
               {3, "Every ring in this round set was collected", 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checkPoint);
    CRoundButton* button = window->GetCheckPointButton(c.checkPoint);
    CWindowedBrowsableImage* coin = Picture(button, "Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->GetOpacity(), c.opacity);
    // The picture's rectangle is relative to its button, so the margin and the button's height are
    // enough to place it.
    EXPECT_EQ(coin->GetRect().left, button->GetMargin()) << "bottom left";
    EXPECT_EQ(coin->GetRect().bottom, button->GetHeight() - button->GetMargin());
    EXPECT_EQ(ToolTipOver(coin), c.caption);
  }

  // The chooser shows each round's own rings.
  Click(window->GetCheckPointButton(2));
  auto* chooser = Front<CStartingRoundWindow>();
  ASSERT_NE(chooser, nullptr);
  // Index 20 has all five of its rings, index 25 has four, and index 21 has none and so shows no
  // coin at all.
  EXPECT_EQ(ToolTipOver(Picture(chooser->GetRoundButton(20), "Coin")), "Every ring on this round was collected");
  EXPECT_EQ(ToolTipOver(Picture(chooser->GetRoundButton(25), "Coin")), "Only 4 rings collected");
  EXPECT_EQ(Picture(chooser->GetRoundButton(21), "Coin"), nullptr);
}

TEST_F(NewGameTest, WithoutTheNoRingsNoteTheFirstRoundNeedsItsRings) {
  // These are the same 45 rings as in the test above, but without the note the first round counts
  // with five more, so 45 of 50 are found and the caption gives the number.
  for (int32_t round = 1; round < 10; ++round) Record().RecordRingsFound(round, 5);
  CNewGameOptionsWindow* window = OpenOptions();
  CWindowedBrowsableImage* coin = Picture(window->GetCheckPointButton(0), "Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(ToolTipOver(coin), "Only 45 rings collected");
  EXPECT_EQ(Picture(window->GetCheckPointButton(1), "Coin"), nullptr);
}

TEST_F(NewGameTest, ASetWithoutRoundsShowsOnlyTheInstruction) {
  // This replaces the fixture's 35 rounds, so the window has no check points to lay out and makes
  // no holder for them.
  MakeStandardSet(0);
  CNewGameOptionsWindow* window = OpenOptions();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetCheckPointButtonCount(), 0);
  EXPECT_EQ(window->GetHolder(), nullptr);
  EXPECT_STREQ(window->GetInstruction()->GetText(), "Click on the image of the round you would like to start from");
  // The count is the number of rounds divided by ten and rounded up: 10 rounds still fit one check
  // point, and the 11th begins a second.
  EXPECT_EQ(CNewGameOptionsWindow::CheckPointCount(0), 0);
  EXPECT_EQ(CNewGameOptionsWindow::CheckPointCount(1), 1);
  EXPECT_EQ(CNewGameOptionsWindow::CheckPointCount(10), 1);
  EXPECT_EQ(CNewGameOptionsWindow::CheckPointCount(11), 2);
}

TEST_F(NewGameTest, ChangeOpensTheRoundSetsInsteadAndThenTheSelectionComesBack) {
  CNewGameOptionsWindow* window = OpenOptions();
  Click(window->GetChangeButton());
  Step();
  auto* sets = Front<CSelectRoundSetWindow>();
  ASSERT_NE(sets, nullptr);
  // One open window means that the options and the selection behind them both closed when the
  // round sets took their place.
  EXPECT_EQ(OpenWindows(), 1);
  Click(sets->GetCloseButton());
  Step();
  EXPECT_NE(Front<CSelectPlayerWindow>(), nullptr);
}

TEST_F(NewGameTest, TheResumePromptResumesOrGoesBack) {
  auto* suspended = new CSuspendedGameStats;
  suspended->ResetToDefaults();
  // The suspended game has to be in the record before the player's button is clicked, since that
  // click decides between this prompt and the new-game options.
  Record().m_SuspendedGame.Reset(suspended);
  auto* selection = Open(new CSelectPlayerWindow(Root()));
  Draw();
  Click(selection->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
  auto* prompt = Front<CResumeGameWindow>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_STREQ(prompt->GetText(), "Resume Game");
  EXPECT_EQ(prompt->GetDefaultButton(), prompt->GetResumeButton());
  // The first call names the button that the window treats as its cancel action, the second the
  // "Cancel" button one sees; they must be the same object.
  EXPECT_EQ(prompt->GetCancelButton(), prompt->GetCancelButtonOfPrompt());
  EXPECT_TRUE(prompt->GetResumeButton()->HasFocus());
  EXPECT_STREQ(prompt->GetCancelButtonOfPrompt()->GetText(), "Cancel");
  EXPECT_EQ(prompt->GetResumeButton()->GetRect().top, prompt->GetCancelButtonOfPrompt()->GetRect().top);
  // The gap between the two buttons is in the middle.
  const int32_t gapMiddle =
      (prompt->GetCancelButtonOfPrompt()->GetRect().right + prompt->GetResumeButton()->GetRect().left) / 2;
  // Cancel stands on the left and Resume on the right. The tolerance of 1 allows for the halves
  // lost in the integer divisions.
  EXPECT_NEAR(gapMiddle, prompt->GetWidth() / 2, 1);

  Type(13);  // Enter: "Resume Play"
  // Resuming is counted apart from the starts, because it takes up the suspended game instead of
  // beginning one at a round.
  EXPECT_EQ(m_Starter.resumes, 1);
  Step();
  EXPECT_EQ(OpenWindows(), 0);
}

}  // namespace
}  // namespace screentest
