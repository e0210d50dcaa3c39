// The round-set catalog: the player's folder beside the data folder, item
// paths, compressed item files and sets added before they are saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "game_folder.h"
#include "objects/object_files/save_hooks.h"
#include "tests/support/fatal_capture.h"

namespace {

std::string Set(const char* cls, const char* displayName) {
  return std::string(cls) + "\r\n{\r\n\tDisplay Name=" + displayName +
         "\r\n\tAuthor=\r\n\tRound List=Array\r\n\t{\r\n\t}\r\n}\r\n";
}

std::vector<std::string> Names(CVirtualArray& list) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetItemName(i));
  return names;
}

class RoundSetTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    Data("Resources/Sets/Alpha.VantorelKV", Set("CRoundSetSeparateFiles", "Alpha Set"));
    Data("Resources/0 First.VantorelKV", Set("CRoundSetSeparateFiles", ""));
    m_Game.WriteFile("Rounds/Mine.VantorelKV", Set("CRoundSetUserMade", ""));
    Mount();
  }
  CRoundSetCatalog& List() { return GetRoundSetList(); }
};

TEST_F(RoundSetTest, PlayerSetsAreNamedByTheirPathAndSortFirst) {
  List().Setup("Round Sets", "Resources", 0);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"./Rounds/Mine", "0 First", "Sets/Alpha"}));

  CString path;
  List().GetItemFilePath(0, path);
  EXPECT_STREQ(path.GetText(), "./Rounds/Mine.VantorelKV");
  List().GetItemFilePath(2, path);
  EXPECT_STREQ(path.GetText(), "Resources/Sets/Alpha.VantorelKV");

  // Both load: one from the disk path, one below the data folder.
  CRoundSet* mine = List().GetItem(0);
  CRoundSet* alpha = List().GetItem(2);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(mine->IsKindOf(CRoundSetUserMade::SGetClassInfo()));
  EXPECT_TRUE(alpha->IsKindOf(CRoundSetSeparateFiles::SGetClassInfo()));

  // The display name falls back to the file name of the entry.
  CString name;
  EXPECT_STREQ(alpha->GetDisplayName(name).GetText(), "Alpha Set");
  EXPECT_STREQ(mine->GetDisplayName(name).GetText(), "Mine");
}

TEST_F(RoundSetTest, AMissingRoundsFolderAddsNothing) {
  std::filesystem::remove_all(m_Game / "Rounds");
  List().Setup("Round Sets", "Resources", 0);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"0 First", "Sets/Alpha"}));
}

TEST_F(RoundSetTest, APlayerSetIsRewrittenCompressedAndStillLoads) {
  List().Setup("Round Sets", "Resources", 0);
  m_Game.WriteFile("Rounds/Mine.VantorelKV", Set("CRoundSetUserMade", "Mine Vantorel"));
  const std::string alphaBefore = m_Game.ReadFile("Data/Resources/Sets/Alpha.VantorelKV");

  ASSERT_NE(List().GetItem(0), nullptr);
  const std::string stored = m_Game.ReadFile("Rounds/Mine.VantorelKV");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], '\x01') << "a player's set is one compressed block after its load";

  // The compressed file loads again with its values.
  List().UnloadItem(0);
  CRoundSet* again = List().GetItem(0);
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->m_DisplayName.GetText(), "Mine Vantorel");
  CString name;
  EXPECT_STREQ(again->GetDisplayName(name).GetText(), "Mine Caskwel");

  // A standard set in its normal form is left as it was.
  ASSERT_NE(List().GetItem(2), nullptr);
  EXPECT_EQ(m_Game.ReadFile("Data/Resources/Sets/Alpha.VantorelKV"), alphaBefore);
}

// A player's set that does not read (its text cut short, or its compressed
// block) is the fatal report naming the set and its file, never a missing
// set; the file is left as it was, for the player to mend or send.
TEST_F(RoundSetTest, APlayerSetThatDoesNotReadIsReportedAndKept) {
  List().Setup("Round Sets", "Resources", 0);
  const std::string text = Set("CRoundSetUserMade", "Mine");
  ASSERT_NE(List().GetItem(0), nullptr);
  const std::string compressed = m_Game.ReadFile("Rounds/Mine.VantorelKV");
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  for (const Case& c :
       {Case{"text cut short", text.substr(0, text.rfind("}")),
             "./Rounds/Mine.VantorelKV: line 7: the file ends inside the block of CRoundSetUserMade: a closing \"}\" "
             "is missing"},
        Case{"compressed block cut short", compressed.substr(0, compressed.size() / 2),
             "./Rounds/Mine.VantorelKV: "}}) {
    List().UnloadItem(0);
    m_Game.WriteFile("Rounds/Mine.VantorelKV", c.bytes);
    CRoundSet* set = nullptr;
    const auto report = testsupport::CaptureFatal([&] { set = List().GetItem(0); });
    EXPECT_TRUE(report.exited) << c.what;
    EXPECT_EQ(set, nullptr) << c.what;
    EXPECT_EQ(report.text.rfind("\"./Rounds/Mine\" of the \"Round Sets\" list cannot be used: ", 0), 0u) << report.text;
    EXPECT_NE(report.text.find(c.problem), std::string::npos) << report.text;
    EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), c.bytes) << c.what;
  }
}

TEST_F(RoundSetTest, AddLoadedItemEnumeratesFirstAndTheSetSavesToItsOwnPath) {
  List().Setup("Round Sets", "Resources", 0);
  ASSERT_TRUE(List().IsPending());

  auto* set = static_cast<CRoundSetUserMade*>(CRoundSetUserMade::SGetClassInfo()->Create());
  set->ResetToDefaults();
  set->m_Author.AssignText("Me");
  const int32_t index = List().AddLoadedItem(set, "./Rounds/New");
  EXPECT_EQ(index, 3) << "the count the enumeration produced";
  EXPECT_FALSE(List().IsPending());
  EXPECT_FALSE(List().IsSorted());
  EXPECT_EQ(List().IndexOfObject(set), index);
  EXPECT_EQ(List().GetItem(index), set);
  EXPECT_EQ(List().VirtualArray_Find("./Rounds/New"), index);

  CString path;
  ASSERT_TRUE(List().GetObjectFileName(set, path));
  EXPECT_STREQ(path.GetText(), "./Rounds/New.VantorelKV");
  EXPECT_FALSE(m_Game.Exists("Rounds/New.VantorelKV")) << "adding saves nothing";

  ASSERT_TRUE(SaveObject(set));
  const std::string stored = m_Game.ReadFile("Rounds/New.VantorelKV");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], '\x01');

  // The next enumeration finds it as a file and sorts it with the rest.
  List().Setup(nullptr, "Resources", 0);
  EXPECT_EQ(Names(List()), (std::vector<std::string>{"./Rounds/Mine", "./Rounds/New", "0 First", "Sets/Alpha"}));
  CRoundSet* loaded = List().GetItem(1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->m_Author.GetText(), "Me");
}

// A player's set reads whatever editor wrote it and whatever its file is
// called: text that starts with a UTF-8 byte-order mark (lines ended either
// way), a file name that is not UTF-8, and a long one.
TEST_F(RoundSetTest, PlayerSetsWithAByteOrderMarkOrOddFileNamesRead) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string lf = Set("CRoundSetUserMade", "Marked");
  for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) lf.erase(at, 1);
  struct Case {
    const char* what;
    std::string name;  // below "Rounds/", without the kind
    std::string text;
  };
  const Case cases[] = {
      {"mark, CRLF", "Marked CRLF", bom + Set("CRoundSetUserMade", "Marked")},
      {"mark, LF", "Marked LF", bom + lf},
      {"Latin-1 name", "Caf\xE9 \xC0 la carte", Set("CRoundSetUserMade", "Marked")},
      {"240 characters", std::string(240, 'n'), Set("CRoundSetUserMade", "Marked")},
  };
  for (const Case& c : cases) m_Game.WriteFile("Rounds/" + c.name + ".VantorelKV", c.text);
  List().Setup("Round Sets", "Resources", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t index = List().VirtualArray_Find(("./Rounds/" + c.name).c_str());
    ASSERT_GE(index, 0);
    CRoundSet* set = nullptr;
    const auto report = testsupport::CaptureFatal([&] { set = List().GetItem(index); });
    EXPECT_FALSE(report.exited) << report.text;
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsKindOf(CRoundSetUserMade::SGetClassInfo()));
    CString name;
    EXPECT_STREQ(set->GetDisplayName(name).GetText(), "Marked");
    // Written back in the player's form, which loads again.
    const std::string stored = m_Game.ReadFile("Rounds/" + c.name + ".VantorelKV");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], '\x01');
    List().UnloadItem(index);
    ASSERT_NE(List().GetItem(index), nullptr);
  }
}

}  // namespace
