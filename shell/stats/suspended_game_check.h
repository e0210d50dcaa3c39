// Suspended games that play could not have left: a suspended game is taken
// up only when every value it stores is one that play could have stored.
//
// Model
// - A suspended game is the record of a game at the start of the round it
//   was suspended in, and the balls left then. Play leaves: a difficulty of
//   0 to 3; an ending round inside the round set and a starting round from
//   0 to it; bricks, rings, balls lost, points, seconds and the two times
//   0 or more (seconds a finite number); the cheat flag 0 or 1; "Games
//   Finished" 0 or 1; and balls left from 0 to the most the game could
//   have given by then: the start's 4 (Easy) or 2, one more for each
//   brick destroyed (an Extra Ball falls from a brick, a ring is a brick)
//   and each ring held, a round's worth of rings for each round begun (the
//   bonus for finding them all), and the round's automatic power-ups at
//   each round start and each ball lost.
// - The statistics file keeps the suspended game as it was read (its values
//   are not brought into range at load): what is wrong is found here, when
//   the player is chosen, with the round set it belongs to.
// - A suspended game that fails is refused when its player is chosen:
//   named on the error output and in a "Suspended Game Not Resumed" box in
//   front of the new game's options (the file and the value), removed from
//   its record and the statistics saved; the player goes on to a new game.
//   Nothing else of the file changes. Taking up a suspended game checks it
//   again, and refuses one that fails.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CSuspendedGameStats;

// What a suspended game is checked against: its round set.
struct SuspendedGameLimits {
  int32_t roundCount = 0;             // rounds of the set
  int32_t mostAutomaticPowerUps = 0;  // the most automatic power-ups of a round of the set
};

// The first value play could not have left, named with its value
// ("Balls Left is 2147483647, more than the 9 the game could have given by
// round 3"); empty when there is none.
CString FindImpossibleSuspendedValue(const CSuspendedGameStats& game, const SuspendedGameLimits& limits);

// The limits of the round set in use (no rounds without one); the automatic
// power-ups are counted over the rounds from `firstRound` to `lastRound`
// that the set holds.
SuspendedGameLimits LimitsOfCurrentRoundSet(int32_t firstRound, int32_t lastRound);

// The current player's suspended game of the round set in use, checked
// against that set. When play could not have left it, it is named on the
// error output, removed from its record and the statistics are saved; the
// answer is the text of the box that tells the player. Empty when it can
// be resumed or there is none.
CString RefuseImpossibleSuspendedGame();
// The "Suspended Game Not Resumed" box with that text, over the windows.
void ShowSuspendedGameRefusal(const CString& text);
