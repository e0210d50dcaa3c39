// The sequence targets' common end: a sequence of the game folder laid over
// by a player's file, loaded as the game loads it and played.
#pragma once

namespace fuzzsupport {

class PlayersFolder;

// Loads the sequence "Resources/-NAME" through a "Sequences" catalog of
// `folder`'s game folder (the current folder while it loads), as a read of
// the player's files (ReadAsPlayersFile), and plays it a few steps onto a
// 16-bit screen. A sequence that is not listed or does not load, where the
// installed one reads, is a finding of `target`.
void LoadAndPlaySequence(const PlayersFolder& folder, const char* name, const char* target);

}  // namespace fuzzsupport
