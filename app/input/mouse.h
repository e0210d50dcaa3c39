// CMouse: the mouse state the message pump writes and the game reads.
//
// Model
//   - Position in game (client) coordinates; the pump never stores a
//     negative coordinate.
//   - Button bits: 1 left, 2 right, 4 middle, 8 the first extra button,
//     16 the second. The double-click bits use the same values; a double
//     click also sets the held bit.
//   - The wheel accumulates notches as a float; TakeWheelClicks removes the
//     whole notches (truncated toward zero) and leaves the fraction.
//   - One mouse (GetMouse), built on first use, lives to process end.
//
// Threads: main thread only.
#pragma once

class CMouse {
 public:
  static constexpr int kLeft = 1, kRight = 2, kMiddle = 4, kExtra1 = 8, kExtra2 = 16;

  // ---- Written by the message pump ----
  void UpdatePosition(int x, int y);
  void PressButtons(int bits) { m_Buttons |= bits; }
  void ReleaseButtons(int bits) { m_Buttons &= ~bits; }
  void AddDoubleClicks(int bits) { m_DoubleClicks |= bits; }
  void AddWheel(float notches) { m_Wheel += notches; }

  // ---- Reading ----
  void GetPositionXY(int& x, int& y) const;
  int GetButtons() const { return m_Buttons; }
  int GetDoubleClicks() const { return m_DoubleClicks; }
  float GetWheel() const { return m_Wheel; }
  // The whole notches, truncated toward zero, which are removed.
  int TakeWheelClicks();

 private:
  int m_X = 0, m_Y = 0;
  int m_Buttons = 0;
  int m_DoubleClicks = 0;
  float m_Wheel = 0.0f;
};

CMouse& GetMouse();
