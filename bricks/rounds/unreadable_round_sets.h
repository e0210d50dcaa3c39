// The player's own round sets (below "./Rounds/") whose files do not read.
//
// Model
// - The round-set catalog reads each of the player's sets once when it
//   enumerates (KeepReadableRoundSet is its entry filter, catalog_entry_
//   filter.h): a set that does not read (cut short, not a round set, naming
//   a class or data the game does not have), or whatever else stands at a
//   set's name (a folder, a link to nothing, a loop of links, which the
//   catalog lists for its filter), is moved aside as it is ("<file> damaged
//   NN", platform::MoveOwnEntryAside) and left out of the catalog, so no
//   list shows it, nothing loads it, a player's selection of it reads as
//   the standard set, as for a set that is gone, and a save at the name
//   lands. The shipped sets are not read here: one of them that does not
//   read stays the fatal report naming its file.
// - A set the enumeration kept is read again when the catalog loads it
//   (LoadPlayersRoundSet), through the same gate: one changed in between
//   so that it no longer reads is refused the same way, moved aside as the
//   enumeration would have, and stays unplayed (the catalog leaves its
//   entry empty until the next enumeration); a suspended game on it is kept
//   for when a set of its name reads again.
// - The lists need only a set's name, so what the enumerations of a run
//   read of the player's sets is bounded (kRoundSetCheckBudget, counted
//   from the sizes on the disk, packed sets by what they unpack to, and
//   within what is left of the start's budget for the player's folder,
//   foundation/files/outside_file.h): a set that would pass the budget is
//   listed without being opened (its size on the disk says it), named once
//   on the error output as not read yet, and checked when it is loaded, as
//   every set is; one whose size is past the round sets' limit is still
//   left out. Many large sets so cost the start no more than one, wherever
//   they lie (a writable game folder's "Rounds/", the player's folder laid
//   over an installed game's). The lists read no more of a set than its
//   head (round_set_listing.h); one whose head shows that it does not read
//   is moved aside and told the same way (LeaveOutListedRoundSet).
// - The reason is said as objtool says it ("<file>: line <n>: ...",
//   "<file>: cannot be read: its packed contents are damaged" for a
//   compressed block cut short, "cannot be read: it is not a plain file (a
//   pipe or a device)", which is never waited on, a folder, a link to
//   nothing, a file over the round sets' size limit), once
//   a run for each file: on the error output at once, and kept for the
//   screen until TakeUnreadableRoundSetReports takes it (the game shell
//   shows it in front of the main menu).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"

class CRoundSet;
class CVirtualArrayOfBase;

// What the round-set enumerations of a run may read of the player's sets
// to check them, in bytes.
inline constexpr int64_t kRoundSetCheckBudget = 16 * 1024 * 1024;

// Why the file does not read as a round set; empty when it reads. Data the
// game would otherwise stop on is a reason like any other, never the fatal
// report: the answer then says so in a player's words, and `report` (when
// given) gets the reader's own report on one line, for the error output.
// Opened through the gate for files from outside (foundation/files/
// outside_file.h) with the flags; nothing is written.
CString DescribeRoundSetFileProblem(const char* file, uint32_t flags, CString* report = nullptr);

// A player's set as the round-set catalog loads it, after the enumeration
// kept it: read once, through the gate; its file is not written (only a
// save of a change writes it). A file that no longer reads (changed while the game runs) is
// null, moved aside as it is ("<file> damaged NN") and told with
// NoteUnreadableRoundSet, never the fatal report.
CRoundSet* LoadPlayersRoundSet(const char* file, uint32_t flags);

// The round-set catalog's entry filter: false for a player's set whose file
// does not read (told with NoteUnreadableRoundSet); true for every other
// entry, and for a player's set past the budget above (not read).
bool KeepReadableRoundSet(CVirtualArrayOfBase& catalog, uint32_t index);

// A player's set that a list found not to read (round_set_listing.h):
// moved aside and told as the enumeration does with a set it leaves out.
// `problem` starts with the file's name; `report` is the reader's own.
void LeaveOutListedRoundSet(const CString& file, CString problem, const CString& report);

// The first time a run (a gameplay context) meets the file (letter case
// ignored): the reason on the error output, with the reader's report when
// there is one and what the game did (`done`), and the reason kept for the
// screen. Later calls do nothing.
void NoteUnreadableRoundSet(const CString& file, const CString& problem, const CString& report = CString(),
                            const char* done = "The round set is left out of the lists");
// The reasons not shown on the screen yet, in the order they were met; the
// list is emptied.
std::vector<CString> TakeUnreadableRoundSetReports();
