// The pause window: "Timeout" and the ring line on the scoreboard display,
// its buttons, ending and suspending a game through the confirmation boxes,
// continuing with its fade, and the keys.
#include "shell/menu/pause_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "platform/filesystem/fs.h"
#include "shell/menu/main_menu_window.h"
#include "shell/options/options_dialog.h"
#include "shell/stats/stats.h"
#include "tests/shell/menu/menu_fixture.h"
#include "ui/controls/button.h"
#include "ui/dialogs/message_box.h"

namespace menutest {
namespace {

// Every run of blanks as one blank.
std::string Collapsed(const std::string& text) {
  // Only spaces are joined, so "time.  When" becomes "time. When"; a line break is kept and ends
  // the run. Blanks at the very start shrink to one as well.
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

// Puts the menu fixture into a game in progress and adds helpers for the confirmation boxes. The
// box helpers look at the front window only, so they must be called while the question is in
// front.
class PauseWindow : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The host starts out in the main menu state, which does not fit a game that can be paused.
    m_Host.inMainMenu = false;
    // The ring line and the recorded suspension are both checked against this index.
    m_Playfield->m_RoundSetIndex = 2;
  }
  // Opened as the game opens it: on the root, placed by itself.
  CPauseWindow* OpenPause() {
    auto* pause = new CPauseWindow(Root());
    m_App->OpenWindow(pause, false);
    return pause;
  }
  // The buttons of the front message box, left to right, as shown.
  std::vector<std::string> BoxButtons() const {
    std::vector<std::string> texts;
    CJMessageBox* box = Front<CJMessageBox>();
    if (!box) return texts;
    std::vector<CJButton*> buttons;
    // Walks the direct children. The close button is a CJButton too but not an answer, so it is
    // left out.
    for (CJWindow* child = box->GetFirstChild(); child; child = child->GetNextSibling())
      if (auto* button = dynamic_cast<CJButton*>(child); button && button != box->GetCloseButton())
        buttons.push_back(button);
    // Sibling order need not be screen order, so the left edges decide.
    std::sort(buttons.begin(), buttons.end(),
              [](CJButton* a, CJButton* b) { return a->GetRect().left < b->GetRect().left; });
    for (CJButton* button : buttons) texts.emplace_back(button->GetText());
    return texts;
  }
  CJButton* BoxButton(const char* text) const {
    CJMessageBox* box = Front<CJMessageBox>();
    // Null when no box is in front, and also when it has no button of that label, as casting null
    // gives null.
    return box ? dynamic_cast<CJButton*>(box->FindChildByText(text)) : nullptr;
  }
};

TEST_F(PauseWindow, ShowsTimeoutItsButtonsAndFadesInCentred) {
  CPauseWindow* pause = OpenPause();
  EXPECT_STREQ(pause->GetText(), "Pause");
  EXPECT_EQ(DisplayLines(), std::vector<std::string>{"Timeout"});
  EXPECT_TRUE(m_Display->IsBlinking());
  EXPECT_LE(m_Display->GetTimeLeft(), 0.0f) << "no time limit";

  // Listed in the order expected from top to bottom; the loop relies on that when it compares a
  // button with the one before it.
  CJButton* const column[] = {pause->GetOptionsButton(), pause->GetHighScoresButton(), pause->GetAbortButton(),
                              pause->GetSuspendButton()};
  const char* const labels[] = {"Options", "High Scores", "Abort Game", "Suspend Game"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(column[i], nullptr);
    EXPECT_STREQ(column[i]->GetText(), labels[i]);
    EXPECT_EQ(column[i]->GetRect().left, column[0]->GetRect().left);
    EXPECT_EQ(column[i]->GetWidth(), column[0]->GetWidth()) << labels[i];
    if (i > 0) {
      EXPECT_GT(column[i]->GetRect().top, column[i - 1]->GetRect().top);
    }
  }
  // "&Suspend Game" is the widest label and was widened by 20 pixels.
  CJButton natural(Root(), "&Suspend Game");
  // Measuring a plain button of the same label keeps the check free of the font's pixel sizes.
  EXPECT_EQ(column[0]->GetWidth(), natural.GetWidth() + 20);

  CJButton* resume = pause->GetContinueButton();
  EXPECT_STREQ(resume->GetText(), "Continue");
  // Continue is both default and cancel button, which is why Enter and Escape act like a click on
  // it.
  EXPECT_EQ(pause->GetDefaultButton(), resume);
  EXPECT_EQ(pause->GetCancelButton(), resume);
  // Whole-pixel positions can leave the centre half a pixel off, hence the tolerance.
  EXPECT_NEAR((resume->GetRect().left + resume->GetRect().right) / 2.0, pause->GetClientWidth() / 2.0, 1.0);
  EXPECT_NE(pause->GetCloseButton(), nullptr);

  const Rect& r = pause->GetRect();
  // Integer division, as in the placing: a window 301 wide would stand at (800 - 301) / 2 = 249.
  EXPECT_EQ(r.left, (kScreenWidth - r.Width()) / 2);
  EXPECT_EQ(r.top, (kScreenHeight - r.Height()) / 2);

  EXPECT_EQ(pause->GetOpacity(), 0.0f);
  // Three steps end inside the fade and seven in all are past it. Other tests step seven times to
  // start from a fully shown window.
  Step(3);
  EXPECT_GT(pause->GetOpacity(), 0.0f);
  EXPECT_LT(pause->GetOpacity(), 1.0f);
  Step(4);
  EXPECT_EQ(pause->GetOpacity(), 1.0f) << "a tenth of a second";
}

TEST_F(PauseWindow, AfterGameOverThereIsNoSuspendAndThreeEqualButtons) {
  // Set before the window is made, because the set of buttons depends on it. With the suspend
  // button gone "High Scores" is the widest label, 11 characters against 10 for "Abort Game", and
  // the extra 20 pixels are not added.
  m_Playfield->m_GameOver = 1;
  CPauseWindow* pause = OpenPause();
  EXPECT_EQ(pause->GetSuspendButton(), nullptr);
  // Looks through the children as well, so a button left in the window but not returned by the
  // getter would be noticed.
  EXPECT_EQ(pause->FindChildByText("Suspend Game"), nullptr);
  CJButton natural(Root(), "High Scores");
  for (CJButton* button : {pause->GetOptionsButton(), pause->GetHighScoresButton(), pause->GetAbortButton()})
    EXPECT_EQ(button->GetWidth(), natural.GetWidth()) << "the widest of the three: " << button->GetText();
}

TEST_F(PauseWindow, TheRingLineShowsTheBestRingsOfARoundReachedBefore) {
  // The line needs a highest completed round of at least the current index: 3 and 2 show it, 1
  // does not. The last case has the round reached but no rings, which also hides it.
  struct Case {
    int32_t highestCompleted;
    int32_t rings;
    bool shown;
  };
  // The round played is round index 2.
  for (const Case& c : {Case{3, 4, true}, Case{2, 4, true}, Case{1, 4, false}, Case{3, 0, false}}) {
    SCOPED_TRACE("highest " + std::to_string(c.highestCompleted) + ", rings " + std::to_string(c.rings));
    m_Shell.highestRoundCompleted = c.highestCompleted;
    // The shell answers 0 for other rounds, so asking about the wrong one would make the line
    // disappear.
    m_Shell.ringRound = 2;
    m_Shell.rings = c.rings;
    CPauseWindow* pause = OpenPause();
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{"Timeout", " ", " ", " ", " ",
                                           "Your historic best ring count for this round is 4 rings."}
                : std::vector<std::string>{"Timeout"};
    EXPECT_EQ(DisplayLines(), expected);
    // The cases share one display, so lines left behind would be counted in the next case.
    pause->Close();
    EXPECT_TRUE(DisplayLines().empty()) << "closing clears the display";
  }
}

TEST_F(PauseWindow, AbortEndsAGameWithoutPointsAtOnce) {
  // Two separate reasons to skip the question: a score of 0 with the game running, and a game
  // already over in spite of its 700 points.
  for (bool over : {false, true}) {
    SCOPED_TRACE(over ? "game over already, with points" : "no points");
    m_Shell.GetCurrentGame().pointsScored = over ? 700 : 0;
    m_Playfield->m_GameOver = over ? 1 : 0;
    CPauseWindow* pause = OpenPause();
    Click(pause->GetAbortButton());
    Step();
    EXPECT_EQ(OpenWindows(), 0) << "no question";
    EXPECT_EQ(m_Playfield->m_GameOver, 1);
  }
}

TEST_F(PauseWindow, AbortWithPointsAsksAndKeepPlayingClosesOnlyTheQuestion) {
  // With points scored and the game still running, aborting has something to lose and so asks.
  m_Shell.GetCurrentGame().pointsScored = 700;
  CPauseWindow* pause = OpenPause();
  Step(7);
  Click(pause->GetAbortButton());
  EXPECT_EQ(FrontMessageTitle(), "End Game Confirmation");
  EXPECT_EQ(FrontMessageText(), "Would you like to suspend this game so it can be continued later?");
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(BoxButtons(), (std::vector<std::string>{"Keep Playing", "Suspend Game", "End Game"}));
  EXPECT_TRUE(Front<CJMessageBox>()->IsModal());

  Click(BoxButton("Keep Playing"));
  Step();
  EXPECT_EQ(Front<CPauseWindow>(), pause) << "the pause window stays";
  EXPECT_EQ(OpenWindows(), 1);
  EXPECT_EQ(m_Playfield->m_GameOver, 0);

  // Asking again from the same window shows that the earlier refusal left it working.
  Click(pause->GetAbortButton());
  Click(BoxButton("End Game"));
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(m_Playfield->m_GameOver, 1);
  // Ending is not suspending: the shell must not have been asked to keep the game.
  EXPECT_TRUE(m_Shell.suspensions.empty());
}

TEST_F(PauseWindow, SuspendingLeavesGameSuspendedOverTheMainMenu) {
  // Suspending opens the real main menu here, and the fixture leaves the round catalog unset, so
  // it is given a round first.
  SetUpRounds({"Main Menu Start"});
  struct Case {
    const char* name;
    bool throughAbort;
  };
  for (const Case& c : {Case{"the suspend button", false}, Case{"the end-game question", true}}) {
    SCOPED_TRACE(c.name);
    // Reaching the main menu in the previous pass set this to true, so it is put back before
    // pausing again.
    m_Host.inMainMenu = false;
    // Emptied so that the comparison with {2} sees this pass alone.
    m_Shell.suspensions.clear();
    m_Shell.GetCurrentGame().pointsScored = 700;
    CPauseWindow* pause = OpenPause();
    Step(7);
    // The end-game question already offers suspending, so this way has no second confirmation;
    // both ways meet at the same click below.
    if (c.throughAbort) {
      Click(pause->GetAbortButton());
    } else {
      Click(pause->GetSuspendButton());
      EXPECT_EQ(FrontMessageTitle(), "Suspend Game Confirmation");
      // The box wraps the long text, and the line breaks take blanks; the
      // two blanks after a full stop show where no break falls.
      EXPECT_EQ(Collapsed(FrontMessageText()),
                Collapsed("This option will stop the game in progress and allow you to continue playing it at a later "
                          "time.  When you continue later, you will have to re-start from the beginning of this "
                          "round.  Your score and the number of Riz Izidada and rings will be reset to the number "
                          "you had when this round began."));
      EXPECT_NE(FrontMessageText().find("round.  Your score"), std::string::npos);
      EXPECT_EQ(BoxButtons(), (std::vector<std::string>{"Keep Playing", "Suspend Game"}));
    }
    // Searched in the front box, so the pause window's own button of the same label is not the one
    // pressed.
    Click(BoxButton("Suspend Game"));
    Step();
    EXPECT_EQ(m_Shell.suspensions, std::vector<int32_t>{2}) << "the round being played";
    EXPECT_EQ(FrontMessageTitle(), "Game Suspended");
    EXPECT_EQ(FrontMessageText(),
              "Your game has been suspended.  Use the \"Play Game\" option to resume it at any time.");
    ASSERT_NE(GetMainMenu(), nullptr);
    // The next sibling of the front window is the one directly behind it.
    EXPECT_EQ(Front<CJMessageBox>()->GetNextSibling(), GetMainMenu()) << "over the main menu";
    EXPECT_EQ(OpenWindows(), 2) << "the pause window went";
    // A suspended game is left unfinished, not marked as over.
    EXPECT_EQ(m_Playfield->m_GameOver, 0);
    // Removes the message and the menu, so the next pass opens its pause window on an empty root.
    CloseWindows();
  }
}

TEST_F(PauseWindow, ASuspensionWhoseSaveFailedSaysSoInFrontOfTheMainMenu) {
  SetUpRounds({"Main Menu Start"});
  m_Shell.GetCurrentGame().pointsScored = 700;
  CPauseWindow* pause = OpenPause();
  Step(7);
  // This fixture's shell records the suspension without saving: the save
  // that fails with it is made here, on statistics whose defaults the
  // catalogs hold.
  GetRoundSetList().AddEntry("Vantorel Tessaline Standard");
  Data("Resources/-Default Player Ship/Properties.txt", "");
  // The catalog was filled before this folder was written, so it is set up again to take it in.
  GetSequenceList().Setup("Sequences", "Resources", 0);
  // With 0 the save finds no room at all; -1 below ends the simulation, so that only this one save
  // fails.
  platform::SimulateDiskFullAfter(0);
  // The failure comes back as the result here, and its message is the one found in front after the
  // suspension.
  EXPECT_FALSE(SaveStats(SaveFailureNotice::kCallerTells));
  platform::SimulateDiskFullAfter(-1);
  Click(pause->GetSuspendButton());
  Click(BoxButton("Suspend Game"));
  Step();

  EXPECT_EQ(FrontMessageTitle(), "Statistics not saved");
  EXPECT_EQ(Collapsed(FrontMessageText()),
            "The statistics could not be written to \"Stats.dat\" (No space left on device), which keeps what it "
            "held before. They are written again, whole, at the next save and when you quit.");
  // From front to back the order is the failure notice, "Game Suspended" and the main menu, so
  // neither message hides the other for good.
  auto* suspended = dynamic_cast<CJMessageBox*>(Front<CJMessageBox>()->GetNextSibling());
  ASSERT_NE(suspended, nullptr);
  EXPECT_STREQ(suspended->GetText(), "Game Suspended");
  EXPECT_EQ(suspended->GetNextSibling(), GetMainMenu());
  CloseWindows();
}

TEST_F(PauseWindow, ContinueEscapeAndEnterFadeItOutWithoutASecondPauseWindow) {
  // 0 stands for a click; 27 and 13 are the character codes of Escape and Enter.
  for (int how : {0, 27, 13}) {
    SCOPED_TRACE(how == 0 ? "click" : how == 27 ? "Escape" : "Enter");
    CPauseWindow* pause = OpenPause();
    Step(7);
    // Characters recorded in an earlier pass would spoil the check that a window took this one.
    m_App->typedCharacters.clear();
    if (how == 0) {
      Click(pause->GetContinueButton());
    } else {
      Type(how);
    }
    EXPECT_TRUE(m_App->typedCharacters.empty()) << "the key never reaches the game's key commands";
    // Continuing starts the fade and does not close at once, so the window is still in front and
    // its pointer still usable.
    ASSERT_EQ(Front<CPauseWindow>(), pause);
    EXPECT_LT(pause->GetOpacity(), 1.0f) << "fading";
    // Seven steps also cover the fade out, after which the window closes and clears the display.
    Step(7);
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_TRUE(DisplayLines().empty());
  }
}

TEST_F(PauseWindow, OptionsReturnToThePauseWindow) {
  CPauseWindow* pause = OpenPause();
  Step(7);
  Click(pause->GetOptionsButton());
  auto* options = Front<COptionsDialog>();
  ASSERT_NE(options, nullptr);
  // Taken off its parent but not closed, which is why the same pointer can come back to the front
  // later.
  EXPECT_EQ(pause->GetParent(), nullptr) << "hidden behind the options";
  EXPECT_EQ(DisplayLines(), std::vector<std::string>{"Timeout"}) << "still paused";
  // Escape goes to the options in front; the pause window returns and stays open.
  Type(27);
  Step();
  EXPECT_EQ(Front<CPauseWindow>(), pause);
  EXPECT_EQ(OpenWindows(), 1);
}

}  // namespace
}  // namespace menutest
