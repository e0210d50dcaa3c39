// A brick for the script tests: a substitute brick with a name, its starting
// place and, when the test gives it one, an outline of its own, put on a
// sprite of the playfield's brick list.
#pragma once

#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "tests/bricks/base/fake_brick.h"

namespace scripttest {

class CNamedBrick : public bricktest::CFakeBrick {
 public:
  Polygon2D* GetCollisionPolygon(CSprite*) override { return hasPolygon ? &polygon : nullptr; }

  Polygon2D polygon;
  bool hasPolygon = false;
};

// A brick named so whose starting centre is the position, on a new sprite
// there, appended to the playfield's brick list.
inline CNamedBrick* AddNamedBrick(CPlayfield& playfield, const char* name, Vector2F at) {
  auto* sprite = new CSprite();
  playfield.m_BrickList.Add(sprite);
  auto* brick = new CNamedBrick();
  brick->m_BrickName = CString(name);
  brick->m_Position = at - CBrickBase::kCenterOffset;
  brick->AttachToSprite(sprite);
  return brick;
}

}  // namespace scripttest
