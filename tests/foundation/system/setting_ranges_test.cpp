/*
 * Checks the list of settings, each with a key, a range and a default, and the functions that keep
 * values inside those ranges. The first test walks the whole list, the second passes chosen
 * numbers to BringIntoRange and IsInRange without a file, and the third stores text in a temporary
 * settings file and compares two answers for it: whether the stored text counts as in range, and
 * what number a read gives.
 */
#include "foundation/system/setting_ranges.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

#include "foundation/system/settings.h"
#include "tests/support/temp_dir.h"

namespace {

const SettingRange& Range(SettingId id) { return GetSettingRange(id); }

TEST(SettingRangesTest, TheListHoldsEachKeyOnceWithItsDefaultInRange) {
  std::set<std::string> seen;
  for (const SettingRange& range : GetSettingRanges()) {
    SCOPED_TRACE(range.key);
    // The set's insert answers false for a repeat, so a section and key pair listed twice fails
    // here. A null section is written as "*", since a std::string cannot be built from null.
    EXPECT_TRUE(seen.insert(std::string(range.section ? range.section : "*") + "/" + range.key).second);
    EXPECT_LE(range.lowest, range.highest);
    // The background detail's real default is the processor's; the window
    // sizes' default is the window's own.
    if (range.kind != SettingKind::kChoice && range.kind != SettingKind::kFlag)
      EXPECT_TRUE(range.fallback >= range.lowest && range.fallback <= range.highest);
    else
      EXPECT_TRUE(IsInRange(range, range.fallback));
  }
}

TEST(SettingRangesTest, EachKindBringsAnyValueIntoItsRange) {
  struct Row {
    SettingId id;
    int32_t value;
    int32_t expected;
  };
  // Plain numbers go to the nearer end: a music volume of 1 becomes 0. A choice does not: a bit
  // depth of INT_MAX gives 16, although 24 is also accepted and nearer.
  const Row rows[] = {
      {SettingId::kMasterVolume, -1, 0},
      {SettingId::kMasterVolume, INT_MAX, 3333},
      {SettingId::kMusicVolume, INT_MIN, -3333},
      {SettingId::kMusicVolume, 1, 0},
      {SettingId::kKeyboardDelay, 4, 3},
      {SettingId::kMasterMute, -1, 1},  // a flag: any number but 0 is set
      {SettingId::kMasterMute, INT_MIN, 1},
      {SettingId::kMasterMute, 0, 0},
      {SettingId::kMixingChannels, 5, 5},  // a choice: a listed value or the default
      {SettingId::kMixingChannels, 6, 32},
      {SettingId::kScreenBitDepth, 24, 24},
      {SettingId::kScreenBitDepth, INT_MAX, 16},
      {SettingId::kWindowX, INT_MIN, -16384},
      {SettingId::kWindowWidth, INT_MAX, 16384},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << Range(row.id).key << " = " << row.value);
    EXPECT_EQ(BringIntoRange(Range(row.id), row.value), row.expected);
  }

  const SettingRange& brightness = Range(SettingId::kScreenBrightness);
  EXPECT_EQ(BringIntoRange(brightness, -1.0f), 1.0f);
  EXPECT_EQ(BringIntoRange(brightness, 2.2e7f), 1.99f);
  EXPECT_EQ(BringIntoRange(brightness, INFINITY), 1.99f);
  // NaN compares false with both limits, so a clamp built on comparisons alone could let it
  // through.
  EXPECT_EQ(BringIntoRange(brightness, NAN), 1.0f);
  EXPECT_EQ(BringIntoRange(brightness, 1.5f), 1.5f);
  EXPECT_EQ(BringIntoRange(Range(SettingId::kEffectsVolume), NAN), 0.5f);
  EXPECT_FALSE(IsInRange(brightness, NAN));
  // A double here, where the calls above pass floats: 1.99 and 1.99f are different numbers, and
  // the upper limit has to accept both.
  EXPECT_TRUE(IsInRange(brightness, 1.99));
}

// What a caller may write back at start: the file's own value, as the game
// would write it, and a missing key; never junk or a value out of range.
TEST(SettingRangesTest, OnlyAValueInRangeAsTheGameWritesItMayBeWrittenBack) {
  testsupport::TempDir dir;
  const std::string file = dir / "Ranges.CFG";
  struct Row {
    const char* text;
    bool inRange;
    int32_t read;
  };
  // The read and the check can disagree: "800abc" reads as 800 but is not text the game writes, so
  // it is refused. "abc" reads as 0 and is raised to 1, "1e3" stops at the e and gives 1, and an
  // empty value gives the caller's 800.
  const Row rows[] = {
      {"800", true, 800},  {"0", false, 1},    {"99999", false, 16384}, {"-2147483648", false, 1},
      {"abc", false, 1},   {"", false, 800},   {"800abc", false, 800},  {"1e3", false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ASSERT_TRUE(WriteIniString(file.c_str(), "Options", "Screen Width", row.text));
    EXPECT_EQ(IsStoredSettingInRange(file.c_str(), "Options", SettingId::kScreenWidth), row.inRange);
    EXPECT_EQ(ReadRangedInt(file.c_str(), "Options", SettingId::kScreenWidth, 800), row.read);
  }
  // Only the width has been written so far, so the height is a missing key: it counts as in range
  // and reads as the caller's 600.
  EXPECT_TRUE(IsStoredSettingInRange(file.c_str(), "Options", SettingId::kScreenHeight)) << "missing";
  EXPECT_EQ(ReadRangedInt(file.c_str(), "Options", SettingId::kScreenHeight, 600), 600);

  for (const char* text : {"nan", "abc", "-1", "2.5"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(WriteIniString(file.c_str(), "Options", "Screen Brightness", text));
    EXPECT_FALSE(IsStoredSettingInRange(file.c_str(), "Options", SettingId::kScreenBrightness));
  }
  ASSERT_TRUE(WriteIniString(file.c_str(), "Options", "Screen Brightness", "1.25"));
  EXPECT_TRUE(IsStoredSettingInRange(file.c_str(), "Options", SettingId::kScreenBrightness));
}

}  // namespace
