// The game's data for the targets that read a player's files as the game
// reads them: the classes, the blit types and every catalog set up as
// start-up sets them up, over a copy of the assembled game folder's data.
//
// SetUpGameData copies "Data/Resources", "Data/Sounds" and "Data/Cache" of
// the game folder the build names (CASKWEL_FUZZ_GAME_FOLDER) into the
// process's scratch folder, with the data set's current gameplay sources
// over them, and makes that copy the current folder, so nothing a target
// loads or writes back reaches the build's game folder. A player's own
// files then go below GameFile().
#pragma once

#include <string>

namespace fuzzsupport {

// Once per process; later calls do nothing.
void SetUpGameData();
// The path of a file of the game folder copy (relative to it).
std::string GameFile(const std::string& relative);

}  // namespace fuzzsupport
