// CSpriteWindow: a toolkit window named "~SpriteWindow" that shows one
// sprite, as the player screens show a ship.
//
// Model
// - The window owns its sprite and deletes it with itself or when another
//   one replaces it.
// - The sprite's hot spot is put at minus the top-left corner of its current
//   frame's bounds, so the image starts at the window's origin, and the
//   window takes the size of those bounds. A sprite without a current frame
//   gives a 0 x 0 window at the origin and draws nothing.
// - Each update moves the sprite one tick (animation, velocity, behaviours);
//   each draw draws it in the window's own coordinates.
//
// Threads: main thread only.
#pragma once

#include "ui/window/window.h"

class CSprite;

class CSpriteWindow : public CJWindow {
 public:
  // Takes the sprite (may be none).
  CSpriteWindow(CJWindow* parent, CSprite* sprite);
  ~CSpriteWindow() override;

  // Deletes the sprite shown so far, takes this one, and places and sizes
  // as above.
  void SetSprite(CSprite* sprite);
  CSprite* GetSprite() const { return m_Sprite; }

  // The sprite's Move, then the window's own update.
  void Update(float seconds) override;
  // The sprite, then the window's children.
  void Draw(COffsetClippedProxyFrame* frame) override;

 private:
  CSprite* m_Sprite = nullptr;
};
