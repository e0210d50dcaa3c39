// Registry values, kept in two profile files.
//
// Model
//   - Two roots stand in for the system registry: the machine root is the
//     profile ".\registry.ini" in the program's folder, the user root the
//     profile "registry.ini" in the per-user settings folder. A key path is
//     a section name (kept verbatim, backslashes and all), a value name a key.
//     Strings are stored as they are, 32-bit values in decimal.
//   - Writes try the machine root, then the user root; they answer whether
//     one of them took the value. Reads look in the user root first.
//   - The game writes one value: kInstallPathValue under kGameRegistryKey,
//     the program's folder without a trailing separator, at every start.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

extern const char kGameRegistryKey[];   // "SOFTWARE\Quillmora Entertainment\Vantorel Tessaline"
extern const char kInstallPathValue[];  // "InstallPath"

// The profile names of the two roots.
extern const char kMachineRegistryFile[];  // ".\registry.ini"
extern const char kUserRegistryFile[];     // "registry.ini"

// Sets the value in the machine root, else in the user root.
bool RegWriteString(const char* subKey, const char* valueName, const char* text);
// The value from the user root, else from the machine root; empty with
// `found` false when neither holds it.
CString RegReadString(const char* subKey, const char* valueName, bool& found);
// The value from the user root, overridden by the machine root's when both
// hold it; 0 with `found` false when neither does.
uint32_t RegReadDword(const char* subKey, const char* valueName, bool& found);
// As RegWriteString, for a 32-bit value.
bool RegWriteDword(const char* subKey, const char* valueName, uint32_t value);

// The program's folder without a trailing separator, written as
// "InstallPath" under the game's key; answers whether a root took it.
bool WriteInstallPath(const char* folder);
