// Work in a copy of the process: the copy sees the memory of the moment it
// was made, answers through the pipe, ends without exit handlers or a leak
// check, ignores the end signals, and is waited for by its owner.
#include "platform/host/forked_work.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

using platform::ForkedAnswer;
using platform::ForkedWork;

TEST(ForkedWork, TheCopyWorksFromTheMemoryOfTheMomentItWasMade) {
  std::string value = "before";
  ForkedWork work;
  ASSERT_TRUE(work.Start([&value] {
    // Long enough for the change below to come first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ForkedAnswer{true, value == "before", "seen: " + value};
  }));
  value = "after";
  EXPECT_TRUE(work.IsStarted());
  EXPECT_FALSE(work.Start([] { return ForkedAnswer{}; })) << "one copy at a time";
  const std::optional<ForkedAnswer> answer = work.TakeAnswer(true);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->answered);
  EXPECT_TRUE(answer->worked);
  EXPECT_EQ(answer->reason, "seen: before");
  EXPECT_FALSE(work.IsStarted());
  EXPECT_FALSE(work.TakeAnswer(true).has_value()) << "an answer is taken once";
}

TEST(ForkedWork, AnswersAsTheCopyEnds) {
  struct Case {
    const char* name;
    std::function<ForkedAnswer()> work;
    bool answered;
    bool worked;
    std::string reason;
  };
  const Case cases[] = {
      {"a failure and its reason", [] { return ForkedAnswer{true, false, "No space left on device"}; }, true, false,
       "No space left on device"},
      // Under the leak checker a copy that leaks still ends with 0: no
      // leak check runs in it.
      {"a copy that leaks", [] { return ForkedAnswer{true, new int(7) != nullptr, ""}; }, true, true, ""},
      {"the end signals ignored",
       [] {
         raise(SIGTERM);
         raise(SIGINT);
         raise(SIGHUP);
         return ForkedAnswer{true, true, ""};
       },
       true, true, ""},
      {"ended by a signal",
       [] {
         raise(SIGKILL);
         return ForkedAnswer{true, true, ""};
       },
       false, false, "Killed"},
      {"an exception", []() -> ForkedAnswer { throw 1; }, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForkedWork work;
    ASSERT_TRUE(work.Start(c.work));
    std::optional<ForkedAnswer> answer;
    // Polled as a frame would, until the copy has ended.
    for (int i = 0; i < 2000 && !answer; ++i) {
      answer = work.TakeAnswer(false);
      if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->answered, c.answered);
    EXPECT_EQ(answer->worked, c.worked);
    EXPECT_EQ(answer->reason, c.reason);
  }
}

TEST(ForkedWork, AnOwnerDroppedWhileItsCopyRunsWaitsForIt) {
  testsupport::TempDir dir;
  const std::filesystem::path file = std::filesystem::path(dir.path()) / "written";
  {
    ForkedWork work;
    ASSERT_TRUE(work.Start([&file] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ofstream(file) << "whole";
      return ForkedAnswer{true, true, ""};
    }));
  }
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "whole");
}

}  // namespace
