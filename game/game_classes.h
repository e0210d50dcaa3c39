// Gameplay classes that the catalogs and the brick style sheets use, as far
// as they use them: the power-up base and its "Name". Background
// definitions are in game/backgrounds/background_definition.h. Particle
// generators and particle types are in game/particles/particle_generator.h,
// the behaviour base CSpriteAI in game/sprites/sprite_ai.h, the collision
// outline Polygon2D in game/collision/polygon2d.h.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "game/backgrounds/background_definition.h"
#include "game/collision/polygon2d.h"
#include "game/particles/particle_generator.h"
#include "game/sprites/sprite_ai.h"
#include "objects/classes/object.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/text_properties.h"

// The item class of "PowerUp"; power-up files name it or a subclass.
class CPowerUpBase : public CSpriteAI {
  DECLARE_CLASS_INFO(CPowerUpBase)
 public:
  // The karma rows of "Karma Type".
  static constexpr int32_t kNeutralKarma = 0;
  static constexpr int32_t kGoodKarma = 1;
  static constexpr int32_t kBadKarma = 2;

  CStringPair m_Name;                     // "Name": the source text and its translation
  uint8_t m_IsALevelBreaker = 0;          // "Is A Level Breaker": rounds may forbid it
  int32_t m_KarmaType = kNeutralKarma;    // "Karma Type": a row of GetPowerUpKarmaList
  int32_t m_OccurrenceWeighting = 10;     // "Occurrence Frequency Weighting": weight in random drops

  // The "Karma Type" row: 0 neutral, 1 good, 2 bad.
  int32_t GetKarmaType() const { return m_KarmaType; }

  // The power-up's fall and pick-up come with the power-up sprites; until
  // then a power-up behaviour does nothing per tick and has no state to
  // check. The data the round layout's drop weights read is saved already.
  void Update(CSprite* sprite, int32_t reserved) override {}
  void CheckDeterminism() override {}
};

// The karma list "Karma Type" refers to: "Neutral Effect", "Good Effect",
// "Bad Effect" (rows 0..2).
class CStaticTableArray;
CStaticTableArray& GetPowerUpKarmaList();

// Registers the classes above, CSpriteAI and CHitterOfBricks, the ball and
// its plug-ins, the shots, the ship, the backgrounds, ambient creatures and
// smoke, and the
// stream handlers of the sprite draw record and the game sound record. Safe
// to call more than once.
void RegisterGameClasses();
