// The gate for files from outside the package (platform/filesystem/
// outside_files.h names the kinds and their size limits).
//
// Model
//   - OpenOutsideFile opens a regular file only: a folder, a pipe, a device,
//     a socket or a link to nothing is refused with a reason and never
//     opened or waited on (platform::OpenFile checks the open descriptor).
//   - The file's size is taken on the open file and a file over its kind's
//     limit is refused, its size named, before a byte is read. The limit
//     holds for what a packed file unpacks to as well: a block whose header
//     says more is refused, that size named, before it is unpacked.
//   - The file is read once, whole, into memory; the reader works on that.
//   - ReadRefusingFatalErrors runs a reader so that a fatal data error in
//     it refuses the data instead of ending the game (CRefuseFatalDataErrors),
//     and keeps the report for the error output.
//   - Reasons are in a player's words ("it is a folder, not a file"); the
//     caller names the file and says what the game did.
//   - The package's own data does not come through here: a fault in it
//     stays the fatal report.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/text/string.h"
#include "platform/filesystem/outside_files.h"

using OutsideFileKind = platform::OutsideFileKind;

enum class OutsideFileOpen {
  kOpened,   // in memory, ready to read
  kMissing,  // nothing at the name
  kRefused,  // there, but not read: `reason` says why
};

// Opens `name` with the CFile search order and `flags`, plus FILE_READ and
// FILE_IN_MEMORY (FILE_COMPRESSED inflates as CFile does), through the
// checks above. On kRefused `reason` (when given) gets why.
OutsideFileOpen OpenOutsideFile(CFile& file, const char* name, uint32_t flags, OutsideFileKind kind,
                                CString* reason);

// Why a file of the kind at `name` would not open, or empty when it opens
// or nothing is there; nothing is read but, with FILE_COMPRESSED, the
// header of a packed block (what it unpacks to).
CString DescribeOutsideFileProblem(const char* name, uint32_t flags, OutsideFileKind kind);

// Runs `reader`; a fatal data error inside it ends the reader instead of the
// game: false, with the report's text (else its title) in `report`. Else the
// reader's answer.
bool ReadRefusingFatalErrors(const std::function<bool()>& reader, CString* report);


// ---- A player's copy laid over an installed file ----
// Data a player keeps over the installed game's folder (the write overlay,
// platform/filesystem/fs.h) may hold copies of installed files, written
// there by earlier versions of the game. Such a copy that does not read
// gives way to the installed file: the game reads the installed one, and
// the copy is kept byte for byte and named.

// True when the name (as GetDiskPath makes it a disk path) is a player's
// copy over an installed file.
bool IsPlayersCopyOverInstalled(const char* name, uint32_t flags);
// True when the name is found in the player's folder laid over the game.
bool IsInPlayersFolder(const char* name, uint32_t flags);
// The first time a run meets the file (letter case ignored): "<file>:
// <reason>; <what the game did>" on the error output, and kept for the
// screen: the installed file used instead when `installedUsed`, else the
// file left out. Later calls do nothing.
void NotePlayersCopyPassedOver(const char* file, const CString& reason, bool installedUsed = true);
// The reports not shown on the screen yet, in the order met; the list is
// emptied.
std::vector<CString> TakePlayersCopiesPassedOver();
