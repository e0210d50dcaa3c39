// Profile sections: a profile file and a section name as one small value,
// and the two sections the game reads besides its own keys.
//
// Model
//   - `CIniSection` holds two fixed buffers: the file name and the section
//     name, each at most 255 characters and a terminator (longer names are
//     cut).
//   - Texts are read in the profile text encoding: 8-bit text as it is,
//     16-bit text of characters below 256 as 8-bit text, any other 16-bit
//     text as "UNICODE-HEX<" + four hexadecimal digits per character (low
//     byte first) + ">". A read passes the caller's default through the same
//     encoding, so a 16-bit default and a 16-bit stored value come back as
//     the same characters. A read keeps at most 255 characters (an encoded
//     text of 61 characters or more is cut inside its escape, and the cut
//     escape then stays as 8-bit text).
//   - Writes put 8-bit text out as it is; a caller holding 16-bit text
//     encodes it first (CString::EncodeUnicodeHex).
//   - Nothing is reported: a missing file, section or key leaves the
//     default; a write that fails is dropped.
//   - The settings section follows the foundation's settings file (its file
//     and "Options"), so a switch of the settings file is seen at once. The
//     channel section is ".\Date2.dat", "Channel", built on first use.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"

class CIniSection {
 public:
  static constexpr int kNameSize = 256;

  CIniSection(const char* fileName, const char* sectionName);

  // Replaces the file name; the section stays.
  void SetFileName(const char* fileName);

  const char* GetFileName() const { return m_FileName; }
  const char* GetSectionName() const { return m_SectionName; }

  // Reads `key` of `section` in this object's file into `value`, whose text
  // on entry is the default (kept when the file, the section or the key is
  // missing).
  void ReadString(const char* section, const char* key, CString& value) const;
  // ReadString with this object's own section.
  void GetString(const char* key, CString& value) const;
  // Writes "key=text" into `section` of this object's file, 8-bit as given.
  void WriteString(const char* section, const char* key, const char* text) const;

 private:
  char m_FileName[kNameSize];
  char m_SectionName[kNameSize];
};

// ---- The two sections ---------------------------------------------------------

// The settings file of the run and its section "Options".
CIniSection GetSettingsIniSection();

// ".\Date2.dat", section "Channel"; built on the first call.
CIniSection& GetChannelSettings();

// ---- Keys of the channel section ------------------------------------------------

// "Name Of Advertisement To Skip <n>", n from 1 to 4.
CString GetAdvertisementToSkipKey(int n);
// "Additional Advertisement <n>", n from 1.
CString GetAdditionalAdvertisementKey(int n);
extern const char kAdditionalLevelsButtonNameKey[];     // "Additional Levels Button Name"
extern const char kAdditionalLevelsButtonToolTipKey[];  // "Additional Levels Button Tool Tip"
extern const char kAdditionalLevelsUrlKey[];            // "Additional Levels URL"
extern const char kLevelEditorDocumentationUrlKey[];    // "Level Editor Documentation URL"
extern const char kVersionNumberSuffixKey[];            // "Version Number Suffix"

// The addresses used when the channel section names none. The editor's is
// its documentation page in the game folder, "editor.htm", which the data
// build writes beside the manual.
extern const char kDefaultAdditionalLevelsUrl[];
extern const char kDefaultLevelEditorDocumentationUrl[];

// The version line of the main menu: "Version ", the version text, then the
// channel's "Version Number Suffix" (empty by default).
CString GetVersionLine();
