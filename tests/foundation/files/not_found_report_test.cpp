// The not-found report of required items: its exact text, its caption and
// the exit code -1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "platform/desktop/dialog.h"
#include "platform/null/null_backend.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/name_list.h"

namespace {

using NamedList = testsupport::NameList;

class NotFoundReport : public testing::Test {
 protected:
  void SetUp() override { m_SavedReferrer = CurrentReferrerName(); }
  void TearDown() override { CurrentReferrerName() = m_SavedReferrer; }

  // Runs a failing lookup; the exit code and the one box it showed.
  template <class Lookup>
  std::string Fail(Lookup lookup) {
    EXPECT_TRUE(platform::TakeCapturedBoxes().empty()) << "a box before the lookup";
    const testsupport::FatalReport report = testsupport::CaptureFatal(lookup);
    EXPECT_TRUE(report.exited) << "the lookup returned";
    EXPECT_EQ(report.code, -1);
    const std::vector<platform::CapturedBox>& boxes = report.boxes;
    if (boxes.size() != 1) {
      ADD_FAILURE() << boxes.size() << " boxes";
      return "";
    }
    EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(boxes[0].caption, "\"ZuruZezez Explanation\" - Fatal Not Found Error");
    return boxes[0].text;
  }

  testsupport::FatalExitGuard m_ExitGuard;  // an unexpected fatal exit fails the test
  CString m_SavedReferrer;
};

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
  for (int i = 0; i < 12; ++i) names.push_back("Sound" + std::to_string(i));
  NamedList list(names, "Sounds", "Data/Sounds");
  CurrentReferrerName() = CString("Rounds/Level1.txt");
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
  EXPECT_EQ(Fail([&] { list.FindIndexOrFail(CString("Boom"), 3); }), expected);
}

TEST_F(NotFoundReport, EmptyListAndUnknownSource) {
  NamedList list({}, "", nullptr);
  CurrentReferrerName().Empty();
  std::string expected =
      "The game is looking for some data or a file but can not find it.  The item we are looking for is \"Ghost\""
      "\r\n\r\n***List contains no items*** "
      "\r\n\r\nThe item was referenced by an unknown source" +
      Advice("", "Ghost");
  EXPECT_EQ(Fail([&] { list.FindOrFail("Ghost"); }), expected);
}

TEST_F(NotFoundReport, ListAndFolderClauses) {
  struct Case {
    const char* listName;
    const char* folder;
    const char* clause;
  };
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
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at + head.size(), std::string(c.clause).size()), c.clause)
        << "list \"" << c.listName << "\" folder " << (c.folder ? c.folder : "null");
    // One item, no continuation mark, the referrer at its start value.
    EXPECT_NE(text.find("\r\n 0) Only\r\n\r\nThe item was referenced by \"Program.EXE\""), std::string::npos);
  }
}

TEST_F(NotFoundReport, ExactlyTenItemsHaveNoContinuation) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
  NamedList list(names, "Letters", nullptr);
  std::string text = Fail([&] { list.FindOrFail("zz"); });
  EXPECT_NE(text.find("\r\n 9) j\r\n\r\nThe item was referenced by"), std::string::npos);
  EXPECT_EQ(text.find("..."), std::string::npos);
}

TEST_F(NotFoundReport, StaticTableFailsOnlyForMissingRows) {
  static const StaticTableRow kRows[] = {{1, "One", "Uno"}, {2, "Two", nullptr}, {0, nullptr, nullptr}};
  CStaticTableArray table(kRows);
  EXPECT_EQ(table.FindOrFail("uno"), 0);
  EXPECT_EQ(table.FindIndexOrFail(CString("TWO")), 1);
  std::string text = Fail([&] { table.FindIndexOrFail(CString("Three")); });
  EXPECT_NE(text.find("\"Three\"\r\n\r\nThat list does contain the following items but \"Three\" is missing:"
                      "\r\n 0) One\r\n 1) Two\r\n\r\n"),
            std::string::npos);
}

TEST(NotFoundReportExit, EndsTheProcessWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NamedList list({"a"}, "Letters", nullptr);
        list.FindOrFail("b");
      },
      testing::ExitedWithCode(255), "Fatal Not Found Error");
}

}  // namespace
