/*
 * Checks how an ini section reads and writes its file: key names, defaults, the 255-character
 * limit, and the UNICODE-HEX escape that carries wide characters through a text file. The channel
 * settings name their file relative to the current folder, so the fixture makes a temporary folder
 * current and the code under test finds or creates its file there. The later tests build sections
 * of their own, with full paths into a temporary folder where they touch the disk. Texts are
 * compared character by character where wide and narrow results both occur.
 */
#include "shell/settings/ini_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "platform/filesystem/fs.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes a folder current for one scope.
class ScopedCwd {
 public:
  // The old folder is captured in the initializer, before the body changes it; the destructor
  // depends on that order.
  explicit ScopedCwd(const std::string& folder) : old_(platform::GetCurrentFolder()) {
    platform::SetCurrentFolder(folder);
  }
  ~ScopedCwd() { platform::SetCurrentFolder(old_); }

 private:
  std::string old_;
};

// Widens each character to 16 bits, so a wide and a narrow text can be compared with the same u""
// literal.
std::u16string Chars(const CString& text) {
  std::u16string out;
  for (int i = 0; i < text.GetLength(); ++i) out.push_back(text.CharAt(i));
  return out;
}

CString Wide(const std::u16string& text) {
  CString out;
  out.AssignWideChars(text.data(), static_cast<int>(text.size()));
  return out;
}

class ChannelSettings : public testing::Test {
 protected:
  testsupport::TempDir dir;
  // Must stay declared after dir: it needs the path when built, and as members are destroyed in
  // reverse order, the old folder is current again before the temporary one goes away.
  ScopedCwd cwd{dir.path()};

  void WriteChannel(const std::string& lines) { dir.WriteFile("Date2.dat", "[Channel]\r\n" + lines); }
  // GetString takes the default in value and leaves its answer there. The parameter is a copy, so
  // the caller's default stays unchanged.
  CString Read(const char* key, CString value = CString()) {
    GetChannelSettings().GetString(key, value);
    return value;
  }
};

TEST_F(ChannelSettings, WithoutTheFileEveryKeyKeepsItsDefault) {
  EXPECT_STREQ(GetChannelSettings().GetFileName(), ".\\Date2.dat");
  EXPECT_STREQ(GetChannelSettings().GetSectionName(), "Channel");
  const std::vector<CString> keys = {GetAdvertisementToSkipKey(1), GetAdvertisementToSkipKey(4),
                                     GetAdditionalAdvertisementKey(1), CString(kAdditionalLevelsButtonNameKey),
                                     CString(kAdditionalLevelsButtonToolTipKey), CString(kAdditionalLevelsUrlKey),
                                     CString(kLevelEditorDocumentationUrlKey), CString(kVersionNumberSuffixKey)};
  for (const CString& key : keys) {
    EXPECT_STREQ(Read(key.GetText(), CString("fallback")).GetText(), "fallback") << key.GetText();
  }
  // The expected line is built from GetVersionText, so the test holds for any version number;
  // without a suffix key nothing follows it.
  CString version;
  GetVersionText(version);
  EXPECT_STREQ(GetVersionLine().GetText(), (std::string("Version ") + version.GetText()).c_str());
}

TEST_F(ChannelSettings, KeysAreReadUnderTheirExactNames) {
  WriteChannel(
      "Name Of Advertisement To Skip 1=Sunrise\r\n"
      "Name Of Advertisement To Skip 4=Harbour\r\n"
      "Additional Advertisement 2=Extra.jpg\r\n"
      "Additional Levels Button Name=More\r\n"
      "Additional Levels Button Tool Tip=Get more rounds\r\n"
      "Additional Levels URL=https://levels.example/\r\n"
      "Level Editor Documentation URL=https://docs.example/\r\n"
      "Version Number Suffix= (Gold)\r\n");
  EXPECT_STREQ(Read(GetAdvertisementToSkipKey(1).GetText()).GetText(), "Sunrise");
  // Number 2 is missing between 1 and 4, so the default must come back rather than a neighbour's
  // value.
  EXPECT_STREQ(Read(GetAdvertisementToSkipKey(2).GetText(), CString("none")).GetText(), "none");
  EXPECT_STREQ(Read(GetAdvertisementToSkipKey(4).GetText()).GetText(), "Harbour");
  EXPECT_STREQ(Read(GetAdditionalAdvertisementKey(2).GetText()).GetText(), "Extra.jpg");
  EXPECT_STREQ(Read(kAdditionalLevelsButtonNameKey).GetText(), "More");
  EXPECT_STREQ(Read(kAdditionalLevelsButtonToolTipKey).GetText(), "Get more rounds");
  EXPECT_STREQ(Read(kAdditionalLevelsUrlKey).GetText(), "https://levels.example/");
  EXPECT_STREQ(Read(kLevelEditorDocumentationUrlKey).GetText(), "https://docs.example/");
  // The profile trims the blank after "=", so the suffix starts at "(".
  CString version;
  GetVersionText(version);
  EXPECT_STREQ(GetVersionLine().GetText(), (std::string("Version ") + version.GetText() + "(Gold)").c_str());
}

TEST_F(ChannelSettings, StoredTextsDecode) {
  struct Case {
    const char* stored;
    bool wide;
    std::u16string chars;
  };
  // Each character is four hex digits, low byte first: 41001604 is 0x0041, 0x0416. In 410042 the
  // leftover byte 42 is dropped, and without the closing ">" the text stays as stored.
  const Case cases[] = {
      {"UNICODE-HEX<41001604>", true, u"A\u0416"},
      {"UNICODE-HEX<2D4E>", true, u"\u4E2D"},
      {"UNICODE-HEX<2d4e>", true, u"\u4E2D"},
      {"ab UNICODE-HEX<2D4E> cd", true, u"ab \u4E2D cd"},
      {"UNICODE-HEX<2D4E>-UNICODE-HEX<4100>", true, u"\u4E2D-A"},
      {"UNICODE-HEX<410042>", true, u"A"},
      {"plain text", false, u"plain text"},
      {"UNICODE-HEX<4100", false, u"UNICODE-HEX<4100"},
  };
  std::string lines;
  // The index makes the key, K0 to K7, so the second loop finds each case again by its position.
  for (size_t i = 0; i < std::size(cases); ++i) lines += "K" + std::to_string(i) + "=" + cases[i].stored + "\r\n";
  WriteChannel(lines);
  for (size_t i = 0; i < std::size(cases); ++i) {
    CString value = Read(("K" + std::to_string(i)).c_str(), CString("default"));
    EXPECT_EQ(value.IsWide(), cases[i].wide) << cases[i].stored;
    EXPECT_EQ(Chars(value), cases[i].chars) << cases[i].stored;
  }
}

TEST_F(ChannelSettings, DefaultsPassThroughTheSameEncoding) {
  CString wide = Read("Missing", Wide(u"A\u0416"));
  EXPECT_TRUE(wide.IsWide());
  EXPECT_EQ(Chars(wide), u"A\u0416");

  // Every character here fits in one byte (U+00E9 is the highest), so the wide default comes back
  // narrow.
  CString narrowed = Read("Missing", Wide(u"Caf\u00E9"));
  EXPECT_FALSE(narrowed.IsWide());
  EXPECT_EQ(Chars(narrowed), u"Caf\u00E9");

  CString eight = Read("Missing", CString("eight"));
  EXPECT_FALSE(eight.IsWide());
  EXPECT_STREQ(eight.GetText(), "eight");

  // A default longer than a read keeps is cut like a stored value.
  EXPECT_EQ(Read("Missing", CString(std::string(300, 'd').c_str())).GetLength(), 255);
}

TEST_F(ChannelSettings, ReadsKeepAtMost255Characters) {
  // Long holds 256 + 1 = 257 characters, two more than a read keeps.
  WriteChannel("Exact=" + std::string(255, 'x') + "\r\nLong=" + std::string(256, 'y') + "y\r\n");
  EXPECT_STREQ(Read("Exact").GetText(), std::string(255, 'x').c_str());
  EXPECT_STREQ(Read("Long").GetText(), std::string(255, 'y').c_str());
}

TEST_F(ChannelSettings, EncodedWideTextsRoundTripUpToSixtyCharacters) {
  CIniSection& channel = GetChannelSettings();
  // The escape costs 12 characters for "UNICODE-HEX<", 4 for each wide character and 1 for ">". 60
  // characters take 253 and fit in 255; 61 take 257 and do not.
  for (int length : {1, 59, 60}) {
    std::u16string text(static_cast<size_t>(length), u'\u0416');
    CString stored;
    Wide(text).EncodeUnicodeHex(stored);
    channel.WriteString("Channel", "Wide", stored.GetText());
    EXPECT_EQ(Chars(Read("Wide")), text) << length;
  }
  // At 61 characters the escape is cut before its ">", and the read answers
  // the stored prefix as it is.
  std::u16string text(61, u'\u0416');
  CString stored;
  Wide(text).EncodeUnicodeHex(stored);
  channel.WriteString("Channel", "Wide", stored.GetText());
  CString value = Read("Wide");
  EXPECT_FALSE(value.IsWide());
  // The stored text has 257 characters, so taking 255 stays within it and leaves off the last hex
  // digit and the ">".
  EXPECT_STREQ(value.GetText(), std::string(stored.GetText(), 255).c_str());
}

TEST(IniSection, NamesAreCopiedAndCut) {
  std::string file = "folder/Game.ini";
  CIniSection section(file.c_str(), "Options");
  // Overwrites the caller's string after construction; a section that only kept the pointer would
  // no longer show the old name.
  file = "changed";
  EXPECT_STREQ(section.GetFileName(), "folder/Game.ini");
  section.SetFileName("Other.ini");
  EXPECT_STREQ(section.GetFileName(), "Other.ini");
  EXPECT_STREQ(section.GetSectionName(), "Options");

  std::string longName(400, 'n');
  CIniSection cut(longName.c_str(), longName.c_str());
  EXPECT_EQ(std::string(cut.GetFileName()), std::string(255, 'n'));
  EXPECT_EQ(std::string(cut.GetSectionName()), std::string(255, 'n'));
}

TEST(IniSection, ReadsAndWritesItsOwnFileAndOtherSections) {
  testsupport::TempDir dir;
  CIniSection section((dir / "Game.ini").c_str(), "Options");
  section.WriteString("Options", "Level", "3");
  section.WriteString("Player 1", "Key", "Left");
  // Starts at "0" so that "3" can only have come from the file.
  CString level("0");
  section.GetString("Level", level);
  EXPECT_STREQ(level.GetText(), "3");
  CString key;
  // ReadString names its section, so it reaches "Player 1" although the object was made for
  // "Options".
  section.ReadString("Player 1", "Key", key);
  EXPECT_STREQ(key.GetText(), "Left");
  EXPECT_EQ(dir.ReadFile("Game.ini"), "[Options]\r\nLevel=3\r\n[Player 1]\r\nKey=Left\r\n");
}

TEST(IniSection, SettingsSectionFollowsTheSettingsFile) {
  testsupport::TempDir dir;
  // The settings file is shared by the whole process, so it is saved here and put back at the end.
  // The checks between are EXPECT, not ASSERT, so a failed one still reaches the restoring call.
  CString before = GetSettingsFile();
  SetSettingsFile(CString((dir / "Run.CFG").c_str()));
  CIniSection settings = GetSettingsIniSection();
  EXPECT_STREQ(settings.GetFileName(), (dir / "Run.CFG").c_str());
  EXPECT_STREQ(settings.GetSectionName(), "Options");
  settings.WriteString(settings.GetSectionName(), "Speed", "2");
  CString speed;
  // Reads through a newly made section, so the value cannot come from the object that wrote it.
  GetSettingsIniSection().GetString("Speed", speed);
  EXPECT_STREQ(speed.GetText(), "2");
  SetSettingsFile(before);
}

}  // namespace
