// Small in-memory frames and sequences, a mover that remembers where it
// stood before its move, and a behaviour that gives a collision outline.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "game/collision/polygon2d.h"
#include "game/game_classes.h"
#include "game/sprites/behaviours/sprite_ai.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "tests/game/game_engine.h"

namespace spritetest {

// A frame of the depth from rows of text: '#' an opaque pixel, anything else
// transparent (value 0). Opaque pixels are 1 (8 bits), 0xFFFF (16 bits), or
// at 24 bits the bytes 0, 0, 1 (only one non-zero byte). The hot spot lies
// at (hotX, hotY) of the image, so the frame's offset is (-hotX, -hotY).
inline CFrame* MakeFrame(std::initializer_list<const char*> rows, int32_t depth = 16, int32_t hotX = 0,
                         int32_t hotY = 0) {
  const auto height = static_cast<int32_t>(rows.size());
  const auto width = static_cast<int32_t>(std::strlen(*rows.begin()));
  auto* frame = new CFrame;
  frame->Create(width, height, depth);
  frame->SetOffset(-hotX, -hotY);
  const int32_t bytes = depth / 8;
  int32_t y = 0;
  for (const char* row : rows) {
    uint8_t* line = frame->GetPixels() + frame->GetRowOffsets()[y] * bytes;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] != '#') continue;
      uint8_t* p = line + x * bytes;
      if (depth == 24) {
        p[2] = 1;
      } else {
        std::memset(p, 0xFF, static_cast<size_t>(bytes));
        if (depth == 8) p[0] = 1;
      }
    }
    ++y;
  }
  return frame;
}

// A solid block of the size.
inline CFrame* MakeBlock(int32_t width, int32_t height, int32_t depth = 16) {
  auto* frame = new CFrame;
  frame->Create(width, height, depth);
  std::memset(frame->GetPixels(), 0xFF, static_cast<size_t>(width * height * (depth / 8)));
  return frame;
}

// A sequence of `count` frames, each a copy of the block.
inline CSequence* MakeSequence(int32_t count, int32_t width = 4, int32_t height = 4) {
  auto* sequence = new CSequence;
  for (int32_t i = 0; i < count; ++i) sequence->AddFrame(MakeBlock(width, height));
  return sequence;
}

// The gameplay engine set up once per test process; the default depth 16.
class SpriteTest : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    testsupport::SetUpGameEngine();
    SetScreenBitDepth(16);
  }
};

// A sprite that remembers where it stood before its last move, as the
// layered sprites of the game do; (-9999, -9999) until then.
class CMover : public CSprite {
 public:
  explicit CMover(Vector2F position = {0, 0}) {
    m_Damping = 1.0f;
    SetPosition(position);
  }
  ~CMover() override { ++Deleted(); }
  void Move() override {
    m_Before = m_Position;
    CSprite::Move();
  }
  Vector2F GetPreviousPosition() const override { return m_Before; }
  void SetPreviousPosition(Vector2F position) override { m_Before = position; }
  // Stands at `position`, having come from `previous`.
  void Place(Vector2F previous, Vector2F position) {
    m_Before = previous;
    SetPosition(position);
  }
  static int& Deleted() {
    static int s_Deleted = 0;
    return s_Deleted;
  }

  Vector2F m_Before{-9999.0f, -9999.0f};
};

// Gives its sprite a collision outline; may let its sprite pass through
// everything.
class COutlineAI : public CSpriteAI {
 public:
  explicit COutlineAI(const Polygon2D& outline, bool passThrough = false)
      : m_Outline(outline), m_PassThrough(passThrough) {}
  void Update(CSprite*, int32_t) override {}
  void CheckDeterminism() override {}
  Polygon2D* GetCollisionPolygon(CSprite*) override { return &m_Outline; }
  bool CanPassThrough(CSprite*, CSprite*, const CollisionMotion&) override { return m_PassThrough; }

  Polygon2D m_Outline;
  bool m_PassThrough;
};

// A closed box from (left, top) to (right, bottom), listed clockwise on the
// screen so that its normals point out.
inline Polygon2D Box(float left, float top, float right, float bottom) {
  Polygon2D box;
  box.InsertPoint(left, top);
  box.InsertPoint(right, top);
  box.InsertPoint(right, bottom);
  box.InsertPoint(left, bottom);
  box.Close();
  return box;
}

}  // namespace spritetest
