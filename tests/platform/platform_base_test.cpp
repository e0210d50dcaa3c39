#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/clock/processor_time.h"
#include "platform/clock/time.h"
#include "platform/desktop/dialog.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {

TEST(PlatformBackend, TestsRunOnTheNullBackend) { EXPECT_STREQ(platform::BackendName(), "null"); }

TEST(PlatformTime, FakeClockMovesOnlyWhenSleeping) {
  uint32_t t0 = platform::GetTickCount();
  uint64_t p0 = platform::GetPerformanceCounter();
  EXPECT_EQ(platform::GetTickCount(), t0);
  platform::Sleep(100);
  EXPECT_EQ(platform::GetTickCount() - t0, 100u);
  EXPECT_EQ(platform::GetPerformanceCounter() - p0, 100u * platform::GetPerformanceFrequency() / 1000u);
  EXPECT_EQ(platform::GetTickCount24(), platform::GetTickCount() & 0xFFFFFFu);
}

// Processor time is real under the null back-end: work moves it, the fake
// clock does not, and the process's counts the thread's work.
TEST(PlatformTime, ProcessorTimeCountsWorkNotTheFakeClock) {
  const uint64_t thread0 = platform::GetThreadProcessorTime();
  const uint64_t process0 = platform::GetProcessProcessorTime();
  ASSERT_GT(thread0, 0u);
  // A fake second costs no real second of work: reading the clocks around
  // it takes a fraction of a millisecond on an idle machine and more on a
  // loaded one (a sanitizer build, a thread moved between processors), so
  // the bound is a tenth of the second, far from either.
  platform::Sleep(1000);
  EXPECT_LT(platform::GetThreadProcessorTime() - thread0, 1000000u);
  volatile uint64_t sum = 0;
  uint64_t thread1 = platform::GetThreadProcessorTime();
  while (thread1 - thread0 < 20000) {  // 2 ms of work
    for (int i = 0; i < 10000; ++i) sum = sum + static_cast<uint64_t>(i);
    thread1 = platform::GetThreadProcessorTime();
  }
  // The process's clock is summed from its threads' with a coarser grain,
  // so it may lag the thread's by a fraction of a millisecond.
  EXPECT_GE(platform::GetProcessProcessorTime() - process0, (thread1 - thread0) / 2);
}

// The thread can be held on the processor it runs on and let go again.
TEST(PlatformTime, AThreadIsHeldOnOneProcessorAndLetGo) {
  const std::vector<int> before = platform::GetThreadProcessors();
  ASSERT_FALSE(before.empty());
  const int processor = platform::GetCurrentProcessor();
  ASSERT_NE(std::find(before.begin(), before.end(), processor), before.end());
  ASSERT_TRUE(platform::SetThreadProcessors({processor}));
  EXPECT_EQ(platform::GetThreadProcessors(), std::vector<int>{processor});
  EXPECT_EQ(platform::GetCurrentProcessor(), processor);
  EXPECT_FALSE(platform::SetThreadProcessors({}));
  EXPECT_FALSE(platform::SetThreadProcessors({-1}));
  EXPECT_EQ(platform::GetThreadProcessors(), std::vector<int>{processor});
  ASSERT_TRUE(platform::SetThreadProcessors(before));
  EXPECT_EQ(platform::GetThreadProcessors(), before);
}

TEST(PlatformTime, TickComparisonsSurviveWrapAround) {
  EXPECT_TRUE(platform::TickAfter(5, 0xFFFFFFF0u));
  EXPECT_FALSE(platform::TickAfter(0xFFFFFFF0u, 5));
  EXPECT_FALSE(platform::TickAfter(7, 7));
  EXPECT_TRUE(platform::Tick24After(3, 0xFFFFF0));
  EXPECT_FALSE(platform::Tick24After(0xFFFFF0, 3));
}

TEST(PlatformDialog, NullBackendCapturesBoxes) {
  platform::TakeCapturedBoxes();
  EXPECT_EQ(platform::ShowMessageBox(platform::BoxKind::Error, "Fatal Error", "bad\xE9"), 1);
  auto boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, platform::BoxKind::Error);
  EXPECT_EQ(boxes[0].caption, "Fatal Error");
  EXPECT_EQ(boxes[0].text, "bad\xE9");
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
}

TEST(PlatformText, Cp1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(all)), all);
  EXPECT_EQ(platform::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(platform::Cp1252ToUtf8("\xE9"), "\xC3\xA9");
  EXPECT_EQ(platform::Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no 8-bit form
  EXPECT_EQ(platform::Utf8ToCp1252("a\xC3"), "a?");         // truncated sequence
}

TEST(PlatformText, Utf16SurrogatePairs) {
  std::u16string s = u"A\U0001F600z";
  EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(s)), s);
}

TEST(PlatformProcess, CommandLineQuotesArgumentsWithBlanks) {
  const char* argv[] = {"game", "/ScreenWidth", "1024", "a b", "x\ty", "caf\xC3\xA9"};
  platform::SetCommandLine(6, argv);
  EXPECT_EQ(platform::CommandLine(), "/ScreenWidth 1024 \"a b\" \"x\ty\" caf\xE9");
  EXPECT_FALSE(platform::ExecutablePath().empty());
}

}  // namespace
