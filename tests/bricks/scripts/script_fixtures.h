// A stand-in brick for the gameplay layer's script tests: a behaviour that
// is a script target, with a name, a starting centre and an outline, put
// on a sprite of the playfield's brick list.
#pragma once

#include "bricks/scripts/named_object_table.h"
#include "bricks/scripts/script_target.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_ai.h"

namespace scripttest {

class CTargetAI : public CSpriteAI, public CScriptTarget {
 public:
  // Bricks empty the name cache when they come and go; so does this one.
  CTargetAI() { GetNamedObjectTable().Clear(); }
  ~CTargetAI() override { GetNamedObjectTable().Clear(); }

  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}

  const CString& GetScriptName() const override { return name; }
  Vector2F GetScriptStartCenter() const override { return start; }
  CSprite* GetScriptSprite() const override { return sprite; }
  Polygon2D* GetScriptPolygon() override { return hasPolygon ? &polygon : nullptr; }

  CString name;
  Vector2F start{0.0f, 0.0f};
  CSprite* sprite = nullptr;
  Polygon2D polygon;
  bool hasPolygon = false;
};

// A target named so, on a new sprite at the position, appended to the
// playfield's brick list.
inline CTargetAI* AddTarget(CPlayfield& playfield, const char* name, Vector2F at) {
  auto* sprite = new CSprite();
  auto* target = new CTargetAI();
  target->name = CString(name);
  target->start = at;
  target->sprite = sprite;
  sprite->AttachAI(target);
  sprite->SetPosition(at);
  playfield.m_BrickList.Add(sprite);
  return target;
}

}  // namespace scripttest
