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
//     (platform::PassOverPlayersFile): named once, by the player's own
//     path (never the installed file's), kept byte for byte,
//     and the open goes on to the installed file of its name, or finds
//     nothing.
//   - The thing is the unit. A load of one thing (a catalog item, a
//     sequence, a font's face, a sound, "Local.txt", an archive's mounting)
//     runs under LoadGivingWayToInstalled, the one give-way: when a file of
//     the player's folder that it read does not read whole and right (its
//     reader names it by PlayersFileDoesNotRead: it ends early, holds
//     nothing, is not its format, holds a number out of its range; or the
//     load ends in a fatal data error, or answers false), that file alone
//     is passed over and named, and the load runs again from the start: the
//     player's other files are read again and kept where they read, the
//     installed file stands in for the one at fault, and no thing is made
//     of damaged pieces and defaults. Without an installed file the thing
//     is left out when the load then fails. A fatal data error in a load
//     that read none of the player's files is the package's own: the fatal
//     report. A load never writes over a player's file it has read: that
//     file is passed over and kept, and the write fails.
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
//     file was refused. A file of the player's own kind (outside_files.h)
//     is its reader's alone (kPlayersOwnFileFlag): one that does not pass is
//     refused to the reader, never passed over, and a load it is read in
//     does not count it as read, so the load may write it back.
//   - A limit holds for what a packed file unpacks to as well: a block
//     whose header says more is refused, that size named, before it is
//     unpacked.
//   - A file is never read past what its size says: one that yields a
//     byte more (a file of /proc says it is empty and may never end) is
//     refused there, so no file costs more than its size and a small read
//     (platform::ReadWithinLimit, the one rule the settings reader keeps
//     too).
//   - What the start reads of the player's folder is bounded in all, not
//     only file by file: from BeginPlayersFolderStart (the game begins to
//     load) to EndPlayersFolderStart (its main menu is up) every byte read
//     from it is counted, and a file laid over the
//     game's (its kind by its name) that would take the count past
//     kPlayersFolderStartBudget is refused before a byte of it is read,
//     told as left out this start (a good file, not a damaged one); the
//     installed file of its name is used. Files a caller opens by their kind ("Stats.dat", a set in
//     "Rounds/") count but are not refused here: the player's own records
//     are read, and the round sets' lists keep a budget of their own
//     within this one (bricks/rounds/unreadable_round_sets.h). Probes
//     (DescribeOutsideFileProblem) read only the bytes they need.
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

// Open flag of a read of a file of the player's own (OpenOutsideFile sets
// it): found in the player's folder, the file is the caller's to use,
// write back or refuse, and no load that reads it passes it over.
inline constexpr uint32_t kPlayersOwnFileFlag = 0x20000;

enum class OutsideFileOpen {
  kOpened,   // in memory, ready to read
  kMissing,  // nothing at the name
  kRefused,  // there, but not read: `reason` says why
};

// Opens `name` with the CFile search order and `flags`, plus FILE_READ and
// FILE_IN_MEMORY (FILE_COMPRESSED inflates as CFile does; kPlayersOwnFileFlag
// for a kind of the player's own), through the checks above with the
// kind's limit. On kRefused `reason` (when given) gets why.
OutsideFileOpen OpenOutsideFile(CFile& file, const char* name, uint32_t flags, OutsideFileKind kind,
                                CString* reason);

// Why a file of the kind at `name` would not open, or empty when it opens
// or nothing is there; nothing is read but, with FILE_COMPRESSED, the
// header of a packed block (what it unpacks to): its first 9 bytes, from
// the disk, wherever the file lies.
CString DescribeOutsideFileProblem(const char* name, uint32_t flags, OutsideFileKind kind);

// The first `limit` bytes of a file of the kind at `name` (of what it
// unpacks to, for a packed file under FILE_COMPRESSED), read from the disk
// as it lies, never more of it than that head needs: the lists that show a
// file by what its head says pay the same for a large file as for a small
// one. The file passes the same checks first (a regular file within the
// kind's limit, and what a packed one says it unpacks to); a packed block
// whose header or head is damaged is refused as the open refuses it.
// kOpened with the bytes in `head` and in `whole` whether they are all the
// file holds (for a packed file, its block checked to its end as the open
// checks it); `size`, when given, gets how many bytes it holds in all.
OutsideFileOpen ReadOutsideFileHead(const char* name, uint32_t flags, OutsideFileKind kind, uint32_t limit,
                                    std::string* head, bool* whole, CString* reason, int64_t* size = nullptr);

// How many bytes the file at `name` holds as its reader sees them: with
// FILE_COMPRESSED, what a packed block says it unpacks to (its header read
// from the disk, 9 bytes), else its size on the disk; -1 when nothing
// regular stands there or its size cannot be asked.
int64_t OutsideFileContentSize(const char* name, uint32_t flags);

// ---- What the start reads of the player's folder ----

// What the start may read of the player's folder in all, in bytes.
inline constexpr int64_t kPlayersFolderStartBudget = 128 * 1024 * 1024;
// The start begins: nothing of the budget is spent yet.
void BeginPlayersFolderStart();
// The bytes of the budget not read yet; outside a start, more than any
// file may be.
int64_t PlayersFolderStartBudgetLeft();
// CFile's side: `bytes` were read from the player's folder.
void CountPlayersFolderRead(int64_t bytes);
// The start is over (the main menu is up): from now on a player's file is
// bounded by its kind's limit alone.
void EndPlayersFolderStart();

// Runs `reader`; a fatal data error inside it ends the reader instead of the
// game: false, with the report's text (else its title) in `report`. Else the
// reader's answer.
bool ReadRefusingFatalErrors(const std::function<bool()>& reader, CString* report);

// ---- Loads that give way to the installed files ----

// One running LoadGivingWayToInstalled (foundation_context.h keeps them).
struct PlayersFilesLoad {
  std::thread::id thread;
  std::vector<std::string> met;        // player's files read by this run of the load, by their last read
  std::vector<std::string> readRight;  // of them, those their readers found whole and right
  std::vector<std::string> blamed;  // passed over with no installed file under them
  std::vector<std::string> caches;  // caches this run read from, or wrote to, the player's folder
  bool gaveWay = false;             // this run found a player's file not to read: it runs again
  bool cacheRead = false;           // one of the caches read from the player's folder
  int cacheReruns = 0;              // runs again for the caches alone
};

// Runs `load` as the model says, again after each player's file found not
// to read, until it loads or nothing more can be passed over. When a run
// fails (false, or a fatal data error) having read player's files and no
// reader named the file at fault, the one read last is taken for it (a
// reader fails on the file it has just read; a file read again counts at
// its last read), passing over those a reader found whole and right
// (PlayersFileReadRight): a good file is never named for its neighbour.
// Answers the load's answer,
// or false when the thing could not be loaded without the player's files
// that do not read: then `leftOut` (when given) is set, and they are named
// already. A load that fails without a player's file answers false, for
// its caller to say.
bool LoadGivingWayToInstalled(const std::function<bool()>& load, bool* leftOut = nullptr);
// True inside such a load that has met a player's file on this thread: a
// fatal data error now refuses the load (system.h).
bool IsLoadOfPlayersFile();
// True inside such a load whose current run found a player's file not to
// read: what the run makes now is no whole thing and will be made again,
// so no cache is written of it.
bool IsLoadGivingWay();
// A reader found the file it read at `name` (opened with `flags`) not to
// read whole and right. A file of the player's folder is passed over
// (reads find the installed file of its name, or nothing) and named, and
// the load giving way runs again: true. The package's own file: false,
// and nothing is done (its reader goes on as it does for it). The same
// outside a load, where nothing runs again. `reason` in a player's words,
// when it is not the plain "does not read" (platform::DoesNotReadReason).
bool PlayersFileDoesNotRead(const char* name, uint32_t flags = 0, const std::string& reason = std::string());
// A reader found the file it read at `name` (opened with `flags`) whole and
// right: in the load running, it is never the file a failure is put down
// to when no reader names one.
void PlayersFileReadRight(const char* name, uint32_t flags = 0);

// CFile's side: a file of the player's folder was read into memory (its
// disk path); one was refused where it was found, before it was read
// (`reason` in a player's words): named, passed over, and the open goes on
// to the installed file.
void NotePlayersFileRead(const char* diskPath);
void RefusePlayersFile(const char* diskPath, const std::string& reason);
// The same for a file not read because the start's budget would not hold
// it (`reason` says so): told as left out this start, not as damaged.
void LeavePlayersFileOutThisStart(const char* diskPath, const std::string& reason);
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
// file left out; with `thisStartOnly` (a good file the start's budget left
// out) it is said to be left out this start, and kept for a list of its
// own. Later calls do nothing. `file` is the player's own path.
void NotePlayersCopyPassedOver(const char* file, const CString& reason, bool installedUsed = true,
                               bool thisStartOnly = false);
// The reports of files that did not read, not shown on the screen yet, in
// the order met; the list is emptied.
std::vector<CString> TakePlayersCopiesPassedOver();
// The same for the files the start's budget left out.
std::vector<CString> TakePlayersCopiesLeftOutThisStart();
