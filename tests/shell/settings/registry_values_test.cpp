#include "shell/settings/registry_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
#include "platform/null/null_backend.h"
#include "tests/support/own_entries.h"
#include "tests/support/temp_dir.h"

namespace {

// The program's folder and the per-user settings folder, both below a
// temporary folder, for one test.
class RegistryValues : public testing::Test {
 protected:
  RegistryValues() : old_cwd_(platform::GetCurrentFolder()) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_config_ = old;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    dir.WriteFile("game/placeholder", "");
    platform::SetCurrentFolder(dir / "game");
  }
  ~RegistryValues() override {
    platform::SetCurrentFolder(old_cwd_);
    if (old_config_)
      setenv("XDG_CONFIG_HOME", old_config_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  std::string Machine() const { return dir.ReadFile("game/registry.ini"); }
  std::string User() const {
    std::string path = platform::ProfileFilePath(kUserRegistryFile);
    return path.rfind(dir.path() + "/", 0) == 0 ? dir.ReadFile(path.substr(dir.path().size() + 1)) : "";
  }
  // A folder where the machine file should be, and every name it could be
  // moved aside to taken: no write can replace it.
  void BlockMachineRoot() {
    dir.WriteFile("game/registry.ini/placeholder", "");
    for (int number = 0; number < 100; ++number)
      dir.WriteFile("game/registry.ini damaged " + std::string(number < 10 ? "0" : "") + std::to_string(number), "");
  }

  testsupport::TempDir dir;

 private:
  std::string old_cwd_;
  std::optional<std::string> old_config_;
};

TEST_F(RegistryValues, InstallPathGoesToTheMachineRootWithoutATrailingSeparator) {
  EXPECT_TRUE(WriteInstallPath("C:\\Games\\Tessaline\\"));
  EXPECT_EQ(Machine(),
            "[SOFTWARE\\Quillmora Entertainment\\Vantorel Tessaline]\r\nInstallPath=C:\\Games\\Tessaline\r\n");
  EXPECT_EQ(User(), "");
  bool found = false;
  EXPECT_STREQ(RegReadString(kGameRegistryKey, kInstallPathValue, found).GetText(), "C:\\Games\\Tessaline");
  EXPECT_TRUE(found);

  EXPECT_TRUE(WriteInstallPath("/opt/tessaline/"));
  EXPECT_STREQ(RegReadString(kGameRegistryKey, kInstallPathValue, found).GetText(), "/opt/tessaline");
}

TEST_F(RegistryValues, AnUnwritableMachineRootFallsBackToTheUserRoot) {
  BlockMachineRoot();
  EXPECT_TRUE(WriteInstallPath("/opt/tessaline"));
  EXPECT_EQ(User(), "[SOFTWARE\\Quillmora Entertainment\\Vantorel Tessaline]\r\nInstallPath=/opt/tessaline\r\n");
  bool found = false;
  EXPECT_STREQ(RegReadString(kGameRegistryKey, kInstallPathValue, found).GetText(), "/opt/tessaline");
  EXPECT_TRUE(found);

  EXPECT_TRUE(RegWriteDword("Key", "Count", 12));
  EXPECT_EQ(RegReadDword("Key", "Count", found), 12u);
  EXPECT_TRUE(found);
}

// "registry.ini" at the machine root as every entry that may stand at its
// name, put there before the run read it. A file of text is used and the
// install path written into it (an ini file keeps lines it does not know),
// and so is one a link leads to that reads as settings (sections, keys,
// comments and blank lines). Every other entry (a link to a notes file
// elsewhere, which is never written through, a folder, a pipe, a link to
// nothing, a loop, a link to /proc, a file past the limit, a link to a
// read-only file) is moved aside as it was, the player told once where it
// went, and the install path is recorded at the name.
TEST_F(RegistryValues, WhatStandsAtTheMachineRootIsUsedOrMovedAsideAndThePathIsRecorded) {
  using testsupport::OwnEntryRow;
  for (OwnEntryRow row : testsupport::EveryOwnEntryRow()) {
    SCOPED_TRACE(std::string("\"registry.ini\" as ") + testsupport::OwnEntryRowName(row));
    const bool reads = row == OwnEntryRow::kGood || row == OwnEntryRow::kDamaged || row == OwnEntryRow::kLinkToGood;
    const std::filesystem::path file = dir / "game/registry.ini";
    const std::string kept = "registry.ini" + testsupport::OwnEntryRowAsideWord(row) + " 00";
    const std::filesystem::path aside = dir / ("game/" + kept);
    std::filesystem::remove_all(file);
    std::filesystem::remove_all(aside);
    std::filesystem::remove_all(dir / "elsewhere");
    std::filesystem::remove_all(dir / "config");
    testsupport::PutOwnEntry(file, row, "[Other]\r\nKey=1\r\n", "\x01\x02 not an ini at all", dir / "elsewhere",
                             1024 * 1024);
    if (HasFatalFailure()) return;
    const std::string before = testsupport::DescribeEntry(file);
    platform::TakeCapturedBoxes();

    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteInstallPath("/opt/tessaline"));
    EXPECT_TRUE(WriteInstallPath("/opt/tessaline"));
    const std::string told = testing::internal::GetCapturedStderr();
    bool found = false;
    EXPECT_STREQ(RegReadString(kGameRegistryKey, kInstallPathValue, found).GetText(), "/opt/tessaline") << told;
    EXPECT_EQ(User(), "") << "recorded at the machine root";
    const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    if (reads) {
      EXPECT_TRUE(boxes.empty()) << told;
      EXPECT_EQ(testsupport::DescribeEntry(aside), "nothing");
      EXPECT_EQ(std::filesystem::is_symlink(file), row == OwnEntryRow::kLinkToGood);
      continue;
    }
    EXPECT_EQ(testsupport::DescribeEntry(aside), before) << told;
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(boxes.size(), 1u) << told;
    for (const platform::CapturedBox& box : boxes) {
      EXPECT_NE(box.text.find("It is kept as \"" + kept + "\""), std::string::npos) << box.text;
      if (row == OwnEntryRow::kLinkToOtherReadOnly)
        EXPECT_EQ(box.text.find("could not be read"), std::string::npos) << "it was read: " << box.text;
      EXPECT_EQ(box.text.find("No such file"), std::string::npos) << box.text;
    }
  }
}

TEST_F(RegistryValues, MissingValuesAreNotFoundAndStoredEmptyOnesAre) {
  bool found = true;
  EXPECT_STREQ(RegReadString("Key", "Missing", found).GetText(), "");
  EXPECT_FALSE(found);
  found = true;
  EXPECT_EQ(RegReadDword("Key", "Missing", found), 0u);
  EXPECT_FALSE(found);

  ASSERT_TRUE(RegWriteString("Key", "Empty", ""));
  EXPECT_STREQ(RegReadString("Key", "Empty", found).GetText(), "");
  EXPECT_TRUE(found);
}

TEST_F(RegistryValues, StringsPreferTheUserRootAndNumbersTheMachineRoot) {
  ASSERT_TRUE(platform::WriteProfileString(kUserRegistryFile, "Key", "Name", "user"));
  ASSERT_TRUE(platform::WriteProfileString(kUserRegistryFile, "Key", "Count", "7"));
  ASSERT_TRUE(RegWriteString("Key", "Name", "machine"));
  ASSERT_TRUE(RegWriteDword("Key", "Count", 4000000000u));
  EXPECT_EQ(Machine(), "[Key]\r\nName=machine\r\nCount=4000000000\r\n");

  bool found = false;
  EXPECT_STREQ(RegReadString("Key", "Name", found).GetText(), "user");
  EXPECT_EQ(RegReadDword("Key", "Count", found), 4000000000u);
  EXPECT_TRUE(found);

  // Each root alone answers for itself.
  ASSERT_TRUE(platform::WriteProfileString(kUserRegistryFile, "Key", "OnlyUser", "9"));
  EXPECT_EQ(RegReadDword("Key", "OnlyUser", found), 9u);
  ASSERT_TRUE(RegWriteString("Key", "OnlyMachine", "m"));
  EXPECT_STREQ(RegReadString("Key", "OnlyMachine", found).GetText(), "m");
  EXPECT_TRUE(found);
}

// A hand-edited value past 32 bits is the nearest value a number can hold,
// not the low 32 bits of it.
TEST_F(RegistryValues, NumbersPast32BitsReadAsTheNearestValue) {
  const std::pair<const char*, uint32_t> rows[] = {{"99999999999", 0xFFFFFFFFu},
                                                   {"4294967296", 0xFFFFFFFFu},
                                                   {"-99999999999", 0x80000000u},
                                                   {"-1", 0xFFFFFFFFu},
                                                   {"abc", 0u}};
  for (const auto& [text, expected] : rows) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(platform::WriteProfileString(kMachineRegistryFile, "Key", "Count", text));
    bool found = false;
    EXPECT_EQ(RegReadDword("Key", "Count", found), expected);
    EXPECT_TRUE(found);
  }
}

}  // namespace
