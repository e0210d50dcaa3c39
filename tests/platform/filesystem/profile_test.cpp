/*
 * Checks reading and writing of INI-style settings through the platform profile functions against
 * real files on disk. Tests lay down exact bytes in a temporary folder, call the functions by
 * path, and compare both the answers and the bytes left behind, so a changed line end or a stray
 * file shows as a failure. Within a test the steps build on each other: a later expectation counts
 * on the file an earlier write left. The environment, the current folder and the profile folder
 * title belong to the whole process, so tests that change them put a value back before they end.
 */
#include "platform/filesystem/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/filesystem/fs.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lists the entries of one folder by name, temporary files and links included, so a comparison
// with a single name also proves that nothing was left beside it. Sorted because directory
// iteration has no fixed order.
std::vector<std::string> DiskNames(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Sets an environment variable for one test and restores it afterwards.
class EnvVar {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv gave. The name
  // is kept as a bare pointer and used again in the destructor, so it must outlive the object; the
  // callers here pass literals.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Tells a variable that was unset from one that was set but empty, so the destructor can unset
  // the first and restore the second.
  bool had_ = false;
  std::string old_;
};

// Runs a test inside a folder and goes back afterwards.
class InFolder {
 public:
  // The old folder is read in the initializer, before the body changes it; read later, it would be
  // the new folder and nothing would be restored.
  explicit InFolder(const std::string& folder) : old_(platform::GetCurrentFolder()) {
    platform::SetCurrentFolder(folder);
  }
  ~InFolder() { platform::SetCurrentFolder(old_); }

 private:
  std::string old_;
};

// One file for all the read rules: blanks around names and values, matched and unmatched quotes, a
// repeated key, a repeated section, text that is no key, and line ends of three sorts. The tables
// in the test below depend on these exact lines.
const char kSample[] =
    "; settings written by hand\n"
    "Stray line before any section\n"
    "[ Options ]\n"
    "  Music Volume = -1112  \n"
    "Name=\"quoted text\"\n"
    "Single='x'\n"
    "Mixed=\"x'\n"
    "Empty=\n"
    "Words=abc\n"
    "Number=  42abc\n"
    "Plus=+7\n"
    "Huge=99999999999\n"
    "Dup=first\n"
    "Dup=second\n"
    "; trailing comment\n"
    "\n"
    "[Other]\r\n"
    "Music Volume=5\r\n"
    "[options]\r"
    "Late=ignored\r";

TEST(PlatformProfile, ReadsFollowPrivateProfileRules) {
  testsupport::TempDir dir;
  dir.WriteFile("Game.CFG", kSample);
  // Asked for in another case than the file has on disk: the lookup must find Game.CFG under
  // game.cfg.
  std::string file = dir / "game.cfg";
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Section and key match without regard to case or outer blanks. One pair of like quotes is
  // stripped, but the unlike pair of Mixed stays. Dup answers with its first line, and Late, under
  // the second [options], is not found. An empty value is an answer of its own and does not bring
  // the default.
  const Case strings[] = {
      {"Options", "Music Volume", "-1112"},   {"OPTIONS  ", "music volume", "-1112"},
      {"Options", "Name", "quoted text"},     {"Options", "Single", "x"},
      {"Options", "Mixed", "\"x'"},           {"Options", "Empty", ""},
      {"Options", "Dup", "first"},            {"Other", "MUSIC VOLUME", "5"},
      {"Options", "Missing", "<default>"},    {"Nowhere", "Name", "<default>"},
      {"Options", "Late", "<default>"},       {"Options", "; trailing comment", "<default>"},
      {"Options", "Stray line before any section", "<default>"},
  };
  for (const Case& c : strings)
    EXPECT_EQ(platform::GetProfileString(file, c.section, c.key, "<default>"), c.expected)
        << c.section << "/" << c.key;
  EXPECT_EQ(platform::GetProfileString(dir / "missing.ini", "Options", "Name", "dflt"), "dflt");
  // Cut so that a terminator fits the caller's buffer.
  EXPECT_EQ(platform::GetProfileString(file, "Options", "Name", "", 6), "quote");
  // The default is cut by the same rule as a value: size 5 leaves four characters and the
  // terminator, so "long default" becomes "long".
  EXPECT_EQ(platform::GetProfileString(file, "Options", "Missing", "long default", 5), "long");
  // A size of 1 has room for the terminator alone.
  EXPECT_EQ(platform::GetProfileString(file, "Options", "Name", "", 1), "");

  struct IntCase {
    const char* key;
    int expected;
  };
  // The number is read from the front of the value: "42abc" gives 42, and text without leading
  // digits gives 0, not the default. An empty value does give the default 99, as a missing key
  // does. 99999999999 is held at the largest 32-bit int.
  const IntCase ints[] = {
      {"Music Volume", -1112}, {"Number", 42},        {"Plus", 7},     {"Words", 0},
      {"Empty", 99},           {"Missing", 99},       {"Name", 0},     {"Huge", 2147483647},
  };
  for (const IntCase& c : ints) EXPECT_EQ(platform::GetProfileInt(file, "Options", c.key, 99), c.expected) << c.key;
}

TEST(PlatformProfile, WritesTouchOnlyTheirOwnLine) {
  testsupport::TempDir dir;
  const std::string original =
      "; comment\n"
      "[Options]\n"
      "Volume=1\n"
      "odd line without equals\n"
      "\n"
      "; about the next section\n"
      "[Keys]\n"
      "  Fire = 57\n";
  dir.WriteFile("Config.INI", original);
  std::string file = dir / "CONFIG.ini";

  // The new key goes after the section's last key line, here Volume, and not at the section's end,
  // so the odd line and the comment about the next section stay where they were. Only the added
  // line ends in \r\n; its neighbours keep their \n.
  ASSERT_TRUE(platform::WriteProfileString(file, "options", "Stereo", "1"));
  EXPECT_EQ(dir.ReadFile("Config.INI"),
            "; comment\n"
            "[Options]\n"
            "Volume=1\n"
            "Stereo=1\r\n"
            "odd line without equals\n"
            "\n"
            "; about the next section\n"
            "[Keys]\n"
            "  Fire = 57\n");

  // Replacing a value rewrites the whole line: the indent and the blanks around the equals sign
  // go, but the key keeps the file's spelling, Fire, though the caller wrote fire.
  ASSERT_TRUE(platform::WriteProfileString(file, "KEYS", "fire", "-3"));
  // A section the file lacks is added at its end under a header of its own.
  ASSERT_TRUE(platform::WriteProfileString(file, "Sound Options", "Music Volume", "-1112"));
  EXPECT_EQ(dir.ReadFile("Config.INI"),
            "; comment\n"
            "[Options]\n"
            "Volume=1\n"
            "Stereo=1\r\n"
            "odd line without equals\n"
            "\n"
            "; about the next section\n"
            "[Keys]\n"
            "Fire=-3\r\n"
            "[Sound Options]\r\n"
            "Music Volume=-1112\r\n");
  EXPECT_EQ(platform::GetProfileInt(file, "Sound Options", "Music Volume", 0), -1112);
  EXPECT_EQ(platform::GetProfileInt(file, "Keys", "Fire", 0), -3);
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"Config.INI"});  // no temporary file left
}

TEST(PlatformProfile, WritesCreateFilesAndFinishOpenLines) {
  testsupport::TempDir dir;
  std::string file = dir / "New.ini";
  ASSERT_TRUE(platform::WriteProfileString(file, "Options", "A", "1"));
  ASSERT_TRUE(platform::WriteProfileString(file, "Options", "B", "two words"));
  EXPECT_EQ(dir.ReadFile("New.ini"), "[Options]\r\nA=1\r\nB=two words\r\n");

  // A last line without its line end, and a section without keys.
  dir.WriteFile("Open.ini", "[Empty]\n[Options]\nA=1");
  // The open last line "A=1" must be ended first, or the new key would run on as "A=1B=2".
  ASSERT_TRUE(platform::WriteProfileString(dir / "open.ini", "Options", "B", "2"));
  // With no key line to follow, the key goes straight after the section's header.
  ASSERT_TRUE(platform::WriteProfileString(dir / "open.ini", "Empty", "C", "3"));
  EXPECT_EQ(dir.ReadFile("Open.ini"), "[Empty]\nC=3\r\n[Options]\nA=1\r\nB=2\r\n");

  // Rewriting the same value leaves the file alone.
  fs::file_time_type stamp = fs::last_write_time(dir / "Open.ini") - std::chrono::hours(1);
  // Set an hour back so that a rewrite would show as a new time, even on a file system with coarse
  // time stamps.
  fs::last_write_time(dir / "Open.ini", stamp);
  ASSERT_TRUE(platform::WriteProfileString(dir / "open.ini", "Options", "B", "2"));
  EXPECT_EQ(fs::last_write_time(dir / "Open.ini"), stamp);

  // Nothing is written into a folder that does not exist.
  EXPECT_FALSE(platform::WriteProfileString(dir / "Missing/x.ini", "Options", "A", "1"));
  // The refused write must not make the folder on its way either.
  EXPECT_FALSE(fs::exists(dir / "Missing"));
}

TEST(PlatformProfile, TextThatWouldBreakTheFileIsRefused) {
  testsupport::TempDir dir;
  dir.WriteFile("x.ini", "[S]\nK=v\n");
  std::string file = dir / "x.ini";
  // Written as given, this value would become two lines and bring in a key of its own.
  EXPECT_FALSE(platform::WriteProfileString(file, "S", "K", "line\r\nInjected=1"));
  // "a=b=v" would read back as key a with the value "b=v".
  EXPECT_FALSE(platform::WriteProfileString(file, "S", "a=b", "v"));
  // The line would start with a semicolon and read as a comment.
  EXPECT_FALSE(platform::WriteProfileString(file, "S", ";K", "v"));
  // The line would start with a bracket, as a section header does.
  EXPECT_FALSE(platform::WriteProfileString(file, "S", "[K]", "v"));
  // Names are trimmed when matched, so a name of blanks is an empty name.
  EXPECT_FALSE(platform::WriteProfileString(file, "S", "  ", "v"));
  EXPECT_FALSE(platform::WriteProfileString(file, "", "K", "v"));
  EXPECT_FALSE(platform::WriteProfileString(file, "S\nT", "K", "v"));
  // Byte for byte as before: a refusal comes before anything reaches the file.
  EXPECT_EQ(dir.ReadFile("x.ini"), "[S]\nK=v\n");
  // Bytes above 127 and quotes pass through unchanged.
  ASSERT_TRUE(platform::WriteProfileString(file, "S", "K", "caf\xE9 \"q\""));
  // The quotes here do not enclose the whole value, so reading does not strip them.
  EXPECT_EQ(platform::GetProfileString(file, "S", "K", ""), "caf\xE9 \"q\"");
}

TEST(PlatformProfile, ModeIsKeptAcrossTheAtomicReplace) {
  testsupport::TempDir dir;
  dir.WriteFile("m.ini", "[S]\r\nK=1\r\n");
  fs::permissions(dir / "m.ini", fs::perms(0640));
  ASSERT_TRUE(platform::WriteProfileString(dir / "m.ini", "S", "K", "2"));
  // A replacement is a new file with a mode of its own, so the old mode has to be carried over to
  // it.
  EXPECT_EQ(fs::status(dir / "m.ini").permissions(), fs::perms(0640));
  EXPECT_EQ(DiskNames(dir.path()), std::vector<std::string>{"m.ini"});

  // A read-only file is refused until the caller clears the attribute.
  ASSERT_TRUE(platform::SetReadOnly(dir / "m.ini", true));
  // Renaming over a file needs write permission on the folder, not on the file, so the mode alone
  // would not stop a replacement.
  EXPECT_FALSE(platform::WriteProfileString(dir / "m.ini", "S", "K", "3"));
  EXPECT_EQ(dir.ReadFile("m.ini"), "[S]\r\nK=2\r\n");
  ASSERT_TRUE(platform::SetReadOnly(dir / "m.ini", false));
  ASSERT_TRUE(platform::WriteProfileString(dir / "m.ini", "S", "K", "3"));
  EXPECT_EQ(platform::GetProfileInt(dir / "m.ini", "S", "K", 0), 3);
  EXPECT_FALSE(platform::IsReadOnly(dir / "m.ini"));
}

TEST(PlatformProfile, WritesGoThroughLinksAndNeverIntoDevices) {
  testsupport::TempDir dir;
  dir.WriteFile("store/real.ini", "[S]\r\nK=1\r\n");
  // A relative target is resolved from the link's own folder, not from the current one.
  fs::create_symlink("store/real.ini", dir / "link.ini");
  ASSERT_TRUE(platform::WriteProfileString(dir / "link.ini", "S", "K", "2"));
  // A rename onto the link's name would replace the link with a plain file and leave the real one
  // with the old value.
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(dir.ReadFile("store/real.ini"), "[S]\r\nK=2\r\n");
  EXPECT_EQ(platform::GetProfileInt(dir / "link.ini", "S", "K", 0), 2);

  // A profile name that is a device answers false and stays a device.
  fs::create_symlink("/dev/null", dir / "null.ini");
  // Opening /dev/null and writing to it succeeds and loses the text, so a plain write would
  // wrongly answer true.
  EXPECT_FALSE(platform::WriteProfileString(dir / "null.ini", "S", "K", "3"));
  EXPECT_FALSE(platform::WriteProfileString("/dev/null", "S", "K", "3"));
  EXPECT_TRUE(fs::is_symlink(dir / "null.ini"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(PlatformProfile, CacheSeesEditsByOtherPrograms) {
  testsupport::TempDir dir;
  std::string file = dir / "c.ini";
  // The times are set by hand, so that each step below changes just what it means to; two quick
  // writes could otherwise share a stamp.
  auto old_stamp = fs::file_time_type::clock::now() - std::chrono::hours(2);
  dir.WriteFile("c.ini", "[S]\nK=1\n");
  fs::last_write_time(file, old_stamp);
  EXPECT_EQ(platform::GetProfileInt(file, "S", "K", 0), 1);  // cached, and trusted

  // Same size, another modification time.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "[S]\nK=2\n"; }
  // Both texts are 8 bytes long, so the time alone tells the cache that the file changed.
  fs::last_write_time(file, old_stamp + std::chrono::minutes(1));
  EXPECT_EQ(platform::GetProfileInt(file, "S", "K", 0), 2);

  // Another size, the same modification time.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "[S]\nK=333\n"; }
  // The same stamp as in the step before; only the size differs, 10 bytes against 8.
  fs::last_write_time(file, old_stamp + std::chrono::minutes(1));
  EXPECT_EQ(platform::GetProfileInt(file, "S", "K", 0), 333);

  // Replaced by another file, and then removed.
  dir.WriteFile("other.ini", "[S]\nK=4\n");
  fs::rename(dir / "other.ini", file);
  EXPECT_EQ(platform::GetProfileInt(file, "S", "K", 0), 4);
  fs::remove(file);
  // The default 0, not the 4 read before: a removed file must not go on answering from the cache.
  EXPECT_EQ(platform::GetProfileInt(file, "S", "K", 0), 0);
}

TEST(PlatformProfile, BareNamesLiveInTheUserSettingsFolder) {
  testsupport::TempDir dir;
  EnvVar xdg("XDG_CONFIG_HOME", dir / "config");
  platform::SetProfileFolderTitle("Test Title");
  // A name without a folder is placed under the settings folder and the title set above.
  EXPECT_EQ(platform::ProfileFilePath("TestCD.INI"), dir / "config/Test Title/TestCD.INI");
  EXPECT_EQ(platform::GetProfileString("TestCD.INI", "Options", "A", "none"), "none");
  EXPECT_FALSE(fs::exists(dir / "config"));  // reads create nothing

  // Unlike a path into a missing folder, a bare name has its folders made by the first write.
  ASSERT_TRUE(platform::WriteProfileString("TestCD.INI", "Options", "A", "1"));
  EXPECT_EQ(dir.ReadFile("config/Test Title/TestCD.INI"), "[Options]\r\nA=1\r\n");
  EXPECT_EQ(platform::GetProfileInt("testcd.ini", "options", "a", 0), 1);

  // Without XDG_CONFIG_HOME: ~/.config.
  {
    // Set to empty rather than unset: an empty value must count as none.
    EnvVar no_xdg("XDG_CONFIG_HOME", "");
    EnvVar home("HOME", dir / "home");
    EXPECT_EQ(platform::ProfileFilePath("x.ini"), dir / "home/.config/Test Title/x.ini");
  }
  // The title outlives the test, so it is set again for those that run after it.
  platform::SetProfileFolderTitle("Caskwel Tessaline");
}

TEST(PlatformProfile, NamesOutsideAsciiReachTheDiskAsUtf8) {
  // Engine text is Windows-1252: "\xE9" is the folder the disk calls "é".
  testsupport::TempDir dir;
  dir.WriteFile("caf\xC3\xA9/Game.ini", "[Options]\r\nA=1\r\n");
  // The same folder as on disk in two encodings: the one byte E9 here stands for the two bytes C3
  // A9 there.
  std::string file = dir / "CAF\xE9/game.INI";
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "A", 0), 1);
  ASSERT_TRUE(platform::WriteProfileString(file, "Options", "B", "2"));
  EXPECT_EQ(dir.ReadFile("caf\xC3\xA9/Game.ini"), "[Options]\r\nA=1\r\nB=2\r\n");
  // One name only: the write found the existing file and made no second one under another
  // spelling.
  EXPECT_EQ(DiskNames(dir / "caf\xC3\xA9"), std::vector<std::string>{"Game.ini"});

  // The per-user folder under a home whose name is not ASCII.
  EnvVar xdg("XDG_CONFIG_HOME", dir / "J\xC3\xBCrgen/config");
  platform::SetProfileFolderTitle("Test Title");
  ASSERT_TRUE(platform::WriteProfileString("TestCD.INI", "Options", "C", "3"));
  EXPECT_EQ(dir.ReadFile("J\xC3\xBCrgen/config/Test Title/TestCD.INI"), "[Options]\r\nC=3\r\n");
  EXPECT_EQ(platform::GetProfileInt("TestCD.INI", "Options", "C", 0), 3);
  platform::SetProfileFolderTitle("Caskwel Tessaline");
}

TEST(PlatformProfile, DotBackslashNamesAreRelativeToTheCurrentFolder) {
  testsupport::TempDir dir;
  // Declared after dir and so destroyed before it: the process leaves the folder before dir is
  // gone.
  InFolder here(dir.path());
  // The literal holds two backslashes after the dot; together they count as one separator.
  ASSERT_TRUE(platform::WriteProfileString(".\\\\Game.CFG", "Options", "A", "1"));
  ASSERT_TRUE(platform::WriteProfileString(".\\config.ini", "Options", "B", "2"));
  EXPECT_EQ(dir.ReadFile("Game.CFG"), "[Options]\r\nA=1\r\n");
  EXPECT_EQ(dir.ReadFile("config.ini"), "[Options]\r\nB=2\r\n");
  EXPECT_EQ(platform::GetProfileInt(".\\GAME.cfg", "Options", "A", 0), 1);
  EXPECT_EQ(platform::GetProfileInt(".\\Config.INI", "Options", "B", 0), 2);
}

}  // namespace

namespace {

TEST(PlatformProfile, AByteOrderMarkIsSteppedOverAndKept) {
  testsupport::TempDir dir;
  const std::string original = "\xEF\xBB\xBF[Options]\r\nVolume=3\r\n";
  dir.WriteFile("Marked.INI", original);
  const std::string file = dir / "Marked.INI";

  // The first section reads as without the mark.
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "Volume", 0), 3);
  // A write goes into that section, not a second one, and the mark stays.
  ASSERT_TRUE(platform::WriteProfileString(file, "Options", "Stereo", "1"));
  // If the mark were taken as part of the first line, [Options] would not be recognised and a
  // second section would be added.
  ASSERT_TRUE(platform::WriteProfileString(file, "Options", "Volume", "4"));
  EXPECT_EQ(dir.ReadFile("Marked.INI"), "\xEF\xBB\xBF[Options]\r\nVolume=4\r\nStereo=1\r\n");

  // A file of the mark alone takes a new section after it.
  dir.WriteFile("Bare.INI", "\xEF\xBB\xBF");
  ASSERT_TRUE(platform::WriteProfileString(dir / "Bare.INI", "Options", "Volume", "1"));
  EXPECT_EQ(dir.ReadFile("Bare.INI"), "\xEF\xBB\xBF[Options]\r\nVolume=1\r\n");
}

TEST(PlatformProfile, AFilePastTheSizeLimitIsNeitherReadNorWrittenAndNamedOnce) {
  testsupport::TempDir dir;
  const std::string file = dir / "Huge.INI";
  dir.WriteFile("Huge.INI", "[Options]\r\nVolume=3\r\n");
  // Past the limit, and sparse: no reader should look at the bytes.
  fs::resize_file(file, 2 * 1024 * 1024);

  testing::internal::CaptureStderr();
  // The default 7 differs from the stored 3, so an answer of 7 shows that the file was not read.
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "Volume", 7), 7);
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "Volume", 7), 7);
  // A write has to keep the lines it does not touch, so a file that cannot be read cannot be
  // written either.
  EXPECT_FALSE(platform::WriteProfileString(file, "Options", "Volume", "1"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Huge.INI: the settings are not read: it is 2 MB, more than the 1 MB such a file may be"),
            std::string::npos)
      << told;
  // The first and the last place of the name agree only if it stands there once; the check above
  // rules out that it is missing altogether.
  EXPECT_EQ(told.find("Huge.INI"), told.rfind("Huge.INI")) << "named once: " << told;
  EXPECT_EQ(fs::file_size(file), 2u * 1024 * 1024);

  // Brought back under the limit, it reads again.
  fs::resize_file(file, 21);
  // 21 bytes is the exact length of the text first written, so the cut removes just the zeros that
  // resizing added.
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "Volume", 7), 3);
}

// A file that says it is empty and never ends is refused at the first byte
// past its size, for the reason every reader of an outside file gives.
TEST(PlatformProfile, AFileThatHoldsMoreThanItsSizeSaysIsRefusedAsEveryOutsideFileIs) {
  testsupport::TempDir dir;
  const std::string file = dir / "Endless.INI";
  // Linux gives this file a size of 0, yet reading it yields bytes, so a limit checked against the
  // stated size alone would let it through.
  fs::create_symlink("/proc/self/pagemap", file);

  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::GetProfileInt(file, "Options", "Volume", 7), 7);
  EXPECT_EQ(platform::ProfileNotReadReason(file), "it holds more than the 0 bytes its size says");
  EXPECT_FALSE(platform::WriteProfileString(file, "Options", "Volume", "1"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("Endless.INI: the settings are not read: it holds more than the 0 bytes its size says"),
            std::string::npos)
      << told;
  EXPECT_EQ(told.find("Endless.INI"), told.rfind("Endless.INI")) << "named once: " << told;
  // The refused write also left the link itself in place.
  EXPECT_TRUE(fs::is_symlink(file));
}

}  // namespace
