// Brick and round classes that the catalogs use, as far as they use them:
// brick style sheets (name, editor button, outlines, break particles, the
// background theme they belong to), the older brick-info record they can be
// made from, round layouts and round sets. Brick behaviour, round play and
// the round editor live with the brick and round code.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "game/game_classes.h"
#include "graphics/graphics_classes.h"
#include "objects/properties/array_properties.h"
#include "objects/classes/object.h"
#include "objects/properties/text_properties.h"

class CBrickInfo;

// A brick style: the item class of "BrickStyleSheet". Abstract: every file
// names a subclass.
class CBrickStyleSheet : public CObject {
  DECLARE_CLASS_INFO(CBrickStyleSheet)
 public:
  CStringPair m_Name;                    // "Name"; the display name when not empty
  int32_t m_EditorButtonSequence = 0;    // "Editor Button Sequence": sequence index, 0 = none
  Polygon2D m_CollisionPoly;             // "Collision Poly"
  Polygon2D m_GridPolygon;               // "Grid Polygon"
  CObjectArray<CParticleType> m_BreakParticleTypes;  // "Particles/Break Particle Types"
  // The index in the background catalog of the theme this style belongs
  // to. Not saved; 0 after construction.
  int32_t m_BackgroundThemeIndex = 0;

  // The common part of making a style from a brick info: the editor button
  // from its primary sequence, its break particles and collision outline,
  // and the 32 x 18 grid rectangle centred on the origin. Answers false;
  // subclasses copy their own fields and answer true for the brick type
  // they accept.
  virtual bool ImportBrickInfo(const CBrickInfo& info);
  // The class record of the brick behaviour that uses this style.
  virtual CClassInfo* GetBrickClass() const = 0;

  // When the index is still 0 and the style-sheet library holds this sheet:
  // the last folder component of its item name (the theme word) is compared,
  // letter case ignored, with each background definition's brick-folder
  // name and then its theme name, in catalog order; the first match gives
  // the index. A sheet at the top of the library folder keeps 0.
  void AssignBackgroundFromFolder();
  // Frame 0 of the editor button sequence; null without one.
  CFrame* GetEditorButtonFrame() const;

  void OnLoaded(CObjectResultSlot* slot) override { AssignBackgroundFromFolder(); }
};

// The older per-brick record: the item class of "Brick Info".
class CBrickInfo : public CObject {
  DECLARE_CLASS_INFO(CBrickInfo)
 public:
  int32_t m_BrickType = 0;          // "Brick Type"
  int32_t m_PrimarySequence = 0;    // "Primary Sequence": sequence index
  CObjectArray<CParticleType> m_BreakParticleTypes;  // "Particles/Break Particle Types"
  Polygon2D m_CollisionPolygon;     // "Collision Polygon"
};

// A round: the item class of "Rounds".
class CBrickLayout : public CObject {
  DECLARE_CLASS_INFO(CBrickLayout)
};

// The item class of "Round Sets". Abstract: files name one of the two
// subclasses below.
class CRoundSet : public CObject {
  DECLARE_CLASS_INFO(CRoundSet)
 public:
  CString m_DisplayName;  // "Display Name"
  CString m_Author;       // "Author"

  // "Display Name"; when empty, the file-name part of the entry name under
  // which the round-set catalog holds this object (empty when it holds it
  // nowhere). Every "Vantorel" becomes "Caskwel".
  CString& GetDisplayName(CString& out) const;
};

// A set whose rounds are separate round files.
class CRoundSetSeparateFiles : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetSeparateFiles)
};

// A set the player made; it holds its rounds itself and is always stored as
// one compressed block.
class CRoundSetUserMade : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetUserMade)
 public:
  uint32_t GetSaveFlags() const override;
};

// Registers the classes above. Safe to call more than once.
void RegisterBricksClasses();
