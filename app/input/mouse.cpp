#include "app/input/mouse.h"

void CMouse::UpdatePosition(int x, int y) {
  m_X = x;
  m_Y = y;
}

void CMouse::GetPositionXY(int& x, int& y) const {
  x = m_X;
  y = m_Y;
}

int CMouse::TakeWheelClicks() {
  int whole = static_cast<int>(m_Wheel);
  m_Wheel -= static_cast<float>(whole);
  return whole;
}

CMouse& GetMouse() {
  static CMouse mouse;
  return mouse;
}
