// The player's own round sets beside a game folder, one of them cut short,
// for the shell's and the editor's tests of a set that does not read:
//   - "Rounds/Good.VantorelKV": a set of three rounds of its own;
//   - "Rounds/Mine.VantorelKV": the same set cut before its end;
//   - "Stats.dat" whose "Round Set" names the cut set, the player's choice.
#pragma once

#include <string>

#include "bricks/rounds/round_set.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "tests/game/game_engine.h"
#include "tests/support/temp_dir.h"

namespace gameapp {

// A set of the player's own holding that many rounds of its own.
inline std::string OwnRoundSet(int rounds) {
  std::string text = "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n";
  for (int i = 0; i < rounds; ++i) text += "\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tNote 1=mine\r\n\t\t}\r\n";
  return text + "\t}\r\n}\r\n";
}

// What the player and the error output are told of the cut set.
inline constexpr const char* kCutSetProblem =
    "./Rounds/Mine.VantorelKV: line 16: the file ends inside the block of CRoundSetUserMade: a closing \"}\" is "
    "missing";

// A box's label as one line: the label wraps its text at the box's width.
inline std::string Unwrapped(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Writes the sets and the statistics into the game folder and forgets what
// an earlier test was told; the cut set's bytes.
inline std::string WriteOwnSetsAndChooseTheCutOne(const testsupport::TempDir& game) {
  testsupport::RenewGameplayWorld();
  const std::string whole = OwnRoundSet(3);
  const std::string cut = whole.substr(0, whole.rfind("\t}\r\n"));
  game.WriteFile("Rounds/Good.VantorelKV", whole);
  game.WriteFile("Rounds/Mine.VantorelKV", cut);
  game.WriteFile("Stats.dat", "CStats\r\n{\r\n\tRound Set=./Rounds/Mine\r\n}\r\n");
  return cut;
}

}  // namespace gameapp
