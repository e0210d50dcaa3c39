/*
 * Checks how box text is fitted to a column and row limit, and that a box raised after an end
 * signal reaches the error output without being shown. The wrapping rules run as a table of pure
 * calls. The signal test runs in a child process, since it raises SIGTERM and exits, and reports
 * through its exit code.
 */
#include "platform/desktop/dialog.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "platform/host/process.h"
#include "platform/null/null_backend.h"

namespace {

TEST(WrapBoxText, LongLinesBreakAtBlanksAndTooManyLinesPointToTheErrorOutput) {
  struct Row {
    const char* what;
    std::string text;
    size_t columns, rows;
    std::string shown;
  };
  const std::string word30(30, 'w');
  // The last row asks for 5 columns and 0 rows, yet 25 letters come out as 20 and 5: the least
  // width is 20, and at least two rows are allowed.
  const Row rows[] = {
      {"short text stays", "Can't allocate my window", 40, 10, "Can't allocate my window"},
      {"breaks at the last blank within the limit",
       "There is something wrong with Data.ZIP.  It may be an empty or damaged archive.", 30, 10,
       "There is something wrong with\nData.ZIP.  It may be an empty\nor damaged archive."},
      {"own line breaks stay, CR LF too", "first line\r\nsecond line\n\nfourth", 40, 10,
       "first line\nsecond line\n\nfourth"},
      {"a word longer than a line breaks at the limit", "a " + word30 + " b", 20, 10,
       "a\n" + std::string(20, 'w') + "\n" + std::string(10, 'w') + " b"},
      {"too many lines: the last one says where the rest is", "1\n2\n3\n4\n5", 20, 3,
       "1\n2\n(The whole text is on the error output.)"},
      {"limits below the least count as the least", std::string(25, 'x'), 5, 0, std::string(20, 'x') + "\nxxxxx"},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::WrapBoxText(r.text, r.columns, r.rows), r.shown) << r.what;
}

// Once a signal asked for the end nothing waits for a person: a box is said
// on the error output and never shown, the way out goes on. Before the
// signal the same box is shown.
TEST(MessageBoxDeathTest, OnceASignalAskedForTheEndABoxIsOnlySaidOnTheErrorOutput) {
  // Runs the child by starting the test program anew, so it does not inherit a fork of a process
  // that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // WatchEndSignals has to precede raise, or SIGTERM would kill the child before it exits with a
  // code. Taking the boxes empties the list, so the second count covers just the box after the
  // signal: 1 then 0 gives exit code 3, anything else 4.
  EXPECT_EXIT(
      {
        platform::WatchEndSignals();
        platform::ShowMessageBox(platform::BoxKind::Information, "Before", "the end");
        const size_t before = platform::TakeCapturedBoxes().size();
        raise(SIGTERM);
        platform::ShowMessageBox(platform::BoxKind::Warning, "File kept", "Rounds/Mine.Vantorel as it was 00");
        const size_t after = platform::TakeCapturedBoxes().size();
        std::exit(before == 1 && after == 0 ? 3 : 4);
      },
      testing::ExitedWithCode(3), "Before: the end\nFile kept: Rounds/Mine.Vantorel as it was 00");
}

}  // namespace
