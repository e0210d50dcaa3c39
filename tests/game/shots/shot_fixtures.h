// A stand-in brick that records what shots ask of it, and a playfield test
// base that places such bricks and fires shots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/collision/polygon2d.h"
#include "game/shots/shot_basic.h"
#include "game/shots/shot_links.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace shottest {

// A brick behaviour with a 32 x 18 outline (and a "PF Brick" image when
// placed by the fixture) whose answers the test sets.
class CStandInBrick : public CSpriteAI, public CShotBrickLink {
 public:
  explicit CStandInBrick(CSprite* sprite) : m_Sprite(sprite) {}

  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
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
  bool IsDestroyed() override { return m_Sprite->IsDead(); }
  void OnAcidTouch(AcidTouchRecord&) override {}
  bool DestroyByHitter(CHitterOfBricks&) override { return false; }
  bool DestroyWithBlast(float power, float delaySeconds) override {
    blasts.push_back({power, delaySeconds});
    return true;
  }
  bool OnHit(CHitterOfBricks& hitter, Vector2F normal) override {
    hits.push_back(normal);
    lastHitter = &hitter;
    return true;
  }
  bool CountsForCompletion() override { return counts; }
  bool CanBeTargeted(Vector2F) override { return targetable; }
  CSprite* GetBrickSprite() override { return m_Sprite; }
  bool IsIndestructible() override { return false; }
  void ApplyImpulse(Vector2F impulse) override { impulses.push_back(impulse); }

  CSprite* m_Sprite;
  bool passes = false;
  bool counts = true;
  bool targetable = true;
  std::vector<Vector2F> hits;
  std::vector<std::pair<float, float>> blasts;
  std::vector<Vector2F> impulses;
  CHitterOfBricks* lastHitter = nullptr;
};

class ShotTest : public playfieldtest::PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    // The overlap test draws at the display depth of the frames.
    SetScreenBitDepth(16);
  }

  // A brick sprite standing still at the position (placed, so the polygon
  // pass sees it), appended to the brick list.
  CStandInBrick* AddBrick(Vector2F position) {
    CLayeredSprite* sprite = Place(m_Playfield.m_BrickList, "PF Brick", position);
    sprite->RememberPosition();
    auto* brick = new CStandInBrick(sprite);
    sprite->AttachAI(brick);
    return brick;
  }

  // A plain sprite at the position with the shot fired on it (the shot
  // list owns it from then on).
  template <class T>
  T* FireAt(T* shot, Vector2F position) {
    auto* sprite = new CSprite;
    sprite->SetPosition(position);
    shot->Fire(sprite);
    return shot;
  }
};

}  // namespace shottest
