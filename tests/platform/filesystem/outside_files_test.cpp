// The reasons a player's file is not read say its size so that it reads as
// past the limit: rounded where that shows it, exact where the rounded
// figure would be no more than the limit.
#include "platform/filesystem/outside_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr int64_t kKB = 1024;
constexpr int64_t kMB = 1024 * kKB;

TEST(OutsideFileReasonsTest, SizesAreExactWhereARoundedFigureWouldNotBePastTheLimit) {
  struct Row {
    int64_t size, limit;
    const char* reason;
  };
  const Row rows[] = {
      {2089096, 1 * kMB, "it is 2,089,096 bytes, more than the 1 MB such a file may be"},
      {1 * kMB + 1, 1 * kMB, "it is 1,048,577 bytes, more than the 1 MB such a file may be"},
      {2 * kMB, 1 * kMB, "it is 2 MB, more than the 1 MB such a file may be"},
      {3 * 1024 * kMB, 256 * kMB, "it is 3 GB, more than the 256 MB such a file may be"},
      {64 * kMB + 100, 64 * kMB, "it is 67,108,964 bytes, more than the 64 MB such a file may be"},
      {65 * kMB, 64 * kMB, "it is 65 MB, more than the 64 MB such a file may be"},
      {1500, 1000, "it is 1 KB, more than the 1000 bytes such a file may be"},
  };
  for (const Row& row : rows) EXPECT_EQ(platform::TooLargeReason(row.size, row.limit), row.reason) << row.size;
  EXPECT_EQ(platform::UnpacksTooLargeReason(64 * kMB + 5, 64 * kMB),
            "it unpacks to 67,108,869 bytes, more than the 64 MB such a file may be");
  EXPECT_EQ(platform::PastStartBudgetReason(40 * kMB + 7, 40 * kMB, 128 * kMB),
            "it is 41,943,047 bytes, more than is left (40 MB) of the 128 MB the game reads of your files while it "
            "starts");
  EXPECT_EQ(platform::PastStartBudgetReason(255 * kMB, 100 * kMB, 128 * kMB),
            "it is 255 MB, more than is left (100 MB) of the 128 MB the game reads of your files while it starts");
  EXPECT_EQ(platform::PastStartBudgetReason(255 * kMB, 128 * kMB, 128 * kMB),
            "it is 255 MB, more than the 128 MB the game reads of your files while it starts");
  EXPECT_EQ(platform::GoesOnPastSizeReason(0), "it holds more than the 0 bytes its size says");
}

}  // namespace
