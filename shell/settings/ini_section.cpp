#include "shell/settings/ini_section.h"

#include <cstring>

#include "foundation/system/settings.h"
#include "foundation/text/localization.h"

namespace {

void CopyName(char* target, const char* text) {
  if (!text) text = "";
  std::strncpy(target, text, CIniSection::kNameSize - 1);
  target[CIniSection::kNameSize - 1] = '\0';
}

}  // namespace

const char* const kAdditionalLevelsButtonNameKey = "Additional Levels Button Name";
const char* const kAdditionalLevelsButtonToolTipKey = "Additional Levels Button Tool Tip";
const char* const kAdditionalLevelsUrlKey = "Additional Levels URL";
const char* const kLevelEditorDocumentationUrlKey = "Level Editor Documentation URL";
const char* const kVersionNumberSuffixKey = "Version Number Suffix";

const char* const kDefaultAdditionalLevelsUrl = "https://www.caskwel.invalid/levels/";
const char* const kDefaultLevelEditorDocumentationUrl = "editor.htm";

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
  static CIniSection s_Channel(".\\Date2.dat", "Channel");
  return s_Channel;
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
  GetChannelSettings().GetString(kVersionNumberSuffixKey, suffix);
  CString line("Version ");
  line.Append(version);
  line.Append(suffix);
  return line;
}
