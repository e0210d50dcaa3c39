// The requested-file hook and its pauses.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "tests/support/temp_dir.h"

namespace {

// Each entry is the name and the decimal flags joined by a bar, so a read open of a.txt is kept as
// "a.txt|4". It is global because the hook is a plain function pointer and carries no state of its
// own.
std::vector<std::string> g_told;

void Record(const char* name, uint32_t flags) { g_told.push_back(std::string(name) + "|" + std::to_string(flags)); }

class FileHook : public testing::Test {
 protected:
  void SetUp() override {
    g_told.clear();
    SetBaseFolder(dir.path().c_str());
    dir.WriteFile("a.txt", "a");
    EXPECT_EQ(SetRequestedFileHook(&Record), nullptr);
  }
  void TearDown() override {
    // The hook goes first, then whatever pauses a failed test left open are ended until no phase
    // is named. A leftover pause would hide the opens of the next test.
    SetRequestedFileHook(nullptr);
    while (GetFileHookPausePhase()) EndFileHookPause();
  }
  static bool Open(const char* name) {
    CFile f;
    return f.Open(name, FILE_READ);
  }

  testsupport::TempDir dir;
};

}  // namespace

TEST_F(FileHook, EveryOpenIsToldOutsideAPauseFoundOrNot) {
  EXPECT_TRUE(Open("a.txt"));
  EXPECT_FALSE(Open("missing.txt"));
  EXPECT_FALSE(Open(""));  // no name: nothing is opened, nothing told
  EXPECT_EQ(g_told, (std::vector<std::string>{"a.txt|4", "missing.txt|4"}));
  EXPECT_EQ(SetRequestedFileHook(nullptr), &Record);
  EXPECT_TRUE(Open("a.txt"));
  EXPECT_EQ(g_told.size(), 2u);  // no hook, no report
}

TEST_F(FileHook, PausesNestAndHideTheOpensInsideThem) {
  EXPECT_EQ(GetFileHookPausePhase(), nullptr);
  BeginFileHookPause("Stream sound");
  EXPECT_TRUE(Open("a.txt"));
  {
    // The scoped pause ends at the closing brace, which brings the outer phase name back while the
    // opens stay hidden.
    CFileHookPause inner("Inner");
    EXPECT_STREQ(GetFileHookPausePhase(), "Inner");
    EXPECT_TRUE(Open("a.txt"));
  }
  EXPECT_STREQ(GetFileHookPausePhase(), "Stream sound");
  EXPECT_TRUE(Open("a.txt"));
  EXPECT_TRUE(g_told.empty());
  EndFileHookPause();
  EndFileHookPause();  // an end without a begin does nothing
  EXPECT_EQ(GetFileHookPausePhase(), nullptr);
  EXPECT_TRUE(Open("a.txt"));
  EXPECT_EQ(g_told, (std::vector<std::string>{"a.txt|4"}));
}

TEST_F(FileHook, APauseHidesOnlyTheOpensOfItsOwnThread) {
  CFileHookPause pause("Stream sound");
  std::thread other([] {
    EXPECT_EQ(GetFileHookPausePhase(), nullptr);
    ReportRequestedFile("other thread", 0);
  });
  // The join comes before g_told is read again, because the other thread appends to it without a
  // lock.
  other.join();
  ReportRequestedFile("this thread", 0);
  EXPECT_EQ(g_told, (std::vector<std::string>{"other thread|0"}));
}
