/*
 * Reads and writes single keys of a profile file, with the file and section names held as
 * fixed-size copies. GetString goes through ReadString, which uses the caller's value as both
 * default and result. The settings section is built afresh on each request, while the channel
 * section is one shared object in the shell context, from which GetVersionLine takes its suffix.
 */
#include "shell/settings/ini_section.h"

#include <cstring>
#include <memory>

#include "foundation/system/settings.h"
#include "foundation/text/localization.h"
#include "shell/shell_context.h"

namespace {

// A null name becomes an empty one.
void CopyName(char* target, const char* text) {
  if (!text) text = "";
  std::strncpy(target, text, CIniSection::kNameSize - 1);
  // strncpy writes no terminator when the text fills the space, so a 300-character name is cut to
  // 255 and closed here.
  target[CIniSection::kNameSize - 1] = '\0';
}

}  // namespace

const char kAdditionalLevelsButtonNameKey[] = "Additional Levels Button Name";
const char kAdditionalLevelsButtonToolTipKey[] = "Additional Levels Button Tool Tip";
const char kAdditionalLevelsUrlKey[] = "Additional Levels URL";
const char kLevelEditorDocumentationUrlKey[] = "Level Editor Documentation URL";
const char kVersionNumberSuffixKey[] = "Version Number Suffix";

const char kDefaultAdditionalLevelsUrl[] = "https://www.caskwel.invalid/levels/";
const char kDefaultLevelEditorDocumentationUrl[] = "editor.htm";

CIniSection::CIniSection(const char* fileName, const char* sectionName) {
  CopyName(m_FileName, fileName);
  CopyName(m_SectionName, sectionName);
}

void CIniSection::SetFileName(const char* fileName) { CopyName(m_FileName, fileName); }

void CIniSection::ReadString(const char* section, const char* key, CString& value) const {
  // The default goes through the stored form so that it comes back exactly
  // as a stored value of the same characters would.
  CString stored;
  value.EncodeUnicodeHex(stored);
  value = stored;
  // The buffer already holds the encoded default, which is what remains when the key is missing.
  // ReleaseBuffer has to come before the decoding, since the text was changed behind the string's
  // back.
  char* buffer = value.GetBuffer(kNameSize);
  ReadIniString(m_FileName, section, key, buffer, kNameSize);
  value.ReleaseBuffer();
  value.DecodeUnicodeHex();
}

void CIniSection::GetString(const char* key, CString& value) const { ReadString(m_SectionName, key, value); }

void CIniSection::WriteString(const char* section, const char* key, const char* text) const {
  WriteIniString(m_FileName, section, key, text);
}

CIniSection GetSettingsIniSection() {
  return CIniSection(GetSettingsFile().GetText(), GetSettingsSection().GetText());
}

CIniSection& GetChannelSettings() {
  std::unique_ptr<CIniSection>& channel = CShellContext::Current().m_ChannelSettings;
  // Callers share this object, so a SetFileName on it affects every later reader.
  if (!channel) channel = std::make_unique<CIniSection>(".\\Date2.dat", "Channel");
  return *channel;
}

CString GetAdvertisementToSkipKey(int n) {
  CString key;
  key.Format("Name Of Advertisement To Skip %d", n);
  return key;
}

CString GetAdditionalAdvertisementKey(int n) {
  CString key;
  key.Format("Additional Advertisement %d", n);
  return key;
}

CString GetVersionLine() {
  CString version;
  GetVersionText(version);
  CString suffix;
  // The suffix starts empty, which makes empty the default. It is joined without a space: version
  // text "1.0" and suffix "b" give "Version 1.0b".
  GetChannelSettings().GetString(kVersionNumberSuffixKey, suffix);
  CString line("Version ");
  line.Append(version);
  line.Append(suffix);
  return line;
}
