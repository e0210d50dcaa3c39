// CMouse: the mouse state the message pump writes and the game reads, and
// the mouse cursor.
//
// Model
//   - Position in game (client) coordinates; the pump never stores a
//     negative coordinate. SetPosition also moves the pointer.
//   - Button bits: 1 left, 2 right, 4 middle, 8 the first extra button,
//     16 the second. The double-click bits use the same values; a double
//     click also sets the held bit, and reading a double click
//     (WasDoubleClicked) clears both.
//   - Besides the held bits the mouse keeps every press and release in the
//     order the pump reported them, each with the position the pointer had
//     when it came, until the root window takes them (TakeButtonChanges):
//     a click that began and ended between two updates still reaches the
//     windows as a press and a release, where it was made, however far the
//     pointer went on before the update. At most kMaxButtonChanges wait; a
//     further change drops the oldest. Each press
//     also gets a serial number, so any reader that polls the buttons once
//     an update (the player controllers) can ask which buttons were pressed
//     since it last looked, whoever else has read them.
//   - The wheel accumulates notches as a float; TakeWheelClicks removes the
//     whole notches (truncated toward zero) and leaves the fraction.
//   - The cursor is either an animated sequence the game draws itself or the
//     system arrow. The arrow shows while system-cursor mode is on (the
//     application is inactive), or while the cursor is visible and has no
//     sequence; otherwise the system cursor is removed. The rule is applied
//     whenever one of its inputs changes and on UpdateSystemCursor. Building
//     the mouse removes the system cursor.
//   - The animation position is a fractional frame index, moved by the
//     sequence's frames per second (not its rate: Use Every is ignored); at the end (the start, running
//     backwards) the done flag is set and the position wraps when looping or
//     stays on the last frame reached. A sequence of at most one frame is
//     done at once.
//   - One mouse (GetMouse) per app context (app/app_context.h), built on
//     first use, dropped with the context.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CFrame;
class CFrameInterface;
class CSequence;
struct Rect;

class CMouse {
 public:
  static constexpr int kLeft = 1, kRight = 2, kMiddle = 4, kExtra1 = 8, kExtra2 = 16;
  static constexpr int kButtonCount = 5;
  static constexpr int kMaxButtonChanges = 32;

  // One button going down or up where the pointer was then; a press may be
  // the second press of a double click.
  struct ButtonChange {
    int bit = 0;
    bool down = false;
    bool doubleClick = false;
    int x = 0, y = 0;
  };

  CMouse();
  CMouse(const CMouse&) = delete;
  CMouse& operator=(const CMouse&) = delete;

  // ---- Written by the message pump ----
  void UpdatePosition(int x, int y);
  // Each button of `bits` that was up goes down, and the press is kept,
  // lowest button first.
  void PressButtons(int bits);
  // Each button of `bits` that was down goes up, and the release is kept.
  void ReleaseButtons(int bits);
  // Marks the buttons as double-clicked. The latest kept press of such a
  // button, or its next press when none waits, is the double click's.
  void AddDoubleClicks(int bits);
  void AddWheel(float notches) { m_Wheel += notches; }

  // ---- Position, buttons, wheel ----
  // Stores the position, then moves the pointer there.
  void SetPosition(int x, int y);
  void GetPositionXY(int& x, int& y) const;
  int GetButtons() const { return m_Buttons; }
  int GetDoubleClicks() const { return m_DoubleClicks; }
  // False when no bit of `mask` was double-clicked; otherwise clears those
  // bits in the double clicks and the held buttons, true.
  bool WasDoubleClicked(int mask);
  // Sets held bits again without keeping a press (after a double click
  // was read and the press it came with still stands).
  void HoldButtons(int bits) { m_Buttons |= bits; }
  // Moves the kept presses and releases, oldest first, into `out` and
  // answers how many there were.
  int TakeButtonChanges(ButtonChange (&out)[kMaxButtonChanges]);
  // Drops the kept presses and releases.
  void ForgetButtonChanges() { m_ChangeCount = 0; }
  // The buttons pressed after `*serial` (0 at first), however briefly; sets
  // `*serial` to the latest press.
  int TakeButtonsPressedSince(uint32_t* serial) const;
  float GetWheel() const { return m_Wheel; }
  // The whole notches, truncated toward zero, which are removed.
  int TakeWheelClicks();

  // ---- Cursor ----
  // Stores all three and answers the previous sequence. Reverse starts on
  // the last frame; otherwise a position past the new sequence's end
  // becomes 0.
  const CSequence* SetCursorSequence(const CSequence* sequence, bool loop, bool reverse);
  const CSequence* GetCursorSequence() const { return m_Sequence; }
  void AnimateCursor(float seconds);
  float GetFramePosition() const { return m_FramePosition; }
  // Blits the sequence's frame at the whole part of the position to the
  // target at the mouse position, with the sequence's blit type. Nothing
  // without a sequence, a visible cursor or a frame at that index.
  void DrawCursor(CFrameInterface& target);
  // The bounds of the frame DrawCursor would draw, moved to the mouse
  // position; false when it would draw nothing.
  bool GetCursorRect(Rect* rect) const;
  bool IsCursorDone() const { return m_Done; }

  void ShowCursor();
  void HideCursor();
  // Answers the previous visibility.
  bool SetCursorVisible(bool visible);
  bool IsCursorVisible() const { return m_Visible; }
  void UpdateSystemCursor();
  void EnterSystemCursorMode();
  void LeaveSystemCursorMode();
  bool IsInSystemCursorMode() const { return m_SystemCursorMode; }

 private:
  CFrame* GetCursorFrame() const;

  const CSequence* m_Sequence = nullptr;
  float m_FramePosition = 0.0f;
  bool m_SystemCursorMode = false;
  bool m_Visible = false;
  int m_X = 0, m_Y = 0;
  int m_Buttons = 0;
  int m_DoubleClicks = 0;
  float m_Wheel = 0.0f;
  bool m_Loop = true;
  bool m_Done = false;
  bool m_Reverse = false;

  void KeepChange(int bit, bool down);

  ButtonChange m_Changes[kMaxButtonChanges];
  int m_ChangeCount = 0;
  int m_DoubleOnNextPress = 0;
  uint32_t m_PressSerial = 0;
  uint32_t m_LastPress[kButtonCount] = {};
};

CMouse& GetMouse();

// The system cursor: the arrow, or none.
void SetSystemArrowCursor();
void RemoveSystemCursor();
