// Background definitions: the theme of a round (the images behind and in
// front of the playfield, shadows, the scoreboard flag, the music, the
// ambient creatures and the bricks every round with it gets), kept in the
// catalog "Background Definition" (files of kind "Background",
// GetBackgroundList in game_catalogs.h).
//
// Model
// - CBackgroundDefinition ("CBackgroundDefinition", 1.0, creatable). Saved
//   properties in file order: "Draw Shadows" (byte, 0), "Shadow Offset"
//   (point, (10, 10)), "Layers/Foreground Image" (frame), "Layers/Playfield"
//   and "Layers/Foreground Sprites" (read-only markers of the layer order),
//   "Layers/Midground Image" (sequence), "Layers/Background Sprites"
//   (marker), "Layers/Background Image" (frame), "Layers/Show Scoreboard"
//   (byte, 1), "Music Tracks" (an owned CMusicMixerData, a new one by
//   default), "Sprites/Sprite Generators" (CBackgroundSpriteGenerator
//   objects by value, member "m_SpriteGenerators") and "Bricks/Every Level
//   Brick" (owned brick objects, member "m_EveryLevelBricks"; the
//   descriptor accepts any object, and the round content takes only the
//   bricks among them).
// - Names (not saved), filled once after the definition loads while the
//   catalog has finished enumerating: the theme name is the last folder
//   component of the definition's item name through the rename table
//   ("Ember" -> "Red", "Space" -> "Chrome Blue", "Tech" -> "Purple Bricks",
//   "Water" -> "Yellow", letter case ignored); the file name is the item
//   name's last component. FindBackgroundForTheme looks a theme word up by
//   the same rule without loading any definition.
// - CBackgroundSpriteGenerator ("CBackgroundSpriteGenerator", 1.0): "Type"
//   (an owned behaviour of the CSpriteAIBackground family, the template),
//   "Count" (sprites to make) and "Layer" (0 "Foreground Sprites", 1
//   "Background Sprites").
// - GenerateSprites runs the generators when a round starts: only at
//   background detail level 2; each generator with a template makes Count
//   (at most kMaxCount, so one data value cannot ask for millions) new
//   layered sprites, flagged not recorded (so demos never hold them),
//   each carrying a clone of the template; layer 0 joins the foreground
//   list, layer 1 the background-sprite list.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "game/backgrounds/music_mixer_data.h"
#include "game/creatures/sprite_ai_background.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"

class CFrameInterface;
class CPlayfield;
class CStaticTableArray;

// ---------------------------------------------------------------------------
// CBackgroundSpriteGenerator

class CBackgroundSpriteGenerator : public CObject {
  DECLARE_CLASS_INFO(CBackgroundSpriteGenerator)
 public:
  // The values of "Layer".
  static constexpr int32_t kForegroundSprites = 0;
  static constexpr int32_t kBackgroundSprites = 1;
  // A generator makes at most this many sprites, whatever its "Count".
  static constexpr int32_t kMaxCount = 1000;

  COwnedObject<CSpriteAIBackground> m_Type;  // "Type": the template, never attached
  int32_t m_Count = 0;                       // "Count"
  int32_t m_Layer = 0;                       // "Layer"
};

// The two rows "Layer" chooses from.
CStaticTableArray& GetBackgroundSpriteLayerList();

// ---------------------------------------------------------------------------
// CBackgroundDefinition

class CBackgroundDefinition : public CObject {
  DECLARE_CLASS_INFO(CBackgroundDefinition)
 public:
  // ---- Names ----
  // The theme name: the last folder component of the item name, renamed
  // ("Purple Bricks" for "Purple Bricks/Level", "Yellow" for
  // "Water/Reef"). Empty for an item outside any folder. Not saved.
  CString m_ThemeName;
  // The file name: the item name's last component ("Level"). Not saved.
  CString m_FileName;

  const CString& GetThemeName() const { return m_ThemeName; }
  const CString& GetFileName() const { return m_FileName; }

  // Fills the names while the theme name is empty and the background
  // catalog has finished enumerating and holds this definition.
  void OnLoaded(CObjectResultSlot* slot) override;

  // ---- Rounds ----
  // At background detail level 2: every generator with a template makes
  // its count of layered sprites (see the header comment). Nothing at lower
  // levels.
  void GenerateSprites(CPlayfield& playfield);
  // The level editor's preview: the DrawOverlay (no sprite) of every
  // generator's template whose layer is `layer`.
  void RunSpriteGenerators(CFrameInterface& target, int32_t layer);

  // ---- Saved properties ----
  uint8_t m_DrawShadows = 0;                                           // "Draw Shadows"
  SIntPoint m_ShadowOffset{10, 10};                                    // "Shadow Offset"
  int32_t m_ForegroundImage = 0;                                       // "Layers/Foreground Image" (frames)
  uint8_t m_PlayfieldMarker = 0;                                       // "Layers/Playfield"
  uint8_t m_ForegroundSpritesMarker = 0;                               // "Layers/Foreground Sprites"
  int32_t m_MidgroundImage = 0;                                        // "Layers/Midground Image" (sequences)
  uint8_t m_BackgroundSpritesMarker = 0;                               // "Layers/Background Sprites"
  int32_t m_BackgroundImage = 0;                                       // "Layers/Background Image" (frames)
  uint8_t m_ShowScoreboard = 1;                                        // "Layers/Show Scoreboard"
  COwnedObject<CMusicMixerData> m_MusicTracks{new CMusicMixerData()};  // "Music Tracks"
  CObjectArray<CBackgroundSpriteGenerator> m_SpriteGenerators;         // "Sprites/Sprite Generators"
  CPropertyArray<COwnedObject<CObject>> m_EveryLevelBricks;            // "Bricks/Every Level Brick"
};

// ---------------------------------------------------------------------------
// Theme names

// The theme name an item name of the background catalog gives: its last
// folder component through the rename table; empty without a folder.
CString ThemeNameFromItemName(const CString& itemName);

// The index in the background catalog of the first definition whose theme
// name equals the word, letter case ignored; -1 when none does or the word
// is empty. Reads item names only: no definition is loaded.
int32_t FindBackgroundForTheme(const CString& word);
