#include "foundation/system/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes a folder current for one scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& folder) : old_(platform::CurrentFolder()) {
    platform::SetCurrentFolder(folder);
  }
  ~ScopedCwd() { platform::SetCurrentFolder(old_); }

 private:
  std::string old_;
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Settings : public testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string file = dir / "Game.CFG";
  const char* f() const { return file.c_str(); }
};

TEST(SettingsFileName, NamesFollowTheFolderBeingWritable) {
  EXPECT_STREQ(GetConfigIniName().GetText(), ".\\Config.INI");
  EXPECT_STREQ(GetSettingsFileName("Tessaline", true).GetText(), ".\\\\Tessaline.CFG");
  EXPECT_STREQ(GetSettingsFileName("Tessaline", false).GetText(), "TessalineCD.INI");
  EXPECT_STREQ(GetSettingsSection().GetText(), "Options");
}

TEST(SettingsFileName, StartUpChoiceProbesTheCurrentFolder) {
  testsupport::TempDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  CString before = GetSettingsFile();
  {
    ScopedCwd cwd(dir.path());
    EXPECT_TRUE(SelectSettingsFile("Tessaline"));
    EXPECT_STREQ(GetSettingsFile().GetText(), ".\\\\Tessaline.CFG");
    EXPECT_FALSE(dir.Exists("TestSave.dat"));
    // The double backslash still names a file in the current folder.
    WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Level", 3);
    EXPECT_EQ(dir.ReadFile("Tessaline.CFG"), "[Options]\r\nLevel=3\r\n");
  }
  {
    // A folder that cannot take the probe (a folder already has its name,
    // which stops root too) selects the per-user file.
    testsupport::TempDir blocked;
    blocked.WriteFile("TestSave.dat/keep", "");
    ScopedCwd cwd(blocked.path());
    EXPECT_FALSE(SelectSettingsFile("Tessaline"));
    EXPECT_STREQ(GetSettingsFile().GetText(), "TessalineCD.INI");
    EXPECT_TRUE(blocked.Exists("TestSave.dat/keep"));
    WriteIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Level", 4);
    EXPECT_EQ(dir.ReadFile("config/Tessaline/TessalineCD.INI"), "[Options]\r\nLevel=4\r\n");
  }
  SetSettingsFile(before);
}

TEST_F(Settings, IntegersAndBooleansRoundTrip) {
  WriteIniInt(f(), "Options", "Music Volume", -1112);
  WriteIniInt(f(), "Options", "Max", 2147483647);
  WriteIniBool(f(), "Options", "Windowed", true);
  WriteIniBool(f(), "Options", "Sound", false);
  EXPECT_EQ(dir.ReadFile("Game.CFG"),
            "[Options]\r\nMusic Volume=-1112\r\nMax=2147483647\r\nWindowed=1\r\nSound=0\r\n");

  EXPECT_EQ(ReadIniInt(f(), "Options", "Music Volume", 0), -1112);
  EXPECT_EQ(ReadIniInt(f(), "Options", "Max", 0), 2147483647);
  EXPECT_TRUE(ReadIniBool(f(), "Options", "Windowed", false));
  EXPECT_FALSE(ReadIniBool(f(), "Options", "Sound", true));
  // Missing key, section or file: the default.
  EXPECT_EQ(ReadIniInt(f(), "Options", "Missing", -5), -5);
  EXPECT_EQ(ReadIniInt(f(), "Other", "Max", 7), 7);
  EXPECT_EQ(ReadIniInt((dir / "none.ini").c_str(), "Options", "Max", 9), 9);
  EXPECT_TRUE(ReadIniBool(f(), "Options", "Missing", true));
  EXPECT_FALSE(ReadIniBool(f(), "Options", "Missing", false));
  // Leading blanks of the section name are skipped.
  EXPECT_EQ(ReadIniInt(f(), " \t\r\nOptions", "Music Volume", 0), -1112);
}

TEST_F(Settings, ValuesThatAreNotNumbersReadAsZero) {
  dir.WriteFile("Game.CFG", "[Options]\r\nName=abc\r\nCount=12abc\r\nFlag=yes\r\nScale=wide\r\n");
  EXPECT_EQ(ReadIniInt(f(), "Options", "Name", 5), 0);
  EXPECT_EQ(ReadIniInt(f(), "Options", "Count", 5), 12);
  EXPECT_FALSE(ReadIniBool(f(), "Options", "Flag", true));
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Scale", 2.5f), 0.0f);
}

TEST_F(Settings, FloatsKeepSixSignificantDigits) {
  WriteIniFloat(f(), "Options", "Gamma", 1.23456789f);
  WriteIniFloat(f(), "Options", "Small", -0.000012345678f);
  WriteIniFloat(f(), "Options", "Big", 1234567.0f);
  EXPECT_EQ(dir.ReadFile("Game.CFG"),
            "[Options]\r\nGamma=1.23457\r\nSmall=-1.23457e-05\r\nBig=1.23457e+06\r\n");
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Gamma", 0.0f), 1.23457f);
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Small", 0.0f), -1.23457e-05f);
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Big", 0.0f), 1.23457e+06f);
  // A missing key gives the default as "%g" leaves it.
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Missing", 3.14159265f), 3.14159f);
  EXPECT_EQ(ReadIniFloat(f(), "Options", "Missing", 0.5f), 0.5f);
}

TEST_F(Settings, StringsRoundTripWithoutMarkerBytes) {
  WriteIniString(f(), "\x01Opt\x01ions", "Na\x01me",
                 "Play\x01\x01"
                 "er One");
  EXPECT_EQ(dir.ReadFile("Game.CFG"), "[Options]\r\nName=Player One\r\n");

  char buffer[32] = "default";
  ReadIniString(f(), "Options", "Name", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Player One");
  std::strcpy(buffer, "default");
  ReadIniString(f(), "Options", "Missing", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "default");
  std::strcpy(buffer, "");
  ReadIniString(f(), "Options", "Missing", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  // The key and section of a read lose their markers too.
  ReadIniString(f(), "\x01Options", "\x01Name", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Player One");
  // Cut so the terminator fits.
  char small[7] = "x";
  ReadIniString(f(), "Options", "Name", small, sizeof small);
  EXPECT_STREQ(small, "Player");
}

TEST_F(Settings, MarkedDefaultMarksEveryCharacterAndTruncatesInPairs) {
  WriteIniString(f(), "Options", "Name", "Player");
  struct Case {
    int size;
    const char* expected;
  } cases[] = {
      {64,
       "\x01P\x01l\x01"
       "a\x01y\x01"
       "e\x01r"},
      {13,
       "\x01P\x01l\x01"
       "a\x01y\x01"
       "e\x01r"},  // exactly fits
      {12,
       "\x01P\x01l\x01"
       "a\x01y\x01"
       "e"},  // a pair that does not fit is left out
      {4, "\x01P"},
      {2, ""},
      {1, ""},
  };
  for (const Case& c : cases) {
    char buffer[64] =
        "\x01"
        "D\x01"
        "f";
    ReadIniString(f(), "Options", "Name", buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
  }
  // A missing key gives the marked default back, marked again.
  char buffer[64] =
      "\x01"
      "D\x01"
      "f";
  ReadIniString(f(), "Options", "Missing", buffer, sizeof buffer);
  EXPECT_STREQ(buffer,
               "\x01"
               "D\x01"
               "f");
}

// A value holding a zero byte ends there: a marked read once copied the
// marker of the zero and left it standing alone (found by fuzzing).
TEST_F(Settings, ValueEndsAtAZeroByteMarkedOrNot) {
  static const char kFile[] = "[Options]\nName=\"q\0\0`x=second\n";
  dir.WriteFile("Game.CFG", std::string(kFile, sizeof kFile - 1));
  char plain[16] = "de";
  ReadIniString(f(), "Options", "Name", plain, sizeof plain);
  EXPECT_STREQ(plain, "\"q");
  char marked[16] = "\x01" "d\x01" "e";
  ReadIniString(f(), "Options", "Name", marked, sizeof marked);
  EXPECT_STREQ(marked, "\x01\"\x01q");
}

TEST_F(Settings, ReadOnlyFileIsMadeWritableByEveryWrite) {
  WriteIniInt(f(), "Options", "Level", 1);
  struct Write {
    const char* name;
    bool (*write)(const char* file);
  } writes[] = {
      {"int", [](const char* file) { return WriteIniInt(file, "Options", "Level", 2); }},
      {"bool", [](const char* file) { return WriteIniBool(file, "Options", "Level", true); }},
      {"float", [](const char* file) { return WriteIniFloat(file, "Options", "Level", 2.5f); }},
      {"string", [](const char* file) { return WriteIniString(file, "Options", "Level", "two"); }},
  };
  for (const Write& w : writes) {
    ASSERT_TRUE(platform::SetReadOnly(file, true));
    ASSERT_TRUE(platform::IsReadOnly(file));
    EXPECT_TRUE(w.write(f())) << w.name;
    EXPECT_FALSE(platform::IsReadOnly(file)) << w.name;
  }
  char buffer[16] = "";
  ReadIniString(f(), "Options", "Level", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "two");
}

TEST_F(Settings, WritesAnswerWhetherTheyReachedTheFile) {
  // A settings file kept elsewhere through a link: the link stays a link.
  dir.WriteFile("real/Game.CFG", "[Options]\r\nLevel=1\r\n");
  std::filesystem::create_symlink("real/Game.CFG", file);
  EXPECT_TRUE(WriteIniInt(f(), "Options", "Level", 2));
  EXPECT_TRUE(WriteIniString(f(), "Options", "Name", "x"));
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(dir.ReadFile("real/Game.CFG"), "[Options]\r\nLevel=2\r\nName=x\r\n");
  EXPECT_EQ(ReadIniInt(f(), "Options", "Level", 0), 2);

  // A device named itself, or a key the profile refuses: false, nothing
  // changes. A device is never moved aside (even when the process could).
  EXPECT_FALSE(WriteIniInt("/dev/null", "Options", "Level", 3));
  EXPECT_FALSE(WriteIniBool("/dev/null", "Options", "Level", true));
  EXPECT_FALSE(WriteIniFloat("/dev/null", "Options", "Level", 1.5f));
  EXPECT_FALSE(WriteIniString("/dev/null", "Options", "Level", "v"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("/dev/null damaged 00")));
  // A link to a device or a folder at the name is moved aside as it is, and
  // the writes land (HostileSettingsFile below has every such kind).
  std::filesystem::create_symlink("/dev/null", dir / "Device.CFG");
  dir.WriteFile("Folder.CFG/inside", "");
  EXPECT_TRUE(WriteIniInt((dir / "Device.CFG").c_str(), "Options", "Level", 3));
  EXPECT_TRUE(WriteIniInt((dir / "Folder.CFG").c_str(), "Options", "Level", 3));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "Device.CFG damaged 00"), "/dev/null");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Folder.CFG damaged 00"));
  EXPECT_EQ(dir.ReadFile("Device.CFG"), "[Options]\r\nLevel=3\r\n");
  EXPECT_FALSE(WriteIniInt(f(), "Options", "Key=With=Equals", 1));
  EXPECT_FALSE(WriteIniString(f(), "", "Level", "v"));
  EXPECT_EQ(dir.ReadFile("real/Game.CFG"), "[Options]\r\nLevel=2\r\nName=x\r\n");
}

// A settings file that cannot be written is said: a box the first time for
// that file (a change is written at once, so a box every time would follow
// every move of a slider), every time on the error output. A key the file
// format refuses is the caller's mistake and says nothing.
TEST_F(Settings, AFileThatCannotBeWrittenIsSaidOnceInABox) {
  dir.WriteFile("Game.CFG", "[Options]\r\nLevel=1\r\n");
  dir.WriteFile("Blocked", "a file where a folder should be");
  const std::string blocked = dir / "Blocked/Game.CFG";
  const std::string other = dir / "Folder.CFG";
  dir.WriteFile("Folder.CFG/inside", "");
  platform::TakeCapturedBoxes();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteIniInt(blocked.c_str(), "Options", "Level", 2));
  EXPECT_FALSE(WriteIniString(blocked.c_str(), "Options", "Name", "Ann"));
  EXPECT_TRUE(WriteIniFloat(other.c_str(), "Options", "Brightness", 1.5f)) << "the folder moved aside";
  EXPECT_FALSE(WriteIniInt(f(), "Options", "Key=With=Equals", 1));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Settings");
  // Each box says what happened: the system's reason, or the file not read
  // and where it was moved.
  EXPECT_EQ(boxes[0].text, "The settings could not be saved to \"" + blocked +
                               "\": Not a directory. The file keeps what it had before.");
  EXPECT_EQ(boxes[1].text, "The settings file \"" + other +
                               "\" could not be read: it is a folder, not a file. It is kept as \"Folder.CFG damaged "
                               "00\", and the settings are saved to \"" + other + "\".");
  // Two writes to the blocked file and each box.
  size_t lines = 0;
  for (size_t at = err.find("could not be saved"); at != std::string::npos; at = err.find("could not be saved", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u) << err;
  EXPECT_NE(err.find(other + ": the settings are not read: it is a folder, not a file; it is kept as \"" + other +
                     " damaged 00\""),
            std::string::npos)
      << err;
  EXPECT_EQ(dir.ReadFile("Game.CFG"), "[Options]\r\nLevel=1\r\n");
}

// A settings file over its size limit is not read: the first write moves it
// aside as it is, says so in the one box of the run (never that a save
// failed), and every write lands.
TEST_F(Settings, AFileTooLargeToReadIsMovedAsideOnceAndTheWritesLand) {
  std::string large = "[Options]\r\nLevel=7\r\n";
  large += std::string(2 * 1024 * 1024, ';');
  dir.WriteFile("Large.CFG", large);
  const std::string path = dir / "Large.CFG";
  platform::TakeCapturedBoxes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadIniInt(path.c_str(), "Options", "Level", 3), 3) << "the defaults";
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(WriteIniInt(path.c_str(), "Options", "Level", level));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes[0].text, "The settings file \"" + path +
                               "\" could not be read: it is 2 MB, more than the 1 MB such a file may be. It is kept "
                               "as \"Large.CFG damaged 00\", and the settings are saved to \"" + path + "\".");
  EXPECT_EQ(err.find("could not be saved"), std::string::npos) << err;
  EXPECT_EQ(dir.ReadFile("Large.CFG damaged 00"), large);
  EXPECT_EQ(ReadIniInt(path.c_str(), "Options", "Level", 3), 2);
}

// On a full disk the box gives the system's reason, as for the editor's
// window placements.
TEST_F(Settings, AWriteOnAFullDiskGivesTheSystemsReason) {
  dir.WriteFile("Caskwel Editor.ini", "[Brick Tools]\r\nWidth=200\r\n");
  const std::string path = dir / "Caskwel Editor.ini";
  platform::TakeCapturedBoxes();
  testing::internal::CaptureStderr();
  platform::SimulateDiskFullAfter(0);
  const bool written = WriteIniInt(path.c_str(), "Brick Tools", "Width", 300);
  platform::SimulateDiskFullAfter(-1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(written);
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes[0].text, "The settings could not be saved to \"" + path +
                               "\": No space left on device. The file keeps what it had before.");
  EXPECT_NE(err.find(": No space left on device"), std::string::npos) << err;
  EXPECT_EQ(dir.ReadFile("Caskwel Editor.ini"), "[Brick Tools]\r\nWidth=200\r\n");
}

// The settings file and the editor's ini as each entry that does not read
// or is no plain file: the first save moves it aside as it is ("<name>
// damaged 00"), one box says why and where it went, and the saves land.
enum class Hostile { kPipe, kFolder, kLinkToNothing, kLinkLoop, kLinkToDevZero, kLinkToPagemap, kPastLimit };

struct HostileCase {
  const char* file;
  Hostile kind;
  const char* name;
};

class HostileSettingsFile : public testing::TestWithParam<HostileCase> {
 protected:
  testsupport::TempDir dir;
};

// What stands at a path, as a comparable description.
std::string Snapshot(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status)) return "nothing";
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_directory(status)) return "folder";
  if (fs::is_fifo(status)) return "pipe";
  if (fs::file_size(path) > 1024 * 1024) return "file of " + std::to_string(fs::file_size(path)) + " bytes";
  std::ifstream in(path, std::ios::binary);
  return "file: " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(HostileSettingsFile, IsMovedAsideToldOnceAndTheSavesLand) {
  namespace fs = std::filesystem;
  const HostileCase& c = GetParam();
  const fs::path file = fs::path(dir / c.file);
  switch (c.kind) {
    case Hostile::kPipe: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
    case Hostile::kFolder: fs::create_directories(file / "inside"); break;
    case Hostile::kLinkToNothing: fs::create_symlink(file.parent_path() / "nowhere at all", file); break;
    case Hostile::kLinkLoop:
      fs::create_symlink(file.filename().string() + " loop", file);
      fs::create_symlink(file.filename(), file.parent_path() / (file.filename().string() + " loop"));
      break;
    case Hostile::kLinkToDevZero: fs::create_symlink("/dev/zero", file); break;
    case Hostile::kLinkToPagemap: fs::create_symlink("/proc/self/pagemap", file); break;
    case Hostile::kPastLimit:
      std::ofstream(file, std::ios::binary) << "[Options]\r\nLevel=7\r\n";
      fs::resize_file(file, 3 * 1024 * 1024);
      break;
  }
  const std::string before = Snapshot(file);
  const std::string aside = file.string() + " damaged 00";
  platform::TakeCapturedBoxes();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadIniInt(file.c_str(), "Options", "Level", 3), 3) << "the defaults";
  EXPECT_TRUE(WriteIniInt(file.c_str(), "Options", "Level", 5));
  EXPECT_TRUE(WriteIniString(file.c_str(), "Options", "Name", "Ann"));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  // Told once, truly: why it did not read, and where it is kept.
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes[0].text.find("The settings file \"" + file.string() + "\" could not be read: it "), 0u)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("It is kept as \"" + std::string(c.file) + " damaged 00\""), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(boxes[0].text.find("Too many levels"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(err.find("could not be saved"), std::string::npos) << err;
  // The entry kept as it was, the saves at the name.
  EXPECT_EQ(Snapshot(aside), before);
  EXPECT_EQ(Snapshot(file), "file: [Options]\r\nLevel=5\r\nName=Ann\r\n");
  EXPECT_EQ(ReadIniInt(file.c_str(), "Options", "Level", 3), 5);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, HostileSettingsFile,
    testing::Values(HostileCase{"Game.CFG", Hostile::kPipe, "SettingsPipe"},
                    HostileCase{"Game.CFG", Hostile::kFolder, "SettingsFolder"},
                    HostileCase{"Game.CFG", Hostile::kLinkToNothing, "SettingsLinkToNothing"},
                    HostileCase{"Game.CFG", Hostile::kLinkLoop, "SettingsLinkLoop"},
                    HostileCase{"Game.CFG", Hostile::kLinkToDevZero, "SettingsLinkToDevZero"},
                    HostileCase{"Game.CFG", Hostile::kLinkToPagemap, "SettingsLinkToPagemap"},
                    HostileCase{"Game.CFG", Hostile::kPastLimit, "SettingsPastLimit"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kPipe, "EditorIniPipe"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kFolder, "EditorIniFolder"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kLinkToNothing, "EditorIniLinkToNothing"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kLinkLoop, "EditorIniLinkLoop"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kLinkToDevZero, "EditorIniLinkToDevZero"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kLinkToPagemap, "EditorIniLinkToPagemap"},
                    HostileCase{"Caskwel Editor.ini", Hostile::kPastLimit, "EditorIniPastLimit"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
