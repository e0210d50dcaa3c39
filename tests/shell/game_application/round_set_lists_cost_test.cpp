// The round-set list of the running game ("Change" in the new-game
// options) over many large sets of the player's own in "Rounds/": it costs
// what it shows, not the sets' sizes, measured by the bytes the process
// reads and the memory it keeps (never by time), and a set that does not
// read is in no row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input/mouse.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "game/gameplay_context.h"
#include "shell/menu/main_menu_window.h"
#include "shell/players/new_game_window.h"
#include "shell/players/player_windows.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/stats/stats.h"
#include "tests/game/game_engine.h"
#include "tests/shell/game_application/application_fixture.h"
#include "tests/support/allocated_bytes.h"
#include "tests/support/bytes_read.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kMB = 1024 * 1024;
constexpr int kLinks = 20;
// What opening the list may read besides the sets' heads (its window, its
// font), and the memory it may keep: far below what one large set costs.
constexpr int64_t kListReadsAtMost = 2 * kMB;
constexpr int64_t kListKeepsAtMost = 64 * kMB;
// What the list reads of a set at most (kRoundSetHeadBytes, round_set_listing.h).
constexpr int64_t kHeadBytes = 16 * 1024;

// A good set of the player's own: one round of that many bricks (about 100
// bytes of text each).
std::string LargeSet(int bricks) {
  std::string text = "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Large\r\n\tRound List=Array\r\n\t{\r\n";
  text += "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array\r\n\t\t\t{\r\n\t\t\t\tItem Count=" +
          std::to_string(bricks) + "\r\n";
  for (int b = 0; b < bricks; ++b) {
    text += "\t\t\t\tBrick=CBrickNormal\r\n\t\t\t\t{\r\n\t\t\t\t\tName=\r\n\t\t\t\t\tBrick Position=" +
            std::to_string(40 + b % 17 * 40) + ".000000," + std::to_string(40 + b / 17 % 20 * 20) +
            ".000000\r\n\t\t\t\t}\r\n";
  }
  return text + "\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n";
}

class RoundSetListsCostTest : public GameApplicationTest {
 protected:
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::RenewGameplayWorld();
  }
  void TearDown() override {
    GameApplicationTest::TearDown();
    testsupport::DropGameplayWorld();
  }

  // Links "Rounds/<stem> N.VantorelKV" to the file.
  void Link(const fs::path& target, const std::string& stem, int count) {
    const fs::path rounds = fs::path(m_Game.path()) / "Rounds";
    fs::create_directories(rounds);
    for (int i = 0; i < count; ++i)
      fs::create_symlink(target, rounds / (stem + " " + std::to_string(i) + ".VantorelKV"));
  }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }
  template <class T>
  T* Front() const {
    return dynamic_cast<T*>(Root()->GetFirstChild());
  }
  void Click(CJButton* button) {
    ASSERT_NE(button, nullptr);
    const Rect& r = button->GetAbsoluteRect();
    CMouse& mouse = GetMouse();
    mouse.UpdatePosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse.PressButtons(CMouse::kLeft);
    Step();
    mouse.ReleaseButtons(CMouse::kLeft);
    Step();
  }
  // Started, every box in front of the menu closed, "Play Game" and the
  // player clicked: the new-game options.
  CNewGameOptionsWindow* OpenNewGameOptions() {
    testing::internal::CaptureStderr();
    StartWithWindows();
    Step(10);  // past the menu's start-up delay
    m_Told = testing::internal::GetCapturedStderr();
    while (auto* box = Front<CJMessageBox>()) {
      Click(box->GetOkButton());
      Step();
    }
    if (!GetMainMenu()) return nullptr;
    Click(GetMainMenu()->GetPlayGameButton());
    auto* players = Front<CSelectPlayerWindow>();
    if (!players) return nullptr;
    Click(players->GetPlayerButton(GetStats().GetCurrentPlayerIndex()));
    DrawFrame();
    return Front<CNewGameOptionsWindow>();
  }
  // "Change" clicked and the list drawn: its rows; what it read and kept.
  std::vector<std::string> OpenTheList(int64_t* read, int64_t* kept) {
    auto* options = Front<CNewGameOptionsWindow>();
    if (!options) return {};
    const int64_t readBefore = testsupport::BytesReadByProcess();
    const int64_t heldBefore = testsupport::AllocatedBytes();
    testing::internal::CaptureStderr();
    Click(options->GetChangeButton());
    DrawFrame();
    m_Told += testing::internal::GetCapturedStderr();
    *read = testsupport::BytesReadByProcess() - readBefore;
    *kept = testsupport::AllocatedBytes() - heldBefore;
    std::vector<std::string> rows;
    auto* sets = dynamic_cast<CSelectRoundSetWindow*>(Root()->FindChildByText("Select Round Set"));
    if (!sets) {
      for (CJWindow* w = Root()->GetFirstChild(); w && !sets; w = w->GetNextSibling())
        sets = dynamic_cast<CSelectRoundSetWindow*>(w);
    }
    if (!sets) return rows;
    m_Sets = sets;
    for (uint32_t i = 0; i < sets->GetRows().GetCount(); ++i) rows.emplace_back(sets->GetRows().GetItemName(i));
    return rows;
  }

  std::string m_Told;
  CSelectRoundSetWindow* m_Sets = nullptr;
};

}  // namespace

TEST_F(RoundSetListsCostTest, TwentyLinksToALargeSetAreListedByTheirHeadsAndNoneIsKept) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  const std::string set = LargeSet(46000);
  ASSERT_GT(static_cast<int64_t>(set.size()), 4 * kMB);
  m_Game.WriteFile("large set", set);
  Link(fs::path(m_Game.path()) / "large set", "Large", kLinks);

  // What the lists may read of sets to check them is spent: the set is
  // past it, as a set of 42 MB is (the start lists it unread).
  CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked = kRoundSetCheckBudget;
  ASSERT_NE(OpenNewGameOptions(), nullptr) << m_Told;
  EXPECT_NE(m_Told.find("./Rounds/Large 0.VantorelKV: not read yet"), std::string::npos) << m_Told;
  int64_t read = 0, kept = 0;
  const std::vector<std::string> rows = OpenTheList(&read, &kept);
  ASSERT_NE(m_Sets, nullptr);
  EXPECT_LE(read, kListReadsAtMost + kLinks * 2 * kHeadBytes) << "bytes read by opening the list";
  EXPECT_LE(kept, kListKeepsAtMost) << "bytes kept by the game once the list is drawn";
  int large = 0;
  for (const std::string& row : rows) {
    EXPECT_NE(row.rfind("\t", 0), 0u) << "a row with no name";
    if (row.rfind("Large\t", 0) == 0) {
      ++large;
      EXPECT_EQ(row, "Large\t?\t?") << "one round: no count in its head";
    }
  }
  EXPECT_EQ(large, kLinks);
  CRoundSetCatalog& catalog = GetRoundSetList();
  for (int i = 0; i < kLinks; ++i) {
    const int32_t index = catalog.VirtualArray_Find(("./Rounds/Large " + std::to_string(i)).c_str());
    ASSERT_GE(index, 0);
    EXPECT_FALSE(catalog.IsItemLoaded(static_cast<uint32_t>(index))) << "Large " << i << " not loaded by the list";
  }

  // Chosen, the set is read whole, and the options show it.
  const int32_t chosen = catalog.VirtualArray_Find("./Rounds/Large 7");
  const int32_t row = m_Sets->GetRows().FindValue(chosen);
  ASSERT_GE(row, 0);
  m_Sets->GetList()->SelectItem(static_cast<ListElement>(row), false);
  m_Sets->Select();
  Step(2);
  EXPECT_EQ(GetStats().GetRoundSet(), chosen);
  EXPECT_TRUE(catalog.IsItemLoaded(static_cast<uint32_t>(chosen)));
}

TEST_F(RoundSetListsCostTest, TwoHundredLinksToASetThatDoesNotReadAreInNoRow) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  // 63 MB past what the start reads of sets to list them, whose head
  // already shows it does not read: nothing after its class line but
  // zeros (a sparse file).
  const fs::path bad = fs::path(m_Game.path()) / "bad set";
  m_Game.WriteFile("bad set", "CRoundSetUserMade\r\nAuthor=x\r\n");
  fs::resize_file(bad, 63 * kMB);
  constexpr int kBadLinks = 200;
  Link(bad, "Bad", kBadLinks);
  m_Game.WriteFile("Rounds/Good.VantorelKV", LargeSet(2));

  ASSERT_NE(OpenNewGameOptions(), nullptr) << m_Told;
  int64_t read = 0, kept = 0;
  const std::vector<std::string> rows = OpenTheList(&read, &kept);
  ASSERT_NE(m_Sets, nullptr);
  EXPECT_LE(read, kListReadsAtMost + kBadLinks * 2 * kHeadBytes) << "bytes read by opening the list";
  EXPECT_LE(kept, kListKeepsAtMost) << "bytes kept by the game once the list is drawn";
  bool good = false;
  for (const std::string& row : rows) {
    EXPECT_NE(row.rfind("\t", 0), 0u) << "a row with no name";
    EXPECT_EQ(row.find("Bad"), std::string::npos) << row;
    good = good || row == "Large\t1\t1";
  }
  EXPECT_TRUE(good) << "the good set is listed";
  // Each moved aside and named once, on the error output and in front of
  // the list.
  const std::string first =
      "./Rounds/Bad 0.VantorelKV: line 2: the class line \"CRoundSetUserMade\" is not followed by a line \"{\"";
  EXPECT_NE(m_Told.find(first), std::string::npos) << m_Told.substr(0, 4000);
  EXPECT_EQ(m_Told.find(first), m_Told.rfind(first)) << "once";
  EXPECT_TRUE(fs::exists(fs::path(m_Game.path()) / "Rounds/Bad 199.VantorelKV damaged 00"));
  Step(2);
  auto* box = Front<CJMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetText(), "Round Set Not Read");
}

TEST_F(RoundSetListsCostTest, ASetThatDoesNotReadWhenChosenIsNamedAndTheChoiceStays) {
  // Damaged past its head: listed, and refused when it is read whole.
  const std::string whole = LargeSet(1000);
  const std::string cut = whole.substr(0, whole.size() / 2);
  m_Game.WriteFile("Rounds/Cut.VantorelKV", cut);
  CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked = kRoundSetCheckBudget;
  ASSERT_NE(OpenNewGameOptions(), nullptr) << m_Told;
  const int32_t before = GetStats().GetRoundSet();
  int64_t read = 0, kept = 0;
  const std::vector<std::string> rows = OpenTheList(&read, &kept);
  ASSERT_NE(m_Sets, nullptr);
  const int32_t set = GetRoundSetList().VirtualArray_Find("./Rounds/Cut");
  const int32_t row = m_Sets->GetRows().FindValue(set);
  ASSERT_GE(row, 0) << "listed by its head";
  EXPECT_EQ(std::string(m_Sets->GetRows().GetItemName(static_cast<uint32_t>(row))), "Large\t?\t?");

  testing::internal::CaptureStderr();
  m_Sets->GetList()->SelectItem(static_cast<ListElement>(row), false);
  m_Sets->Select();
  Step(2);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("./Rounds/Cut.VantorelKV: line "), std::string::npos) << told;
  EXPECT_EQ(GetStats().GetRoundSet(), before) << "the choice in use stays";
  EXPECT_LT(m_Sets->GetRows().FindValue(set), 0) << "its row is gone";
  auto* box = Front<CJMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetText(), "Round Set Not Read");
  EXPECT_EQ(m_Game.ReadFile("Rounds/Cut.VantorelKV damaged 00"), cut) << "kept byte for byte";
}

}  // namespace gameapp
