/*
 * Tracks the pointer, buttons and wheel, and runs the animated cursor. Presses and releases update
 * the held bits and also enter a bounded log, while press serials let several readers detect
 * clicks independently. Double-click marks are attached to presses in that log, whichever of the
 * two is reported first. On the cursor side, a chosen sequence advances with time and one shared
 * lookup serves both drawing and bounds; changes of visibility, mode or sequence decide whether
 * the system arrow appears.
 */
#include "app/input/mouse.h"

#include <memory>

#include "app/app_context.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/rect.h"
#include "graphics/sequences/sequence.h"
#include "platform/desktop/window.h"

CMouse::CMouse() { RemoveSystemCursor(); }

void CMouse::UpdatePosition(int x, int y) {
  m_X = x;
  m_Y = y;
}

void CMouse::SetPosition(int x, int y) {
  m_X = x;
  m_Y = y;
  platform::WarpMouse(x, y);
}

void CMouse::GetPositionXY(int& x, int& y) const {
  x = m_X;
  y = m_Y;
}

void CMouse::KeepChange(int bit, bool down) {
  // The shift keeps the log in order, oldest first, and the count never exceeds the array that
  // TakeButtonChanges fills.
  if (m_ChangeCount == kMaxButtonChanges) {
    for (int i = 1; i < kMaxButtonChanges; ++i) m_Changes[i - 1] = m_Changes[i];
    --m_ChangeCount;
  }
  m_Changes[m_ChangeCount++] = ButtonChange{bit, down, false, m_X, m_Y};
}

void CMouse::PressButtons(int bits) {
  for (int button = 0; button < kButtonCount; ++button) {
    const int bit = 1 << button;
    // A button already held is skipped, so a repeated down report adds neither a change nor a
    // serial. This is why m_Buttons is updated only after the loop.
    if ((bits & bit) == 0 || (m_Buttons & bit) != 0) continue;
    KeepChange(bit, true);
    if ((m_DoubleOnNextPress & bit) != 0) {
      m_Changes[m_ChangeCount - 1].doubleClick = true;
      m_DoubleOnNextPress &= ~bit;
    }
    // Incremented before use, so the first press gets 1 and 0 means the button was never pressed.
    m_LastPress[button] = ++m_PressSerial;
  }
  m_Buttons |= bits;
}

void CMouse::ReleaseButtons(int bits) {
  for (int button = 0; button < kButtonCount; ++button) {
    const int bit = 1 << button;
    if ((bits & bit) != 0 && (m_Buttons & bit) != 0) KeepChange(bit, false);
  }
  m_Buttons &= ~bits;
}

void CMouse::AddDoubleClicks(int bits) {
  m_DoubleClicks |= bits;
  for (int button = 0; button < kButtonCount; ++button) {
    const int bit = 1 << button;
    if ((bits & bit) == 0) continue;
    // Looks back for this button's latest change. After press, release, press, the third entry is
    // marked; if the latest is a release, or there is none, the mark waits for the next press.
    int latest = m_ChangeCount - 1;
    while (latest >= 0 && m_Changes[latest].bit != bit) --latest;
    if (latest >= 0 && m_Changes[latest].down)
      m_Changes[latest].doubleClick = true;
    else
      m_DoubleOnNextPress |= bit;
  }
}

int CMouse::TakeButtonChanges(ButtonChange (&out)[kMaxButtonChanges]) {
  const int count = m_ChangeCount;
  for (int i = 0; i < count; ++i) out[i] = m_Changes[i];
  m_ChangeCount = 0;
  return count;
}

int CMouse::TakeButtonsPressedSince(uint32_t* serial) const {
  int bits = 0;
  for (int button = 0; button < kButtonCount; ++button)
    if (m_LastPress[button] > *serial) bits |= 1 << button;
  *serial = m_PressSerial;
  return bits;
}

bool CMouse::WasDoubleClicked(int mask) {
  if ((m_DoubleClicks & mask) == 0) return false;
  m_DoubleClicks &= ~mask;
  m_DoubleOnNextPress &= ~mask;
  // With the held bit gone, ReleaseButtons keeps no release for this button unless HoldButtons or
  // a new press sets the bit again.
  m_Buttons &= ~mask;
  return true;
}

int CMouse::TakeWheelClicks() {
  // 2.7 gives 2 and leaves 0.7; -1.5 gives -1 and leaves -0.5.
  int whole = static_cast<int>(m_Wheel);
  m_Wheel -= static_cast<float>(whole);
  return whole;
}

const CSequence* CMouse::SetCursorSequence(const CSequence* sequence, bool loop, bool reverse) {
  const CSequence* previous = m_Sequence;
  m_Sequence = sequence;
  m_Loop = loop;
  m_Reverse = reverse;
  // Without a sequence the count is 0, and reverse then puts the position at -1, which
  // GetCursorFrame tolerates. Going forward, a position still in range is kept, so the new
  // sequence continues from that frame.
  int frames = sequence ? static_cast<int>(sequence->GetFrameCount()) : 0;
  if (reverse)
    m_FramePosition = static_cast<float>(frames - 1);
  else if (m_FramePosition >= static_cast<float>(frames))
    m_FramePosition = 0.0f;
  UpdateSystemCursor();
  return previous;
}

void CMouse::AnimateCursor(float seconds) {
  int frames = m_Sequence ? static_cast<int>(m_Sequence->GetFrameCount()) : 0;
  if (frames <= 1) {
    m_Done = true;
    return;
  }
  float last = static_cast<float>(frames - 1);
  float step = m_Sequence->GetFramesPerSecond() * seconds;
  if (!m_Reverse) {
    m_FramePosition += step;
    // Compared with the frame count, not the last index, so the last frame gets its full time:
    // with four frames, 3.9 still shows frame 3. Any overshoot is dropped when the position wraps.
    if (m_FramePosition >= static_cast<float>(frames)) {
      m_Done = true;
      m_FramePosition = m_Loop ? 0.0f : last;
    }
  } else {
    m_FramePosition -= step;
    if (m_FramePosition < 0.0f) {
      m_Done = true;
      m_FramePosition = m_Loop ? last : 0.0f;
    }
  }
}

CFrame* CMouse::GetCursorFrame() const {
  if (!m_Sequence || !m_Visible) return nullptr;
  // The position never passes the last frame; below 0 only without frames.
  const uint32_t index = m_FramePosition > 0.0f ? static_cast<uint32_t>(m_FramePosition) : 0;
  return m_Sequence->GetFrame(index);
}

void CMouse::DrawCursor(CFrameInterface& target) {
  // A frame is found only when there is a sequence, so m_Sequence can be used here.
  if (CFrame* frame = GetCursorFrame()) target.BlitAt(*frame, m_X, m_Y, m_Sequence->GetBlitType());
}

bool CMouse::GetCursorRect(Rect* rect) const {
  const CFrame* frame = GetCursorFrame();
  // The caller's rectangle is left untouched when there is nothing to draw.
  if (!frame) return false;
  frame->GetBounds(rect);
  rect->Offset(m_X, m_Y);
  return true;
}

void CMouse::ShowCursor() {
  m_Visible = true;
  UpdateSystemCursor();
}

void CMouse::HideCursor() {
  m_Visible = false;
  UpdateSystemCursor();
}

bool CMouse::SetCursorVisible(bool visible) {
  bool previous = m_Visible;
  if (visible != previous) {
    m_Visible = visible;
    UpdateSystemCursor();
  }
  return previous;
}

void CMouse::UpdateSystemCursor() {
  // System-cursor mode shows the arrow even while the cursor is hidden; outside that mode, a
  // hidden cursor shows no arrow, with or without a sequence.
  bool arrow = m_Visible ? (m_SystemCursorMode || m_Sequence == nullptr) : m_SystemCursorMode;
  if (arrow)
    SetSystemArrowCursor();
  else
    RemoveSystemCursor();
}

void CMouse::EnterSystemCursorMode() {
  m_SystemCursorMode = true;
  UpdateSystemCursor();
}

void CMouse::LeaveSystemCursorMode() {
  m_SystemCursorMode = false;
  UpdateSystemCursor();
}

CMouse& GetMouse() {
  std::shared_ptr<CMouse>& mouse = CAppContext::Current().m_Input.mouse;
  if (!mouse) mouse = std::make_shared<CMouse>();
  return *mouse;
}

void SetSystemArrowCursor() { platform::ShowSystemCursor(true); }
void RemoveSystemCursor() { platform::ShowSystemCursor(false); }
