// Receivers of enumerations and the folder play list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/folder_file_list.h"
#include "platform/desktop/dialog.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Each name goes in through AddFile, which asks the list whether it already holds the name. The
// result is ignored, so a refused repeat shows only in the counts the tests check.
void Report(CFileNameList& list, const std::vector<const char*>& names) {
  for (const char* n : names) AddFile(&list, n, 7, 0);
}

// Two of the four names differ from an earlier one only in letter case, so a receiver that ignores
// case ends with two entries while the counter reaches four.
TEST(FileNameReceivers, CounterCountsRepeatsOthersHoldANameOnce) {
  const std::vector<const char*> names = {"Music/a.ogg", "Music/B.ogg", "music/A.OGG", "Music/b.ogg"};
  CFileNameCounter counter;
  Report(counter, names);
  EXPECT_EQ(counter.Count(), 4);

  CFileNameCatalog catalog;
  Report(catalog, names);
  ASSERT_EQ(catalog.Count(), 2);
  EXPECT_STREQ(catalog.GetItemName(0), "Music/a.ogg");  // the first report wins
  EXPECT_STREQ(catalog.GetName(1).GetText(), "Music/B.ogg");
  EXPECT_EQ(catalog.GetItemName(2), nullptr);
  EXPECT_EQ(catalog.VirtualArray_Find("MUSIC/B.OGG"), 1);

  // Four slots of 16 bytes: a limit of 15 characters leaves one byte for the terminating zero. The
  // null third argument means no sizes are stored.
  char slots[4 * 16] = {};
  CFixedFileNameList fixed(15, slots, nullptr, 4, 16);
  Report(fixed, names);
  ASSERT_EQ(fixed.Count(), 2);
  EXPECT_STREQ(fixed.GetName(1), "Music/B.ogg");
}

TEST(FileNameReceivers, FixedSlotsStoreSizesAndDropNamesPastTheMaximum) {
  char names[3 * 8];
  char sizes[3 * 8];
  // Both buffers hold three slots but the list is told of two, so the '#' fill in the third slot
  // shows any write past the maximum.
  std::memset(names, '#', sizeof names);
  std::memset(sizes, '#', sizeof sizes);
  CFixedFileNameList list(7, names, sizes, 2, 8);
  // The four bytes of this size all differ, so a size stored short or in the wrong byte order
  // would not read back equal.
  EXPECT_TRUE(AddFile(&list, "one", 0x01020304, 0));
  EXPECT_TRUE(AddFile(&list, "two", 99, 0));
  AddFile(&list, "three", 5, 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_STREQ(names + 8, "two");
  EXPECT_EQ(names[16], '#');  // the third slot is untouched
  int32_t size = 0;
  // Sizes are spaced like the names, one per 8-byte slot, so entry 1 starts at byte 8 and not at
  // byte 4. Copying with memcpy avoids reading an int32_t from a char buffer that may not be
  // aligned for it.
  std::memcpy(&size, sizes + 8, 4);
  EXPECT_EQ(size, 99);
  std::memcpy(&size, sizes, 4);
  EXPECT_EQ(size, 0x01020304);
  EXPECT_EQ(sizes[16], '#');
}

TEST(FileNameReceivers, ANameTooLongForItsSlotIsFatal) {
  testsupport::FatalExitGuard exitGuard;
  std::vector<char> buffer(2 * 80);
  // An 80-byte slot holds 79 characters and the terminating zero, so these two names sit on either
  // side of the boundary.
  const std::string fits(79, 'f');
  const std::string too_long(80, 'x');
  // With the limit given, with no limit, and with a limit the slot cannot
  // hold (the slot still bounds the name).
  for (int limit : {79, 0, 200}) {
    CFixedFileNameList list(limit, buffer.data(), nullptr, 2, 80);
    AddFile(&list, fits.c_str(), 0, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetName(0), fits);
    EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
    const testsupport::FatalReport report =
        testsupport::CaptureFatal([&] { AddFile(&list, too_long.c_str(), 0, 0); });
    EXPECT_EQ(report.code, -1);
    const std::vector<platform::CapturedBox>& boxes = report.boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "\"ZuruZezez Explanation\" - Illegal file name");
    // The message says 79 on all three passes, even with a limit of 0 or 200, because here the
    // slot size decides.
    EXPECT_EQ(boxes[0].text, "\"" + too_long + "\" is an illegal file name because it is more than 79 characters long");
  }
}

// A game folder with loose music files; the base folder points at it.
class FolderList : public testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so the base folder must be set again to
  // that fixture's own m_Dir before "Music/" can be found.
  void SetUp() override {
    SetBaseFolder(m_Dir.path().c_str());
  }

  void MakeFiles(const std::vector<std::string>& names) {
    for (const std::string& n : names) m_Dir.WriteFile("Music/" + n, "x");
  }
  int Fill(CFolderFileList& list, int mode, const CFolderFileList::NameCompare& compare = nullptr) {
    CFileSpec spec;
    spec.Set("Music/", "ogg");
    return list.Fill(spec, mode, compare, 0);
  }
  // Each call moves the list on, so successive calls continue where the last one stopped. A null
  // name becomes "(null)" because a std::string must not be built from a null pointer.
  static std::vector<std::string> Take(CFolderFileList& list, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      const char* name = list.GetNext();
      out.push_back(name ? name : "(null)");
    }
    return out;
  }

  testsupport::TempDir m_Dir;
};

TEST_F(FolderList, AsFoundCyclesThroughTheNamesRelativeToTheFolder) {
  MakeFiles({"a.ogg", "b.ogg", "c.ogg", "skip.wav"});
  CFolderFileList list;
  ASSERT_EQ(Fill(list, CFolderFileList::kAsFound), 3);
  std::vector<std::string> round = Take(list, 3);
  // The order in which a folder is read is not fixed, so the names are compared sorted, while the
  // unsorted round is kept to check the repeat.
  std::vector<std::string> sorted = round;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"a.ogg", "b.ogg", "c.ogg"}));
  EXPECT_EQ(Take(list, 3), round);  // starts over in the same order
  EXPECT_EQ(list.GetLastPlayed(), round[2]);

  const std::string folder = "Music/";
  EXPECT_EQ(std::string(list.GetPath(0).GetText()), folder + list.GetName(0));
  EXPECT_EQ(std::string(list.GetFolderPath("x.ogg").GetText()), "Music/x.ogg");
  // GetNextPath takes its turn in the same cycle as GetNext: after two full rounds of three it
  // gives the first name again.
  EXPECT_EQ(std::string(list.GetNextPath().GetText()), folder + round[0]);

  ASSERT_NE(list.GetFolderTree(), nullptr);
  EXPECT_EQ(list.GetFolderTree()->GetChildCount(list.GetFolderTree()->GetRoot()), 3u);
}

TEST_F(FolderList, SortedModesAndAnEmptyFolder) {
  MakeFiles({"b.ogg", "C.ogg", "a.ogg"});
  CFolderFileList list;
  Fill(list, CFolderFileList::kSortedByName);
  // "C.ogg" comes last because letter case is ignored; by byte value 'C' would come before 'a'.
  // The fourth name shows the wrap to the start.
  EXPECT_EQ(Take(list, 4), (std::vector<std::string>{"a.ogg", "b.ogg", "C.ogg", "a.ogg"}));

  // Descending by the caller's comparison.
  Fill(list, CFolderFileList::kSortedByCaller, [&list](uint32_t a, uint32_t b) {
    // The comparison receives positions in the list, not names, so it must look the names up in
    // the list being filled. Negating the result turns the order round.
    return -CompareTextNoCase(list.GetName(a), list.GetName(b));
  });
  EXPECT_EQ(Take(list, 3), (std::vector<std::string>{"C.ogg", "b.ogg", "a.ogg"}));

  CFolderFileList empty;
  CFileSpec spec;
  spec.Set("Nothing/", "ogg");
  EXPECT_EQ(empty.Fill(spec, CFolderFileList::kShuffled, nullptr, 0), 0);
  EXPECT_EQ(empty.GetNext(), nullptr);
  EXPECT_EQ(empty.GetNext("a.ogg"), nullptr);
  EXPECT_TRUE(empty.GetNextPath().IsEmpty());
  EXPECT_EQ(empty.GetLastPlayed(), nullptr);
}

TEST_F(FolderList, AskedForNameComesNextWithoutRepeatingOthers) {
  MakeFiles({"a.ogg", "b.ogg", "c.ogg", "d.ogg"});
  CFolderFileList list;
  Fill(list, CFolderFileList::kSortedByName);

  // The name at the current position: the order stays.
  EXPECT_EQ(Take(list, 1), (std::vector<std::string>{"a.ogg"}));
  // The match ignores letter case, and the name comes back as the list spells it.
  EXPECT_STREQ(list.GetNext("B.OGG"), "b.ogg");
  EXPECT_EQ(Take(list, 3), (std::vector<std::string>{"c.ogg", "d.ogg", "a.ogg"}));

  // A later name is pulled forward; the skipped one follows.
  EXPECT_STREQ(list.GetNext("d.ogg"), "d.ogg");
  // With "a.ogg" played, pulling "d.ogg" forward gives the order a, d, b, c, so b and c are still
  // to come in this round.
  EXPECT_EQ(Take(list, 2), (std::vector<std::string>{"b.ogg", "c.ogg"}));

  // A name already played since the restart comes again, and the one after
  // it is not repeated.
  Fill(list, CFolderFileList::kSortedByName);
  EXPECT_EQ(Take(list, 2), (std::vector<std::string>{"a.ogg", "b.ogg"}));
  // The names from here on fit the order b, a, c, d with the position after a: c and d finish the
  // round, and the next one begins with b.
  EXPECT_STREQ(list.GetNext("a.ogg"), "a.ogg");
  EXPECT_EQ(Take(list, 2), (std::vector<std::string>{"c.ogg", "d.ogg"}));

  // An unknown name changes nothing.
  EXPECT_STREQ(list.GetNext("zzz.ogg"), "b.ogg");
}

TEST_F(FolderList, ShuffledRoundsPlayEachNameOnceAndNeverRepeatAcrossAReshuffle) {
  MakeFiles({"a.ogg", "b.ogg", "c.ogg", "d.ogg", "e.ogg"});
  CFolderFileList list;
  Fill(list, CFolderFileList::kShuffled);
  std::string last;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> names = Take(list, 5);
    // In the first round last is still empty, so this check begins to count at the first
    // reshuffle. Independent shuffles of five names would repeat at about one boundary in five, so
    // 59 boundaries would almost surely expose a repeat.
    EXPECT_NE(names[0], last) << "round " << round;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 5u);
    last = names[4];
  }

  // Two names: each reshuffle starts with the other one.
  testsupport::TempDir two;
  two.WriteFile("Music/x.ogg", "x");
  two.WriteFile("Music/y.ogg", "y");
  SetBaseFolder(two.path().c_str());
  // Filling the same list again replaces its five names with the two found under the new base
  // folder.
  Fill(list, CFolderFileList::kShuffled);
  std::vector<std::string> seq = Take(list, 40);
  // With two names, no equal neighbours means strict alternation, both inside each round of two
  // and across the reshuffles between them.
  for (size_t i = 1; i < seq.size(); ++i) EXPECT_NE(seq[i], seq[i - 1]) << i;
}

}  // namespace
