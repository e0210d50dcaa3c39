// Choosing the round set: the rows and the rounds open to the player,
// selecting (and reselecting) a set, making a new set with its refusals,
// and the additional-levels button with the addresses it opens.
#include "shell/round_windows/round_set_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "platform/host/process.h"
#include "tests/shell/players/screens_fixture.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/dialogs/message_box.h"

namespace screentest {
namespace {

// Counts its runs.
class CCountingCallback : public CCallback {
 public:
  // The counter is borrowed and must outlive the callback. The tests pass a fixture member, and
  // TearDown closes the windows before the fixture is destroyed.
  explicit CCountingCallback(int* runs) : m_Runs(runs) {}
  void Invoke() override { ++*m_Runs; }

 private:
  int* m_Runs;
};

// Each test starts with the standard set of 35 rounds at index 0, in use, and a second set of 12
// rounds at m_FunSet. Windows opened through OpenWindow share one counter, so m_Changes adds up
// over a whole test.
class RoundSetWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // This has to come before AddRoundSet, because it empties the catalog and would remove the
    // second set.
    MakeStandardSet(35);
    m_FunSet = AddRoundSet("Sets/Vantorel Fun", 12);
    // The result is dropped on purpose: taking the requests empties the list, so a later check
    // sees only what its own test asked for.
    platform::TakeShellRequests();
  }

  CSelectRoundSetWindow* OpenWindow() {
    auto* window = Open(new CSelectRoundSetWindow(Root(), new CCountingCallback(&m_Changes)));
    Draw();
    return window;
  }
  // A row is one string with tabs between its columns: the set's name, its number of rounds and
  // how many are open to the player.
  static std::vector<std::string> Rows(CSelectRoundSetWindow* window) {
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < window->GetRows().GetCount(); ++i) rows.emplace_back(window->GetRows().GetItemName(i));
    return rows;
  }
  // Selects the set's row as a click would.
  static void SelectSet(CSelectRoundSetWindow* window, int32_t set) {
    // The list has its own entry numbers, so the set's catalog index is first looked up among the
    // rows' values.
    const int32_t entry = window->GetRows().FindValue(set);
    ASSERT_GE(entry, 0);
    window->GetList()->SelectItem(static_cast<ListElement>(entry), false);
  }
  CNewRoundSetDialog* OpenNewSetDialog(CSelectRoundSetWindow* window) {
    Click(window->GetNewButton());
    auto* dialog = Front<CNewRoundSetDialog>();
    // GoogleTest's ASSERT macros need a void function, so a missing dialog is only recorded here.
    // Callers check for null before they use the result.
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  int32_t m_FunSet = -1;
  int m_Changes = 0;
};

// The open rounds are the highest completed plus one, kept between 1 and the set's count: 15 gives
// 16, 40 would give 41 but stops at 35, and -1 gives 1. The second row stays the same throughout,
// because the record changed here belongs to the standard set.
TEST_F(RoundSetWindowTest, RowsShowEachSetWithTheRoundsOpenToThePlayer) {
  const struct {
    int32_t highestCompleted;
    const char* standard;
  } cases[] = {{0, "Caskwel Tessaline Standard\t35\t1"},
               {15, "Caskwel Tessaline Standard\t35\t16"},
               {40, "Caskwel Tessaline Standard\t35\t35"},
               {-1, "Caskwel Tessaline Standard\t35\t1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highestCompleted);
    // The record is changed before the window is opened, so that the rows are built from the new
    // value. Closing the window at the end of each case makes the next one build them afresh.
    Record().m_HighestRoundCompleted = c.highestCompleted;
    CSelectRoundSetWindow* window = OpenWindow();
    EXPECT_STREQ(window->GetText(), "Select Round Set");
    EXPECT_EQ(Rows(window), (std::vector<std::string>{c.standard, "Caskwel Fun\t12\t1"}));
    EXPECT_EQ(window->GetList()->GetSelectedId(), 0u) << "the set in use";
    EXPECT_EQ(window->GetDefaultButton(), window->GetSelectButton());
    CloseWindows();
  }
}

TEST_F(RoundSetWindowTest, SelectingAnotherSetRunsTheCallbackButReselectingDoesNot) {
  CSelectRoundSetWindow* window = OpenWindow();
  // The row of the set in use is already selected, so this click chooses the same set again: the
  // window closes, but the callback must not run.
  Click(window->GetSelectButton());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(m_Changes, 0);
  EXPECT_EQ(GetStats().GetRoundSet(), 0);

  window = OpenWindow();
  SelectSet(window, m_FunSet);
  Click(window->GetSelectButton());
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(m_Changes, 1);
  EXPECT_EQ(GetStats().GetRoundSet(), m_FunSet);

  // A double click on a row selects it too; the row's set is chosen,
  // whichever way the rows are sorted.
  window = OpenWindow();
  // Negating the comparison turns the order of the rows round, so a row's place on screen cannot
  // be taken for its catalog index.
  window->GetList()->SetCompareFunction([](int, const CString& a, const CString& b, CListTreeSource*, ListElement,
                                           ListElement) { return -a.Compare(b); });
  window->GetList()->SortAllRows();
  // Two lookups are needed: FindValue turns set 0 into its entry, and FindRow turns the entry into
  // the row it has after sorting.
  const int row = window->GetList()->FindRow(static_cast<ListElement>(window->GetRows().FindValue(0)));
  const Rect& box = window->GetList()->GetAbsoluteRect();
  const int32_t rowHeight = window->GetList()->GetRowHeight();
  // This aims at the middle of the row's height. With a row height of 12, row 1 is clicked 3 + 12
  // + 6 = 21 pixels below the top of the list.
  DoubleClickAt(box.left + 30, box.top + 3 + rowHeight * row + rowHeight / 2);
  Step();
  EXPECT_EQ(OpenWindows(), 0);
  EXPECT_EQ(GetStats().GetRoundSet(), 0);
  // The count is 2 because the change made through the button earlier in this test is still
  // included.
  EXPECT_EQ(m_Changes, 2);
}

TEST_F(RoundSetWindowTest, ANewSetIsMadeUnderItsTrimmedNameWithEveryRoundOpen) {
  CSelectRoundSetWindow* window = OpenWindow();
  CNewRoundSetDialog* dialog = OpenNewSetDialog(window);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsModal());
  EXPECT_TRUE(dialog->GetNameBox()->HasFocus());
  // The blanks on both sides must not reach the catalog, where the set is looked up below as "My
  // Set".
  TypeText("  My Set ");
  Click(dialog->GetSaveButton());
  Step();
  EXPECT_EQ(Front<CSelectRoundSetWindow>(), window) << "the dialog closed";

  const int32_t made = GetRoundSetList().VirtualArray_Find("My Set");
  ASSERT_GE(made, 0);
  EXPECT_EQ(GetRoundSetList().GetItem(made)->GetRoundCount(), 10u);
  const int32_t entry = window->GetRows().FindValue(made);
  ASSERT_GE(entry, 0) << "the list was filled again";
  // A new set has 10 rounds and all 10 are open at once, unlike the 12-round set, which shows only
  // its first round as open.
  EXPECT_STREQ(window->GetRows().GetItemName(static_cast<uint32_t>(entry)), "My Set\t10\t10");

  // The same name again is refused, and the dialog stays.
  dialog = OpenNewSetDialog(window);
  TypeText("My Set");
  Type(13);  // Enter saves
  EXPECT_EQ(MessageText(), "Error: Can not create file.  File with same name already exists.");
  // The message box lies in front of the dialog, so it has to be answered before the dialog can be
  // the front window again.
  Click(FrontMessageBox()->GetOkButton());
  Step();
  EXPECT_EQ(Front<CNewRoundSetDialog>(), dialog);
  Type(27);  // Escape closes
  Step();
  EXPECT_EQ(Front<CSelectRoundSetWindow>(), window);
}

TEST_F(RoundSetWindowTest, NamesNoFileCanHaveAreRefused) {
  CSelectRoundSetWindow* window = OpenWindow();
  CNewRoundSetDialog* dialog = OpenNewSetDialog(window);
  ASSERT_NE(dialog, nullptr);
  // The count is taken before any refusal, so the comparison at the end shows that none of the
  // refused names left a set behind.
  const uint32_t sets = GetRoundSetList().GetCount();

  // Typed, the refused characters do nothing.
  const uint32_t errors = Plays("Player Error.wav");
  TypeText("a/b\\c:d|");
  EXPECT_STREQ(dialog->GetNameBox()->GetText(), "abcd");
  EXPECT_EQ(Plays("Player Error.wav"), errors + 4);

  // An empty name and one of blanks only get the same refusal, since trimming leaves nothing of
  // either. The others fail on a reserved name, on slashes inside the name, or on a control
  // character.
  const struct {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"", "Error: You must specify a file name."},
      {" \t ", "Error: You must specify a file name."},
      {"..",
       "Error: A round set's name can not hold / \\ : ; * ? \" < > | or control characters, and can not be "
       "\".\" or \"..\"."},
      {".",
       "Error: A round set's name can not hold / \\ : ; * ? \" < > | or control characters, and can not be "
       "\".\" or \"..\"."},
      {"up/../down",
       "Error: A round set's name can not hold / \\ : ; * ? \" < > | or control characters, and can "
       "not be \".\" or \"..\"."},
      {"bell\a",
       "Error: A round set's name can not hold / \\ : ; * ? \" < > | or control characters, and can not "
       "be \".\" or \"..\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As a paste or another way past the typing would put it there.
    dialog->GetNameBox()->SetText(CString(c.name));
    // Save is called directly, so its return value can be checked along with the message. The same
    // dialog serves each case and must still be in front after the refusal.
    EXPECT_FALSE(dialog->Save());
    EXPECT_EQ(MessageText(), c.refusal);
    Click(FrontMessageBox()->GetOkButton());
    Step();
    EXPECT_EQ(Front<CNewRoundSetDialog>(), dialog);
  }
  EXPECT_EQ(GetRoundSetList().GetCount(), sets);
}

TEST_F(RoundSetWindowTest, TheAdditionalLevelsButtonOpensOnlyWebAndFileAddresses) {
  // Built in: no address, so the button says where sets go.
  CSelectRoundSetWindow* window = OpenWindow();
  EXPECT_STREQ(window->GetAdditionalLevelsButton()->GetText(), "Download");
  EXPECT_TRUE(window->GetAdditionalLevelsAddress().IsEmpty());
  EXPECT_TRUE(window->GetAdditionalLevelsButton()->GetToolTipText().IsEmpty());
  // With neither an address nor a tool tip, the button falls back to its built-in explanation, and
  // nothing may be passed to the platform.
  Click(window->GetAdditionalLevelsButton());
  EXPECT_EQ(MessageText(),
            "Download: Round sets made by other players go in the \"Rounds\" folder beside the game.  Put a set's "
            "file there and it shows in this list.");
  EXPECT_TRUE(platform::TakeShellRequests().empty());
  CloseWindows();

  // The scheme decides, whatever its case: http, https and file addresses open. A bare program
  // name, an option or another scheme does not, nor does "http:" with nothing after it.
  const struct {
    const char* address;
    bool opened;
  } cases[] = {{"https://example.org/rounds", true},
               {"HTTP://example.org/", true},
               {"file:///srv/rounds/index.html", true},
               {"javascript:alert(1)", false},
               {"calc.exe", false},
               {"-display :0", false},
               {"http:", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The file is written before the window is opened, as the window takes the button's name, tool
    // tip and address from it. Each case overwrites the file of the one before.
    m_Game.WriteFile("Date2.dat", std::string("[Channel]\r\nAdditional Levels Button Name=More Rounds\r\n"
                                              "Additional Levels Button Tool Tip=Sets from the web site\r\n"
                                              "Additional Levels URL=") +
                                      c.address + "\r\n");
    window = OpenWindow();
    EXPECT_STREQ(window->GetAdditionalLevelsButton()->GetText(), "More Rounds");
    EXPECT_STREQ(window->GetAdditionalLevelsButton()->GetToolTipText().GetText(), "Sets from the web site");
    Click(window->GetAdditionalLevelsButton());
    if (c.opened) {
      EXPECT_EQ(platform::TakeShellRequests(), std::vector<std::string>{c.address});
      EXPECT_EQ(FrontMessageBox(), nullptr);
    } else {
      EXPECT_TRUE(platform::TakeShellRequests().empty());
      // A refused address is treated like a missing one, but here the message can use the
      // configured texts: the button's name as title and the tool tip as text.
      EXPECT_EQ(MessageText(), "More Rounds: Sets from the web site");
    }
    CloseWindows();
  }
}

}  // namespace
}  // namespace screentest
