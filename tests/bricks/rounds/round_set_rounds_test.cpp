// Round sets: their rounds (get, insert, remove, swap), ring limits, the
// display name, new player's sets: made from "Template", saved compressed
// below "Rounds/", names checked, a failed save reported and dropped; and
// player's sets that do not read, left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file.h"
#include "objects/object_files/save_hooks.h"
#include "platform/desktop/dialog.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/bricks/rounds/round_fixtures.h"
#include "tests/support/fatal_capture.h"

namespace bricktest {
namespace {

// Statistics that remember what a new set asks of them.
class CTestStatistics : public CRoundSetStatistics {
 public:
  int32_t GetSelectedRoundSet() override { return selected; }
  uint32_t GetHighestRoundCompleted(int32_t index) override { return index == set ? highest : 0; }
  void SetHighestRoundCompleted(int32_t index, uint32_t round) override {
    set = index;
    highest = round;
  }
  bool SaveStats() override {
    ++saves;
    return true;
  }

  int32_t selected = 0;
  int32_t set = -1;
  uint32_t highest = 0;
  int saves = 0;
};

std::string SeparateSet(const char* displayName, const std::vector<const char*>& rounds) {
  std::string text =
      std::string("CRoundSetSeparateFiles\r\n{\r\n\tDisplay Name=") + displayName + "\r\n\tRound List=Array\r\n\t{\r\n";
  for (const char* round : rounds) text += std::string("\t\tRound=") + round + "\r\n";
  return text + "\t}\r\n}\r\n";
}

class RoundSetRoundsTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    SetRoundSetStatistics(&m_Stats);
    platform::TakeCapturedBoxes();
  }

  // Rounds "Rounds/R00" .. "Rounds/R11" and "Template" (a note and one
  // brick), and the sets named.
  void SetUpSets(const std::vector<std::pair<std::string, std::string>>& sets, const char* firstNote) {
    for (const auto& set : sets) Data("Resources/" + set.first + ".VantorelKV", set.second);
    std::vector<std::pair<std::string, std::string>> rounds;
    for (int i = 0; i < 12; ++i) {
      char name[8];
      std::snprintf(name, sizeof(name), "R%02d", i);
      rounds.push_back({name, RoundText(i == 0 ? std::string("\tNote 1=") + firstNote + "\r\n" : "", {})});
    }
    rounds.push_back(
        {"Template", RoundText("\tNote 1=template\r\n", {BrickEntry("CBaseTestBrick", "t", 100, 100, "B Test")})});
    SetUpRounds(rounds);
  }

  CRoundSet* Set(const char* name) {
    const int32_t index = GetRoundSetList().VirtualArray_Find(name);
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? GetRoundSetList().GetItem(index) : nullptr;
  }

  static std::vector<const char*> Twelve() {
    return {"Rounds/R00", "Rounds/R01", "Rounds/R02", "Rounds/R03", "Rounds/R04", "Rounds/R05",
            "Rounds/R06", "Rounds/R07", "Rounds/R08", "Rounds/R09", "Rounds/R10", "Rounds/R11"};
  }

  CTestStatistics m_Stats;
};

TEST_F(RoundSetRoundsTest, RingLimitsFollowTheFirstRoundsNote) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"no RINGS in this set", 55}, {"No Rings", 55}, {"No Ring", 60}, {"Rings: none", 60}, {"", 60}};
  for (const auto& [note, rings] : cases) {
    SetUpSets({{"Twelve", SeparateSet("Twelve", Twelve())}}, note);
    CRoundSet* set = Set("Twelve");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetRoundCount(), 12u);
    EXPECT_EQ(set->GetMaxRings(), rings) << note;
    GetRoundSetList().DeleteAllItems();
    GetBrickLayoutList().DeleteAllItems();
  }
}

TEST_F(RoundSetRoundsTest, SeparateFileSetsInsertClampedAndIgnoreRemovesPastTheEnd) {
  SetUpSets({{"Twelve", SeparateSet("", Twelve())}}, "");
  auto* set = static_cast<CRoundSetSeparateFiles*>(Set("Twelve"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetRound(3), GetBrickLayoutList().GetItem(GetBrickLayoutList().VirtualArray_Find("Rounds/R03")));
  EXPECT_EQ(set->GetRoundOwner(3), set->GetRound(3)) << "a round file saves itself";

  set->InsertRound(50);
  ASSERT_EQ(set->GetRoundCount(), 13u);
  EXPECT_EQ(set->m_RoundIndexArray[12], set->m_RoundIndexArray[0]) << "appended, naming the first round";
  set->RemoveRound(13);
  EXPECT_EQ(set->GetRoundCount(), 13u);
  set->RemoveRound(12);
  set->SwapRounds(0, 11);
  EXPECT_EQ(set->GetRound(0), Round("Rounds/R11"));
  EXPECT_EQ(set->GetRound(11), Round("Rounds/R00"));
  set->SwapRounds(0, 12);
  EXPECT_EQ(set->GetRound(0), Round("Rounds/R11")) << "an index past the end swaps nothing";
}

TEST_F(RoundSetRoundsTest, DisplayNamesFallBackToTheFileNameAndSayCaskwel) {
  SetUpSets({{"Sets/Vantorel Vantorel", SeparateSet("", {})}, {"Named", SeparateSet("Best of Vantorel", {})}}, "");
  CString name;
  EXPECT_STREQ(Set("Sets/Vantorel Vantorel")->GetDisplayName(name).GetText(), "Caskwel Caskwel");
  EXPECT_STREQ(Set("Named")->GetDisplayName(name).GetText(), "Best of Caskwel");
}

TEST_F(RoundSetRoundsTest, ANewPlayersSetHoldsTenTemplateCopiesSavedCompressedAndOpensEveryRound) {
  SetUpSets({}, "");
  ASSERT_TRUE(CreateUserRoundSetFile(CString("./Rounds/Mine.VantorelKV")));
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());

  const std::string stored = m_Game.ReadFile("Rounds/Mine.VantorelKV");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], '\x01') << "one compressed block";

  const int32_t index = GetRoundSetList().VirtualArray_Find("./Rounds/Mine");
  ASSERT_GE(index, 0);
  auto* set = dynamic_cast<CRoundSetUserMade*>(GetRoundSetList().GetItem(index));
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->GetRoundCount(), 10u);
  CBrickLayout* templateRound = Round("Template");
  for (uint32_t i = 0; i < 10; ++i) {
    CBrickLayout* round = set->GetRound(i);
    ASSERT_NE(round, nullptr);
    EXPECT_NE(round, templateRound);
    EXPECT_STREQ(round->m_Notes[0].GetText(), "template");
    EXPECT_EQ(round->GetBrickCount(), 1u);
    EXPECT_EQ(set->GetRoundOwner(i), set) << "the set's file holds its rounds";
  }
  EXPECT_NE(set->GetRound(0), set->GetRound(1)) << "separate copies";

  EXPECT_EQ(m_Stats.set, index);
  EXPECT_EQ(m_Stats.highest, 999u);
  EXPECT_EQ(m_Stats.saves, 1);

  // The file loads back with its ten rounds.
  GetRoundSetList().Setup(nullptr, "Resources", 0);
  auto* loaded = dynamic_cast<CRoundSetUserMade*>(Set("./Rounds/Mine"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetRoundCount(), 10u);

  // The editor's inserts copy "Template" too, clamped to the count; removes
  // past the end do nothing.
  loaded->InsertRound(50);
  EXPECT_EQ(loaded->GetRoundCount(), 11u);
  EXPECT_STREQ(loaded->GetRound(10)->m_Notes[0].GetText(), "template");
  loaded->RemoveRound(11);
  EXPECT_EQ(loaded->GetRoundCount(), 11u);
}

// The box names the set and gives the system's reason: a file where the
// players' folder should be, a full disk.
TEST_F(RoundSetRoundsTest, AFailedSaveIsShownWithItsReasonAndLeavesNoSetBehind) {
  SetUpSets({}, "");
  const uint32_t before = GetRoundSetList().GetCount();
  m_Game.WriteFile("Rounds", "not a folder");
  EXPECT_FALSE(CreateUserRoundSetFile(CString("./Rounds/Blocked.VantorelKV")));
  auto boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "The round set \"./Rounds/Blocked.VantorelKV\" could not be saved: Not a directory.");
  EXPECT_EQ(m_Game.ReadFile("Rounds"), "not a folder");
  EXPECT_EQ(GetRoundSetList().GetCount(), before);

  std::filesystem::remove(m_Game / "Rounds");
  platform::SimulateDiskFullAfter(0);
  EXPECT_FALSE(CreateUserRoundSetFile(CString("./Rounds/Full %r.VantorelKV")));
  platform::SimulateDiskFullAfter(-1);
  boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The round set \"./Rounds/Full %r.VantorelKV\" could not be saved: No space left on device.");
  EXPECT_FALSE(m_Game.Exists("Rounds/Full %r.VantorelKV"));
  EXPECT_EQ(GetRoundSetList().GetCount(), before);
  EXPECT_LT(GetRoundSetList().VirtualArray_Find("./Rounds/Blocked"), 0);
  EXPECT_EQ(m_Stats.set, -1) << "no statistics for a set that is not on disk";
  EXPECT_EQ(m_Stats.saves, 0);
}

TEST_F(RoundSetRoundsTest, NamesThatAreNotPlainFileNamesAreRefused) {
  SetUpSets({}, "");
  const char* refused[] = {"",    ".",   "..",    "a/b",   "a\\b",  "..\\..\\evil", "tab\there", "new\nline",
                           "c:x", "a;b", "star*", "what?", "\"q\"", "<a>",          "pi|pe"};
  for (const char* name : refused) {
    EXPECT_FALSE(IsValidRoundSetName(CString(name))) << name;
    const std::string path = std::string("./Rounds/") + name + ".VantorelKV";
    EXPECT_FALSE(CreateUserRoundSetFile(CString(path.c_str()))) << name;
  }
  EXPECT_FALSE(IsValidRoundSetName(CString(std::string(kMaxRoundSetNameLength + 1, 'x').c_str())));
  EXPECT_TRUE(IsValidRoundSetName(CString(std::string(kMaxRoundSetNameLength, 'x').c_str())));
  EXPECT_TRUE(IsValidRoundSetName(CString("My Set 2 (hard)")));
  // Only the players' folder and the set kind are taken.
  EXPECT_FALSE(CreateUserRoundSetFile(CString("./Elsewhere/Mine.VantorelKV")));
  EXPECT_FALSE(CreateUserRoundSetFile(CString("./Rounds/Mine.txt")));
  EXPECT_FALSE(m_Game.Exists("Rounds/Mine.txt"));
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  EXPECT_EQ(m_Stats.saves, 0);
}

TEST_F(RoundSetRoundsTest, AnExistingSetIsNeverReplacedByANewOne) {
  SetUpSets({}, "");
  m_Game.WriteFile("Rounds/Mine.VantorelKV", "the player's own rounds");
  EXPECT_FALSE(CreateUserRoundSetFile(CString("./Rounds/Mine.VantorelKV")));
  EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), "the player's own rounds");
  EXPECT_EQ(m_Stats.saves, 0);
}

// A player's set whose file does not read locks no one out: it is left out
// of the catalog (no list shows it, nothing loads it), the reason is told
// once a run as objtool tells it, and the file stays as it was. The shipped
// set and the player's other sets still load.
TEST_F(RoundSetRoundsTest, PlayersSetsThatDoNotReadAreLeftOutToldOnceAndKept) {
  SetUpSets({{"Vantorel Tessaline Standard", SeparateSet("", Twelve())}}, "");
  ASSERT_TRUE(CreateUserRoundSetFile(CString("./Rounds/Good.VantorelKV")));
  const std::string good = m_Game.ReadFile("Rounds/Good.VantorelKV");
  const std::string text =
      "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Cut\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=CBrickLayout\r\n"
      "\t\t{\r\n\t\t\tNote 1=one\r\n\t\t}\r\n";
  const struct {
    const char* file;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"Cut", good.substr(0, good.size() / 2),
       "./Rounds/Cut.VantorelKV: cannot be read: its packed contents are damaged"},
      {"Cut Text", text,
       "./Rounds/Cut Text.VantorelKV: line 9: the file ends inside the block of CRoundSetUserMade: a closing \"}\" "
       "is missing"},
      {"Not A Set", RoundText("", {}), "./Rounds/Not A Set.VantorelKV: holds a CBrickLayout, not a CRoundSet"},
      {"Unknown Brick", text + "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array\r\n\t\t\t{\r\n\t\t\t\tBrick=C\r\n",
       "./Rounds/Unknown Brick.VantorelKV: holds something this game does not know or cannot use (the details are on "
       "the error output)"},
  };
  for (const auto& c : cases) m_Game.WriteFile(std::string("Rounds/") + c.file + ".VantorelKV", c.bytes);

  testing::internal::CaptureStderr();
  GetRoundSetList().Setup(nullptr, "Resources", 0);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < GetRoundSetList().GetCount(); ++i) names.emplace_back(GetRoundSetList().GetItemName(i));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(names, (std::vector<std::string>{"./Rounds/Good", "Vantorel Tessaline Standard"}));

  const std::vector<CString> reports = TakeUnreadableRoundSetReports();
  ASSERT_EQ(reports.size(), std::size(cases));
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    const std::string report = reports[i].GetText();
    EXPECT_EQ(report.substr(0, std::string(cases[i].problem).size()), cases[i].problem) << report;
    EXPECT_NE(told.find(report), std::string::npos) << "on the error output too";
    EXPECT_EQ(m_Game.ReadFile(std::string("Rounds/") + cases[i].file + ".VantorelKV damaged 00"), cases[i].bytes)
        << "the file is moved aside, kept byte for byte";
  }
  // The reader's own report is for whoever mends the file: on the error
  // output, not in the player's box.
  EXPECT_EQ(reports[3].Find(CString("Invalid class type")), -1) << reports[3].GetText();
  EXPECT_NE(told.find("Tried to use an unknown class \"C\""), std::string::npos) << told;

  // Every set left loads, without the fatal report.
  const auto report = testsupport::CaptureFatal([] { GetRoundSetList().LoadAll(); });
  EXPECT_FALSE(report.exited) << report.text;
  auto* mine = dynamic_cast<CRoundSetUserMade*>(Set("./Rounds/Good"));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->GetRoundCount(), 10u);
  EXPECT_EQ(GetStandardRoundSetIndex(), 1);

  // Told once: moved aside, the next enumeration no longer meets them.
  testing::internal::CaptureStderr();
  GetRoundSetList().Setup(nullptr, "Resources", 0);
  EXPECT_EQ(GetRoundSetList().GetCount(), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(TakeUnreadableRoundSetReports().empty());
  EXPECT_EQ(m_Game.ReadFile("Rounds/Cut.VantorelKV damaged 00"), cases[0].bytes);
}

// A player's set with text a hand put where it costs no meaning comes back
// whole; one with text the game does not write back, or a brick its load
// takes away, is kept as it was beside it at the first save, told once. A
// second load and save changes no byte and keeps nothing more.
TEST_F(RoundSetRoundsTest, APlayersSetComesBackWholeOrIsKeptAsItWasOnce) {
  SetUpSets({{"Vantorel Tessaline Standard", SeparateSet("", Twelve())}}, "");
  const std::string first = BrickEntry("CBaseTestBrick", "first", 100, 100, "B Test");
  const std::string second = BrickEntry("CBaseTestBrick", "second", 200, 100, "B Test");
  const std::string two = "\t\tItem Count=2\r\n";
  const std::string noStyle =
      "\t\tBrick=CBaseTestBrick\r\n\t\t{\r\n\t\t\tName=lost\r\n\t\t\tBrick Position=300,100\r\n"
      "\t\t\tMy Brick Key=7\r\n\t\t}\r\n";
  const struct {
    const char* what;
    std::string head;  // lines of the round before its bricks
    std::vector<std::string> bricks;
    uint32_t bricksRead;
    bool keptAsItWas;
    const char* told;  // what the player is told of the first text not written back
  } cases[] = {
      {"a blank line between two bricks", "", {two, first, "\r\n", second}, 2, false, ""},
      {"text in an array of power-ups",
       "\tDisallowed Power-Ups=Array\r\n\t{\r\n\t\tMy Array Note=inside the array\r\n\t\tNo guns here\r\n\t}\r\n",
       {first},
       1,
       true,
       "the key \"My Array Note\" in the array \"Disallowed Power-Ups\""},
      {"a brick with no style sheet",
       "",
       {two, first, noStyle},
       1,
       true,
       "a brick with no style sheet (brick 2 of the round, at 300,100), which is removed"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string name = "Mine " + std::to_string(i);
    const std::string file = "Rounds/" + name + ".VantorelKV";
    const std::string round = RoundText(c.head, c.bricks);
    const std::string text = "CRoundSetUserMade\r\n{\r\n\tDisplay Name=" + name +
                             "\r\n\tRound List=Array\r\n\t{\r\n\t\tRound=" + round + "\t}\r\n}\r\n";
    m_Game.WriteFile(file, text);
    GetRoundSetList().Setup(nullptr, "Resources", 0);
    EXPECT_TRUE(TakeUnreadableRoundSetReports().empty());
    CRoundSet* set = Set(("./Rounds/" + name).c_str());
    ASSERT_NE(set, nullptr) << "listed";
    ASSERT_NE(set->GetRound(0), nullptr);
    EXPECT_EQ(set->GetRound(0)->GetBrickCount(), c.bricksRead);
    // It plays: its bricks go on the playfield.
    set->GetRound(0)->BuildPlayfieldForPlay(m_Playfield, true);
    EXPECT_EQ(m_Playfield->m_BrickList.Count(), c.bricksRead);
    // A set holding what no save gives back is left as it is by its load.
    if (c.keptAsItWas) {
      EXPECT_EQ(m_Game.ReadFile(file), text);
    }
    platform::TakeCapturedBoxes();

    ASSERT_TRUE(SaveObject(set));
    const std::string saved = m_Game.ReadFile(file);
    CString path;
    ASSERT_TRUE(FindObjectFileName(set, path));
    CFile unpacked;
    ASSERT_TRUE(unpacked.Open(path.GetText(), FILE_COMPRESSED | FILE_READ | FILE_IN_MEMORY));
    std::string savedText(static_cast<size_t>(unpacked.GetSize()), '\0');
    savedText.resize(unpacked.Read(savedText.data(), savedText.size()));
    std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    const std::string copy = file + " as it was 00";
    if (c.keptAsItWas) {
      EXPECT_EQ(m_Game.ReadFile(copy), text) << "kept byte for byte";
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(name + ".VantorelKV as it was 00"), std::string::npos) << boxes[0].text;
      EXPECT_NE(boxes[0].text.find(c.told), std::string::npos) << boxes[0].text;
    } else {
      EXPECT_FALSE(m_Game.Exists(copy));
      EXPECT_TRUE(boxes.empty());
      EXPECT_NE(savedText.find("Name=first"), std::string::npos) << savedText;
      EXPECT_NE(savedText.find("Name=second"), std::string::npos) << savedText;
    }

    // Loaded and saved again: the same bytes, nothing kept, nothing said.
    const std::unique_ptr<CRoundSet> again(
        LoadPlayersRoundSet(path.GetText(), static_cast<uint32_t>(GetRoundSetList().GetOpenFlags())));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRound(0)->GetBrickCount(), c.bricksRead);
    EXPECT_TRUE(again->SaveToFile(path.GetText(), 0));
    EXPECT_EQ(m_Game.ReadFile(file), saved);
    EXPECT_FALSE(m_Game.Exists(file + " as it was 01"));
    EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  }
}

}  // namespace
}  // namespace bricktest
