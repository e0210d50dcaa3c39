// Settings reads over damaged files: random bytes and random lines. String
// reads stay inside the caller's buffer, end in a terminator and keep marked
// text in pairs; number reads answer without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "foundation/system/settings.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kLines[] = {
    "[Options]", "[ options ]", "[Options", "Name=Player", "Name=\"\"", "Name='", "Name=\x01\x01x", "Level=12",
    "Level=-99999999999999", "Level=abc", "Speed=1e39", "Speed=-1e-50", "Speed=nan", "Speed=0x1p3", "Speed=",
    "Sound=1", "Sound=0", "; Name=hidden", "=", "[Other]", "Name=" + std::string(300, 'n'),
};

// Every third round, from round 0, is up to 299 random bytes. The others join up to 19 lines from
// kLines, each with its own random line end, so one file can mix all three. Either kind can come
// out empty.
std::string DamagedSettings(std::mt19937& rng, int round) {
  std::string bytes;
  if (round % 3 == 0) {
    for (int n = static_cast<int>(rng() % 300); n > 0; --n) bytes += static_cast<char>(rng());
    return bytes;
  }
  static const char* const kEnds[] = {"\r\n", "\n", "\r"};
  for (int n = static_cast<int>(rng() % 20); n > 0; --n) {
    bytes += kLines[rng() % std::size(kLines)];
    bytes += kEnds[rng() % std::size(kEnds)];
  }
  return bytes;
}

TEST(SettingsDamage, ReadsOfDamagedFilesStayInTheirBuffers) {
  testsupport::TempDir dir;
  const std::string file = dir / "Damaged.CFG";
  // The fixed seed makes a failing round repeatable. File contents and buffer sizes draw from this
  // one generator, so an added draw changes the rounds after it.
  std::mt19937 rng(31337);
  for (int round = 0; round < 200; ++round) {
    dir.WriteFile("Damaged.CFG", DamagedSettings(rng, round));
    SCOPED_TRACE("round " + std::to_string(round));

    ReadIniInt(file.c_str(), "Options", "Level", 7);
    ReadIniBool(file.c_str(), "Options", "Sound", true);
    const float speed = ReadIniFloat(file.c_str(), "\x01Options", "Speed", 2.5f);
    (void)speed;

    for (const bool marked : {false, true}) {
      // Sizes run from 1 to 12 and the buffer starts 16 bytes into the block, which leaves at
      // least 36 guard bytes behind it.
      const int size = 1 + static_cast<int>(rng() % 12);
      char block[64];
      std::memset(block, '#', sizeof block);
      char* buffer = block + 16;
      // The default, cut to the buffer.
      const std::string fallback = marked ? "\x01" "d\x01" "e" : "de";
      // The cut can split a pair: with size 4 the marked default keeps 3 bytes and ends in a lone
      // marker, yet the result must still be whole pairs.
      const size_t kept = std::min(fallback.size(), static_cast<size_t>(size) - 1);
      std::memcpy(buffer, fallback.data(), kept);
      buffer[kept] = '\0';
      ReadIniString(file.c_str(), "Options", "Name", buffer, size);
      const size_t length = std::strlen(buffer);
      EXPECT_LT(length, static_cast<size_t>(size));
      for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], '#');
      // With size 12 the read may change bytes 16 to 27, and bytes 28 to 63 must still hold '#'.
      for (size_t i = 16 + static_cast<size_t>(size); i < sizeof block; ++i) EXPECT_EQ(block[i], '#');
      if (marked) {
        EXPECT_EQ(length % 2, 0u);
        for (size_t i = 0; i < length; i += 2) EXPECT_EQ(buffer[i], '\x01');
      }
    }
  }
}

}  // namespace
