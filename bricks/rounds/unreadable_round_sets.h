// The player's own round sets (below "./Rounds/") whose files do not read.
//
// Model
// - The round-set catalog reads each of the player's sets once when it
//   enumerates (KeepReadableRoundSet is its entry filter, catalog_entry_
//   filter.h): a set that does not read (cut short, not a round set, naming
//   a class or data the game does not have) is left out of the catalog, so
//   no list shows it, nothing loads it, and a player's selection of it
//   reads as the standard set, as for a set that is gone. Its file is never
//   touched. The shipped sets are not read here: one of them that does not
//   read stays the fatal report naming its file.
// - The reason is said as objtool says it ("<file>: line <n>: ...",
//   "<file>: cannot be read" for a compressed block cut short, followed by
//   the system's reason when the file did not open: "cannot be read: Not a
//   regular file" for a pipe or a device, which is never waited on), once
//   a run for each file: on the error output at once, and kept for the
//   screen until TakeUnreadableRoundSetReports takes it (the game shell
//   shows it in front of the main menu).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"

class CVirtualArrayOfBase;

// Why the file does not read as a round set; empty when it reads. Data the
// game would otherwise stop on is a reason like any other, never the fatal
// report. Opened with the flags; nothing is written.
CString DescribeRoundSetFileProblem(const char* file, uint32_t flags);

// The round-set catalog's entry filter: false for a player's set whose file
// does not read (told with NoteUnreadableRoundSet); true for every other
// entry.
bool KeepReadableRoundSet(CVirtualArrayOfBase& catalog, uint32_t index);

// The first time a run (a gameplay context) meets the file (letter case
// ignored): the reason on the error output, and kept for the screen. Later
// calls do nothing.
void NoteUnreadableRoundSet(const CString& file, const CString& problem);
// The reasons not shown on the screen yet, in the order they were met; the
// list is emptied.
std::vector<CString> TakeUnreadableRoundSetReports();
