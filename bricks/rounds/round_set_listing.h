// What the lists of round sets (the round-set selection of the game and of
// the editor) show of a set, at a cost that does not grow with its size.
//
// Model
// - A set the catalog holds loaded is shown from itself, as is a shipped
//   set (the game's own data, loaded as the catalog loads it).
// - A player's set not loaded is shown from the head of its file
//   (kRoundSetHeadBytes, of what a packed file unpacks to, read through the
//   gate's checks, outside_file.h), and nothing of it is kept: its "Display
//   Name" (or its file's name) and the "Item Count" of its rounds when the
//   head holds them, else the set is shown as not counted yet. A set whose
//   whole file fits in the head is read as the loader reads it. It is read
//   whole when it is chosen or played (the catalog's load).
// - A player's set whose head already shows that it does not read (not a
//   round set, a class the game does not have, a packed block damaged
//   there, a file gone or no plain file), and one the catalog found not to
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
