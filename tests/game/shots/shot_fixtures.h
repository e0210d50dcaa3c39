// A playfield test base that places substitute bricks, which record what
// shots ask of them, and fires shots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shots/shot_basic.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "tests/bricks/base/fake_brick.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace shottest {

// The substitute brick (a 32 x 18 outline), shown as "PF Brick" when placed
// by the fixture.
using bricktest::CFakeBrick;

class ShotTest : public playfieldtest::PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    // The overlap test draws at the display depth of the frames.
    SetScreenBitDepth(16);
  }

  // A brick sprite standing still at the position (placed, so the polygon
  // pass sees it), appended to the brick list.
  CFakeBrick* AddBrick(Vector2F position) {
    CLayeredSprite* sprite = Place(m_Playfield.m_BrickList, "PF Brick", position);
    sprite->RememberPosition();
    return bricktest::AttachFakeBrick(sprite);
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
