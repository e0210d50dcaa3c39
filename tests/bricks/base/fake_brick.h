// A brick whose answers the test sets and that notes what reaches it: the
// brick that balls, their plug-ins, shots and the round flow meet in the
// tests of those. It needs no style sheet: its outline is a 32 x 18 box
// around its sprite, and without a style it scores nothing and shows no
// tutorial.
#pragma once

#include <vector>

#include "bricks/base/brick_base.h"
#include "game/collision/polygon2d.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"

namespace bricktest {

class CFakeBrick : public CBrickBase {
 public:
  // A hit as the brick's own hit rule saw it.
  struct Hit {
    CHitterOfBricks* hitter;
    Vector2F normal;
  };

  // ---- CBrickBase ----
  CString GetTypeDisplayName() override { return CString("Fake"); }
  CClassInfo* GetStyleSheetClass() override { return nullptr; }
  Polygon2D* GetCollisionPolygon(CSprite*) override {
    static Polygon2D* const s_Box = [] {
      auto* box = new Polygon2D;
      const Polygon2D::Point points[] = {{-16, -9}, {16, -9}, {16, 9}, {-16, 9}, {-16, -9}};
      box->SetPoints(points, 5);
      return box;
    }();
    return s_Box;
  }
  bool CanBallPassThrough(CHitterOfBricks&) override { return passes; }
  bool CountsForCompletion() override { return counts; }
  bool IsOptional() override { return optional; }
  bool CanBeTargeted(Vector2F) override { return targetable; }
  bool IsIndestructible() override { return indestructible; }
  void OnAcidTouch(AcidTouchRecord& record) override {
    acidTouches.push_back(record.ball);
    record.refused = refusesAcid;
  }
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F normal) override {
    hits.push_back({hitter, normal});
    return hitResponse;
  }
  int32_t OnDestroyed(CBrickDestroyInfo& info) override {
    destroys.push_back(info);
    return kDestroyedAccepted;
  }

  // ---- Answers ----
  bool passes = false;
  bool counts = true;
  bool optional = false;
  bool targetable = true;
  bool indestructible = false;
  bool refusesAcid = false;
  int32_t hitResponse = kHitDamaged;

  // ---- What reached it ----
  std::vector<Hit> hits;
  std::vector<CBrickDestroyInfo> destroys;
  std::vector<CBallAI*> acidTouches;
};

// A fake brick on the sprite, which then stands where it stood (the
// brick's position is the sprite's less the centre offset).
inline CFakeBrick* AttachFakeBrick(CSprite* sprite) {
  auto* brick = new CFakeBrick();
  brick->m_Position = sprite->m_Position - CBrickBase::kCenterOffset;
  brick->AttachToSprite(sprite);
  return brick;
}

// A fake brick on a new plain sprite at the position, appended to the
// list.
inline CFakeBrick* AddFakeBrick(CSpriteList& list, Vector2F position) {
  auto* sprite = new CSprite();
  sprite->SetPosition(position);
  list.Add(sprite);
  return AttachFakeBrick(sprite);
}

}  // namespace bricktest
