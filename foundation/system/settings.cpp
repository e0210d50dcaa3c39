#include "foundation/system/settings.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "foundation/foundation_context.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "foundation/text/text.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/outside_files.h"
#include "platform/filesystem/own_files.h"
#include "platform/filesystem/profile.h"

namespace {

constexpr char kMarker = '\x01';

const char* OrEmpty(const char* text) { return text ? text : ""; }

// `text` without its marker bytes; `found` (may be null) tells whether it had any.
std::string WithoutMarkers(const char* text, bool* found = nullptr) {
  std::string out;
  bool any = false;
  for (const char* p = OrEmpty(text); *p; ++p) {
    if (*p == kMarker)
      any = true;
    else
      out += *p;
  }
  if (found) *found = any;
  return out;
}

// The section name as the profile functions get it.
std::string SectionName(const char* section) {
  std::string name = WithoutMarkers(section);
  return SkipBlanks(name.c_str());
}

void ClearReadOnly(const char* file) {
  std::string path = platform::ProfileFilePath(OrEmpty(file));
  if (platform::IsReadOnly(path)) platform::SetReadOnly(path, false);
}

// The first failed write to a file is said in a box; every one goes to the
// error output. A settings change is written at once, so a file that
// cannot be written would otherwise ask at every change. The system's
// reason for a failed write (a full disk) is given.
void SayWriteFailed(const char* file) {
  const std::string systemReason = platform::LastFileError();
  const std::string path = platform::ProfileFilePath(OrEmpty(file));
  auto& texts = CFoundationContext::Current().m_Texts;
  CString text;
  if (!systemReason.empty()) {
    std::fprintf(stderr, "The settings could not be saved to \"%s\": %s\n", path.c_str(), systemReason.c_str());
    text = texts.settingsNotSavedReasonText.GetText();
    text.ReplaceAll("%r", CString(systemReason.c_str()));
  } else {
    std::fprintf(stderr, "The settings could not be saved to \"%s\"\n", path.c_str());
    text = texts.settingsNotSavedText.GetText();
  }
  if (!CFoundationContext::Current().m_System.settingsWriteSaid.insert(path).second) return;
  text.ReplaceAll("%s", CString(path.c_str()));
  ShowMessageBox(texts.settingsNotSavedCaption.GetText(), text.GetText());
}

bool WriteValue(const char* file, const char* section, const char* key, const char* value) {
  if (!ClearWayForSettingsSave(file)) return false;
  ClearReadOnly(file);
  const std::string sectionName = SectionName(section);
  const std::string keyName = WithoutMarkers(key);
  platform::ClearLastFileError();
  if (platform::WriteProfileString(OrEmpty(file), sectionName, keyName, value)) return true;
  // A key the file format cannot hold is the caller's mistake, not the disk's.
  if (platform::IsProfileEntryAccepted(sectionName, keyName, value)) SayWriteFailed(file);
  return false;
}

}  // namespace

// ---- The settings file ------------------------------------------------------

CString GetConfigIniName() { return CString(".\\Config.INI"); }

CString GetSettingsFileName(const char* title, bool writable) {
  const char* format = writable ? ".\\\\%s.CFG" : "%sCD.INI";
  title = OrEmpty(title);
  int length = std::snprintf(nullptr, 0, format, title);
  std::string name(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(name.data(), name.size(), format, title);
  return CString(name.c_str());
}

const CString& GetSettingsFile() { return CFoundationContext::Current().m_System.settingsFile; }

const CString& GetSettingsSection() { return CFoundationContext::Current().m_System.settingsSection; }

void SetSettingsFile(const CString& name) { CFoundationContext::Current().m_System.settingsFile = name; }

bool SelectSettingsFile(const char* title) {
  const char* probe = "TestSave.dat";
  platform::File file = platform::OpenFile(probe, platform::OpenMode::Create);
  bool created = file.IsOpen();
  bool closed = file.Close();
  bool removed = created && platform::RemoveFile(probe);
  // With the user's data folder laid over a game folder that cannot be
  // written the probe succeeds there, but the game folder is still not
  // writable: the settings go to the per-user settings folder.
  bool writable = created && closed && removed && platform::WriteOverlayFolder().empty();
  platform::SetProfileFolderTitle(OrEmpty(title));
  SetSettingsFile(GetSettingsFileName(title, writable));
  return writable;
}

bool ClearWayForSettingsSave(const char* file) {
  const std::string path = platform::ProfileFilePath(OrEmpty(file));
  const platform::OwnSaveWay way = platform::ClearWayForOwnSave(platform::OutsideFileKind::kSettings, path);
  if (way.refusal.empty()) return true;
  auto& texts = CFoundationContext::Current().m_Texts;
  CString text;
  if (way.clear) {
    const std::string& aside = way.aside.name;
    // A link to a read-only file: what it leads to read, and is not damaged.
    std::fprintf(stderr, "%s: %s%s; it is kept as \"%s\" and the settings are saved anew\n", path.c_str(),
                 way.aside.read_only ? "" : "the settings are not read: ", way.refusal.c_str(), aside.c_str());
    text = way.aside.read_only ? texts.settingsReadOnlyKeptAsideText.GetText() : texts.settingsMovedAsideText.GetText();
    text.ReplaceAll("%a", CString(aside.substr(aside.find_last_of('/') + 1).c_str()));
  } else {
    std::fprintf(stderr,
                 "The settings are not saved to \"%s\": the file is not read: %s, and it could not be moved aside "
                 "(%s)\n",
                 path.c_str(), way.refusal.c_str(), way.aside.failure.c_str());
    if (!CFoundationContext::Current().m_System.settingsWriteSaid.insert(path).second) return false;
    text = texts.settingsNotReadText.GetText();
    text.ReplaceAll("%w", CString(way.aside.failure.c_str()));
  }
  text.ReplaceAll("%r", CString(way.refusal.c_str()));
  text.ReplaceAll("%s", CString(path.c_str()));
  ShowMessageBox(texts.settingsNotSavedCaption.GetText(), text.GetText());
  return way.clear;
}

// ---- Typed reads and writes ---------------------------------------------------

int ReadIniInt(const char* file, const char* section, const char* key, int fallback) {
  return platform::GetProfileInt(OrEmpty(file), SectionName(section), WithoutMarkers(key), fallback);
}

bool WriteIniInt(const char* file, const char* section, const char* key, int value) {
  char text[20];
  std::snprintf(text, sizeof text, "%d", value);
  return WriteValue(file, section, key, text);
}

bool ReadIniBool(const char* file, const char* section, const char* key, bool fallback) {
  return ReadIniInt(file, section, key, fallback ? 1 : 0) != 0;
}

bool WriteIniBool(const char* file, const char* section, const char* key, bool value) {
  return WriteIniInt(file, section, key, value ? 1 : 0);
}

float ReadIniFloat(const char* file, const char* section, const char* key, float fallback) {
  char text[20];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(fallback));
  std::string value =
      platform::GetProfileString(OrEmpty(file), SectionName(section), WithoutMarkers(key), text, sizeof text);
  return static_cast<float>(std::strtod(value.c_str(), nullptr));
}

bool WriteIniFloat(const char* file, const char* section, const char* key, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return WriteValue(file, section, key, text);
}

void ReadIniString(const char* file, const char* section, const char* key, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  bool marked = false;
  std::string fallback = WithoutMarkers(buffer, &marked);
  std::string value = platform::GetProfileString(OrEmpty(file), SectionName(section), WithoutMarkers(key),
                                                 fallback, static_cast<size_t>(size));
  size_t room = static_cast<size_t>(size) - 1;  // bytes before the terminator
  size_t step = marked ? 2 : 1;
  size_t at = 0;
  for (char ch : value) {
    // The text ends at a zero byte, as the caller reads it; a marker copied
    // before it would stand alone.
    if (ch == '\0' || at + step > room) break;
    if (marked) buffer[at++] = kMarker;
    buffer[at++] = ch;
  }
  buffer[at] = '\0';
}

bool WriteIniString(const char* file, const char* section, const char* key, const char* value) {
  return WriteValue(file, section, key, WithoutMarkers(value).c_str());
}
