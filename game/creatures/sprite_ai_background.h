// CSpriteAIBackground: the behaviour base of everything that lives in a
// background (fish, plankton, debris, flocks, seaweed, animated details,
// smoke). A background's sprite generator holds one such behaviour as a
// template and every sprite it makes carries a clone.
//
// Model
// - Class record "CSpriteAIBackground" (version 1.0, abstract, no saved
//   properties). The generator's "Type" accepts any class derived from it.
// - Background sprites are flagged not recorded and never affect play, so
//   these behaviours pass nothing through the determinism check.
//
// Threads: main thread only (gameplay).
#pragma once

#include "game/sprites/behaviours/sprite_ai.h"

class CSpriteAIBackground : public CSpriteAI {
  DECLARE_CLASS_INFO(CSpriteAIBackground)
 public:
  // Nothing: the state of background behaviours is not part of play.
  void CheckDeterminism() override {}
};

// Registers the background behaviours, the smoke classes and the
// simulations they embed. Safe to call more than once.
void RegisterCreatureClasses();
