// The not-found report of required items: its exact text, its caption and
// the exit code -1.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "platform/desktop/dialog.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/name_list.h"
#include "tests/support/temp_dir.h"

namespace {

using NamedList = testsupport::NameList;

// Fixture for lookups that have to fail. A test builds a list, sets the referrer where it matters
// and hands the lookup to Fail, which captures the fatal exit, checks code, box kind and caption,
// and returns the box's text for comparison.
class NotFoundReport : public testing::Test {
 protected:

  // Runs a failing lookup; the exit code and the one box it showed.
  template <class Lookup>
  std::string Fail(Lookup lookup) {
    // A box left over from earlier would otherwise be taken for one of this lookup's.
    EXPECT_TRUE(platform::TakeCapturedBoxes().empty()) << "a box before the lookup";
    const testsupport::FatalReport report = testsupport::CaptureFatal(lookup);
    EXPECT_TRUE(report.exited) << "the lookup returned";
    EXPECT_EQ(report.code, -1);
    const std::vector<platform::CapturedBox>& boxes = report.boxes;
    // The checks below read boxes[0], so any other count leaves here. ADD_FAILURE is used because
    // the ASSERT macros return without a value and do not compile in a function that returns a
    // string.
    if (boxes.size() != 1) {
      ADD_FAILURE() << boxes.size() << " boxes";
      return "";
    }
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(boxes[0].caption, "\"ZuruZezez Explanation\" - Fatal Not Found Error");
    return boxes[0].text;
  }

  testsupport::FatalExitGuard m_ExitGuard;  // an unexpected fatal exit fails the test
};

// The advice that closes the report, built for a referrer and a missing item. It is compared
// character by character, so the spelling and the double spaces have to stay exactly as the report
// has them.
std::string Advice(const std::string& who, const std::string& name) {
  return "\r\n\r\nThis could mean:"
         "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"" + who +
         "\", and the new file requires some other new file, \"" + name +
         "\", to make them work.  You should be able to get these other files by doing a get.  It is also possable "
         "that someone else did not check these files in yet.  If doing a get doesn't fix the problem them find out "
         "who changed \"" + who + "\" and ask them to add the new \"" + name + "\" files."
         "\r\n\r\n or"
         "\r\n\r\n   B) You (or someone else) deleted \"" + name + "\" but it is being used by \"" + who +
         "\".  You need to un-delete \"" + name + "\" or manually edit the text for \"" + who +
         "\" to make it no longer reference \"" + name + "\"";
}

TEST_F(NotFoundReport, ListsTheFirstTenItemsAndWhoAsked) {
  std::vector<std::string> names;
  // Twelve names are two more than the report lists, which brings out the "..." line.
  for (int i = 0; i < 12; ++i) names.push_back("Sound" + std::to_string(i));
  NamedList list(names, "Sounds", "Data/Sounds");
  CurrentReferrerName() = CString("Rounds/Level1.txt");
  // The lookup ignores case: "sound11" finds "Sound11", the last item.
  EXPECT_EQ(list.FindOrFail("sound11"), 11);  // found: no report
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());

  std::string expected =
      "The game is looking for some data or a file but can not find it.  The item we are looking for is \"Boom\""
      " which should be in the \"Sounds\" list located in the \"Data/Sounds\" folder"
      "\r\n\r\nThat list does contain the following items but \"Boom\" is missing:";
  for (int i = 0; i < 10; ++i) expected += "\r\n " + std::to_string(i) + ") Sound" + std::to_string(i);
  expected += "\r\n ...";
  expected += "\r\n\r\nThe item was referenced by \"Rounds/Level1.txt\"";
  expected += Advice("Rounds/Level1.txt", "Boom");
  EXPECT_EQ(Fail([&] { list.FindOrFail("Boom"); }), expected);
  // The second argument does not change the report; its list still starts at item 0.
  EXPECT_EQ(Fail([&] { list.FindIndexOrFail(CString("Boom"), 3); }), expected);
}

TEST_F(NotFoundReport, EmptyListAndUnknownSource) {
  // With an empty list name and no folder, the clause "which should be in" drops out altogether.
  NamedList list({}, "", nullptr);
  // An empty referrer reads "an unknown source" in the report's own sentence, while the advice
  // keeps an empty pair of quotes.
  CurrentReferrerName().Empty();
  std::string expected =
      "The game is looking for some data or a file but can not find it.  The item we are looking for is \"Ghost\""
      "\r\n\r\n***List contains no items*** "
      "\r\n\r\nThe item was referenced by an unknown source" +
      Advice("", "Ghost");
  EXPECT_EQ(Fail([&] { list.FindOrFail("Ghost"); }), expected);
}

TEST_F(NotFoundReport, ListAndFolderClauses) {
  // The clause is the text straight after the item's name. It includes the line break that
  // follows, so a row expecting no clause also fails if one appears.
  struct Case {
    const char* listName;
    const char* folder;
    const char* clause;
  };
  // The folder is told only when it is set and differs from the list's name by more than case.
  // Without a list name the folder stands alone.
  const Case cases[] = {
      {"Fonts", "fonts", " which should be in the \"Fonts\" list\r\n"},  // the folder is the list's name
      {"Fonts", "", " which should be in the \"Fonts\" list\r\n"},
      {"Fonts", nullptr, " which should be in the \"Fonts\" list\r\n"},
      {"", "Data/Fonts", " which should be in the \"Data/Fonts\" folder\r\n"},
      {"", "", "\r\n"},
      {"", nullptr, "\r\n"},
  };
  const std::string head = "The item we are looking for is \"x\"";
  for (const Case& c : cases) {
    NamedList list({"Only"}, c.listName, c.folder);
    std::string text = Fail([&] { list.FindOrFail("x"); });
    size_t at = text.find(head);
    // The substr below counts from this position, so a missing head has to end the test here.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at + head.size(), std::string(c.clause).size()), c.clause)
        << "list \"" << c.listName << "\" folder " << (c.folder ? c.folder : "null");
    // One item, no continuation mark, the referrer at its start value.
    EXPECT_NE(text.find("\r\n 0) Only\r\n\r\nThe item was referenced by \"Program.EXE\""), std::string::npos);
  }
}

TEST_F(NotFoundReport, ExactlyTenItemsHaveNoContinuation) {
  std::vector<std::string> names;
  // The names run from "a" to "j", which makes "9) j" the last line of the list.
  for (int i = 0; i < 10; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
  NamedList list(names, "Letters", nullptr);
  std::string text = Fail([&] { list.FindOrFail("zz"); });
  EXPECT_NE(text.find("\r\n 9) j\r\n\r\nThe item was referenced by"), std::string::npos);
  EXPECT_EQ(text.find("..."), std::string::npos);
}

TEST_F(NotFoundReport, StaticTableFailsOnlyForMissingRows) {
  // The row with null texts is not an item: the report below lists only One and Two.
  static const StaticTableRow kRows[] = {{1, "One", "Uno"}, {2, "Two", nullptr}, {0, nullptr, nullptr}};
  CStaticTableArray table(kRows);
  // Either text of a row matches, without regard to case, and the result is the row's index, not
  // the number in its first column: "uno" gives 0, though that row holds 1.
  EXPECT_EQ(table.FindOrFail("uno"), 0);
  EXPECT_EQ(table.FindIndexOrFail(CString("TWO")), 1);
  std::string text = Fail([&] { table.FindIndexOrFail(CString("Three")); });
  EXPECT_NE(text.find("\"Three\"\r\n\r\nThat list does contain the following items but \"Three\" is missing:"
                      "\r\n 0) One\r\n 1) Two\r\n\r\n"),
            std::string::npos);
}

// Uses no fixture, so no FatalExitGuard is in place and the process really ends. The system keeps
// only the low eight bits of an exit code, so -1 arrives as 255.
TEST(NotFoundReportExit, EndsTheProcessWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NamedList list({"a"}, "Letters", nullptr);
        list.FindOrFail("b");
      },
      testing::ExitedWithCode(255), "Fatal Not Found Error");
}

// A data folder the system refuses to list reads as an empty list; the
// report keeps its text and ends with the folder and the system's reason.
// A file where a folder should be refuses the listing even to root.
TEST_F(NotFoundReport, AFolderThatCannotBeListedIsNamedWithTheReason) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/Frames", "a file, not a folder");
  dir.WriteFile("Data/Sounds/Boom.wav", "RIFF");
  SetBaseFolder((dir / "Data").c_str());
  struct Case {
    const char* folder;
    std::string tail;  // what follows the advice
  };
  // For "Frames/Balls/" the report names Data/Frames, the part of the path that is a file, and not
  // the folder that was asked for.
  const Case cases[] = {
      {"Frames/", "\r\n\r\nThe folder \"" + dir.path() + "/Data/Frames\" could not be read: Not a directory"},
      {"Frames/Balls/", "\r\n\r\nThe folder \"" + dir.path() + "/Data/Frames\" could not be read: Not a directory"},
      {"Sounds/", ""},   // readable
      {"Missing/", ""},  // missing: the report alone says enough
  };
  for (const Case& c : cases) {
    NamedList list({}, "Stuff", c.folder);
    CurrentReferrerName() = CString("Rounds/Level1.txt");
    const std::string text = Fail([&] { list.FindOrFail("Ball"); });
    const std::string advice = Advice("Rounds/Level1.txt", "Ball");
    const size_t at = text.find(advice);
    ASSERT_NE(at, std::string::npos) << c.folder;
    // Everything after the advice is compared, so an empty tail means the report has to end there.
    EXPECT_EQ(text.substr(at + advice.size()), c.tail) << c.folder;
  }
  // The base folder itself.
  SetBaseFolder((dir / "Data/Frames").c_str());
  // This list has no folder of its own, so it is the base folder that gets named, even though the
  // list has an item.
  NamedList list({"a"}, "Letters", nullptr);
  EXPECT_NE(Fail([&] { list.FindOrFail("b"); })
                .find("The folder \"" + dir.path() + "/Data/Frames\" could not be read: Not a directory"),
            std::string::npos);
  // The base folder is shared by the whole process and must not go on pointing into this test's
  // temporary folder.
  SetBaseFolder(".");
}

// Whether this process may become the ordinary user "nobody" (a container
// may refuse the switch even to root).
bool CanBecomeNobody() {
  // The switch is tried in a child, because a process that has given up root this way cannot take
  // it back.
  const pid_t child = fork();
  // The groups go first and the user last: once setuid has left root, the process may no longer
  // change its groups. _exit ends the child without running the exit handlers it shares with the
  // test program.
  if (child == 0) _exit(setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 ? 0 : 1);
  int status = 0;
  // A failed fork or wait, or a child ended by a signal, counts as no.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A data folder without read permission: the box and the error output name
// it with "Permission denied". Root lists any folder, so as root the lookup
// runs as the user "nobody".
TEST(NotFoundReportDeathTest, AFolderWithoutPermissionSaysPermissionDenied) {
  testsupport::TempDir dir;
  dir.WriteFile("Data/Frames/Ball.tga", "TGA");
  // Without the switch root would list the folder in spite of its mode, and the report would have
  // no reason to show.
  if (geteuid() == 0 && !CanBecomeNobody()) GTEST_SKIP() << "root here cannot switch to an ordinary user";
  // The folders above stay open to everyone, so "nobody" gets as far as Data/Frames and only that
  // one refuses.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir / "Data").c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir / "Data/Frames").c_str(), 0), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the "threadsafe" style the child runs this test again from its start, so there dir and this
  // path are the child's own.
  const std::string folder = dir.path() + "/Data/Frames";
  // The child ends with 0 if the single box starts with the usual report and holds the folder
  // line, with 1 if not, and with 2 if it cannot change user. The last argument is matched against
  // the error output, so both places are checked.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        SetBaseFolder((dir / "Data").c_str());
        NamedList list({}, "Frames", "Frames/");
        const testsupport::FatalReport report = testsupport::CaptureFatal([&] { list.FindOrFail("Ball"); });
        const std::string wanted = "The folder \"" + folder + "\" could not be read: Permission denied";
        const bool inBox = report.boxes.size() == 1 && report.text.find(wanted) != std::string::npos &&
                           report.text.rfind("The game is looking for some data", 0) == 0;
        _exit(inBox ? 0 : 1);
      },
      testing::ExitedWithCode(0), "could not be read: Permission denied");
  // Gives the folder its permissions back so that it can be listed and removed again.
  chmod((dir / "Data/Frames").c_str(), 0755);
}

}  // namespace
