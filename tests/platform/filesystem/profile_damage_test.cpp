// Damaged profile files: two hundred seeded files of random bytes and of
// random lines (broken headers, stray quotes, blanks, odd line ends). Every
// read answers within its limits, and a write into such a file succeeds,
// reads back, and changes no other key's answer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/filesystem/profile.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const kSections[] = {"Main", "main ", "Video", "", "A=B"};
const char* const kKeys[] = {"Width", " width", "Name", "k", "Depth"};

const char* const kLines[] = {
    "[Main]",   "[ main ]", "[Video", "Video]", "[]", "[[Main]]", "[Main] trailing", "Width=640", "width = 800 ",
    "Width",    "=5",       "Name=\"quoted\"", "Name='half", "Name=\"", "Name='x\"", "; Width=1", "k=v=w",
    "Depth=-2147483649", "Depth=99999999999999999999", "Depth=+", "Depth= -12abc", "\t", "", "\xFF\xFE[Main]",
    "[Video]\r", "Width=\t\t", "A=B=C",
};

std::string RandomLine(std::mt19937& rng) {
  if (rng() % 5 == 0) {  // noise biased to the characters the parser looks at
    static const char kChars[] = "[]=;\"' \tMainWidth\r\n\x01\xFF";
    std::string line;
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) line += kChars[rng() % (sizeof(kChars) - 1)];
    return line;
  }
  return kLines[rng() % std::size(kLines)];
}

std::string DamagedProfile(std::mt19937& rng, int round) {
  std::string bytes;
  if (round % 3 == 0) {
    for (int n = static_cast<int>(rng() % 400); n > 0; --n) bytes += static_cast<char>(rng());
    return bytes;
  }
  static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", ""};
  for (int n = static_cast<int>(rng() % 30); n > 0; --n) bytes += RandomLine(rng) + kEnds[rng() % std::size(kEnds)];
  if (round % 40 == 0) bytes += std::string(70000, 'x') + "=long";
  return bytes;
}

// Names as the profile matches them: blanks trimmed, ASCII case folded.
std::string Folded(std::string name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return name;
}

// Every answer of the profile for the section and key tables.
std::vector<std::string> AllAnswers(const std::string& path) {
  std::vector<std::string> answers;
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      answers.push_back(platform::GetProfileString(path, section, key, "<none>"));
      answers.push_back(std::to_string(platform::GetProfileInt(path, section, key, -3)));
    }
  }
  return answers;
}

// The two hundred rounds run in four shards, each its own test process; every
// round seeds its own generator, so a round reads the same file in any shard.
constexpr int kRounds = 200;
constexpr int kShards = 4;

class ProfileDamage : public testing::TestWithParam<int> {};

TEST_P(ProfileDamage, RandomFilesReadWithinLimitsAndTakeWrites) {
  testsupport::TempDir dir;
  for (int round = GetParam(); round < kRounds; round += kShards) {
    std::mt19937 rng(4242u + static_cast<unsigned>(round));
    const std::string name = "damaged.ini";
    const std::string bytes = DamagedProfile(rng, round);
    dir.WriteFile(name, bytes);
    const std::string path = dir / name;
    SCOPED_TRACE("round " + std::to_string(round));

    for (size_t size : {1, 2, 5}) {
      const char* section = kSections[rng() % std::size(kSections)];
      const char* key = kKeys[rng() % std::size(kKeys)];
      EXPECT_LE(platform::GetProfileString(path, section, key, "default text", size).size(), size - 1);
    }
    const std::vector<std::string> before = AllAnswers(path);

    // A write into a valid section and key reaches the file and reads back;
    // every other answer stays.
    const char* section = rng() % 2 ? "Main" : "Fresh";
    const char* key = rng() % 2 ? "Width" : "Added";
    const std::string value = "v" + std::to_string(round);
    ASSERT_TRUE(platform::WriteProfileString(path, section, key, value));
    EXPECT_EQ(platform::GetProfileString(path, section, key, ""), value);
    const std::vector<std::string> after = AllAnswers(path);
    ASSERT_EQ(before.size(), after.size());
    size_t index = 0;
    for (const char* s : kSections) {
      for (const char* k : kKeys) {
        const bool written = Folded(s) == Folded(section) && Folded(k) == Folded(key);
        if (!written) {
          EXPECT_EQ(before[index], after[index]) << "[" << s << "] " << k;
          EXPECT_EQ(before[index + 1], after[index + 1]) << "[" << s << "] " << k;
        }
        index += 2;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ProfileDamage, testing::Range(0, kShards));

}  // namespace
