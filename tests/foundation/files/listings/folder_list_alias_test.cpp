// The alias table of the folder play lists.
#include <gtest/gtest.h>

#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/listings/folder_file_list.h"
#include "platform/filesystem/fs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how a folder play list finds items by alternative names. SetUp writes three files below a
// temporary base folder and fills the list sorted by name, which gives Calm.ogg 0, Drive.ogg 1 and
// Theme.ogg 2. The base folder has to be set before Fill, because the file spec names "Music/"
// relative to it. The tests then add aliases, change the folder and fill again, and compare the
// text find with the find that knows names only.
class FolderListAliases : public testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().c_str());
    for (const char* name : {"Drive.ogg", "Calm.ogg", "Theme.ogg"}) dir.WriteFile(std::string("Music/") + name, "x");
    Fill();
  }
  int Fill() {
    CFileSpec spec;
    spec.Set("Music/", "ogg");
    return list.Fill(spec, CFolderFileList::kSortedByName, nullptr, 0);
  }
  // FindIndex does not look at aliases, so the expected values stay independent of the table under
  // test.
  int32_t IndexOf(const char* name) { return list.FindIndex(CString(name)); }

  testsupport::FatalExitGuard exit_guard;
  testsupport::TempDir dir;
  CFolderFileList list;
};

}  // namespace

TEST_F(FolderListAliases, TheTextFindTriesNamesThenAliasesAndTheStringFindNamesOnly) {
  list.AddAlias("Menu Music", "theme.OGG");
  list.AddAlias("Calm.ogg", "Drive.ogg");     // a real name wins over an alias
  list.AddAlias("menu music", "Drive.ogg");   // the first alias of a name wins
  list.AddAlias("Loud", "Menu Music");        // an alias given as the item records the item
  // The alias hidden by a real name and the second "menu music" are counted too, though neither
  // decides a lookup below.
  EXPECT_EQ(list.GetAliasCount(), 4u);

  EXPECT_EQ(list.VirtualArray_Find("MENU MUSIC"), IndexOf("Theme.ogg"));
  EXPECT_EQ(list.FindAlias("Menu Music"), IndexOf("Theme.ogg"));
  EXPECT_EQ(list.VirtualArray_Find("Calm.ogg"), IndexOf("Calm.ogg"));
  EXPECT_EQ(list.VirtualArray_Find("Loud"), IndexOf("Theme.ogg"));
  EXPECT_EQ(list.FindIndex(CString("Menu Music")), -1);
  EXPECT_EQ(list.VirtualArray_Find("Nothing"), -1);
  EXPECT_EQ(list.FindAlias(nullptr), -1);
  // GetNext takes an alias like a name.
  EXPECT_STREQ(list.GetNext("Menu Music"), "Theme.ogg");
}

TEST_F(FolderListAliases, AnAliasFollowsItsItemAcrossFillsAndFindsNothingOnceItIsGone) {
  list.AddAlias("Menu Music", "Theme.ogg");
  // Theme.ogg goes from index 2 to 3 and Drive.ogg takes 2, so an alias that kept a number would
  // now give Drive.ogg.
  dir.WriteFile("Music/Aaa.ogg", "x");  // moves every index up by one
  ASSERT_EQ(Fill(), 4);
  EXPECT_EQ(list.VirtualArray_Find("Menu Music"), IndexOf("Theme.ogg"));
  ASSERT_TRUE(dir.Exists("Music/Theme.ogg"));
  ASSERT_TRUE(platform::RemoveFile(dir / "Music/Theme.ogg"));
  ASSERT_EQ(Fill(), 3);
  EXPECT_EQ(list.VirtualArray_Find("Menu Music"), -1);
}

TEST_F(FolderListAliases, AnAliasForAMissingItemIsTheNotFoundReport) {
  const testsupport::FatalReport report = testsupport::CaptureFatal([&] { list.AddAlias("Menu Music", "Gone.ogg"); });
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.text.find("\"Gone.ogg\""), std::string::npos) << report.text;
  // The failed call leaves no entry behind.
  EXPECT_EQ(list.GetAliasCount(), 0u);
}
