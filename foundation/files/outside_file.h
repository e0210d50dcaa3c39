// The gate for files from outside the package (platform/filesystem/
// outside_files.h names the kinds, their size limits and the reasons).
//
// Model
//   - Where the file is found decides, not the reader. CFile's disk step
//     (file.h) reads every file it finds in the player's folder laid over
//     the game's through the gate, whoever opens it: a regular file only,
//     its kind's size limit (the caller's kind, else the laid-over kind of
//     its name), never more bytes than that limit whatever its size says,
//     read once into memory (archives stay on the disk, their size
//     checked). One that does not pass is passed over
//     (platform::PassOverPlayersFile): named once, kept byte for byte,
//     and the open goes on to the installed file of its name, or finds
//     nothing.
//   - A load of one thing (a catalog item, "Local.txt", an archive's
//     mounting) runs under LoadGivingWayToInstalled: a fatal data error
//     while it has read a player's file does not end the game; the files
//     it read from the player's folder are passed over and named, and the
//     load runs again on the installed files. Without installed files the
//     thing is left out. A fatal data error in a load that read none is
//     the package's own: the fatal report. A load never writes over a
//     player's file it has read: that file is passed over and kept, and
//     the write fails.
//   - The game's caches (below the cache folder, "Cache") are the game's
//     own, wherever they lie: never named to the player, never passed over
//     for him. A load may read one from the player's folder and write it
//     again; whatever stands at a cache's name and does not pass the gate
//     is passed over and kept, without a word. A run of a load that gives way
//     removes the caches it read or wrote in the player's folder (made, or
//     maybe made, from a file now passed over), and the next run makes
//     them again from the files it uses. A player's cache that ends its
//     reader makes the load give way as a player's file does.
//   - OpenOutsideFile is the gate for a file the caller knows the kind of
//     ("Stats.dat", a set in "Rounds/", a demo, a commercial): the same
//     checks with the kind's limit, anywhere on the disk, answering why a
//     file was refused.
//   - A limit holds for what a packed file unpacks to as well: a block
//     whose header says more is refused, that size named, before it is
//     unpacked.
//   - ReadRefusingFatalErrors runs a reader so that a fatal data error in
//     it refuses the data instead of ending the game (CRefuseFatalDataErrors),
//     and keeps the report for the error output.
//   - The package's own data does not come through here: a fault in it
//     stays the fatal report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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
// checks above with the kind's limit. On kRefused `reason` (when given)
// gets why.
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

// ---- Loads that give way to the installed files ----

// One running LoadGivingWayToInstalled (foundation_context.h keeps them).
struct PlayersFilesLoad {
  std::thread::id thread;
  std::vector<std::string> met;     // player's files read by this run of the load
  std::vector<std::string> blamed;  // passed over by earlier runs
  std::vector<std::string> caches;  // caches this run read from, or wrote to, the player's folder
  bool cacheRead = false;           // one of them read from the player's folder
  int cacheReruns = 0;              // runs again for the caches alone
};

// Runs `load` as the model says; a load that fails (false) having read a
// player's file gives way as one refused does. Its answer, or false when it
// was refused and nothing was left to load from: then `leftOut` (when
// given) is set, and the player's files are named already.
bool LoadGivingWayToInstalled(const std::function<bool()>& load, bool* leftOut = nullptr);
// True inside such a load that has met a player's file on this thread: a
// fatal data error now refuses the load (system.h).
bool IsLoadOfPlayersFile();

// CFile's side: a file of the player's folder was read into memory (its
// disk path); one was refused where it was found (`reason` in a player's
// words): named, passed over.
void NotePlayersFileRead(const char* diskPath);
void RefusePlayersFile(const char* diskPath, const std::string& reason);
// CFile's side of a write: a load that writes over a player's file it has
// read found that file not to read: the file is passed over, named and
// kept, and the write fails. A cache is written (and noted for the run).
void NotePlayersFileWrite(const char* diskPath);
// True when the disk path lies below the cache folder ("Cache" under the
// base folder, letter case ignored): one of the game's own caches.
bool IsGameCacheFile(const char* diskPath);

// ---- Naming a player's file passed over ----
// The first time a run meets the file (letter case ignored): "<file>:
// <reason>; <what the game did>" on the error output, and kept for the
// screen: the installed file used instead when `installedUsed`, else the
// file left out. Later calls do nothing.
void NotePlayersCopyPassedOver(const char* file, const CString& reason, bool installedUsed = true);
// The reports not shown on the screen yet, in the order met; the list is
// emptied.
std::vector<CString> TakePlayersCopiesPassedOver();
