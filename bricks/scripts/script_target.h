// CScriptTarget: what scripts and the playfield's name look-ups need of a
// brick, seen from the gameplay layer, which cannot know the brick classes
// of the layer above.
//
// Model
// - The brick behaviour base implements it; a sprite of the brick list is
//   a script target when its first behaviour is one. Nothing else
//   implements it, so "a script target" and "a brick" name the same
//   objects.
// - The answers are live: the name as the brick holds it now, the centre of
//   its starting position, its sprite (null before it is attached) and its
//   collision polygon (null when it has none).
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include "foundation/math/vector2.h"
#include "foundation/text/string.h"

class CSprite;
class Polygon2D;

class CScriptTarget {
 public:
  virtual ~CScriptTarget() = default;

  // ---- Questions ----
  // The brick's "Name" (may be empty).
  virtual const CString& GetScriptName() const = 0;
  // The centre of the place the brick started at: its position + (34, 23).
  virtual Vector2F GetScriptStartCenter() const = 0;
  // The brick's sprite; null before the brick is attached.
  virtual CSprite* GetScriptSprite() const = 0;
  // The brick's collision polygon, relative to its sprite; null when it
  // has none.
  virtual Polygon2D* GetScriptPolygon() = 0;
};

// The script target of a sprite (its first behaviour), or null.
CScriptTarget* GetScriptTargetOfSprite(CSprite* sprite);
