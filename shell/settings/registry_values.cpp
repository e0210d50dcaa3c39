#include "shell/settings/registry_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/system/settings.h"
#include "platform/filesystem/profile.h"

const char kGameRegistryKey[] = "SOFTWARE\\Quillmora Entertainment\\Vantorel Tessaline";
const char kInstallPathValue[] = "InstallPath";
const char kMachineRegistryFile[] = ".\\registry.ini";
const char kUserRegistryFile[] = "registry.ini";

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// A profile read cannot tell a missing key from a stored value equal to the
// default, so the key counts as present only when two different defaults
// give the same answer.
bool ReadRoot(const char* file, const char* subKey, const char* valueName, std::string& out) {
  std::string first = platform::GetProfileString(file, OrEmpty(subKey), OrEmpty(valueName), "\x02");
  std::string second = platform::GetProfileString(file, OrEmpty(subKey), OrEmpty(valueName), "\x03");
  if (first != second) return false;
  out = first;
  return true;
}

// The machine root first, else the user's. What stands at a root's name and
// is no file to save (a folder, a pipe, a link to nothing) is moved aside
// first and the player told (ClearWayForSettingsSave), so the value lands.
bool WriteBoth(const char* subKey, const char* valueName, const std::string& text) {
  for (const char* file : {kMachineRegistryFile, kUserRegistryFile}) {
    if (ClearWayForSettingsSave(file) && platform::WriteProfileString(file, OrEmpty(subKey), OrEmpty(valueName), text))
      return true;
  }
  return false;
}

// The stored decimal text as a 32-bit value; negative text wraps as the
// system registry's unsigned values do. A number past 32 bits is a damaged
// value, brought to the nearest one a value can hold rather than wrapped.
uint32_t ParseDword(const std::string& text) {
  const long long value = std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT32_MIN, UINT32_MAX);
  return static_cast<uint32_t>(value);
}

}  // namespace

bool RegWriteString(const char* subKey, const char* valueName, const char* text) {
  return WriteBoth(subKey, valueName, OrEmpty(text));
}

CString RegReadString(const char* subKey, const char* valueName, bool& found) {
  std::string text;
  found = ReadRoot(kUserRegistryFile, subKey, valueName, text) ||
          ReadRoot(kMachineRegistryFile, subKey, valueName, text);
  return found ? CString(text.c_str()) : CString();
}

uint32_t RegReadDword(const char* subKey, const char* valueName, bool& found) {
  uint32_t value = 0;
  found = false;
  std::string text;
  if (ReadRoot(kUserRegistryFile, subKey, valueName, text)) {
    value = ParseDword(text);
    found = true;
  }
  if (ReadRoot(kMachineRegistryFile, subKey, valueName, text)) {
    value = ParseDword(text);
    found = true;
  }
  return value;
}

bool RegWriteDword(const char* subKey, const char* valueName, uint32_t value) {
  return WriteBoth(subKey, valueName, std::to_string(value));
}

bool WriteInstallPath(const char* folder) {
  std::string path = OrEmpty(folder);
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return RegWriteString(kGameRegistryKey, kInstallPathValue, path.c_str());
}
