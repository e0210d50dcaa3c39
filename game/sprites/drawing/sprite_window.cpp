/*
 * Hosts one owned sprite in a window fitted to its image, ticking and drawing it before the
 * window's own work.
 */
#include "game/sprites/drawing/sprite_window.h"

#include "game/sprites/sprite.h"
#include "graphics/proxies/proxy_frame.h"

CSpriteWindow::CSpriteWindow(CJWindow* parent, CSprite* sprite) : CJWindow(parent, "~SpriteWindow") {
  SetSprite(sprite);
}

CSpriteWindow::~CSpriteWindow() { delete m_Sprite; }

void CSpriteWindow::SetSprite(CSprite* sprite) {
  // Without this test, setting the same sprite again would delete the one about to be kept.
  if (sprite == m_Sprite) return;
  delete m_Sprite;
  m_Sprite = sprite;
  if (m_Sprite == nullptr) return;
  Rect bounds;
  m_Sprite->GetBounds(&bounds);
  // Bounds starting at (-8, -6) put the hot spot at (8, 6).
  m_Sprite->SetPosition(Vector2F{static_cast<float>(-bounds.left), static_cast<float>(-bounds.top)});
  SetSize(bounds.Width(), bounds.Height());
}

void CSpriteWindow::Update(float seconds) {
  if (m_Sprite != nullptr) m_Sprite->Move();
  CJWindow::Update(seconds);
}

void CSpriteWindow::Draw(COffsetClippedProxyFrame* frame) {
  if (m_Sprite != nullptr) m_Sprite->Draw(*frame);
  CJWindow::Draw(frame);
}
