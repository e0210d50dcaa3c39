// CScriptPosition: a point on the playfield that a scripted brick moves to,
// around or along, in one of three kinds.
//
//   CScriptPositionPointRelativeToBrickStartingPosition  "Position" added to
//       the centre of the place the brick started at ("Relative Point");
//   CScriptPositionAbsolutePoint                         "Position" as it is;
//   CScriptPositionNamedObject                           where the brick that
//       its "Position" reference names stands now.
//
// Model
// - Saved: "Position" (a float point, (0, 0)) for the two point kinds; for
//   the named kind an embedded CScriptReferenceToTarget under the same key.
//   All are version 1.0; CScriptPosition is abstract, the kinds creatable.
// - Former class names read: "CScriptedPosition" for the relative point,
//   "CScriptPositionNammedObject" for the named object. A named-object text
//   block may hold the former key "Position Name", whose value becomes the
//   reference's "Name"; other unclaimed keys get the default handling.
// - A named position keeps the last point it resolved (not saved): (-1, -1)
//   until its brick is found, then that brick's sprite position; a brick
//   that vanishes leaves the last point it had.
// - Offset moves only a relative point (the editor shifts the points of a
//   moved brick's scripts with it); the other kinds keep their place.
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include "bricks/scripts/script_reference.h"
#include "foundation/math/vector2.h"
#include "objects/classes/object.h"

class CBrickBase;

// ---- CScriptPosition ----

class CScriptPosition : public CObject {
  DECLARE_CLASS_INFO(CScriptPosition)
 public:
  // Moves the point by (dx, dy); nothing here.
  virtual void Offset(float dx, float dy);
  // The point for the given brick (may be null).
  virtual Vector2F GetPosition(CBrickBase* brick) = 0;
};

// ---- The kinds ----

class CScriptPositionPointRelativeToBrickStartingPosition : public CScriptPosition {
  DECLARE_CLASS_INFO(CScriptPositionPointRelativeToBrickStartingPosition)
 public:
  CScriptPositionPointRelativeToBrickStartingPosition() = default;
  CScriptPositionPointRelativeToBrickStartingPosition(float x, float y) : m_Position{x, y} {}

  void Offset(float dx, float dy) override;
  // The centre of the place the brick started at (its position + (34,
  // 23)) plus "Position"; "Position" alone without a brick.
  Vector2F GetPosition(CBrickBase* brick) override;

  Vector2F m_Position{0.0f, 0.0f};  // "Position"
};

class CScriptPositionAbsolutePoint : public CScriptPosition {
  DECLARE_CLASS_INFO(CScriptPositionAbsolutePoint)
 public:
  Vector2F GetPosition(CBrickBase* brick) override;

  Vector2F m_Position{0.0f, 0.0f};  // "Position"
};

class CScriptPositionNamedObject : public CScriptPosition {
  DECLARE_CLASS_INFO(CScriptPositionNamedObject)
 public:
  // Resolves the reference on the playfield; a found brick's sprite
  // position becomes the last point, which is answered.
  Vector2F GetPosition(CBrickBase* brick) override;
  // "Position Name" sets the reference's name; the rest as CObject.
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;

  CScriptReferenceToTarget m_Target;      // "Position"
  Vector2F m_LastPosition{-1.0f, -1.0f};  // not saved
};

// ---- Registration ----

// Registers the reference and the position classes. Safe to call more than
// once.
void RegisterScriptClasses();
