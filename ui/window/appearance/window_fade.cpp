#include "ui/window/appearance/window_fade.h"

namespace {

// The parent's opacity moved by the step and kept within 0 to 1; answers
// the value before it was kept in range.
float MoveOpacity(CJWindow* window, float step) {
  const float moved = window->GetOpacity() + step;
  window->SetOpacity(moved < 0.0f ? 0.0f : (moved > 1.0f ? 1.0f : moved));
  return moved;
}

}  // namespace

CWindowFadeIn::CWindowFadeIn(float seconds) : CJWindow(nullptr, ""), m_Rate(1.0f / seconds), m_Remaining(seconds) {}

void CWindowFadeIn::Update(float seconds) {
  if (CJWindow* window = GetParent()) MoveOpacity(window, seconds * m_Rate);
  m_Remaining -= seconds;
  if (m_Remaining <= 0.0f) RequestClose();
  // The base Update may delete this animator: nothing may follow it.
  CJWindow::Update(seconds);
}

CWindowFadeOut::CWindowFadeOut(float seconds) : CJWindow(nullptr, ""), m_Rate(-1.0f / seconds), m_Remaining(seconds) {}

void CWindowFadeOut::Update(float seconds) {
  CJWindow* window = GetParent();
  if (window && MoveOpacity(window, seconds * m_Rate) <= 0.0f) window->RequestClose();
  m_Remaining -= seconds;
  if (m_Remaining <= 0.0f) {
    if (window) window->RequestClose();
    RequestClose();
  }
  // The base Update may delete this animator: nothing may follow it.
  CJWindow::Update(seconds);
}
