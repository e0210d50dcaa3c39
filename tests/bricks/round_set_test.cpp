// The round-set catalog: the player's folder beside the data folder, item
// paths, compressed item files and sets added before they are saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/unreadable_round_sets.h"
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

// Loading a player's set writes nothing: a text file stays text, a packed
// one stays packed, and a link and what it leads to stay as they were; the
// set loads again with its values. A standard set is left as it was too.
TEST_F(RoundSetTest, LoadingAPlayersSetLeavesItsFileByteForByte) {
  const std::string text = Set("CRoundSetUserMade", "Mine Vantorel");
  struct Row {
    const char* what;
    std::string bytes;
    bool link;  // the set's name is a link to the file kept elsewhere
  } rows[] = {
      {"text", text, false},
      {"packed", Packed(text), false},
      {"text through a link", text, true},
  };
  const std::string alphaBefore = m_Game.ReadFile("Data/Resources/Sets/Alpha.VantorelKV");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string set = m_Game / "Rounds/Mine.VantorelKV";
    std::filesystem::remove(set);
    if (row.link) {
      m_Game.WriteFile("Elsewhere/Mine.VantorelKV", row.bytes);
      std::filesystem::create_symlink(m_Game / "Elsewhere/Mine.VantorelKV", set);
    } else {
      m_Game.WriteFile("Rounds/Mine.VantorelKV", row.bytes);
    }
    const auto written = std::filesystem::last_write_time(set);
    List().Setup("Round Sets", "Resources", 0);
    for (int load = 0; load < 2; ++load) {
      CRoundSet* mine = List().GetItem(0);
      ASSERT_NE(mine, nullptr);
      EXPECT_STREQ(mine->m_DisplayName.GetText(), "Mine Vantorel");
      List().UnloadItem(0);
    }
    EXPECT_EQ(m_Game.ReadFile("Rounds/Mine.VantorelKV"), row.bytes);
    EXPECT_EQ(std::filesystem::last_write_time(set), written);
    EXPECT_EQ(std::filesystem::is_symlink(set), row.link);
    const auto inRounds = std::distance(std::filesystem::directory_iterator(m_Game / "Rounds"), {});
    EXPECT_EQ(inRounds, 1) << "nothing beside the set";
  }
  ASSERT_NE(List().GetItem(2), nullptr);
  EXPECT_EQ(m_Game.ReadFile("Data/Resources/Sets/Alpha.VantorelKV"), alphaBefore);
}

// A player's set that read when the catalog listed it and no longer reads
// when it loads (changed while the game runs: its text or its compressed
// block cut short, an unknown class, a folder in its place) is never the
// fatal report nor a set of phantom rounds: its entry stays empty, it is
// named once with the reason, and its file is moved aside as it is ("<name>
// damaged 00"), so a save at the name lands. It is not read again at every
// ask; the next enumeration reads a good set at the name afresh.
TEST_F(RoundSetTest, APlayerSetThatStopsReadingBeforeItLoadsStaysEmptyAndIsNamed) {
  List().Setup("Round Sets", "Resources", 0);
  const std::string text = Set("CRoundSetUserMade", "Mine");
  ASSERT_NE(List().GetItem(0), nullptr);
  const std::string compressed = Packed(text);
  struct Case {
    const char* what;
    std::string bytes;  // empty: a folder takes the file's place
    const char* problem;
  };
  int number = 0;
  for (const Case& c :
       {Case{"text cut short", text.substr(0, text.rfind("}")),
             "line 7: the file ends inside the block of CRoundSetUserMade: a closing \"}\" is missing"},
        Case{"compressed block cut short", compressed.substr(0, compressed.size() / 2), "cannot be read"},
        Case{"unknown class", "CNoSuchSet\r\n{\r\n}\r\n", "holds something this game does not know or cannot use"},
        Case{"folder", "", "cannot be read: "}}) {
    SCOPED_TRACE(c.what);
    // A file of its own for each case: a file is named once a run.
    const std::string name = "Set " + std::to_string(++number);
    const std::string relative = "Rounds/" + name + ".VantorelKV";
    const std::string file = m_Game.path() + "/" + relative;
    m_Game.WriteFile(relative, compressed);
    List().Setup(nullptr, "Resources", 0);
    const int32_t index = List().VirtualArray_Find(("./Rounds/" + name).c_str());
    ASSERT_GE(index, 0) << "listed while it reads";
    ASSERT_FALSE(List().IsItemLoaded(static_cast<uint32_t>(index)));

    std::filesystem::remove(file);
    if (c.bytes.empty()) {
      std::filesystem::create_directory(file);
    } else {
      m_Game.WriteFile(relative, c.bytes);
    }
    testing::internal::CaptureStderr();
    CRoundSet* set = nullptr;
    const auto report = testsupport::CaptureFatal([&] { set = List().GetItem(index); });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(report.exited) << report.text;
    EXPECT_EQ(set, nullptr);
    const std::vector<CString> reports = TakeUnreadableRoundSetReports();
    ASSERT_EQ(reports.size(), 1u) << told;
    const std::string named = reports[0].GetText();
    EXPECT_EQ(named.rfind("./" + relative + ": ", 0), 0u) << named;
    EXPECT_NE(named.find(c.problem), std::string::npos) << named;
    EXPECT_NE(told.find(named), std::string::npos) << told;
    EXPECT_NE(told.find("The round set cannot be played; its file is kept as it is."), std::string::npos) << told;
    EXPECT_NE(named.find("; it is kept as \"" + name + ".VantorelKV damaged 00\""), std::string::npos) << named;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file))) << "the name is free for a save";
    if (c.bytes.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(file + " damaged 00"));
    } else {
      EXPECT_EQ(m_Game.ReadFile(relative + " damaged 00"), c.bytes) << "kept byte for byte";
    }

    std::filesystem::remove_all(file);
    m_Game.WriteFile(relative, compressed);
    EXPECT_EQ(List().GetItem(index), nullptr) << "read again before the next enumeration";
    List().Setup(nullptr, "Resources", 0);
    const int32_t again = List().VirtualArray_Find(("./Rounds/" + name).c_str());
    ASSERT_GE(again, 0);
    EXPECT_NE(List().GetItem(again), nullptr);
    EXPECT_TRUE(TakeUnreadableRoundSetReports().empty());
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
    // The load leaves it as it is; a save writes it in the player's form,
    // which loads again.
    EXPECT_EQ(m_Game.ReadFile("Rounds/" + c.name + ".VantorelKV"), c.text);
    ASSERT_TRUE(SaveObject(set));
    const std::string stored = m_Game.ReadFile("Rounds/" + c.name + ".VantorelKV");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], '\x01');
    List().UnloadItem(index);
    ASSERT_NE(List().GetItem(index), nullptr);
  }
}

}  // namespace
