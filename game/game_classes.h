// Gameplay classes that the catalogs and the brick style sheets use, as far
// as they use them: the power-up base and its "Name", background
// definitions with the names their item path gives them. Particle
// generators and particle types are in game/particles/particle_generator.h,
// the behaviour base CSpriteAI in game/sprites/sprite_ai.h, the collision
// outline Polygon2D in game/collision/polygon2d.h.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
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
  CStringPair m_Name;  // "Name": the source text and its translation

  // The power-up's fall and pick-up come with the power-up sprites; until
  // then a power-up behaviour does nothing per tick and has no state to
  // check.
  void Update(CSprite* sprite, int32_t reserved) override {}
  void CheckDeterminism() override {}
};

// One ambient-creature generator of a background, kept by value.
class CBackgroundSpriteGenerator : public CObject {
  DECLARE_CLASS_INFO(CBackgroundSpriteGenerator)
 public:
  CBackgroundSpriteGenerator() = default;
  // The array that holds generators copies the four data fields.
  CBackgroundSpriteGenerator(const CBackgroundSpriteGenerator& other) : CObject() { *this = other; }
  CBackgroundSpriteGenerator& operator=(const CBackgroundSpriteGenerator& other) {
    for (int i = 0; i < 4; ++i) m_Data[i] = other.m_Data[i];
    return *this;
  }
  int32_t m_Data[4] = {0, 0, 0, 0};
};

class CBackgroundGeneratorArray : public CDynamicArray<CBackgroundSpriteGenerator> {};

// The item class of "Background Definition". After a definition loads, its
// two names come from its item name in the background catalog (see
// OnLoaded).
class CBackgroundDefinition : public CObject {
  DECLARE_CLASS_INFO(CBackgroundDefinition)
 public:
  // The last folder component of the item name ("Purple Bricks" for
  // "Purple Bricks/Level"), with the former words "Ember", "Space", "Tech"
  // and "Water" replaced by "Red", "Chrome Blue", "Purple Bricks" and
  // "Yellow". Not saved.
  CString m_BrickFolderName;
  // The file name part of the item name. Not saved.
  CString m_ThemeName;
  CBackgroundGeneratorArray m_SpriteGenerators;

  // The layer and shadow settings the playfield draws with. Not saved: no
  // property descriptors are declared for them yet, so a loaded definition
  // keeps these defaults. Image references are catalog indexes, 0 = none.
  uint8_t m_DrawShadows = 0;           // "Draw Shadows"
  SIntPoint m_ShadowOffset{10, 10};    // "Shadow Offset"
  int32_t m_ForegroundImage = 0;       // "Layers/Foreground Image" (frames)
  int32_t m_MidgroundImage = 0;        // "Layers/Midground Image" (sequences)
  int32_t m_BackgroundImage = 0;       // "Layers/Background Image" (frames)
  uint8_t m_ShowScoreboard = 1;        // "Layers/Show Scoreboard"

  // Fills the names while the brick-folder name is empty and the background
  // catalog holds this definition.
  void OnLoaded(CObjectResultSlot* slot) override;
};


// Registers the classes above, CSpriteAI and CHitterOfBricks, and the
// stream handlers of the sprite draw record and the game sound record. Safe
// to call more than once.
void RegisterGameClasses();
