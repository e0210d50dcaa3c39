// The game's sound data set: every file make-sounds writes, by its path
// below the data folder, with the design it follows.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sounds {

struct Asset {
  std::string path;                   // below the data folder: "Sounds/Bounce.wav", "Music/Theme.ogg"
  std::string design;                 // one line: what it sounds like and how it is made
  std::function<std::string()> make;  // the file's bytes
};

// The sound effects of "Sounds/".
void AddEffects(std::vector<Asset>& assets);
// The tracks of "Music/".
void AddMusic(std::vector<Asset>& assets);

}  // namespace sounds
