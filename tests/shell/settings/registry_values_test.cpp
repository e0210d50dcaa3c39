#include "shell/settings/registry_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/filesystem/fs.h"
#include "platform/filesystem/profile.h"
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
  // A folder where the machine file should be: no write can replace it.
  void BlockMachineRoot() { dir.WriteFile("game/registry.ini/placeholder", ""); }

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
