// The reasons a player's file is not read say its size so that it reads as
// past the limit: rounded where that shows it, exact where the rounded
// figure would be no more than the limit. The one bounded read takes a
// file whole, refusing it unread past the limit and at the first byte past
// its size.
#include "platform/filesystem/outside_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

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

// A file as a reader meets it: the bytes it yields, then its end, or
// without end (a file of /proc), or a failed read after them.
class ScriptedSource final : public platform::ByteSource {
 public:
  enum class After { kEnd, kEndless, kFailure };
  ScriptedSource(std::string bytes, After after) : bytes_(std::move(bytes)), after_(after) {}
  int64_t Read(void* data, size_t count) noexcept override {
    if (at_ == bytes_.size()) {
      if (after_ == After::kFailure) return -1;
      if (after_ == After::kEnd) return 0;
      std::memset(data, 0x5A, count);
      yielded_ += static_cast<int64_t>(count);
      return static_cast<int64_t>(count);
    }
    // A short read now and then, as a pipe or a slow disk gives.
    const size_t n = std::min({count, bytes_.size() - at_, size_t{3}});
    std::memcpy(data, bytes_.data() + at_, n);
    at_ += n;
    yielded_ += static_cast<int64_t>(n);
    return static_cast<int64_t>(n);
  }
  std::string ReadError() const noexcept override {
    return after_ == After::kFailure ? "Input/output error" : std::string();
  }
  // The bytes the reader took in all.
  int64_t yielded() const { return yielded_; }

 private:
  std::string bytes_;
  After after_;
  size_t at_ = 0;
  int64_t yielded_ = 0;
};

TEST(OutsideFileReadTest, AFileIsReadWholeRefusedUnreadPastTheLimitAndAtTheFirstBytePastItsSize) {
  using After = ScriptedSource::After;
  struct Row {
    const char* what;
    std::string bytes;
    After after;
    int64_t size, limit;
    const char* read;    // the bytes taken, or null when refused
    const char* reason;  // why it was refused
    int64_t most_taken;  // the most the reader may take of the source
  };
  const Row rows[] = {
      {"whole", "[Options]\r\n", After::kEnd, 11, 100, "[Options]\r\n", "", 11 + 4096},
      {"empty", "", After::kEnd, 0, 100, "", "", 4096},
      {"at the limit", "0123456789", After::kEnd, 10, 10, "0123456789", "", 10 + 4096},
      {"past the limit", "0123456789", After::kEnd, 10, 9, nullptr,
       "it is 10 bytes, more than the 9 bytes such a file may be", 0},
      {"says empty, never ends", "", After::kEndless, 0, 1024 * 1024, nullptr,
       "it holds more than the 0 bytes its size says", 4096},
      {"holds more than it says", "0123456789", After::kEnd, 6, 100, nullptr,
       "it holds more than the 6 bytes its size says", 6 + 4096},
      {"cut since its size was taken", "01234", After::kEnd, 9, 100, "01234", "", 9},
      {"a read fails", "01234", After::kFailure, 9, 100, nullptr, "it cannot be read (Input/output error)", 9},
      {"fails past its size", "01234", After::kFailure, 5, 100, nullptr, "it cannot be read (Input/output error)",
       5 + 4096},
      {"taken at its word", "0123456789", After::kEnd, 6, -1, "012345", "", 6},
      {"short without a limit", "01234", After::kEnd, 9, -1, nullptr, "it cannot be read", 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedSource source(row.bytes, row.after);
    platform::ReadBytes bytes;
    std::string reason;
    const bool read = platform::ReadWithinLimit(source, row.size, row.limit, &bytes, &reason);
    EXPECT_LE(source.yielded(), row.most_taken);
    if (row.read == nullptr) {
      EXPECT_FALSE(read);
      EXPECT_EQ(reason, row.reason);
      EXPECT_EQ(bytes.data, nullptr);
      continue;
    }
    ASSERT_TRUE(read) << reason;
    ASSERT_NE(bytes.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size), row.read);
  }
}

}  // namespace
