// The "!None" placeholders: the items that sort first in their catalogs and
// stand for "nothing chosen". They draw nothing a player would see.
#include "tools/make-art/art_set.h"

namespace art {

void AddPlaceholders(ArtSet& set) {
  // One clear pixel: loaded with cropping off, it stays a 1 x 1 frame.
  auto clear = [] { return Image(1, 1); };
  set.AddFrame("!None", "one clear pixel", clear);
  set.AddSequence("!None", 1, "one clear pixel", [clear](int, int) { return clear(); });
}

}  // namespace art
