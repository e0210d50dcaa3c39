// CBrickInfo: the older, flat description of a brick style (the item class
// of the "Brick Info" catalog), the fixed list of its brick types, and the
// conversion of a brick info into a style sheet of the matching type.
//
// Model
// - Saved, in this order: "Brick Type" (a row of the brick type list,
//   saved by name, held as its number; default "Normal"), "Primary
//   Sequence", "Sequence 2", "Sequence 3", "Destroyed Seq" (sequence
//   indexes, 0 = none), "Destroyed Sound" (default "Pop Brick.wav"),
//   "Indestructible Sound", "Damaged Sound" (sound indexes, 0 = none),
//   "Score Value" (default 3), "Particles/Break Particle Gen",
//   "Particles/Break Particle Types" and "Collision Polygon" (default the
//   closed rectangle +-15.75 x +-8.75). Class record "CBrickInfo", 1.0.
// - The record has no behaviour of its own. Style sheets read it through
//   CBrickStyleSheet::InitFromBrickInfo: each class answers true only for
//   the type numbers it stands for. "Score Value" is read by none of them.
// - The conversion offers the record to the style-sheet classes of one
//   table, in the table's order, and keeps the first sheet that accepts it.
//   A type number no class of the table accepts (12 "Detinator", a number
//   outside the list) gives no sheet.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "game/collision/polygon2d.h"
#include "game/game_classes.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"

class CBrickStyleSheet;
class CClassInfo;
class CStaticTableArray;

// ---- Brick type numbers ----
// The saved values of "Brick Type"; the names are those of the list.
enum BrickInfoType : int32_t {
  kBrickInfoNormal = 0,                // "Normal"
  kBrickInfoPowerUp = 1,               // "Power Up"
  kBrickInfoObstacle = 2,              // "Obstacle"
  kBrickInfoIndestructible = 3,        // "Indestructible"
  kBrickInfoIndestructibleTop = 4,     // "Indestructible Top"
  kBrickInfoIndestructibleBottom = 5,  // "Indestructible Bottom"
  kBrickInfoExploding = 6,             // "Exploding"
  kBrickInfoThreeHit = 7,              // "3 Hit"
  kBrickInfoThreeHitBottom = 8,        // "3 Hit Bottom"
  kBrickInfoThreeHitTop = 9,           // "3 Hit Top"
  kBrickInfoOffOn = 10,                // "Off/On"
  kBrickInfoOnOff = 11,                // "On/Off"
  kBrickInfoDetonator = 12,            // "Detinator"
  kBrickInfoPushAway = 13,             // "Push Away"
  kBrickInfoNudgeUp = 14,              // "Nudge Up"
  kBrickInfoNudgeDown = 15,            // "Nudge Down"
  kBrickInfoNudgeLeft = 16,            // "Nudge Left"
  kBrickInfoNudgeRight = 17,           // "Nudge Right"
  kBrickInfoBrickShredder = 18,        // "Brick Shredder"
  kBrickInfoTrappedBall = 19,          // "Trapped Ball"
  kBrickInfoTypeCount = 20,
};

// The fixed list of the 20 brick type names; row i is type number i.
CStaticTableArray& GetBrickInfoTypeList();

// ---------------------------------------------------------------------------
// CBrickInfo

class CBrickInfo : public CObject {
  DECLARE_CLASS_INFO(CBrickInfo)
 public:
  int32_t m_BrickType = kBrickInfoNormal;            // "Brick Type"
  int32_t m_PrimarySequence = 0;                     // "Primary Sequence"
  int32_t m_Sequence2 = 0;                           // "Sequence 2"
  int32_t m_Sequence3 = 0;                           // "Sequence 3"
  int32_t m_DestroyedSequence = 0;                   // "Destroyed Seq"
  int32_t m_DestroyedSound = 0;                      // "Destroyed Sound"
  int32_t m_IndestructibleSound = 0;                 // "Indestructible Sound"
  int32_t m_DamagedSound = 0;                        // "Damaged Sound"
  int32_t m_ScoreValue = 3;                          // "Score Value"
  int32_t m_BreakParticleGenerator = 0;              // "Particles/Break Particle Gen"
  CObjectArray<CParticleType> m_BreakParticleTypes;  // "Particles/Break Particle Types"
  Polygon2D m_CollisionPolygon;                      // "Collision Polygon"
};

// ---------------------------------------------------------------------------
// Conversion

// The style-sheet classes a brick info is offered to, in the order they are
// tried. Every style-sheet class with its own InitFromBrickInfo is listed
// here; a class listed earlier wins a type number two classes accept.
std::span<CClassInfo* (*const)()> GetBrickInfoStyleSheetClasses();

// A new style sheet (the caller's) of the first candidate class whose
// InitFromBrickInfo accepts the record; null when none does. Candidates
// that cannot be created are passed over.
CBrickStyleSheet* MakeStyleSheetFromBrickInfo(const CBrickInfo& info, std::span<CClassInfo* (*const)()> candidates);
// The same over GetBrickInfoStyleSheetClasses.
CBrickStyleSheet* MakeStyleSheetFromBrickInfo(const CBrickInfo& info);
