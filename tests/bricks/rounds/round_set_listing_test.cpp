// What the round-set lists show of the player's sets: a large set from the
// head of its file, at a cost that does not grow with its size and with
// nothing of it kept; a set whose head does not read in no row, moved aside
// and named; one damaged past its head shown, and refused when it loads;
// every set the loader reads shown.
#include "bricks/rounds/round_set_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "game/gameplay_context.h"
#include "tests/bricks/game_folder.h"
#include "tests/support/allocated_bytes.h"
#include "tests/support/bytes_read.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/text_forms.h"

namespace {

namespace fs = std::filesystem;

// A set of the player's own whose rounds hold that many bricks each, as the
// editor saves it (a count before the rounds when there are two or more).
std::string BrickSet(const std::string& displayName, int rounds, int bricks) {
  std::string text = "CRoundSetUserMade\r\n{\r\n";
  if (!displayName.empty()) text += "\tDisplay Name=" + displayName + "\r\n";
  text += "\tAuthor=Someone\r\n\tRound List=Array\r\n\t{\r\n";
  if (rounds >= 2) text += "\t\tItem Count=" + std::to_string(rounds) + "\r\n";
  for (int r = 0; r < rounds; ++r) {
    text += "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array\r\n\t\t\t{\r\n";
    if (bricks >= 2) text += "\t\t\t\tItem Count=" + std::to_string(bricks) + "\r\n";
    for (int b = 0; b < bricks; ++b) {
      text += "\t\t\t\tBrick=CBrickNormal\r\n\t\t\t\t{\r\n\t\t\t\t\tBrick Position=" + std::to_string(b % 997) +
              ".000000," + std::to_string(b / 997) + ".000000\r\n\t\t\t\t}\r\n";
    }
    text += "\t\t\t}\r\n\t\t}\r\n";
  }
  return text + "\t}\r\n}\r\n";
}

using testsupport::Packed;
using testsupport::SixteenBit;

// Letters that do not pack: a text of `count` of them packs to more than
// half its size.
std::string Scrambled(size_t count) {
  std::string text;
  uint32_t state = 12345;
  while (text.size() < count) {
    state = state * 1103515245u + 12345u;
    text += static_cast<char>('a' + (state >> 16) % 26);
  }
  return text;
}

// A large set: far more than a list reads of it.
constexpr int kLargeBricks = 5000;

// The set with its rounds' count line claiming `count`.
std::string ClaimingRounds(std::string text, const std::string& count) {
  const size_t at = text.find("\t\tItem Count=");
  text.replace(at, text.find("\r\n", at) - at, "\t\tItem Count=" + count);
  return text;
}

class RoundSetListingTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Data("Resources/Sets/Alpha.VantorelKV",
         "CRoundSetSeparateFiles\r\n{\r\n\tDisplay Name=Alpha Set\r\n\tRound List=Array\r\n\t{\r\n\t}\r\n}\r\n");
    Mount();
  }
  CRoundSetCatalog& List() { return GetRoundSetList(); }
  // The entry of the set written as "Rounds/<file>.VantorelKV".
  int32_t Entry(const char* file) { return List().VirtualArray_Find((std::string("./Rounds/") + file).c_str()); }
  // The catalog enumerated again over the files written, its budget for
  // checking the player's sets spent: they are listed without being read.
  void EnumeratePastTheBudget() {
    CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked = kRoundSetCheckBudget;
    testing::internal::CaptureStderr();
    List().Setup(nullptr, "Resources", 0);
    List().EnsureEnumerated();
    testing::internal::GetCapturedStderr();
  }
};

}  // namespace

TEST_F(RoundSetListingTest, ALargeSetIsShownFromItsHeadAndNothingOfItIsKept) {
  ASSERT_GE(testsupport::BytesReadByProcess(), 0) << "the system does not count the bytes a process reads";
  const std::string three = BrickSet("Big Vantorel", 3, kLargeBricks);
  const std::string one = BrickSet("", 1, 3 * kLargeBricks);
  const struct {
    const char* file;
    std::string bytes;
    const char* name;
    int64_t rounds;  // -1: not counted
  } cases[] = {
      {"Three", three, "Big Caskwel", 3},
      {"Three Packed", Packed(three), "Big Caskwel", 3},
      // One round: no count is written, and the rest of the file is not read.
      {"One", one, "One", -1},
      {"One Packed", Packed(one), "One Packed", -1},
      // A set that fits in the head is read whole: its rounds are counted.
      {"Small", BrickSet("", 1, 2), "Small", 1},
      {"Small Packed", Packed(BrickSet("Tiny", 2, 3)), "Tiny", 2},
      // A count the file could not hold is no count.
      {"Claims Too Many", ClaimingRounds(three, "999999999"), "Big Caskwel", -1},
      {"Claims Past Int", ClaimingRounds(three, "99999999999"), "Big Caskwel", -1},
      {"Claims Too Many Packed", Packed(ClaimingRounds(three, "999999999")), "Big Caskwel", -1},
  };
  for (const auto& c : cases) m_Game.WriteFile(std::string("Rounds/") + c.file + ".VantorelKV", c.bytes);
  EnumeratePastTheBudget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t index = List().VirtualArray_Find((std::string("./Rounds/") + c.file).c_str());
    ASSERT_GE(index, 0);
    ASSERT_FALSE(List().IsItemLoaded(static_cast<uint32_t>(index)));
    const int64_t readBefore = testsupport::BytesReadByProcess();
    const int64_t heldBefore = testsupport::AllocatedBytes();
    const RoundSetListing row = ListRoundSet(List(), static_cast<uint32_t>(index));
    const int64_t read = testsupport::BytesReadByProcess() - readBefore;
    const int64_t kept = testsupport::AllocatedBytes() - heldBefore;
    EXPECT_TRUE(row.shown);
    EXPECT_STREQ(row.name.GetText(), c.name);
    EXPECT_EQ(row.rounds, c.rounds);
    EXPECT_LE(read, 2 * int64_t{kRoundSetHeadBytes}) << "bytes read of a set of " << c.bytes.size();
    EXPECT_LE(kept, int64_t{kRoundSetHeadBytes}) << "bytes kept";
    EXPECT_FALSE(List().IsItemLoaded(static_cast<uint32_t>(index))) << "not loaded by its row";
  }
  // The large set is read whole when it is chosen or played.
  const int32_t three_index = List().VirtualArray_Find("./Rounds/Three");
  CRoundSet* set = List().GetItem(three_index);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetRoundCount(), 3u);
  const RoundSetListing loaded = ListRoundSet(List(), static_cast<uint32_t>(three_index));
  EXPECT_STREQ(loaded.name.GetText(), "Big Caskwel");
  EXPECT_EQ(loaded.rounds, 3);
  // A shipped set is shown as the catalog loads it.
  const RoundSetListing alpha = ListRoundSet(List(), static_cast<uint32_t>(List().VirtualArray_Find("Sets/Alpha")));
  EXPECT_TRUE(alpha.shown);
  EXPECT_STREQ(alpha.name.GetText(), "Alpha Set");
  EXPECT_EQ(alpha.rounds, 0);
}

TEST_F(RoundSetListingTest, ASetWhoseHeadDoesNotReadIsInNoRowMovedAsideAndNamedOnce) {
  const std::string good = BrickSet("Good", 2, kLargeBricks);
  std::string damagedHead = Packed(good);
  for (size_t i = 20; i < 60; ++i) damagedHead[i] = static_cast<char>(0xA5);
  // Whole in the head, its block's check value wrong: the loader refuses
  // it. Its packed bytes end a few bytes into a new 4 KB piece, so all its
  // text comes out before the check value is read.
  std::string damagedCheck;
  for (size_t letters = 12000; letters < kRoundSetHeadBytes; ++letters) {
    damagedCheck = Packed(BrickSet("Check " + Scrambled(letters), 2, 3));
    if ((damagedCheck.size() - 9) % 4096 - 1 < 4) break;
  }
  ASSERT_LT((damagedCheck.size() - 9) % 4096 - 1, 4u);
  damagedCheck.back() = static_cast<char>(damagedCheck.back() ^ 0x5A);
  // A brick array's count that the bricks after it do not bear out, in the
  // head of a longer file.
  std::string badCount = BrickSet("Bad Count", 2, 2);
  badCount.replace(badCount.find("Item Count=2", badCount.find("Bricks")), 12, "Item Count=3");
  badCount += std::string(3 * kRoundSetHeadBytes, '\n');
  const struct {
    const char* file;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"A Round", "CBrickLayout\r\n{\r\n" + good.substr(good.find("\tAuthor")),
       "holds a CBrickLayout, not a CRoundSet"},
      {"No Block", "CRoundSetUserMade\r\nAuthor=x\r\n" + good,
       "line 2: the class line \"CRoundSetUserMade\" is not followed"},
      // The line that is no "{" the head's last: the head holds the fault.
      {"No Block Then Zeros", "CRoundSetUserMade\r\nAuthor=x\r\n" + std::string(2 * kRoundSetHeadBytes, '\0'),
       "line 2: the class line \"CRoundSetUserMade\" is not followed"},
      {"Packed Head Damaged", damagedHead, "cannot be read: "},
      {"Packed Check Damaged", damagedCheck, "cannot be read: "},
      {"Count In Head", badCount, "the array \"Bricks\" declares 3 items, but 2 follow"},
  };
  for (const auto& c : cases) m_Game.WriteFile(std::string("Rounds/") + c.file + ".VantorelKV", c.bytes);
  EnumeratePastTheBudget();
  for (const auto& c : cases) ASSERT_GE(List().VirtualArray_Find((std::string("./Rounds/") + c.file).c_str()), 0);
  ASSERT_TRUE(TakeUnreadableRoundSetReports().empty());

  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t index = List().VirtualArray_Find((std::string("./Rounds/") + c.file).c_str());
    testing::internal::CaptureStderr();
    const auto report = testsupport::CaptureFatal([&] {
      EXPECT_FALSE(ListRoundSet(List(), static_cast<uint32_t>(index)).shown);
      EXPECT_FALSE(ListRoundSet(List(), static_cast<uint32_t>(index)).shown) << "nor the next time";
    });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(report.exited) << report.text;
    const std::vector<CString> reports = TakeUnreadableRoundSetReports();
    ASSERT_EQ(reports.size(), 1u) << told;
    const std::string named = reports[0].GetText();
    const std::string relative = std::string("Rounds/") + c.file + ".VantorelKV";
    EXPECT_EQ(named.rfind("./" + relative + ": ", 0), 0u) << named;
    EXPECT_NE(named.find(c.problem), std::string::npos) << named;
    EXPECT_NE(told.find("The round set is left out of the lists"), std::string::npos) << told;
    EXPECT_TRUE(fs::exists(fs::path(m_Game.path()) / (relative + " damaged 00"))) << "kept";
    EXPECT_FALSE(fs::exists(fs::path(m_Game.path()) / relative));
    EXPECT_EQ(List().GetItem(index), nullptr) << "its entry stays empty";
  }
}

TEST_F(RoundSetListingTest, ASetDamagedPastItsHeadIsShownAndRefusedWhenItLoads) {
  const std::string good = BrickSet("Cut", 2, kLargeBricks);
  const std::string cut = good.substr(0, good.size() / 2);
  m_Game.WriteFile("Rounds/Cut.VantorelKV", cut);
  // Zeros past the head, as a sparse file: a line is read up to its first
  // NUL, so the head is blank lines, and a class line may follow them.
  const fs::path zeros = fs::path(m_Game.path()) / "Rounds" / "Zeros.VantorelKV";
  std::fclose(std::fopen(zeros.c_str(), "wb"));
  fs::resize_file(zeros, 8u << 20);
  const struct {
    const char* file;
    const char* name;
    int64_t rounds;
    const char* problem;
  } cases[] = {
      {"Cut", "Cut", 2, "line "},
      {"Zeros", "Zeros", -1, "empty: "},
  };
  EnumeratePastTheBudget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t index = Entry(c.file);
    ASSERT_GE(index, 0);
    const RoundSetListing row = ListRoundSet(List(), static_cast<uint32_t>(index));
    EXPECT_TRUE(row.shown);
    EXPECT_STREQ(row.name.GetText(), c.name);
    EXPECT_EQ(row.rounds, c.rounds);

    testing::internal::CaptureStderr();
    EXPECT_EQ(List().GetItem(index), nullptr);
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string relative = std::string("Rounds/") + c.file + ".VantorelKV";
    EXPECT_NE(told.find("./" + relative + ": " + c.problem), std::string::npos) << told;
    EXPECT_NE(told.find("The round set cannot be played"), std::string::npos) << told;
    TakeUnreadableRoundSetReports();
    EXPECT_FALSE(ListRoundSet(List(), static_cast<uint32_t>(index)).shown) << "no blank row after";
    EXPECT_TRUE(fs::exists(fs::path(m_Game.path()) / (relative + " damaged 00"))) << "kept";
  }
  EXPECT_EQ(m_Game.ReadFile("Rounds/Cut.VantorelKV damaged 00"), cut);
}

// Whatever the loader reads, a list shows: 16-bit text (plain or packed,
// whole or from its head) and a set after more blank lines than the head
// holds; each then loads with the rounds its row showed.
TEST_F(RoundSetListingTest, ASetTheLoaderReadsIsShownAndLoads) {
  std::string blanks;
  while (blanks.size() < 2 * kRoundSetHeadBytes) blanks += " \t\r\n\r\n";
  const struct {
    const char* file;
    std::string bytes;
    const char* name;
    int64_t rounds;  // as shown; -1: not counted
    uint32_t loaded;
  } cases[] = {
      {"Wide", SixteenBit(BrickSet("Wide Set", 2, 3)), "Wide Set", 2, 2},
      {"Wide Packed", Packed(SixteenBit(BrickSet("Wide Packed Set", 3, 2))), "Wide Packed Set", 3, 3},
      {"Wide Large", SixteenBit(BrickSet("Wide Large Set", 2, kLargeBricks / 4)), "Wide Large Set", 2, 2},
      {"After Blanks", blanks + BrickSet("Late Set", 2, 2), "After Blanks", -1, 2},
      {"After Blanks Packed", Packed(blanks + BrickSet("Late Set", 3, 2)), "After Blanks Packed", -1, 3},
  };
  for (const auto& c : cases) m_Game.WriteFile(std::string("Rounds/") + c.file + ".VantorelKV", c.bytes);
  EnumeratePastTheBudget();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int32_t index = Entry(c.file);
    ASSERT_GE(index, 0);
    testing::internal::CaptureStderr();
    const RoundSetListing row = ListRoundSet(List(), static_cast<uint32_t>(index));
    CRoundSet* set = row.shown ? List().GetItem(index) : nullptr;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(row.shown) << told;
    EXPECT_STREQ(row.name.GetText(), c.name);
    EXPECT_EQ(row.rounds, c.rounds);
    ASSERT_NE(set, nullptr) << told;
    EXPECT_EQ(set->GetRoundCount(), c.loaded);
  }
  EXPECT_TRUE(TakeUnreadableRoundSetReports().empty());
}

// What the enumeration may read to check the player's sets counts a packed
// set by what it unpacks to: one of a few kilobytes on the disk that
// unpacks past the budget is listed unread, like a large plain one.
TEST_F(RoundSetListingTest, APackedSetCostsTheCheckWhatItUnpacksTo) {
  const std::string small = BrickSet("Small", 2, 3);
  const std::string large = small + std::string(kRoundSetCheckBudget + (1 << 20), '\n');
  const std::string packed = Packed(large);
  ASSERT_LT(packed.size(), 256u * 1024);
  m_Game.WriteFile("Rounds/Packed Large.VantorelKV", packed);
  m_Game.WriteFile("Rounds/Packed Small.VantorelKV", Packed(small));
  CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked = 0;
  testing::internal::CaptureStderr();
  List().Setup(nullptr, "Resources", 0);
  List().EnsureEnumerated();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("./Rounds/Packed Large.VantorelKV: not read yet: it unpacks to 17 MB, past what the game "
                      "reads of round sets to list them (16 MB in all)"),
            std::string::npos)
      << told;
  EXPECT_EQ(CGameplayContext::Current().m_UnreadableRoundSets.bytesChecked, static_cast<int64_t>(small.size()))
      << "only the small set was read, counted by its text";
  EXPECT_GE(List().VirtualArray_Find("./Rounds/Packed Large"), 0) << "listed";
  EXPECT_GE(List().VirtualArray_Find("./Rounds/Packed Small"), 0);
}
