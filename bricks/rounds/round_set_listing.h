// What the lists of round sets (the round-set selection of the game and of
// the editor) show of a set, at a cost that does not grow with its size.
//
// Model
// - A set the catalog holds loaded is shown from itself, as is a shipped
//   set (the game's own data, loaded as the catalog loads it).
// - A player's set not loaded is shown from the head of its file
//   (kRoundSetHeadBytes, of what a packed file unpacks to, read through the
//   gate's checks, outside_file.h), and nothing of it is kept. The head is
//   read by the object reader as the loader reads the set (16-bit text,
//   byte-order marks, blank lines, the grammar), as far as it goes: its
//   "Display Name" (or its file's name) and its rounds: counted when their
//   block ends in the head, else what the count line there declares when
//   the file's size could hold that many, else not counted yet (also when
//   the head holds nothing but blank lines). A set whose whole file fits
//   in the head is read as the loader reads it, a packed one checked to its
//   block's end. It is read whole when it is chosen or played (the
//   catalog's load).
// - A player's set whose head already shows that it does not read (not a
//   round set, a class the game does not have, a read that fails without
//   asking for a line past the head, a packed block damaged there, a file
//   gone or no plain file), and one the catalog found not to
//   read when it loaded it, are not shown: the first is moved aside and
//   told as the enumeration does (unreadable_round_sets.h) and its entry
//   left out. A set whose damage lies past its head is shown and refused
//   when it is chosen.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CRoundSetCatalog;

// What a list reads of a player's set it has not loaded, at most, in bytes
// of the set's text.
inline constexpr uint32_t kRoundSetHeadBytes = 16 * 1024;

// One row of a list.
struct RoundSetListing {
  bool shown = false;   // false: the set is in no list
  CString name;         // as CRoundSet::GetDisplayName says it
  int64_t rounds = -1;  // -1: not counted yet
};

// The row of the catalog's entry (see the model).
RoundSetListing ListRoundSet(CRoundSetCatalog& catalog, uint32_t index);

// What a list learns of a player's set from its file, at most its head,
// nothing moved or kept.
struct RoundSetFileHead {
  bool missing = false;  // nothing at the name
  CString problem;       // why it does not read (without the file's name); empty when it reads as far as read
  CString report;        // the reader's own report on one line, for the error output
  CString displayName;   // its "Display Name", when read
  int64_t rounds = -1;   // -1: not counted
  bool whole = false;    // the whole set was read, as the loader reads it
};
// The file opened with the flags (a packed file unpacked as far as its
// head) and read as the loader reads a set, as far as the head goes. A set
// this leaves with a problem is one the loader refuses; one it read whole
// the loader reads, with the rounds counted here.
RoundSetFileHead ReadRoundSetFileHead(const char* file, uint32_t flags);
