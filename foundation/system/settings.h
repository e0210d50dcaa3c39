// Settings: typed values in profile (INI) files.
//
// Model
//   - Every value is text in a profile file (platform/filesystem/profile.h): integers
//     and booleans as "%d", floats as "%g" (six significant digits). Reads
//     give the caller's default for a missing file, section or key; a value
//     that is not a number reads as 0 (false). Each setting is written when
//     it changes; every write answers whether it reached the file (false for
//     a file that cannot be written, a target that is not a regular file,
//     or a section or key the profile refuses). A write that fails for the
//     file's sake leaves the file as it was and is said: on the error
//     output each time, and in a message box the first time for that file
//     in a run.
//   - Before a write, the entry at the file's name is judged by the keeper
//     of the player's own files (platform/filesystem/own_files.h): one that
//     is not read (a folder, a pipe, a link to nothing or to a device, a
//     file past the limit, one the system refuses to read, a link to a file
//     that cannot be written) is moved aside as it is, to "<file> damaged
//     NN", said in a box with why and where it is kept, and the write lands
//     at the name. One that cannot be moved (a device named itself, every
//     number taken) fails each write, said once with why; the changes live
//     in the game's memory and land at the first write after it is moved
//     away or put right.
//   - Before every write a read-only file is made writable.
//   - Leading blanks of a section name are skipped.
//   - Bytes of value 1 never reach a file: they are removed from section
//     names, keys and string values. A string read whose default held such
//     bytes is "marked": the stored text comes back with a byte 1 before each
//     character.
//   - The settings file: ".\Config.INI" with the section "Options" at
//     start-up; once the program knows its title it switches to
//     `GetSettingsFileName` (see SelectSettingsFile). Main thread only.
#pragma once

#include "foundation/text/string.h"

// ---- The settings file ------------------------------------------------------

// ".\Config.INI".
CString GetConfigIniName();
// ".\\<title>.CFG" when the program's folder is writable, else
// "<title>CD.INI" (a bare name, kept in the per-user settings folder).
CString GetSettingsFileName(const char* title, bool writable);

// The settings file and its section ("Options").
const CString& GetSettingsFile();
const CString& GetSettingsSection();
void SetSettingsFile(const CString& name);

// The start-up choice: probes the current folder (the program's) by creating
// and removing "TestSave.dat", names the per-user settings folder after the
// title, and sets the settings file to GetSettingsFileName(title, writable).
// Answers whether the folder was writable; a game folder that only the
// user's data folder laid over it makes writable (platform::SetWriteOverlay)
// counts as not writable.
bool SelectSettingsFile(const char* title);

// Clears the way for a save to a settings file (a profile name, as the
// writes below take it) as the model says: true when the save may be made.
// Also for the other settings files written through the profile functions
// ("registry.ini").
bool ClearWayForSettingsSave(const char* file);

// ---- Typed reads and writes ---------------------------------------------------

int ReadIniInt(const char* file, const char* section, const char* key, int fallback);
bool WriteIniInt(const char* file, const char* section, const char* key, int value);

// True when the stored integer is not 0.
bool ReadIniBool(const char* file, const char* section, const char* key, bool fallback);
bool WriteIniBool(const char* file, const char* section, const char* key, bool value);

// A missing key gives the default as it survives "%g".
float ReadIniFloat(const char* file, const char* section, const char* key, float fallback);
bool WriteIniFloat(const char* file, const char* section, const char* key, float value);

// Reads into `buffer` (`size` bytes with the terminator); the buffer's text
// on entry is the default. The result always ends within the buffer; when
// marked, a character and its marker byte go in together or not at all.
void ReadIniString(const char* file, const char* section, const char* key, char* buffer, int size);
bool WriteIniString(const char* file, const char* section, const char* key, const char* value);
