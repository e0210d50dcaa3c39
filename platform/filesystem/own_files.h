// The keeper of the player's own files: the kinds outside_files.h calls the
// player's own (IsPlayersOwnKind: "Stats.dat", the settings files, the
// editor's ini, "registry.ini", round sets, demos and what the editor saves
// into them). Every reader and writer of them asks here what stands at the
// name, moves it aside and clears the way for a save; none carries the rule
// itself, and a kind the table adds is kept by the same rule.
//
// Model
//   - The entry at the name is judged, not only what it leads to
//     (JudgeOwnEntry): nothing; a plain file within its kind's limit; a
//     link whose target is such a file, that yields no more than its size
//     says and can be written, not read-only (a player may keep his files
//     elsewhere: the game reads and saves through the link). Anything else is refused, with
//     why in a player's words: a folder, a pipe, a device, a link to
//     nothing, a loop of links, a file past the limit, a file that goes on
//     past its size (/proc), a link whose target cannot be written. The
//     judge reads no byte of a plain file but one past its size.
//   - Whether a file reads as its kind is its reader's to say; a reader that
//     finds it does not read has the entry moved aside here. Each kind's
//     reader also gives the keeper its read check once (SetOwnKindReadCheck;
//     the settings' is the profile's own, set with the platform's context):
//     the kinds table holds it, and no save's caller passes one.
//   - The keeper remembers, name by name, the file this run read there (its
//     first read, through the gate of the player's files or the settings'
//     profile) and the file its last save there left (the save layer tells
//     it when a save lands): device, inode, size and modification time.
//   - Moving aside (MoveOwnEntryAside) renames the entry itself, never what a
//     link leads to, to "<name> damaged NN", the first number from 00 to 99
//     at which nothing stands; a link refused only because the file it
//     leads to is read-only goes to "<name> read-only NN" (that file is
//     not damaged). The rename never replaces: it refuses a name
//     taken meanwhile and takes the next number (a rename that refuses an
//     existing name; where the file system knows no such rename, a second
//     link to the entry then the old name removed, or a folder made at the
//     new name and the entry renamed onto it). A device or a socket named
//     itself (not through a link) is the system's and never moved. When
//     every number is taken, nothing is moved and the failure says so.
//   - What a save would not write back (text the game does not understand
//     that cannot be kept where it stood) is kept by keeping the file as it
//     was (KeepOwnFileAsItWas): its bytes, through a link the judge took,
//     copied whole as a save of fs.h is written (a new file beside the
//     entry that the next start sweeps when this is cut short, counted by
//     the end's watch and named by a forced end), flushed, then named
//     "<name> as it was NN" by the same numbering and the same rename that
//     never replaces as a move aside. The entry itself is not touched.
//     Whether a copy was made and told is recorded once, for every kind,
//     by the layer that tells the player.
//   - A save (ClearWayForOwnSave, then the caller's whole-file save through
//     fs.h) first moves aside an entry the judge refuses, so the save lands
//     at the name; a link to a good, writable file stays and is saved
//     through. An entry the judge takes that is not the file this run read
//     or last saved there (put there or changed since, by another program
//     or by hand) must read as its kind by the kind's check, or it is moved
//     aside too; one that reads, where this run had read or saved another,
//     is kept as it was beside it (KeepOwnFileAsItWas) before the save
//     replaces it, so what another hand wrote is never lost. A kind whose
//     save reads what stands and writes it back with its change (the
//     settings) needs no such copy, and its check is asked only of a link
//     (a plain file there loses nothing; through a link the save would
//     write outside the player's folder). The judging runs where the save
//     is written, on the thread that writes it.
//   - With the write overlay on (fs.h), only the player's entry counts: the
//     one in the player's folder. An installed file of the name is no
//     player's entry: nothing to judge or move, and a save lands in the
//     player's folder.
//   - Who tells the player is the caller, once, with where the entry went or
//     why it could not go and what became of the new work.
//
// Threads: any thread; the memory of what was read and saved, and the
// kinds' checks, are the platform context's, under its lock. A kind's check
// runs on the thread of the save that asks it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem/outside_files.h"

namespace platform {

// The kinds of the player's own, in the table's order.
std::vector<OutsideFileKind> PlayersOwnKinds() noexcept;

// What stands at an own file's name, judged as the entry it is.
struct OwnEntry {
  bool there = false;   // an entry stands at the name (a link to nothing too)
  bool link = false;    // it is a symbolic link
  std::string refusal;  // why it is no file of the kind to read or save through; empty when it is
  bool read_only = false;  // refused only because the file the link leads to is read-only
};
OwnEntry JudgeOwnEntry(OutsideFileKind kind, std::string_view path) noexcept;

// The outcome of a move aside (or of a copy kept, KeepOwnFileAsItWas).
struct KeptAside {
  std::string name;     // the full name the entry is kept under; empty when it was not moved
  std::string failure;  // why not, in a player's words (empty when moved)
  bool read_only = false;  // moved as a link to a read-only file ("<name> read-only NN", AsideWhy::kReadOnly)
};
// Why an entry is moved aside, which its aside name says.
enum class AsideWhy {
  kDamaged,   // "<name> damaged NN": it does not read, or is no file of the kind
  kReadOnly,  // "<name> read-only NN": a link to a file that is read-only
};
// Moves the entry at `path` aside as the model says.
KeptAside MoveOwnEntryAside(std::string_view path, AsideWhy why = AsideWhy::kDamaged) noexcept;
// Keeps the file at `path` as it is now beside it, as the model says; the
// entry stays. Nothing at the name: neither a name nor a failure.
KeptAside KeepOwnFileAsItWas(std::string_view path) noexcept;

// ---- The kinds' read checks ----
// Why the file at a path (an own file the judge took, a link followed) does
// not read as its kind, in a player's words; empty when it does.
using OwnFileReadCheck = std::function<std::string(const std::string& path)>;
// Gives the kind's read check to the kinds table (an empty one: none, and
// then every entry the save must judge is taken for one that does not
// read); answers the check it replaces. The reader of the kind sets it when
// it is made; a test may set a stand-in and put the old one back.
OwnFileReadCheck SetOwnKindReadCheck(OutsideFileKind kind, OwnFileReadCheck check) noexcept;

// ---- What this run read and saved ----
// Notes the file at the name as the one this run read there, unless the
// name already has a file noted (the first read holds, so that a later
// read of a changed file by a lister does not hide the change from the
// holder of the first). Called by the readers' gates, not by each reader.
void NoteOwnEntryRead(std::string_view path) noexcept;
// Forgets the file noted at the name: a holder's load that replaces all it
// held of the file (the statistics read again) has the file it reads next
// noted instead. A holder that does not forget is only ever safer: what it
// did not read is kept as it was before its save.
void ForgetOwnEntryRead(std::string_view path) noexcept;

// ---- A save ----
// The way cleared for a save at an own file's name.
struct OwnSaveWay {
  bool clear = true;    // the save may be made at the name
  std::string refusal;  // why the entry there was refused (the judge or the kind's check); empty when it was taken
  KeptAside aside;      // where it went, or why it could not go
  // A file of the kind that stands where this run had read or saved
  // another: where it is kept as it was, or why it could not be kept (the
  // way is not clear then). Empty when no copy was asked for.
  KeptAside asItWas;
};
// Judges the entry at the name as the model says: moves aside one the
// judge refuses or, when it is not the file this run read or last saved
// there, one the kind's check says does not read, and keeps one that reads
// as it was; not clear when an entry could not be moved or kept.
OwnSaveWay ClearWayForOwnSave(OutsideFileKind kind, std::string_view path) noexcept;

// The failure when every name from "<file> damaged 00" to 99 is taken
// (`file` its last component; said so).
std::string EveryAsideNameTakenReason(std::string_view file) noexcept;

// ---- Testing ----
// Runs `hook` with each name a move aside (or a copy kept as it was) is about to rename an entry to,
// before it does (an empty hook: none, the start state); a test puts an
// entry there to see that it is never replaced.
void SetBeforeMoveAsideRenameForTesting(std::function<void(const std::string& aside)> hook) noexcept;

}  // namespace platform
