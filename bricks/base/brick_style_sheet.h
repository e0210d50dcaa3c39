// CBrickStyleSheet: the shared, per-style data of bricks (name, score,
// tutorials, outlines, break particles, editor button) and the base of
// every style-sheet class.
//
// Model
// - Style sheets are the items of the "BrickStyleSheet" catalog
//   (GetBrickStyleSheetList, brick_catalogs.h); a brick refers to its style
//   by the index there. Every brick type is a pair: a brick class derived
//   from CBrickBase and a style-sheet class named after it. The sheet names
//   its brick class (GetBrickClass), the brick the sheet class it accepts.
// - Saved, in this order: "Name", "Description" (localizable), "Editor
//   Button Sequence" (sequence index, 0 = no button), "Score" (units
//   "Points", default 1), "Hit Tutorial", "Destroyed Tutorial" (indexes
//   into the shell's "Tutorial" catalog, 0 = none), "Particles/Break
//   Particle Types", "Collision Poly" (default the closed rectangle
//   +-19.75 x +-11) and "Grid Polygon" (default +-20 x +-12).
// - The tutorial references name the catalog registered as "Tutorial"
//   (the game shell owns it); while none is registered they see an empty
//   list, so only blank names read.
// - The background theme index is not saved: 0 after construction, set by
//   AssignBackgroundFromFolder after each load while it is still 0.
// - Class record "CBrickStyleSheet" (version 1.0, abstract).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "game/collision/polygon2d.h"
#include "game/game_classes.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/texts/text_properties.h"

class CBrickInfo;
class CFrame;
class CVirtualArray;

class CBrickStyleSheet : public CObject {
  DECLARE_CLASS_INFO(CBrickStyleSheet)
 public:
  CStringPair m_Name;                                // "Name"; the display name when not empty
  CStringPair m_Description;                         // "Description"
  int32_t m_BackgroundThemeIndex = 0;                // not saved; see AssignBackgroundFromFolder
  int32_t m_EditorButtonSequence = 0;                // "Editor Button Sequence": sequence index, 0 = none
  Polygon2D m_CollisionPoly;                         // "Collision Poly": around the sprite position
  Polygon2D m_GridPolygon;                           // "Grid Polygon": the outline the editor aligns
  int32_t m_Score = 1;                               // "Score": points for destroying a brick of this style
  int32_t m_HitTutorial = 0;                         // "Hit Tutorial"
  int32_t m_DestroyedTutorial = 0;                   // "Destroyed Tutorial"
  CObjectArray<CParticleType> m_BreakParticleTypes;  // "Particles/Break Particle Types"

  // ---- Operations of every style ----
  // Initialises the sheet from an older brick-info record. The base sets
  // the editor button to the record's primary sequence, copies its break
  // particle types and collision polygon, makes the grid polygon the closed
  // 32 x 18 rectangle centred on the origin, and answers false; a derived
  // sheet runs the base first and answers true for a record of its own
  // brick type.
  virtual bool InitFromBrickInfo(const CBrickInfo& info);
  // The class record of the brick behaviour that uses this style.
  virtual CClassInfo* GetBrickClass() const = 0;
  // The sequence index of the image the style shows.
  virtual int32_t GetPrimarySequence() const = 0;

  // ---- Catalog services ----
  // When the index is still 0 and the style-sheet library holds this sheet:
  // the last folder component of its item name (the theme word, through
  // the rename table of theme names) is looked up among the background
  // definitions' theme names, letter case ignored (FindBackgroundForTheme);
  // the first match gives the index. A sheet at the top of the library
  // folder, or one whose word names no theme, keeps 0.
  void AssignBackgroundFromFolder();
  // Frame 0 of the editor button sequence; null without one.
  CFrame* GetEditorButtonFrame() const;

  void OnLoaded(CObjectResultSlot* slot) override { AssignBackgroundFromFolder(); }
};

// A style-sheet class's own defaults of the two outlines, "Collision Poly"
// and "Grid Polygon": the descriptors it inherited are its class record's
// own copies, so the base and the other classes keep theirs. Called from the
// class's DeclareProperties.
void SetOutlineDefaults(CClassInfo& info, const Polygon2D& collision, const Polygon2D& grid);

// The list the tutorial references of style sheets index: the catalog
// registered as "Tutorial", or an empty list while there is none.
CVirtualArray& GetBrickTutorialList();
// A new descriptor of an item reference (int32 field) into that list, for
// the tutorial pages a style sheet names.
CProperty* NewBrickTutorialReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                             int32_t editorMode);
